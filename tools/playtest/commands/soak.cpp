// A restless player, and what must hold whatever it does.

#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/text_input.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/tiles/tile.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/board/zevod.h"
#include "game/casino/casino_manager.h"
#include "game/hub/game_manager.h"
#include "game/specials/autopilothandler.h"
#include "playtest/board.h"
#include "playtest/driver.h"
#include "playtest/ledger.h"
#include "playtest/screen.h"
#include "services/local/staging.h"

namespace Playtest {
namespace {

using namespace Velvorn::Game::Common;
using Tarv::BQY::CasinoManager;

constexpr int LowOnMoves = 200;
constexpr int MovesRefill = 1000;
/// How often, after a swap, the bot turns to the meta game.
constexpr int MetaPercent = 8;
constexpr const char* FallibleServices[] = {"save", "economy", "functions", "time", "network", "analytics"};
/// How the game reports a service that the bot has broken. A failed save also describes the account and the sign-in
/// that it was made for.
constexpr const char* OutageReports[] = {
    "Save", "save", "Vantel", "ServerTime", "Balance", "Wallet", "ServiceRetry", "PlayerAccountData", "Auth state",
    // The leaderboards that building and levelling feed, and those that their panels read.
    "add score", "update player score", "get leaderboard scores", "retrieve scores",
    // What the meta game reports of a call that the broken service failed.
    "There is no network connection", "timed out", ": Unknown", "service is unavailable"};
/// Where the heads-up display keeps what it offers: the meta game's buttons, stickers, events, offers and objectives.
constexpr const char* HudGroups[] = {"MetaButtons", "SocialRow", "EventsColumn", "OffersColumn", "ObjectivesColumn"};
/// What claims or collects in whatever the bot opened, in the order in which it tries them.
constexpr const char* Claims[] = {"MailboxMessageRow", "ClaimButton", "Incoming/FriendRequestRow/Accept",
                                  "Collect",           "Claim",       "Days/Day1",
                                  "Days/Day2",         "Days/Day3",   "Days/Day4",
                                  "Days/Day5",         "Days/Day6",   "Days/Day7"};
/// What leads back from a screen that the bot opened, towards the board. A finished casino's panel leaves only the
/// way on to the next casino, whose screen has its own way back.
constexpr const char* WaysBack[] = {"Continue",
                                    "Collect",
                                    "Buttons/Ok",
                                    "CompletedPanel/Frame/Next",
                                    "BuildingCanvasBackButton",
                                    "GoMatchButton",
                                    "NoGoldPopup/Frame/Close",
                                    "Store/Close",
                                    "CloseMessage",
                                    "Close",
                                    "CloseButton"};
constexpr int BuildingsInACasino = 6;
/// The walk-through's last glove, on the building screen's way to the board. Its picture takes no touches.
constexpr const char* GoMatchGlove = "GoMatchButton/Glove";
/// The board's MATCH, and the guide's glove on it.
constexpr const char* MatchButton = "MatchPlace/MatchButton";
constexpr const char* MatchGlove = "MatchPlace/TutorialGlove";
/// The profile that the first casino's hand-over opens, whose only way on is Continue, and its name field.
constexpr const char* ProfileContinue = "PlayerProfilePopup/Body/Main/Continue";
constexpr const char* ProfileName = "PlayerProfilePopup/Body/Main/NameField";
/// Stand-in players that the bot lets befriend, gift and raid it, when the back end has them.
constexpr const char* StandIns[] = {"LuckyLena", "ReelRaf", "CoinCora", "JackpotJo"};

class Bot {
public:
    explicit Bot(Driver& driver) : driver(driver) {}

    void Play(int swaps) {
        SettleAsAPlayer();
        while (swapsMade < swaps) {
            TopUpMoves();
            // A tap anywhere may have opened a screen of the meta game.
            if (!BoardIsInFront())
                ReturnToBoard();
            TapBetWhereTheGuidePoints();
            SwapAndCheckItIsTaken();
            Meddle();
            // A random tap may have opened the building screen, whose walk-through waits for builds: settling only taps
            // the guide's bubbles.
            if (!BoardIsInFront() && TutorialRunning())
                FollowTheGuide();
            SettleAsAPlayer();
            CheckBoard();
            ledger.Check();
            CheckLog();
        }
        MendService();
    }

