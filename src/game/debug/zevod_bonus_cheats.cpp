// The middle of "Zevod": bonus games and special rounds, the bombarda bar, fly-ins, the saga level and tutorial steps.

#include "game/debug/game_cheats_commands.h"

#if BRISQUAY_DEBUG

#include "game/account/currencies.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/config/common_settings.h"
#include "game/config/zevod_game_config.h"
#include "game/core/game_events.h"
#include "game/debug/debug_main.h"
#include "game/events/event_kinds.h"
#include "game/events/event_schedule.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/hub/services/game_speed_manager.h"
#include "game/levels/casino_testing_helper.h"
#include "game/menus/prefab_state_machine.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

using SpecialEvent = GameEvents::PlayMinigameSpecialEvent;

// Does nothing when there is no console, so commands can call it however they were started.
void CloseConsole() {
    if (DebugMain::Exists())
        DebugMain::Instance()->Close();
}

// Gives the popup systems, or logs which command needed them and returns null. Callers therefore
// just test the result and need no message of their own.
Ref<PopupSystemsManager> PopupsFor(std::string_view command) {
    if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance())
        return popups;
    Log::Warning("\"{0}\" needs the game scene's popup systems, and the game scene is not running. Nothing was done.",
                 command);
    return nullptr;
}

void QueueMinigame(std::string_view command, const std::string& kind) {
    if (const Ref<PopupSystemsManager> popups = PopupsFor(command))
        popups->QueueMinigamePopup(kind);
}

// Sends the event to the menu state machine, with the metrics flag set for each event that goes
// through here. Unlike QueueMinigame, it makes no check for the game scene.
void SendMenuEvent(std::string menuEvent, std::string menuContext, std::string sourceContext = "") {
    PrefabStateMachineManager::Instance().SendMenuEvent(std::move(menuEvent), std::move(menuContext),
                                                        std::move(sourceContext), /*metricsEvent=*/true);
}

void StartSpecialRound(std::string_view command, SpecialEvent kind) {
    if (const Ref<GameBoard> board = Zevod3DebugCommands::BoardFor(command)) {
        // Counted before the event is raised, so a listener that reads the count already finds
        // this round in it: a count of 0 is 1 by the time the event arrives.
        ++board->minigameQueueCount;
        GameEvents::Instance().onSpecialMinigameEvent.Invoke(kind);
    }
}

// The shared path for tutorial steps: the variant is fixed to "Control", and without a scene
// manager the step is not started.
void StartTutorialStep(std::string_view command, const std::string& step, bool bypassQueue, int skipSteps) {
    if (const Ref<GameManagerVavuzZevod3> manager = Zevod3DebugCommands::SceneManagerFor(command))
        manager->StartGameplayTutorialHelperMethod("Control", step, bypassQueue, skipSteps);
}

} // namespace

void Zevod3DebugCommands::AddBombardaBarProgress() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Adds to the stored value, so 12 becomes 17. No upper limit is applied here before the sum is
    // handed over.
    account.SetBombardaBarProgress(account.GetBombardaBarProgress() + 5);
    CloseConsole();
}

void Zevod3DebugCommands::TriggerBombardaBar() {
    // Sets the bar to the configured activation value instead of adding to it, so the result does
    // not depend on the progress made so far.
    PlayerAccountData::Instance().SetBombardaBarProgress(ZevodGameConfig::Common()->BombardaActivationValue);
    CloseConsole();
}

void Zevod3DebugCommands::StartAttackMiniGame() {
    SendMenuEvent("AttackMiniGame", "MiniGameAttackStart");
    CloseConsole();
}

void Zevod3DebugCommands::SpawnPayoutDoobers(PayoutNames payout, std::string_view command) {
    // Both lookups are made before either is tested, and the same command name goes to each of
    // them.
    const Ref<GameManagerVavuzZevod3> manager = SceneManagerFor(command);
    const Ref<VavuzScoreKeeper> scoreKeeper = ScoreKeeperFor(command);
    if (!manager || !scoreKeeper || !manager->dooberManagerUISpace)
        return;
    // A single position at the origin, to go with the single machine below; the payout is shown
    // without any real match on the board.
    const DooberManagerUISpace::Positions tilePositions{Vector3(0)};
    // It stands for the one slot machine that paid; it stays in the scene.
    const std::vector<Ref<SceneObject>> machines{SceneObject::Create("TempObject")};
    // The machine count is taken from the list, so it is 1 here, and with a bet multiplier of 1
    // the payout is not scaled up.
    manager->dooberManagerUISpace->RewardPayoutsAndDoobers(payout, tilePositions, Count(machines),
                                                           /*betMultiplier=*/1,
                                                           scoreKeeper->_coinTextDooberDisplayPosition);
    // Reached only when the payout was started; after a failed lookup the console stays open.
    CloseConsole();
}

