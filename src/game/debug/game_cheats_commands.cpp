// The game cheats' tree, in the order of the console, and the meta game's and cards' commands.

#include "game/debug/game_cheats_commands.h"

#if BRISQUAY_DEBUG

#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "game/account/currencies.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/cards/card_databases.h"
#include "game/cards/seasonal_collections.h"
#include "game/casino/casino_manager.h"
#include "game/core/debug_logs.h"
#include "game/debug/bug_report_commands.h"
#include "game/hub/game_manager.h"
#include "game/online/experimentation_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/core_sound_player.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;

REGISTER_COMPONENT(Zevod3DebugCommands);

// Lists the presets with the values 0 to 28 by casting the index. The size is fixed here, so a
// preset with a value of 29 or more would be absent until the size is raised.
const std::array<RainbowPresetType, 29> Zevod3DebugCommands::allRainbowPresets = [] {
    std::array<RainbowPresetType, 29> presets{};
    for (int index = 0; index < Count(presets); ++index)
        presets.at(index) = static_cast<RainbowPresetType>(index);
    return presets;
}();
const std::vector<int> Zevod3DebugCommands::extendedRainbowPresets;

namespace {

/// Prepared before the tree, with their switches off, in this order.
constexpr std::string_view PreparedLogs[] = {"RegisterGameObject",
                                             "LOCAL_NOTE",
                                             "RemoteConfig",
                                             "Audio",
                                             "Stowables",
                                             "ZEVOD_LOG",
                                             "METRICS_CURRENCY",
                                             "PayoutHistory",
                                             "PayoutStrategy",
                                             "Chat",
                                             "PopupSystemsManager",
                                             "CompetitiveEventDefinition",
                                             "FriendsLeaderboard",
                                             "Startup",
                                             "Save",
                                             "MinigameEventDefinition"};

// The shared message of the lookups below. They name the command that was pressed and the part of
// the scene it needed, so the log tells why a press had no effect.
void WarnSceneMissing(std::string_view command, std::string_view part) {
    Log::Warning("\"{0}\" needs the game scene's {1}, and the game scene is not running. Nothing was done.", command,
                 part);
}

// Packs are kept in the wallet as currencies, so the "Open ... Pack" commands come down to a
// deposit. "Open 3 Rare Packs" makes one deposit of 3, not three deposits of 1.
void DepositPacks(PackCurrencies pack, int64_t amount) {
    PlayerAccountData::Instance().wallet.Add(Wallet::Deposit(CurrencyName(pack), amount), /*allowNegative=*/true,
                                             /*saveToVantel=*/true);
}

} // namespace

// A disabled action reports no press, whatever the pointer does.
bool Zevod3DebugCommands::PointerInputAction::WasPressedThisFrame() const {
    return enabled && Input::WasPointerPressed();
}

Vector2 Zevod3DebugCommands::PointerInputAction::ReadPosition() const {
    return Input::PointerPosition();
}

// Both actions start enabled; with `enabled` off, the click would never report a press.
Zevod3DebugCommands::Zevod3DebugCommands()
    : pointerClick{.name = "PointerClick", .binding = "<Pointer>/press", .enabled = true},
      pointerPosition{.name = "PointerPosition", .binding = "<Pointer>/position", .enabled = true} {}

// Returns the running scene's manager, or logs a warning and returns null. Callers have to test
// the result but need not log anything themselves; the three lookups that follow keep to the same
// rule.
Ref<GameManagerVavuzZevod3> Zevod3DebugCommands::SceneManagerFor(std::string_view command) {
    if (GameManagerVavuzZevod3::Exists())
        return GameManagerVavuzZevod3::Instance();
    WarnSceneMissing(command, "manager");
    return nullptr;
}

Ref<VavuzScoreKeeper> Zevod3DebugCommands::ScoreKeeperFor(std::string_view command) {
    // The keeper outlives the game scenes and serves the next one: between them its links to the scene are gone.
    if (VavuzScoreKeeper::Exists() && GameManagerVavuzZevod3::Exists())
        return VavuzScoreKeeper::Instance();
    WarnSceneMissing(command, "score keeper");
    return nullptr;
}

// Goes by the score keeper's link to the board instead of asking for the game manager. Since the
// keeper can exist while no game scene runs, its existence is not enough, and the link itself is
// tested before it is returned.
Ref<GameBoard> Zevod3DebugCommands::BoardFor(std::string_view command) {
    if (VavuzScoreKeeper::Exists()) {
        if (const Ref<GameBoard> board = VavuzScoreKeeper::Instance()->_gameBoard)
            return board;
    }
    WarnSceneMissing(command, "board");
    return nullptr;
}

Ref<CasinoManager> Zevod3DebugCommands::CasinoManagerFor(std::string_view command) {
    if (CasinoManager::Exists())
        return CasinoManager::Instance();
    WarnSceneMissing(command, "casino manager");
    return nullptr;
}