    int SwapsMade() const { return swapsMade; }
    /// Buildings, claims, purchases and the stand-ins' acts.
    int MetaActs() const { return metaActs; }
    const Ledger& TheLedger() const { return ledger; }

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

    /// Settles the game, answering on the way what a tap alone does not.
    void SettleAsAPlayer() {
        Settle(driver, [this] { return AnswerTheProfile(); });
    }

    /// The guide hands the first casino over on the player's profile, which waits for Continue: the bot gives a name
    /// first, as a player does, if the field is empty.
    bool AnswerTheProfile() {
        const std::optional<Vector2> next = TouchPoint(ProfileContinue);
        if (!next)
            return false;
        const Ref<SceneObject> field = FindShown(ProfileName);
        const Ref<TextInput> input = field ? field->GetComponent<TextInput>() : nullptr;
        if (input && input->Text().empty() && TapIfReachable(ProfileName)) {
            Input::QueueText(Format("Rover{0}", driver.seed));
            driver.Step();
        }
        Tap(driver, *next);
        return true;
    }

    void SwapAndCheckItIsTaken() {
        const int movesBefore = TheBoard().usedMoves;
        const auto guided = GuidedSwap();
        const auto [from, to] = guided ? *guided : AnySwap().value();
        SwapCells(driver, from, to);
        if (TheBoard().usedMoves == movesBefore) {
            throw Failure(BoardIsInFront() ? Format("The swap of {0} and {1} was not taken", from, to)
                                           : Format("The bot could not get back to the board: {0} lies over the swap "
                                                    "of {1} and {2}",
                                                    WhatLiesOver(from), from, to));
        }
        ++swapsMade;
    }

    /// What takes a touch at a cell of the board, in front of the board.
    static std::string WhatLiesOver(GridPosition cell) {
        GameBoard& board = TheBoard();
        const Vector2 point = board.GameSceneCamera->WorldToScreenPoint(board.CellPosition(cell.x, cell.y));
        const Ref<SceneObject> hit = Pointers::HitTest(point);
        return hit ? hit->Path() : "nothing that takes touches";
    }

