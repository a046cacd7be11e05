// A restless player, and what must hold whatever it does.

#include "engine/base/random.h"
#include "engine/render/screen.h"
#include "game/account/player_account_data.h"
#include "game/board/tiles/tile.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/board/zevod.h"
#include "game/hub/game_manager.h"
#include "playtest/board.h"
#include "playtest/driver.h"
#include "playtest/ledger.h"
#include "playtest/screen.h"
#include "services/local/staging.h"

namespace Playtest {
namespace {

using namespace Velvorn::Game::Common;

constexpr int LowOnMoves = 200;
constexpr int MovesRefill = 1000;
constexpr const char* FallibleServices[] = {"save", "economy", "functions", "time", "network", "analytics"};
/// How the game reports a service that the bot has broken. A failed save also describes the account and the sign-in
/// that it was made for.
constexpr const char* OutageReports[] = {
    "Save", "save", "Vantel", "ServerTime", "Balance", "Wallet", "ServiceRetry", "PlayerAccountData", "Auth state"};

class Bot {
public:
    explicit Bot(Driver& driver) : driver(driver) {}

    void Play(int swaps) {
        while (swapsMade < swaps) {
            TopUpMoves();
            SwapAndCheckItIsTaken();
            Meddle();
            Settle(driver);
            CheckBoard();
            ledger.Check();
            CheckLog();
        }
        MendService();
    }

    int SwapsMade() const { return swapsMade; }

private:
    struct Whim {
        int weight;
        void (Bot::*action)();
    };

    void TopUpMoves() {
        Tarv::PlayerAccountData& account = Tarv::PlayerAccountData::Instance();
        if (account.wallet.Get("Moves") >= LowOnMoves)
            return;
        MendService();
        account.AddToWallet("Moves", MovesRefill, "Playtest", "Refill");
        driver.Wait(1);
    }

    void SwapAndCheckItIsTaken() {
        const int movesBefore = TheBoard().usedMoves;
        const auto [from, to] = AnySwap().value();
        SwapCells(driver, from, to);
        if (TheBoard().usedMoves == movesBefore)
            throw Failure(Format("The swap of {0} and {1} was not taken", from, to));
        ++swapsMade;
    }

    /// Up to three things, each at a random moment of whatever is going on.
    void Meddle() {
        static constexpr Whim Whims[] = {
            {30, &Bot::SwapAgain},   {15, &Bot::DragAnyCell}, {20, &Bot::TapSpecial}, {15, &Bot::TapBoard},
            {5, &Bot::ChangeBet},    {6, &Bot::AutoMatch},    {4, &Bot::TapAnywhere}, {2, &Bot::GoAway},
            {1, &Bot::BreakService}, {2, &Bot::MendService},
        };
        for (int count = random.Next(4); count > 0; --count) {
            driver.Wait(random.NextDouble() * 2);
            int roll = random.Next(100);
            const Whim* whim = std::ranges::find_if(Whims, [&](const Whim& it) { return (roll -= it.weight) < 0; });
            (this->*whim->action)();
        }
    }

    void SwapAgain() {
        if (const auto swap = AnySwap())
            SwapCells(driver, swap->first, swap->second);
    }

    void DragAnyCell() {
        const GridPosition from = AnyCell();
        const GridPosition to = from + GridPosition(random.Next(-1, 2), random.Next(-1, 2));
        if (TheBoard().IsInside(to.x, to.y))
            SwapCells(driver, from, to);
    }

    void TapSpecial() {
        TileList specials = TheBoard().tiles;
        std::erase_if(specials, [](const Ref<Tile>& tile) { return !tile || !tile->IsBoost(); });
        if (!specials.empty())
            TapCell(driver, specials[random.Next(Count(specials))]->Cell());
    }

    void TapBoard() { TapCell(driver, AnyCell()); }
    void ChangeBet() { TapIfReachable("BetButton"); }
    void AutoMatch() { TapIfReachable("AutoMatchButton"); }

    void TapAnywhere() {
        const Vector2 share(random.NextDouble(), random.NextDouble());
        Tap(driver, share * Screen::Size());
    }

    /// Not so long that the session restarts.
    void GoAway() { driver.Run(Format("background {0}", random.Next(1, 60))); }

    void BreakService() {
        MendService();
        for (const char* text : OutageReports)
            driver.log.Allow(text);
        brokenService = FallibleServices[random.Next(Count(FallibleServices))];
        Services::Staging::SetFault(brokenService, random.Next(2) ? "error" : "timeout");
    }

    void MendService() {
        if (!brokenService.empty())
            Services::Staging::SetFault(std::exchange(brokenService, ""), "off");
    }

    void CheckBoard() const {
        if (Join("", BoardLetters()).find_first_of(".S") != std::string::npos)
            throw Failure("The board is not full");
        if (AMatchStandsUnexcused())
            throw Failure("A match is left standing");
        if (TheBoard().RefreshPossibleSwaps().empty())
            throw Failure("No move exists");
    }

    /// The game leaves a match standing only where a wild takes part in it, or while the wild cards' round holds back
    /// the board's matching; a wild elsewhere on the board excuses nothing.
    static bool AMatchStandsUnexcused() {
        GameBoard& board = TheBoard();
        if (!board.HasStandingMatch())
            return false;
        if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
            manager && manager->isWildCardsActive)
            return false;
        const auto isWild = [](const Ref<Tile>& tile) {
            return tile && tile->candy && tile->candy->color == CandyColor::ColorAgnostic;
        };
        for (const ZevodList& matches : board.DetectMatches()) {
            if (std::ranges::any_of(matches,
                                    [&](const Zevod& match) { return std::ranges::none_of(match.tiles, isWild); }))
                return true;
        }
        return false;
    }

    void CheckLog() {
        if (Log::ExceptionCount() > 0)
            throw Failure("An exception was logged");
        if (const auto errors = driver.log.Unexpected(LogLevel::Error); !errors.empty())
            throw Failure("An error was logged: " + errors.front());
        driver.log.Forget();
    }

    std::optional<std::pair<GridPosition, GridPosition>> AnySwap() {
        const std::vector<GameBoard::Swap> swaps = TheBoard().RefreshPossibleSwaps();
        if (swaps.empty())
            return std::nullopt;
        const GameBoard::Swap& swap = swaps[random.Next(Count(swaps))];
        return std::pair(swap.tileA->Cell(), swap.tileB->Cell());
    }

    GridPosition AnyCell() { return TheBoard().CellAt(random.Next(Count(TheBoard().tiles))); }

    void TapIfReachable(std::string_view name) {
        if (const std::optional<Vector2> point = TouchPoint(name))
            Tap(driver, *point);
    }

    Driver& driver;
    SeededRandom random;
    Ledger ledger;
    std::string brokenService;
    int swapsMade = 0;
};

void Soak(Driver& driver, Arguments& arguments, Json&) {
    const int swaps = Saturate<int>(arguments.Integer());
    Settle(driver);
    Bot bot(driver);
    try {
        bot.Play(swaps);
    } catch (const std::exception& error) {
        throw Failure(Format("{0}, at swap {1}; replay with --seed {2}. The board: {3}", error.what(), bot.SwapsMade(),
                             driver.seed, Join("/", BoardLetters())));
    }
}
PLAYTEST_COMMAND("soak", "SWAPS", Soak);

} // namespace
} // namespace Playtest