// The order of the calls is the order of the menu. A helper may leave a folder open for the next
// ones, as the board's cheats do, so moving a call can change which folder its commands land in as
// well as their position.
void Zevod3DebugCommands::AddCommandsInternal(DebugCommandCatalog& catalog) {
    for (const std::string_view log : PreparedLogs)
        DebugLogs::Instance().Init(log, /*timeLoggingActive=*/false, /*logToCrashReporter=*/false,
                                   /*logToConsole=*/false);

    catalog.AddSimpleCommand("Play Test Sound", [] {
        // The press does nothing when there is no sound player.
        if (CoreSoundPlayer::Exists())
            CoreSoundPlayer::Instance()->PlaySound("PackOpeningSound", CoreSoundPlayer::SoundTarget::UI,
                                                   /*ignoreMax=*/true);
    });

    catalog.StartFolder("Building");
    // The manager is looked up when the command is pressed, not while the tree is built, because
    // it may come or go in between. Every press makes one attempt with a newly drawn random
    // number, so two presses may ask for different upgrades.
    catalog.AddSimpleCommand("Upgrade Current Casino", [] {
        if (const Ref<CasinoManager> casinos = CasinoManagerFor("Upgrade Current Casino"))
            casinos->TryUpgradeBuilding(casinos->CurrentCasinoData(), Random::Range(0, 5), nullptr,
                                        /*bypass=*/false);
    });
    catalog.AddSimpleCommand("Reset Current Casino", [] {
        if (const Ref<CasinoManager> casinos = CasinoManagerFor("Reset Current Casino")) {
            // The reset comes before the availability update, so that the availability is worked
            // out from the casino's reset state. "Reset All Casinos" keeps the same order.
            casinos->ResetCurrentCasino();
            casinos->UpdateCasinoAvailability();
        }
    });
    catalog.AddSimpleCommand("Reset All Casinos", [] {
        if (const Ref<CasinoManager> casinos = CasinoManagerFor("Reset All Casinos")) {
            casinos->ResetAllCasinos();
            casinos->UpdateCasinoAvailability();
        }
    });
    catalog.EndFolder();

    AddCardCheats(catalog);
    AddEventCheats(catalog);
    // "Zevod" opens with the board's cheats and closes after the last of the level and menu cheats' two commands.
    AddBoardCheats(catalog);
    AddBonusCheats(catalog);
    AddRainbowCheats(catalog);
    AddLevelAndMenuCheats(catalog);
    AddProfileCheats(catalog);
    // "Slack Report" and "Take Screenshot" close the tree at the root. The bug report's spawner owns them and adds them
    // once in its life, so it adds nothing more when it starts after this one.
    if (const Ref<BugReportDebugCommands> bugReport = Engine::Scenes::FindComponent<BugReportDebugCommands>())
        bugReport->AddCommands(catalog);
}

// Opens and closes its own folders, so it leaves the tree at the level where it found it and could
// be moved without drawing other commands into "Cards".
void Zevod3DebugCommands::AddCardCheats(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Cards");
    catalog.StartFolder("Seasonal Collections");
    catalog.AddShowLogCommand("Log", "SeasonalCollectionDefinition");
    catalog.AddSimpleCommand("Clear Event", [] { SeasonalCollectionsData::Instance()->CheatClearEvent(); });
    catalog.AddSimpleCommand("Start Event", [] { SeasonalCollectionsData::Instance()->StartNextSeason(); });
    catalog.EndFolder();
    catalog.AddSimpleCommand("Unlock All Cards", [] { CardDatabase::Instance()->CheatUnlockAllCards(); });
    catalog.AddSimpleCommand("Open Basic Pack", [] { DepositPacks(PackCurrencies::BasicPack, 1); });
    catalog.AddSimpleCommand("Open Normal Pack", [] { DepositPacks(PackCurrencies::NormalPack, 1); });
    catalog.AddSimpleCommand("Open Rare Pack", [] { DepositPacks(PackCurrencies::RarePack, 1); });
    catalog.AddSimpleCommand("Open 3 Rare Packs", [] { DepositPacks(PackCurrencies::RarePack, 3); });
    catalog.AddSimpleCommand("Reset All Cards", [] { CardDatabase::Instance()->CheatResetAllCards(); });
    // The summary is put together inside the callback, so it shows the collection as it is then
    // and not as it was when the tree was built. It is written to "Cards", the same log that the
    // command shows; the two names have to match.
    catalog.AddShowLogCommand("View Collection", "Cards", [] {
        DebugLogs::Add("Cards", CardDatabase::Instance()->GetCardCollectionSummary(),
                       DebugLogs::ShouldLogToCrashReporter::UseDefault);
    });
    catalog.EndFolder();
}

// Overrides a feature's switch and its value together. Without a manager nothing is stored for
// later: the feature keeps its value, the warning says so, and the command has to be given again
// once the experiments run.
void Zevod3DebugCommands::SetExperiment(const std::string& key, bool isOn, int value) {
    if (const Ref<ExperimentationManager> experiments = ExperimentationManager::Instance())
        experiments->OverrideFeatureToggle(key, isOn, value);
    else
        Log::Warning("The experiments are not running: feature {0} keeps its value", key);
}

} // namespace Velvorn::Game::Common

#endif
