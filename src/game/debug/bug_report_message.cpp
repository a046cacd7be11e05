/*
 * Builds the text of a bug report as one main message and a list of follow-up replies.
 * GenerateGameSummary gathers account, device, board, pool, event and token data and passes it to
 * small formatters that return strings. Many sections depend on an object that may be absent and
 * are then left out or replaced by a short notice, so a report can be made with or without a
 * board. Past boards come from a static list, which StoreBoardSnapshot fills and
 * AddEmoticonGameBoardSummary reads. Payout history and the token summary handle their own
 * exceptions; those from other sections reach the caller.
 */
#include "game/debug/bug_report_message.h"

#if BRISQUAY_DEBUG

#include "game/account/core_local_save_data.h"
#include "game/account/player_account_data.h"
#include "game/events/event_manager.h"
#include "game/hub/game_manager.h"
#include "game/hub/object_pools.h"
#include "game/hub/services/game_speed_manager.h"
#include "game/matching/cascades/board_states.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/menus/kit/object_pool.h"
#include "game/online/experimentation_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/store/activation_token_manager.h"
#include "game/store/store_databases.h"
#include "services/device/device.h"

#include <typeinfo>

namespace {

using namespace Velvorn::Game::Common;

constexpr std::string_view Fence = "```";

std::string Line(std::string_view text) {
    return std::string(text) + "\n";
}

// The body is closed with a line break of its own, so the ending fence starts a new line even when
// the body has none. A body that already ends in one gets an empty line before the fence.
std::string Fenced(const std::string& title, const std::string& body) {
    return Line(title) + Line(Fence) + Line(body) + Line(Fence);
}

/// The shortest decimal form: 1.5, 2, 0.25.
std::string Short(double value) {
    // Six fixed decimals guarantee a point in the text, so the loop cannot eat the zeros of a
    // whole number: 20 becomes "20.000000", then "20.", then "20".
    std::string text = Format("{0:F6}", value);
    while (text.ends_with('0'))
        text.pop_back();
    if (text.ends_with('.'))
        text.pop_back();
    return text;
}

int64_t Balance(std::string_view currency) {
    return Tarv::PlayerAccountData::Instance().wallet.Get(std::string(currency));
}

} // namespace

std::vector<Zevod3SlackMessageBuilder::BoardSummary>& Zevod3SlackMessageBuilder::PreviousBoardStates() {
    static std::vector<BoardSummary> states;
    return states;
}

void Zevod3SlackMessageBuilder::StoreBoardSnapshot(BoardSummary snapshot) {
    auto& states = PreviousBoardStates();
    // The newest snapshot goes to the front, the order in which the board summary shows them. One
    // is added per call, so removing one from the back is enough to keep the limit.
    states.insert(states.begin(), std::move(snapshot));
    if (std::ssize(states) > MAX_BOARD_STATES)
        states.pop_back();
}

std::string Zevod3SlackMessageBuilder::PickAnimatedEmoji() {
    static constexpr std::array<std::string_view, 15> Emoji{
        ":pippow:",     ":pippow-2:",     ":pippow_pls:", ":pippow-spinwheel:", ":pippow-wheel:", ":pippow_lul:",
        ":pippowween:", ":tails-flying:", ":tails-spin:", ":tails-superjump:",  ":sonic:",        ":pinky:",
        ":clyde:",      ":inky:",         ":blinky:"};
    // The bound is taken from the array, so this line stays right when the list of names changes
    // its length.
    return std::string(Emoji.at(Random::Range(0, static_cast<int>(Emoji.size()))));
}

