#pragma once

#include "game/slots/bonus/card_flip_game.h"

namespace Velvorn::Game::Common {

/// The card-flip game on an overlay of its own, for a scene that starts it without the popup queue.
class CardGameManager : public Component {
public:
    static inline Ref<CardGameManager> Instance;
    static inline Event<RewardType> ForceRewardForNextRoundQueued;

    void TriggerBonusGame();
    /// The next deck is all of that tier.
    void ForceRewardForNextGame(RewardType rewardType);
    void ResetForcedTutorialFlags() { settings.ResetForcedTutorialFlags(); }
    /// Pays the tier at once.
    void RewardPlayer(RewardType rewardType) { ProcessReward(rewardType, CardFlipGame::Payment::Granted); }

    FIELDS(settings, game, uiCanvasOverlayBonusGame, flipAnim)

    CardFlipSettings settings;
    Ref<CardFlipGame> game;
    Ref<SceneObject> uiCanvasOverlayBonusGame;
    /// Shown while the table slides in.
    Ref<SceneObject> flipAnim;

private:
    void Awake() override;
    void OnQuit() override;
    Routine SetupGame();
    void ProcessReward(RewardType rewardType, CardFlipGame::Payment payment);
    Routine SlideTable(CardFlipGame::Slide slide);
    Routine DeactivateBonusGame();
};

} // namespace Velvorn::Game::Common
