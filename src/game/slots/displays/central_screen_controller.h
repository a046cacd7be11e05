/*
 * Funnels requests to rearrange the screen into one call, PlayMinigameAnimation, made up of a
 * state, a direction and a delay. Content enters through the public methods and brings its own
 * delay; the scene enters through the private handlers, which take none and pass HandlerDelay. The
 * inline methods of both groups meet in Arrive or Depart, which fix the direction. Beside them the
 * class keeps a Pose for each of five elements, as the layout to go back to.
 */
#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
class SpriteRenderer;
} // namespace Engine

class PulseEffect;
class RestoreTransform;

/// Rearranges the screen above the board when a minigame is on its way, and while the player is idle. The newest
/// request wins, and starts from wherever the last one left things. Counters that a scene does not have are skipped.
class CentralScreenController : public Component {
public:
    // Idle is requested like a minigame: GameboardGlowIdleStateEntered sends it through Arrive.
    // Only VaultHeist, TripleFlip and CasinoCashout have public methods of their own, so content
    // that wants another state has to call PlayMinigameAnimation with it.
    NESTED_ENUM(GameboardState, Idle, BonusGame, VaultHeist, TripleFlip, CasinoCashout, EvergreenEvent,
                BoostActivationBombCombo, BoostActivationSingleFlash, BonusReel);
    NESTED_ENUM(AnimationDirection, Forward, Backward);

    /// Every sequence starts in the frame of the request: `initialDelay` is accepted, and not waited for.
    void PlayMinigameAnimation(GameboardState minigameType, AnimationDirection direction, float initialDelay = 0);

    // For content.
    void VaultHeistArrival(float initialDelay) { Arrive(GameboardState::VaultHeist, initialDelay); }
    void VaultHeistDeparture(float initialDelay) { Depart(GameboardState::VaultHeist, initialDelay); }
    void TripleFlipArrival(float initialDelay) { Arrive(GameboardState::TripleFlip, initialDelay); }
    void TripleFlipDeparture(float initialDelay) { Depart(GameboardState::TripleFlip, initialDelay); }
    void CasinoCashoutArrival(float initialDelay) { Arrive(GameboardState::CasinoCashout, initialDelay); }
    void CasinoCashoutDeparture(float initialDelay) { Depart(GameboardState::CasinoCashout, initialDelay); }
    // Second names for the methods above, with the delay passed on unchanged:
    // TriggerVaultHeistArrival(1) ends as PlayMinigameAnimation(VaultHeist, Forward, 1).
    void TriggerVaultHeistArrival(float delay) { VaultHeistArrival(delay); }
    void TriggerVaultHeistDeparture(float delay) { VaultHeistDeparture(delay); }
    void TriggerTripleFlipArrival(float delay) { TripleFlipArrival(delay); }
    void TriggerTripleFlipDeparture(float delay) { TripleFlipDeparture(delay); }
    void TriggerCasinoCashoutArrival(float delay) { CasinoCashoutArrival(delay); }
    void TriggerCasinoCashoutDeparture(float delay) { CasinoCashoutDeparture(delay); }

    // The list repeats the members below in their exact spelling, down to the small "i" in
    // casinoCashoutincomingMinigameShrinkScale, so a member is renamed in both places.
    FIELDS(PlayerWalletScoreCounter, CurrentScoreCounter, OpponentCounter, IncomingMinigameDisplay,
           IncomingMinigameDisplaySprite, IncomingMinigameDisplayPulseEffect, IncomingMinigameIconGroup,
           incomingMinigameIconGroupText, incomingMinigameIconGroupRestoreTransform, vaultHeistTextColor,
           tripleFlipTextColor, casinoCashoutTextColor, bonusReelTextColor, defaultTextColor, animationDuration,
           casinoCashoutMinigameDisplayMaxScale, casinoCashoutincomingMinigameShrinkScale,
           casinoCashoutPlayerWalletScoreShrinkScale, casinoCashoutCurrentScoreShrinkScale,
           incomingMinigameIconGroupScale, casinoCashoutOpponentPositionOffset,
           casinoCashoutIncomingMinigamePositionOffset, casinoCashoutCurrentScorePositionOffset)