void Zevod3DebugCommands::AddBonusCheats(DebugCommandCatalog& catalog) {
    // Goes on from where AddBoardCheats stopped. Without this call "Bonus Games" would end up
    // inside the payout list instead of beside it.
    catalog.EndFolder(); // "Force Next Payout"

    catalog.StartFolder("Bonus Games");
    // The entries of this folder start their games in different ways. This one and "Triple Flip"
    // send a menu event, "Casino CashOut" and "Vault Heist" queue a popup and need the popup
    // systems, and the last three raise an event on the board.
    catalog.AddSimpleCommand("Bonus Reel", [] { SendMenuEvent("PopupBonusReel", "PopupBonusReelStart"); });
    catalog.AddSimpleCommand("Casino CashOut", [] { QueueMinigame("Casino CashOut", "RaidMinigame"); });
    catalog.AddSimpleCommand("Triple Flip", [] { SendMenuEvent("TripleFlipPopup", "TripleFlipMinigameStart"); });
    catalog.AddSimpleCommand("Vault Heist", [] { QueueMinigame("Vault Heist", "AttackMinigame"); });
    catalog.AddSimpleCommand("Gold Win", [] {
        // The board alone is not enough: the popup is opened through its game scene, which may be
        // null.
        if (const Ref<GameBoard> board = BoardFor("Gold Win"); board && board->gameScene)
            board->gameScene->OpenSureWinGoldPopup(30000);
    });
    catalog.AddSimpleCommand("Bombarda", [] { StartSpecialRound("Bombarda", SpecialEvent::BombsCombo); });
    catalog.AddSimpleCommand("Wild Rush", [] { StartSpecialRound("Wild Rush", SpecialEvent::Wilds); });
    catalog.AddSimpleCommand("Free Spins", [] { StartSpecialRound("Free Spins", SpecialEvent::FreeSpins); });
    catalog.EndFolder();

    catalog.StartFolder("Bombarda");
    // Captures this because the method belongs to the component; entries that use only static
    // lookups capture nothing.
    catalog.AddSimpleCommand("Add 5 to Bombarda Bar", [this] { AddBombardaBarProgress(); });
    catalog.AddSimpleCommand("Trigger Bombarda Bar", [this] { TriggerBombardaBar(); });
    catalog.EndFolder();

    catalog.StartFolder("Doobers");
    catalog.AddSimpleCommand("Spawn Shield Doobers",
                             [this] { SpawnPayoutDoobers(PayoutNames::Shields, "Spawn Shield Doobers"); });
    catalog.AddSimpleCommand("Spawn Event Slots Doobers", [this] {
        SpawnPayoutDoobers(PayoutNames::EventSlotsCollect, "Spawn Event Slots Doobers");
    });
    catalog.AddSimpleCommand("Spawn Bonus Doobers",
                             [this] { SpawnPayoutDoobers(PayoutNames::Bonus, "Spawn Bonus Doobers"); });
    catalog.EndFolder();

    catalog.StartFolder("Casino Cash-Out");
    // Queues the same minigame as "Casino CashOut" above; only the command name for the warning
    // differs.
    catalog.AddSimpleCommand("Start", [] { QueueMinigame("Start", "RaidMinigame"); });
    catalog.EndFolder();

    catalog.StartFolder("SetSagaLevel");
    // Makes the entries "Lvl 0" to "Lvl 49". The label's number is the value that gets stored,
    // with no offset between them.
    for (int level = 0; level < 50; ++level)
        catalog.AddSimpleCommand("Lvl " + std::to_string(level), [level] {
            // Overwrites the wallet's value instead of adding to it, so a lower level can be
            // chosen as well as a higher one.
            PlayerAccountData::Instance().wallet.CheatSet(GameCurrencies::SagaLevel, level);
        });
    catalog.EndFolder();

    catalog.StartFolder("MiniGames");
    catalog.StartFolder("Plinko");
    catalog.AddSimpleCommand("Trigger Plinko",
                             [] { SendMenuEvent("PlinkoMiniGame", "PlinkoMiniGameInit", "CheatMenu"); });
    // Two calls in a row, because "Plinko" lies inside "MiniGames" and each open folder needs its
    // own end.
    catalog.EndFolder();
    catalog.EndFolder();

    // Left open: the rainbow presets' share of "Zevod" closes it.
    catalog.StartFolder("FTUE");
    // Stores a forced payout just as the "Force Next Payout" entries do, so "Clear Forced Payout"
    // takes it back.
    catalog.AddSimpleCommand("Force Bonus Reel",
                             [] { PlayerAccountData::Instance().SetForcedPayoutType("BonusReel"); });
    catalog.AddSimpleCommand("Shields", [] {
        if (const Ref<GameManagerVavuzZevod3> manager = SceneManagerFor("Shields"))
            manager->StartShieldProtectionTutorial(manager->GetRegisteredGameObject("StaticCoinCounter"));
    });
    catalog.AddSimpleCommand("PopupTest", [] {
        // Looked up before anything is changed, so without a score keeper the shields and the
        // event's progress stay as they are.
        const Ref<VavuzScoreKeeper> scoreKeeper = ScoreKeeperFor("PopupTest");
        if (!scoreKeeper)
            return;
        PlayerAccountData::Instance().wallet.CheatSet(GameCurrencies::Shields, 0);
        // Progress is added only while a shield rush event is running and has save data. The bonus
        // reel is queued in either case.
        if (const auto schedule = ZevodGameConfig::Instance()->ShieldRushEvent.Current()) {
            if (const auto save = schedule->GetSaveData())
                save->AddProgress(*schedule, 1000000);
        }
        scoreKeeper->QueueBonusReelMinigame();
    });
    catalog.AddSimpleCommand("PlayerLevelUp", [] {
        if (const Ref<GameManagerVavuzZevod3> manager = SceneManagerFor("PlayerLevelUp"))
            manager->RedoPlayerLevelUpPanel();
    });
    // The flags are cleared only when the step that they are cleared for can run.
    catalog.AddSimpleCommand("Heist P1", [] {
        // Fetches the popup systems itself instead of calling QueueMinigame, because the two flags
        // have to be cleared between the check and the queueing.
        if (const Ref<PopupSystemsManager> popups = PopupsFor("Heist P1")) {
            PlayerAccountData::Instance().SetBool("vault-heist-part-one", false);
            PlayerAccountData::Instance().SetBool("vault-heist-part-two", false);
            popups->QueueMinigamePopup("AttackMinigame");
        }
    });
    catalog.AddSimpleCommand("After Raid Minigame", [] {
        // StartTutorialStep looks the manager up again, but by then the flag would already be
        // cleared, so it is tested here first.
        if (SceneManagerFor("After Raid Minigame")) {
            PlayerAccountData::Instance().SetBool("ftue-first-casino-completed", false);
            // The one tutorial entry here that skips a step; the others pass 0.
            StartTutorialStep("After Raid Minigame", "after-raid-minigame", /*bypassQueue=*/false, /*skipSteps=*/1);
        }
    });
    catalog.AddSimpleCommand("Color Elim", [] { StartTutorialStep("Color Elim", "2-color-eliminator", false, 0); });
    catalog.AddSimpleCommand("Increment FTUE Steps", [] {
        if (const Ref<VavuzScoreKeeper> scoreKeeper = ScoreKeeperFor("Increment FTUE Steps"))
            for (int step = 0; step < 20; ++step)
                scoreKeeper->IncrementPlayerInputMatchesCount();
    });
    catalog.AddSimpleCommand("SetPlayerInputMatchesSecondaryStrategy", [] {
        if (const Ref<GameManagerVavuzZevod3> manager = SceneManagerFor("SetPlayerInputMatchesSecondaryStrategy"))
            manager->SetPlayerInputMatchesSecondaryStrategy();
    });
    catalog.AddSimpleCommand("GameSpeedx2", [] {
        // The speed manager hangs on the score keeper and may be missing on its own, hence the
        // second test.
        if (const Ref<VavuzScoreKeeper> scoreKeeper = ScoreKeeperFor("GameSpeedx2");
            scoreKeeper && scoreKeeper->GameSpeedManager)
            scoreKeeper->GameSpeedManager->OnGameSpeedUpdatedFromPauseMenu(2.0f);
    });
    catalog.AddSimpleCommand("Player Profile", [] {
        // The manager is not used; its presence shows that the game scene is running before the
        // static helper is called.
        if (SceneManagerFor("Player Profile"))
            CasinoTestingHelper::ForcePlayerProfileTutorial();
    });
    // These three differ only in the step's name: none bypasses the queue or skips a step.
    catalog.AddSimpleCommand("Automatch", [] { StartTutorialStep("Automatch", "automatch", false, 0); });
    catalog.AddSimpleCommand("Bet Button", [] { StartTutorialStep("Bet Button", "bet-multiplier", false, 0); });
    catalog.AddSimpleCommand("Game Speed", [] { StartTutorialStep("Game Speed", "game-speed", false, 0); });
    // Forces a payout, which waits for the next one to come up, whereas "Triple Flip" under "Bonus
    // Games" sends its menu event at once.
    catalog.AddSimpleCommand("Force TripleFlip",
                             [] { PlayerAccountData::Instance().SetForcedPayoutType("CardMatchingMinigame"); });
}

} // namespace Velvorn::Game::Common

#endif
