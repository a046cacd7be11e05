#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/slots/bonus/card_flip_game.h"

namespace Velvorn::Game::Common {

/// The triple flip: the card-flip game as a state of the popup stack. It plays once each time it is enabled. The win
/// popup, which outlives it, pays the prize and frees the minigame queue.
class AdaptorTripleFlipMinigame : public Tarv::AdaptorDynamicBase {
public:
    /// The next deck is all of that tier.
    static void ForceRewardForNextGame(RewardType rewardType);
    static void ResetForcedTutorialFlags();
    /// Pays the tier at once.
    void RewardPlayer(RewardType rewardType) { ProcessReward(rewardType, CardFlipGame::Payment::Granted); }
    void Adapt(const Tarv::DataPointer&) override {}

    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, game, blackBackground)

    Ref<CardFlipGame> game;
    Ref<SceneObject> blackBackground;

private:
    void OnEnable() override;
    void OnDisable() override;
    Routine PlayMiniGame();
    void ProcessReward(RewardType rewardType, CardFlipGame::Payment payment);
    Routine ExitAnimation();
    Routine DeactivateMinigame();
};

} // namespace Velvorn::Game::Common