    Ref<Transform> PlayerWalletScoreCounter, CurrentScoreCounter, OpponentCounter;
    Ref<Transform> IncomingMinigameDisplay;
    Ref<SpriteRenderer> IncomingMinigameDisplaySprite;
    Ref<PulseEffect> IncomingMinigameDisplayPulseEffect;
    Ref<Transform> IncomingMinigameIconGroup;
    Ref<Label> incomingMinigameIconGroupText;
    Ref<RestoreTransform> incomingMinigameIconGroupRestoreTransform;

    Color vaultHeistTextColor = Color::Green;
    Color tripleFlipTextColor = Color::Blue;
    Color casinoCashoutTextColor = Color::Yellow;
    Color bonusReelTextColor = Color::Red;
    Color defaultTextColor = Color::White;
    float animationDuration = 0.5f;
    float casinoCashoutMinigameDisplayMaxScale = 1.25f;
    float casinoCashoutincomingMinigameShrinkScale = 1; ///< Of the opponent counter.
    float casinoCashoutPlayerWalletScoreShrinkScale = 1;
    // The only one of the three shrink scales with a default below 1.
    float casinoCashoutCurrentScoreShrinkScale = 0.7f;
    float incomingMinigameIconGroupScale = 2;
    // By default the three offsets act along y alone: 0.2 for the opponent counter, -0.1 for the
    // incoming display and 0.3 for the current score.
    Vector3 casinoCashoutOpponentPositionOffset{0, 0.2f, 0};
    Vector3 casinoCashoutIncomingMinigamePositionOffset{0, -0.1f, 0};
    Vector3 casinoCashoutCurrentScorePositionOffset{0, 0.3f, 0};

private:
    /// In the screen's own space, so that it holds when the screen is moved with its board.
    struct Pose {
        Vector3 position;
        // Starts at one, so that a pose which was never taken does not stand for an object shrunk
        // to nothing.
        Vector3 scale{1, 1, 1};
    };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Arrive(GameboardState state, float delay) { PlayMinigameAnimation(state, AnimationDirection::Forward, delay); }
    void Depart(GameboardState state, float delay) {
        PlayMinigameAnimation(state, AnimationDirection::Backward, delay);
    }

    // The scene's requests.
    void OnVaultHeistArrival() { VaultHeistArrival(HandlerDelay); }
    // Ends as PlayMinigameAnimation(VaultHeist, Backward, 0.25f). The other handlers written out
    // here take the same route with their own state.
    void OnVaultHeistDeparture() { VaultHeistDeparture(HandlerDelay); }
    void OnTripleFlipArrival() { TripleFlipArrival(HandlerDelay); }
    void OnTripleFlipDeparture() { TripleFlipDeparture(HandlerDelay); }
    void OnCasinoCashoutArrival() { CasinoCashoutArrival(HandlerDelay); }
    void OnCasinoCashoutDeparture() { CasinoCashoutDeparture(HandlerDelay); }
    // One handler serves both the start and the end, told apart by the flag, where the minigames
    // above have a pair.
    void OnBonusReelStateChanged(bool isActive);
    void GameboardGlowIdleStateEntered() { Arrive(GameboardState::Idle, HandlerDelay); }
    void GameboardGlowIdleStateExited();

    // Handed on as `initialDelay`, so a change here does not move the start of a sequence.
    static constexpr float HandlerDelay = 0.25f;
    void ShowIcon(GameboardState state, AnimationDirection direction);
    Color TextColorOf(GameboardState state) const;
    void ShowMinigameLayout(GameboardState state);
    void ShowOpponentLayout(GameboardState state);
    void ResetAllElementsToOriginalPositions();

    // Returns a copy, which later moves of the object leave alone; Restore takes such a copy back.
    Pose PoseOf(Ref<Transform> object) const;
    // `onComplete` is empty by default, and calling an empty std::function throws, so it has to be
    // tested before the call.
    void ScaleObject(Ref<Transform> object, Vector3 scale, std::function<void()> onComplete = nullptr);
    void PositionObjectAtTarget(Ref<Transform> object, Vector3 position);
    void Restore(Ref<Transform> object, const Pose& pose);

    Pose display, wallet, score, opponent, iconGroup;
};
