/*
 * Plays one round of the card-flip game on an overlay: it shows the overlay, slides the table in
 * and lays out a fresh deck. A tier that is won or granted goes through the same `ProcessReward`,
 * which pays it and sends the table out again. The slides are awaited in routines, so
 * `TriggerBonusGame` returns before the cards are laid.
 */
#include "game/slots/bonus/card_game_manager.h"

#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/debug/debug_command_spawner.h"
#include "game/effects/effect_helpers.h"
#include "game/hub/game_manager.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(CardGameManager);
REGISTER_CALLABLE(CardGameManager, TriggerBonusGame);

namespace {

/// Starts the overlay's game from the developer console, while none is on screen.
class CardBonusGameDebugCommands : public Tarv::DebugCommandSpawner {
    void AddCommandsInternal(Tarv::DebugCommandCatalog& catalog) override {
        catalog.StartFolder("Minigames");
        catalog.AddSimpleCommand("Card Bonus Game", [] {
            const Ref<CardGameManager> manager = CardGameManager::Instance;
            if (manager && manager->uiCanvasOverlayBonusGame && !manager->uiCanvasOverlayBonusGame->IsActive())
                manager->TriggerBonusGame();
        });
        catalog.EndFolder();
    }
};

} // namespace

REGISTER_COMPONENT(CardBonusGameDebugCommands);

void CardGameManager::Awake() {
    // A second manager destroys its own object and leaves before it subscribes, so it never pays a
    // win twice.
    if (Instance)
        return Destroy(sceneObject);
    Instance = this;
    game->onWon.Add(this, [this](RewardType tier) { ProcessReward(tier, CardFlipGame::Payment::Won); });
}

void CardGameManager::OnQuit() {
    GlobalEvents::Instance().onUIEvent.Invoke({"CARD_MATCHING_MINIGAME", "QUITTING_GAME", "TRIGGERED"});
}

void CardGameManager::TriggerBonusGame() {
    BoardScene::Manager().IncreaseMinigameQueueCount();
    StartRoutine(SetupGame());
}

void CardGameManager::ForceRewardForNextGame(RewardType rewardType) {
    settings.ForceRewardForNextGame(rewardType);
    ForceRewardForNextRoundQueued.Invoke(rewardType);
}

Routine CardGameManager::SetupGame() {
    uiCanvasOverlayBonusGame->SetActive(true);
    game->SetupGame(settings);
    Effects::SetActive(flipAnim, true);
    co_await SlideTable(CardFlipGame::Slide::In);

    // The deck is drawn only after the slide, so a reward forced while the table moves in still
    // counts for this round.
    game->PopulateCardLayout(settings.DrawDeck());
    ResetForcedTutorialFlags();
    // With full auto on, the round doesn't wait for cards to be turned: one tier, drawn with equal
    // odds, is granted at once.
    if (BoardScene::Board()->fullAuto)
        RewardPlayer(RewardTiers.at(Random::Range(0, Count(RewardTiers))));
}

void CardGameManager::ProcessReward(RewardType rewardType, CardFlipGame::Payment payment) {
    game->ProcessReward(rewardType, payment);
    // The slide out starts without waiting for the popup that pays the prize.
    StartRoutine(DeactivateBonusGame());
}

Routine CardGameManager::SlideTable(CardFlipGame::Slide slide) {
    constexpr float RestSeconds = 0.5f;
    co_await game->FadeAndMoveIn(slide);
    co_await Seconds(RestSeconds);
    // Both slides end here. On the way out it is already hidden, since only `SetupGame` shows it.
    Effects::SetActive(flipAnim, false);
    BoardScene::Board()->ApplyGravity();
}

Routine CardGameManager::DeactivateBonusGame() {
    co_await SlideTable(CardFlipGame::Slide::Out);
    uiCanvasOverlayBonusGame->SetActive(false);
    CardFlipGame::AnnounceDeparture();
    ResetForcedTutorialFlags();
}

} // namespace Velvorn::Game::Common
