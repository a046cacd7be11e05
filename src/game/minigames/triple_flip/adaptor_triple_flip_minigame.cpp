/*
 * Plays one card-flip game from slide-in to slide-out each time its object is enabled. OnEnable
 * starts PlayMiniGame, which sets the game up and deals the deck; a win or a call of RewardPlayer
 * then reaches ProcessReward, which hands the tier to the game and starts ExitAnimation. Both that
 * ending and the one without a config finish in DeactivateMinigame, which sends the event that
 * ends the popup state.
 */
#include "game/minigames/triple_flip/adaptor_triple_flip_minigame.h"

#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"
#include "game/effects/effect_helpers.h"
#include "game/hub/game_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/minigames/triple_flip/triple_flip_config.h"

namespace Velvorn::Game::Common {

REGISTER_CONFIG_TYPE(TripleFlipConfig);
REGISTER_COMPONENT(AdaptorTripleFlipMinigame);
REGISTER_CALLABLE(AdaptorTripleFlipMinigame, RewardPlayer);

namespace {

/// Real seconds, before and after a slide.
constexpr float RestSeconds = 0.5f;

auto Config() {
    return ZevodGameConfig::Instance()->TripleFlip.Current();
}

} // namespace

void AdaptorTripleFlipMinigame::ForceRewardForNextGame(RewardType rewardType) {
    if (Config())
        Config()->ForceRewardForNextGame(rewardType);
}

void AdaptorTripleFlipMinigame::ResetForcedTutorialFlags() {
    if (Config())
        Config()->ResetForcedTutorialFlags();
}

void AdaptorTripleFlipMinigame::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    game->onWon.Add(this, [this](RewardType tier) { ProcessReward(tier, CardFlipGame::Payment::Won); });
    if (Config()) {
        StartRoutine(PlayMiniGame());
        return;
    }
    Log::Error("[AdaptorTripleFlipMinigame] TripleFlipConfig not found in ZevodGameConfig!");
    // Without a game there is no win popup to free the minigame queue, so it is freed here.
    BoardScene::Manager().CallDecrementMinigame(RestSeconds);
    StartRoutine(DeactivateMinigame());
}

void AdaptorTripleFlipMinigame::OnDisable() {
    AdaptorDynamicBase::OnDisable();
    if (game)
        game->onWon.RemoveAll(this);
}

Routine AdaptorTripleFlipMinigame::PlayMiniGame() {
    game->SetupGame(*Config());
    co_await game->FadeAndMoveIn(CardFlipGame::Slide::In);
    co_await RealSeconds(RestSeconds);
    BoardScene::Board()->ApplyGravity();

    Log::Info("[TRIPLE FLIP] POPULATE");
    // The deck is drawn this late, after the slide and the rest, so a tier forced while the game
    // slides in still counts.
    game->PopulateCardLayout(Config()->DrawDeck());
}

void AdaptorTripleFlipMinigame::ProcessReward(RewardType rewardType, CardFlipGame::Payment payment) {
    game->ProcessReward(rewardType, payment);
    StartRoutine(ExitAnimation());
}

Routine AdaptorTripleFlipMinigame::ExitAnimation() {
    co_await RealSeconds(RestSeconds);
    Effects::SetActive(blackBackground, false);
    co_await game->FadeAndMoveIn(CardFlipGame::Slide::Out);
    co_await RealSeconds(RestSeconds);
    co_await DeactivateMinigame();
}

Routine AdaptorTripleFlipMinigame::DeactivateMinigame() {
    // Waiting a frame keeps the event out of OnEnable, which starts this routine itself when there
    // is no config.
    co_await NextFrame();
    CardFlipGame::AnnounceDeparture();
    Tarv::PrefabStateMachineManager::Instance().SendMenuEvent("PopupMainPopState", "TripleFlipMinigameEnd");
}

} // namespace Velvorn::Game::Common