    /// Up to three things, each at a random moment of whatever is going on.
    void Meddle() {
        static constexpr Whim Whims[] = {
            {30, &Bot::SwapAgain},   {15, &Bot::DragAnyCell}, {20, &Bot::TapSpecial}, {15, &Bot::TapBoard},
            {5, &Bot::ChangeBet},    {6, &Bot::AutoMatch},    {4, &Bot::TapAnywhere}, {2, &Bot::GoAway},
            {1, &Bot::BreakService}, {2, &Bot::MendService},
        };
        // The meta game takes longer, so the bot turns to it between swaps, once in a while.
        static constexpr Whim MetaWhims[] = {
            {35, &Bot::Build}, {35, &Bot::OpenWhatTheHudOffers}, {8, &Bot::Buy}, {22, &Bot::LetStandInsAct}};
        if (random.Next(100) < MetaPercent && !TutorialRunning()) {
            int roll = random.Next(100);
            const Whim* whim = std::ranges::find_if(MetaWhims, [&](const Whim& it) { return (roll -= it.weight) < 0; });
            // The meta game is played while the services work: a purchase that fails says so in a dialog.
            MendService();
            SettleAsAPlayer();
            (this->*whim->action)();
            ReturnToBoard();
        }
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

    /// Upgrades a building of the casino on show that the wallet can pay for, going on to the next casino first if
    /// this one is finished.
    void Build() {
        if (!TapIfReachable("BuildButton"))
            return;
        if (!AwaitReachable({"CompletedPanel/Frame/Next", "UpgradeButton0/Buy", "BuildingCanvasBackButton"}, 5))
            return;
        if (TapIfReachable("CompletedPanel/Frame/Next"))
            AwaitReachable({"UpgradeButton0/Buy"}, 5);
        FollowTheGuide();
        const Ref<CasinoManager> casinos = CasinoManager::Exists() ? CasinoManager::Instance() : nullptr;
        const auto casino = casinos ? casinos->CurrentCasinoData() : nullptr;
        if (!casino)
            return;
        const int first = random.Next(BuildingsInACasino);
        for (int offset = 0; offset < BuildingsInACasino; ++offset) {
            const int building = (first + offset) % BuildingsInACasino;
            if (building >= Count(casino->Buildings) || !CasinoManager::CanUpgrade(*casino, building))
                continue;
            if (TapIfReachable(Format("UpgradeButton{0}/Buy", building))) {
                ++metaActs;
                driver.Wait(1 + random.NextDouble() * 2);
                return;
            }
        }
    }

    /// A new player's first visit is a walk-through: the bot reads each bubble, builds where it is asked to and goes
    /// to the board when the glove points there.
    void FollowTheGuide() {
        driver.Wait(1.5);
        for (int step = 0; step < 60; ++step) {
            if (TapIfReachable("Dim")) {
                driver.Wait(1.2);
            } else if (FindShown(GoMatchGlove)) {
                TapIfReachable("GoMatchButton");
                return;
            } else if (FindShown("Bubble/Text") && TapIfReachable("UpgradeButton0/Buy")) {
                driver.Wait(1);
            } else if (!FindShown("Bubble/Text") && !FindShown("TutorialGlove")) {
                return;
            } else {
                driver.Wait(0.5);
            }
        }
    }

    /// Taps something that the heads-up display shows, and claims whatever is ready in what opens.
    void OpenWhatTheHudOffers() {
        std::vector<Ref<SceneObject>> offered;
        for (const char* group : HudGroups) {
            for (const Ref<SceneObject>& root : FindObjects(group))
                GatherButtons(*root->transform, offered);
        }
        // Building and buying are whims of their own.
        std::erase_if(offered, [](const Ref<SceneObject>& button) {
            return !TouchPoint(button) || button->name == "BuildButton" || button->name == "StoreButton";
        });
        if (offered.empty())
            return;
        Tap(driver, *TouchPoint(offered[random.Next(Count(offered))]));
        driver.Wait(1 + random.NextDouble());
        for (int claims = 0; claims < 3; ++claims) {
            const auto claim =
                std::ranges::find_if(Claims, [](const char* name) { return TouchPoint(name).has_value(); });
            if (claim == std::end(Claims))
                break;
            TapIfReachable(*claim);
            ++metaActs;
            driver.Wait(0.5 + random.NextDouble());
        }
    }

    /// Buys from the store through the purchase sheet, paying as a player does.
    void Buy() {
        if (!TapIfReachable("StoreButton") || !AwaitReachable({"Store/Close"}, 5))
            return;
        driver.Wait(1);
        std::vector<Ref<SceneObject>> offers = FindObjects("StoreOfferCard/Buy");
        std::erase_if(offers, [](const Ref<SceneObject>& offer) { return !TouchPoint(offer); });
        if (offers.empty())
            return;
        Tap(driver, *TouchPoint(offers[random.Next(Count(offers))]));
        if (!AwaitReachable({"Sheet/Buy"}, 5))
            return;
        TapIfReachable("Sheet/Buy");
        ++metaActs;
        AwaitReachable({"PurchaseConfirm/Body/Collect"}, 10);
        TapIfReachable("PurchaseConfirm/Body/Collect");
        driver.Wait(1);
    }

    /// A stand-in asks for friendship, sends a gift or raids the player, as they do on their own.
    void LetStandInsAct() {
        if (!standInsAround)
            return;
        const std::string standIn = StandIns[random.Next(Count(StandIns))];
        try {
            switch (random.Next(4)) {
            case 0: driver.Run(Format("act {0} request", standIn)); break;
            case 1: driver.Run(Format("act {0} gift", standIn)); break;
            default:
                driver.Run(Format("stage attack {0} {1} {2}", standIn, 100 * random.Next(1, 50),
                                  random.Next(2) ? "raid" : "vault"));
                break;
            }
            ++metaActs;
        } catch (const std::exception&) {
            standInsAround = false; // The back end has no stand-ins: staged players only.
        }
    }

    /// Leaves whatever screen the bot opened, as a player does, until the board takes input again.
    void ReturnToBoard() {
        if (!BoardIsInFront() && TutorialRunning())
            FollowTheGuide();
        driver.Wait(1);
        for (int step = 0; step < 40 && (!BoardIsInFront() || TouchPoint("Buttons/Ok")); ++step) {
            if (AnswerTheProfile()) {
                driver.Wait(0.5);
                continue;
            }
            const auto back =
                std::ranges::find_if(WaysBack, [](const char* name) { return TouchPoint(name).has_value(); });
            if (back != std::end(WaysBack))
                TapIfReachable(*back);
            driver.Wait(0.5);
        }
    }

    /// While the guide talks or points, the bot does as it says rather than turn to the meta game.
    static bool TutorialRunning() {
        return FindShown("Bubble/Text") || FindShown("TutorialGlove") || FindShown(GoMatchGlove);
    }

    static bool BoardIsInFront() { return !BoardScene::Board() ? false : TouchPoint("BuildButton").has_value(); }

    static void GatherButtons(Transform& transform, std::vector<Ref<SceneObject>>& found) {
        if (!transform.sceneObject->IsActive())
            return;
        if (Pointers::IsTappable(transform.sceneObject))
            found.push_back(transform.sceneObject);
        for (Transform* child : transform.ChildList())
            GatherButtons(*child, found);
    }

    bool AwaitReachable(std::initializer_list<std::string_view> names, double seconds) {
        return driver.RunUntil(
            [&] {
                return std::ranges::any_of(names, [](std::string_view name) { return TouchPoint(name).has_value(); });
            },
            seconds);
    }

    void TapBoard() { TapCell(driver, AnyCell()); }
    void ChangeBet() { TapIfReachable("BetButton"); }
    /// MATCH makes one match when tapped, and matches on its own once held, as the guide teaches; the bot lets it
    /// play a while, then taps it again to stop it.
    void AutoMatch() {
        const std::optional<Vector2> point = TouchPoint(MatchButton);
        if (!point)
            return;
        const bool hold = FindShown(MatchGlove) || random.Next(2);
        Tap(driver, *point, hold ? 1.5 : 0);
        if (!hold)
            return;
        driver.Wait(random.NextDouble() * 3);
        StopTheAutopilot();
    }

    /// Taps MATCH until the autopilot is off, reading first any bubble of the guide that came over it meanwhile, and
    /// playing through what its matches brought up over it.
    void StopTheAutopilot() {
        const auto isOn = [] {
            const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
            return manager && manager->autoPilotHandler && manager->autoPilotHandler->IsContinuousAutoMatchingActive();
        };
        for (int step = 0; step < 120 && isOn(); ++step) {
            if (!TapIfReachable("ModalDialogBubble/Dim") && !TapIfReachable(MatchButton))
                MoveThingsOn(driver);
            driver.Wait(0.5);
        }
        if (isOn())
            throw Failure("MATCH does not stop the autopilot");
    }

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

    /// The guide's glove on BET waits for a tap there, as the board's next lessons do: a player taps it.
    void TapBetWhereTheGuidePoints() {
        const Json pointsAt = driver.StateField("tutorial")["pointsAt"];
        for (const Json& name : pointsAt.AsArray()) {
            if (name.AsString().ends_with("BetButton"))
                TapIfReachable(name.AsString());
        }
    }

    /// The swap that the guide's hand shows, which is then the only one the board takes.
    std::optional<std::pair<GridPosition, GridPosition>> GuidedSwap() {
        const Json swap = driver.StateField("tutorial")["swap"];
        if (swap.IsNull())
            return std::nullopt;
        const Json::Array& cells = swap.AsArray();
        const auto cell = [&](size_t at) { return static_cast<int>(cells[at].AsInt()); };
        return std::pair(GridPosition(cell(0), cell(1)), GridPosition(cell(2), cell(3)));
    }

    GridPosition AnyCell() { return TheBoard().CellAt(random.Next(Count(TheBoard().tiles))); }

    bool TapIfReachable(std::string_view name) {
        const std::optional<Vector2> point = TouchPoint(name);
        if (point)
            Tap(driver, *point);
        return point.has_value();
    }

    Driver& driver;
    SeededRandom random;
    Ledger ledger;
    std::string brokenService;
    bool standInsAround = true;
    int swapsMade = 0;
    int metaActs = 0;
};

void Soak(Driver& driver, Arguments& arguments, Json& reply) {
    const int swaps = Saturate<int>(arguments.Integer());
    Bot bot(driver);
    try {
        bot.Play(swaps);
    } catch (const std::exception& error) {
        throw Failure(Format("{0}, at swap {1}; replay with --seed {2}. The board: {3}", error.what(), bot.SwapsMade(),
                             driver.seed, Join("/", BoardLetters())));
    }
    reply["metaActs"] = bot.MetaActs();
    reply["grants"] = bot.TheLedger().GrantCount();
    reply["onceGrants"] = Count(bot.TheLedger().Granted());
}
PLAYTEST_COMMAND("soak", "SWAPS", Soak);

} // namespace
} // namespace Playtest