// A limit belongs to the band above it: 999 gives the penny and 1,000 the coins, while 5,000,000
// is the first amount to give the bars. Zero and negative amounts also give the penny.
std::string Zevod3SlackMessageBuilder::GoldEmoji(int64_t gold) {
    if (gold < 1'000)
        return ":penny:";
    if (gold < 5'000)
        return ":coins:";
    if (gold < 500'000)
        return ":catcoin:";
    if (gold < 5'000'000)
        return ":gold:";
    return ":goldbars:";
}

// Both comparisons are strict, so exactly 0.2f or 0.8f falls in the middle band. The choice rests
// on the level alone: the charging emoji does not mean that the device is plugged in.
std::string Zevod3SlackMessageBuilder::BatteryStatusEmoji(float level) {
    if (level < 0.2f)
        return ":low_battery:";
    if (level > 0.8f)
        return ":battery:";
    return ":battery_charging:";
}

std::string Zevod3SlackMessageBuilder::BatteryStatusEmoji() {
    return BatteryStatusEmoji(Services::Device().Facts().batteryLevel);
}

std::string Zevod3SlackMessageBuilder::ConvertTileDataToString(const TileSummary& tile) {
    // The order of the checks is the order of priority, since a tile gets a single emoji. What
    // covers a tile wins over marshmallow and chocolate, then comes the special type, and the
    // colour is used last. A blue bomb under ice is therefore shown as the lock.
    switch (tile.ElementType) {
    case ElementType::Honey: return ":candy_slime:";
    case ElementType::Ice: return ":candy_lock:";
    case ElementType::Syrup1: return ":candy_syrup1:";
    case ElementType::Syrup2: return ":candy_syrup2:";
    default: break;
    }
    if (tile.HasMarshmallow)
        return ":candy_marsh:";
    if (tile.HasChocolate)
        return ":candy_choco:";
    switch (tile.SpecialTileType) {
    case SpecialTileType::VavuzColorEliminator: return ":candy_wheel:";
    case SpecialTileType::VavuzBomb: return ":candy_bomb:";
    case SpecialTileType::VavuzLineBomb:
        // A line bomb whose mode is neither vertical nor horizontal gets the rocket without a
        // direction.
        return tile.ExplosionModeType == ExplosionModeType::Vertical     ? ":candy_rocketv:"
               : tile.ExplosionModeType == ExplosionModeType::Horizontal ? ":candy_rocketh:"
                                                                         : ":candy_rocket:";
    case SpecialTileType::Dice: return ":candy_dice:";
    case SpecialTileType::Collectable:
        return tile.CollectableType == CollectableType::Watermelon ? ":candy_melon:" : ":candy_bag:";
    default: break;
    }
    switch (tile.Color) {
    case CandyColor::Blue: return ":bluecandy:";
    case CandyColor::Green: return ":greencandy:";
    case CandyColor::Orange: return ":orangecandy:";
    case CandyColor::Purple: return ":purplecandy:";
    case CandyColor::Red: return ":redcandy:";
    case CandyColor::Yellow: return ":candy_glass:";
    case CandyColor::ColorAgnostic: return ":blueshield:";
    case CandyColor::None: return ":grey_question:";
    }
    // A colour value outside the named ones is printed as its number, so it can still be told
    // apart in the report.
    return std::to_string(static_cast<int>(tile.Color));
}

std::string Zevod3SlackMessageBuilder::AddEmoticonGameBoardSummary(const BoardSummary& current, int width, int height) {
    std::vector<const BoardSummary*> boards{&current};
    for (const BoardSummary& past : PreviousBoardStates()) {
        // At most four boards are shown: the current one and the three newest past ones. The
        // pointers refer to the static list itself, which must not change while the text is built.
        if (boards.size() < 4)
            boards.push_back(&past);
    }
    std::string text = "\n_Board States (Current → Past)_\n";
    // Text runs from the top down, so the highest row is written first and row 0 ends up at the
    // bottom. Each line of text holds that same row of every board, which puts the boards side by
    // side.
    for (int y = height - 1; y >= 0; --y) {
        for (size_t board = 0; board < boards.size(); ++board) {
            // The size given is used for the past boards too. Where one lacks a position, a
            // default tile fills the gap, so the columns of the boards stay aligned.
            for (int x = 0; x < width; ++x)
                text += boards[board]->Contains(x, y) ? ConvertTileDataToString(boards[board]->At(x, y))
                                                      : ConvertTileDataToString(TileSummary{});
            // Tabs separate neighbouring boards, with none after the last.
            if (board + 1 < boards.size())
                text += "\t\t";
        }
        text += "\n";
    }
    return text;
}

std::string Zevod3SlackMessageBuilder::AddBoardStateSummary(const BoardSummary* summary, const std::string& title) {
    if (!summary)
        return "";
    std::string text = Line("_" + title + "_");
    // Row 0 comes first here, so the same board appears upside down compared with
    // AddEmoticonGameBoardSummary.
    for (int y = 0; y < summary->Height(); ++y) {
        for (int x = 0; x < summary->Width(); ++x)
            text += ConvertTileDataToString(summary->At(x, y));
        text += "\n";
    }
    return text;
}

std::string Zevod3SlackMessageBuilder::FormatPoolLine(const PoolLine& pool) {
    // With an initial size of 10, none active and a total of 12, the growth is 2. All three
    // symbols are added, and the line ends in "10 | 0/12 | +2 (20.0%)".
    const int growth = pool.total - pool.init;
    std::string symbols;
    // Pools of five or fewer are never marked as underused, and the same test keeps the division
    // away from zero.
    if (pool.init > 5 && static_cast<double>(pool.active) / pool.init < 0.1)
        symbols += "🟡";
    if (growth >= 1)
        symbols += "🔴";
    if (pool.total >= 1 && pool.active == 0)
        symbols += "⬜";
    // A pool without an initial size has no share to grow by.
    const double percent = pool.init == 0 ? 0.0 : static_cast<double>(growth) / pool.init * 100;
    return Format("{0} {1} | {2} | {3}/{4} | +{5} ({6:F1}%)", pool.tag, symbols, pool.init, pool.active, pool.total,
                  growth, percent);
}

std::string Zevod3SlackMessageBuilder::GenerateUniversalPoolReport() {
    const Ref<UniversalObjectPoolingSpawner> spawner = UniversalObjectPoolingSpawner::Instance();
    if (!spawner)
        return "Universal Object Pool not initialized.";
    std::string text = Line("_Universal Object Pool Report_") + Line(Fence) + Line("Name | Init | Active | Growth");
    for (const UniversalObjectPoolingSpawner::Usage& usage : spawner->Usages()) {
        // The usage entry is not asked for an initial size, so it is looked up by tag in the
        // configured pools. If several share the tag, the last one counts. If none matches, it
        // stays 0, and the pool's whole size is reported as growth at 0.0%.
        int init = 0;
        for (const auto& feature : spawner->pools) {
            for (const UniversalObjectPoolingSpawner::Pool& pool : feature) {
                if (pool.tag == usage.tag)
                    init = pool.size;
            }
        }
        text += Line(FormatPoolLine({.tag = usage.tag, .init = init, .active = usage.busy, .total = usage.size}));
    }
    // This legend explains the symbols and the 10% limit that FormatPoolLine uses, so the two must
    // be changed together.
    text += Line("") + Line("=== STATUS SYMBOLS ===") + Line("🟡 = Underutilized (less than 10%)") +
            Line("🔴 = Growth over init") + Line("⬜ = Unused") + Line(Fence);
    return text;
}

std::string Zevod3SlackMessageBuilder::LifetimeStatsLine(int64_t moves, int64_t autoMoves) {
    // Besides giving a clearer text, this keeps the division below from dividing by zero. With 200
    // moves and 50 automatic ones, the line ends in "(25.0%)".
    if (moves < 1)
        return ":paw_prints: No moves played";
    return Format(":paw_prints: Moves {0} vs Auto {1} ({2:F1}%)", moves, autoMoves,
                  static_cast<double>(autoMoves) / static_cast<double>(moves) * 100);
}

Zevod3SlackMessageBuilder::GameSummary Zevod3SlackMessageBuilder::GenerateGameSummary() {
    using Tarv::PlayerAccountData;
    GameSummary summary{.emoji = PickAnimatedEmoji()};
    // Without account data the summary is this one sentence and the emoji, with no follow-ups, and
    // it can still be sent.
    if (!PlayerAccountData::Exists()) {
        summary.message = "Player data is not available.";
        return summary;
    }
    const PlayerAccountData& account = PlayerAccountData::Instance();
    const Services::DeviceFacts& device = Services::Device().Facts();
    const Ref<GameBoard> board = Scenes::FindComponent<GameBoard>();
    // Existence is asked before the instance is fetched. Without a score keeper the reference
    // stays empty, and the sections that need it are skipped.
    const Ref<VavuzScoreKeeper> scoreKeeper =
        VavuzScoreKeeper::Exists() ? VavuzScoreKeeper::Instance() : Ref<VavuzScoreKeeper>();
    const int64_t lifetimeMoves = VavuzScoreKeeper::GetTotalLifetimeMovesCount();
    const int64_t lifetimeAutoMoves = VavuzScoreKeeper::GetTotalLifetimeAutoMovesCount();

    std::string& message = summary.message;
    message += Line(">" + summary.emoji + " ID: " + account.PlayerId() + " " +
                    (account.IsDeveloper() ? "Developer" : "Non-Player"));
    message += Line(device.name + " ~ " + device.model + " ~ " + (device.IsPhone() ? "Handheld" : "Desktop") + " " +
                    BatteryStatusEmoji());
    message += Line("_Owned_");
    message +=
        Line(Format(" {0} {1} :paw_prints:{2}", GoldEmoji(Balance("Coins")), Balance("Coins"), Balance("Moves")));
    message += Line(Format(" :star: casino {0} xp {1}", Balance("PlayerLevel"), Balance("PlayerXP")));
    message += Line("_Lifetime_");
    message += Line(Format(" :paw_prints: {0} moves ({1} auto)", lifetimeMoves, lifetimeAutoMoves));
    message += Line(Format(" :star: {0} xp, {1} objectives, {2} boosts", Balance("PlayerCommulativeXP"),
                           VavuzScoreKeeper::GetTotalLifetimeObjectivesCompletedCount(),
                           VavuzScoreKeeper::GetTotalLifetimeBoostActivationsCount()));
    // The level section mixes figures from the board and the score keeper, so it needs both.
    if (board && scoreKeeper) {
        const int64_t coins = scoreKeeper->coinsGainedDuringLevel;
        message += Line("_Current Level Since Session Start_");
        message += Line(Format("{0} {1}\t:paw_prints: Used Moves {2}\tAuto {3}", GoldEmoji(coins), coins,
                               board->usedMoves, board->usedAutoMoves));
        message += Line(Fence);
        message += Line(Format("Level ID {0}", board->levelID));
        message += Line(Format("Bet x{0}\tMax x{1}", scoreKeeper->betMultiplier, scoreKeeper->maxBetMultiplierUsed));
        // The score keeper's own speed manager is preferred; the static speed stands in when it
        // has none.
        const double speed = scoreKeeper->GameSpeedManager ? scoreKeeper->GameSpeedManager->GameSpeed()
                                                           : Tarv::BQY::GameSpeedManager::CurrentSpeed();
        message += Line(Format("Speed x{0}\tSkip x{1}", Short(speed), Short(scoreKeeper->skipSpeedMultiplier)));
        message += Line(Format("MiniGame Queue {0}\tScore {1}", board->minigameQueueCount, scoreKeeper->Score));
        message += Line(Fence);
    }
    if (const Ref<Tarv::ExperimentationManager> experiments = Tarv::ExperimentationManager::Instance())
        message += Fenced("_Experiments_", experiments->GetExperimentSummary());

    std::vector<std::string>& replies = summary.followUps;
    if (board) {
        // The tile summary comes from a detector component on the board. A board without one loses
        // this reply but keeps the later ones.
        const Ref<ZevodDetectorGameBoard> detector = board->GetComponent<ZevodDetectorGameBoard>();
        if (detector)
            replies.push_back(
                AddEmoticonGameBoardSummary(detector->GetBoardTileSummary(), board->Width(), board->Height()));
    }
    // A failure here costs the report only its payout history. It goes to the log and is not
    // mentioned in the report, unlike a failure of the token summary below.
    try {
        const std::string history = GeneratePayoutHistoryFromSavedData();
        if (!history.empty())
            replies.push_back(Line(Fence) + history + "\n" + std::string(Fence));
    } catch (const std::exception& error) {
        Log::Warning("Failed to generate payout history for Slack report: {0}", error.what());
    }

    const Tarv::CoreLocalSaveData& local = Tarv::CoreLocalSaveData::Instance();
    replies.push_back(
        Line("_Lifetime Stats_") + Line(LifetimeStatsLine(lifetimeMoves, lifetimeAutoMoves)) + Line(Fence) +
        Line(Format("Install {0} ({1} days)", local.GetInstallDate().ToString("yyyy-MM-dd HH:mm"),
                    local.CalcDaysSinceInstall())) +
        Line(Format("Session Start {0} ({1} days)", local.GetSessionStartTime().ToString("yyyy-MM-dd HH:mm"),
                    local.CalcDaysSinceLastSessionStart())) +
        Line(Fence));
    if (board && GameManagerVavuzZevod3::Exists())
        replies.push_back(Fenced("_InputBlockers_", GameManagerVavuzZevod3::Instance()->GetGameSceneSummary()));
    // The sections on state and cascades use the board that the score keeper holds, not the one
    // found in the scene, so it is checked separately.
    const Ref<GameBoard> scoredBoard = scoreKeeper ? scoreKeeper->_gameBoard : Ref<GameBoard>();
    if (scoredBoard) {
        Tarv::BQY::IGameBoardState* state = scoredBoard->CurrentState();
        // Dereferencing the state makes typeid give the class of the actual object if its
        // interface is polymorphic. The null test comes first because typeid throws on a
        // dereferenced null pointer of such a type.
        replies.push_back(Fenced("_GameboardState_", state ? Tarv::SimpleTypeName(typeid(*state)) : "None"));
    }
    replies.push_back(Velvorn::Core::ObjectPool::GenerateComprehensiveReport(false));
    replies.push_back(GenerateUniversalPoolReport());
    if (scoredBoard && scoredBoard->_cascadeManager) {
        const Tarv::BQY::CascadeManager& cascades = *scoredBoard->_cascadeManager;
        replies.push_back(Fenced("_CascadeState_",
                                 Format("Cascade Count: {0}\nCascade Lock State : {1}\nTiles to "
                                        "Destroy: {2}",
                                        cascades.CurrentCascadeCount(), cascades.IsCascadeLocked() ? "True" : "False",
                                        cascades.TilesToDestroyCount())));
    }
    if (Tarv::EventManager::Exists()) {
        // Each event with a schedule gets a reply of its own, and an empty report is shown as
        // "Unknown" so that the fence is not left blank.
        for (const auto& entry : Tarv::EventManager::Instance().GetAllEventSchedules()) {
            if (!entry.schedule)
                continue;
            const std::string report = entry.schedule->GenerateCurrentEventJSON();
            replies.push_back(
                Fenced("_Event: " + entry.schedule->GetLogName() + "_", report.empty() ? "Unknown" : report));
        }
    }
    try {
        // The pointer refers to the database's own list, so nothing is copied. It is null when
        // there is no database, and the summary is still asked for.
        const std::vector<std::shared_ptr<Tarv::StoreScheduleItem>>* items =
            Tarv::StoreScheduleDatabase::Exists() ? &Tarv::StoreScheduleDatabase::Instance()->Elements : nullptr;
        const std::string tokens = Tarv::ActivationTokenManager::GenerateDebugSummary(items);
        if (!tokens.empty())
            replies.push_back(Fenced("_Active Tokens Summary_", tokens));
    } catch (const std::exception& error) {
        // The error text takes the place of the summary under the same title, so readers of the
        // report see that the section failed and do not take it for an empty one.
        replies.push_back(
            Fenced("_Active Tokens Summary_", Format("Error generating token summary: {0}", error.what())));
    }
    return summary;
}

#endif
