/*
 * Rearranges the counters in the middle of the screen when a minigame arrives, and puts them back
 * when it leaves. Awake records where each element belongs and subscribes to the manager's events.
 * PlayMinigameAnimation then stops what is moving, sets the icon and text colour, and picks one of
 * two arrival layouts or the reset. Targets are worked out from the recorded poses and not from
 * where things are at the moment, so interrupted or repeated animations still end in the right
 * places.
 */
#include "game/slots/displays/central_screen_controller.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/effects/layout/placement_helpers.h"
#include "game/effects/punches/pulse_effect.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"

using namespace Velvorn::Game::Common;
using State = CentralScreenController::GameboardState;

REGISTER_COMPONENT(CentralScreenController);
REGISTER_CALLABLE(CentralScreenController, VaultHeistArrival);
REGISTER_CALLABLE(CentralScreenController, VaultHeistDeparture);
REGISTER_CALLABLE(CentralScreenController, TripleFlipArrival);
REGISTER_CALLABLE(CentralScreenController, TripleFlipDeparture);
REGISTER_CALLABLE(CentralScreenController, CasinoCashoutArrival);
REGISTER_CALLABLE(CentralScreenController, CasinoCashoutDeparture);
REGISTER_CALLABLE(CentralScreenController, TriggerVaultHeistArrival);
REGISTER_CALLABLE(CentralScreenController, TriggerVaultHeistDeparture);
REGISTER_CALLABLE(CentralScreenController, TriggerTripleFlipArrival);
REGISTER_CALLABLE(CentralScreenController, TriggerTripleFlipDeparture);
REGISTER_CALLABLE(CentralScreenController, TriggerCasinoCashoutArrival);
REGISTER_CALLABLE(CentralScreenController, TriggerCasinoCashoutDeparture);

namespace {

constexpr float ArrivedDisplayScale = 1.5f;
constexpr float BonusReelIconGroupScale = 0.9f;

// An empty name means that the state has no icon, as with Idle; ShowIcon then changes nothing.
std::string_view IconNameOf(State state) {
    switch (state) {
    case State::VaultHeist: return "vaultheist_icon_big";
    case State::TripleFlip: return "TripleFlip";
    case State::CasinoCashout: return "casino_cash_out_popup";
    case State::BonusReel: return "BonusReel";
    default: return {};
    }
}

void SetShown(Ref<Transform> object, bool shown) {
    if (object)
        object->sceneObject->SetActive(shown);
}

} // namespace

void CentralScreenController::Awake() {
    // The poses must be taken before anything is animated, since they are the reference for all
    // later layouts. They are recorded even when there is no manager to subscribe to.
    display = PoseOf(IncomingMinigameDisplay);
    wallet = PoseOf(PlayerWalletScoreCounter);
    score = PoseOf(CurrentScoreCounter);
    opponent = PoseOf(OpponentCounter);
    iconGroup = PoseOf(IncomingMinigameIconGroup);
    if (!GameManagerVavuzZevod3::Exists())
        return;

    // Requests that arrive while it is disabled are ignored.
    SceneEvents& scene = BoardScene::Manager();
    scene.onVaultHeistArrival.Add(this, &CentralScreenController::OnVaultHeistArrival);
    scene.onVaultHeistDeparture.Add(this, &CentralScreenController::OnVaultHeistDeparture);
    scene.onTripleFlipArrival.Add(this, &CentralScreenController::OnTripleFlipArrival);
    scene.onTripleFlipDeparture.Add(this, &CentralScreenController::OnTripleFlipDeparture);
    scene.onCasinoCashoutArrival.Add(this, &CentralScreenController::OnCasinoCashoutArrival);
    scene.onCasinoCashoutDeparture.Add(this, &CentralScreenController::OnCasinoCashoutDeparture);
    scene.onBonusReelStateChanged.Add(this, &CentralScreenController::OnBonusReelStateChanged);
    scene.gameboardGlowIdleStateEntered.Add(this, &CentralScreenController::GameboardGlowIdleStateEntered);
    scene.gameboardGlowIdleStateExited.Add(this, &CentralScreenController::GameboardGlowIdleStateExited);
}

void CentralScreenController::OnBonusReelStateChanged(bool isActive) {
    isActive ? Arrive(State::BonusReel, HandlerDelay) : Depart(State::BonusReel, HandlerDelay);
}

void CentralScreenController::GameboardGlowIdleStateExited() {
    // While minigames are still queued, the present layout stays; only an empty queue sends the
    // elements home.
    if (const Ref<GameBoard> board = BoardScene::Board(); board && board->minigameQueueCount == 0)
        Depart(State::Idle, 0);
}

void CentralScreenController::OnEnable() {
    ResetAllElementsToOriginalPositions(); // It may have missed a departure.
}

void CentralScreenController::OnDisable() {
    // Scale and position tweens both carry this controller as their target, so one call stops them
    // all.
    Tweens::Kill(this);
}

void CentralScreenController::PlayMinigameAnimation(GameboardState minigameType, AnimationDirection direction,
                                                    [[maybe_unused]] float initialDelay) {
    if (!IsActiveAndEnabled())
        return;
    // Tweens of an earlier call would go on pulling the same elements towards their old targets.
    // The new ones start from wherever the elements were stopped.
    Tweens::Kill(this);
    if (incomingMinigameIconGroupRestoreTransform)
        incomingMinigameIconGroupRestoreTransform->Restore();
    // The bonus reel and the cash-out both change this scale, so it is set back before each
    // animation and does not carry over into the next state.
    if (IncomingMinigameIconGroup)
        IncomingMinigameIconGroup->SetLocalScale(iconGroup.scale);
    // Must come before the layout: it activates the score counter, which the cash-out layout then
    // hides again.
    ShowIcon(minigameType, direction);
    if (incomingMinigameIconGroupText)
        incomingMinigameIconGroupText->color = TextColorOf(minigameType);

    // A departure ends in the same place whichever state it leaves, so direction is tested first.
    if (direction == AnimationDirection::Backward)
        ResetAllElementsToOriginalPositions();
    else if (minigameType == State::Idle || minigameType == State::CasinoCashout)
        ShowOpponentLayout(minigameType);
    else
        ShowMinigameLayout(minigameType);
}

void CentralScreenController::ShowIcon(GameboardState state, AnimationDirection direction) {
    const std::string_view name = IconNameOf(state);
    if (name.empty())
        return;
    // Only an arrival switches the objects on. On departure the icon is still set, so the right
    // picture is seen while the display shrinks.
    if (direction == AnimationDirection::Forward) {
        for (const Ref<Transform>& object : {IncomingMinigameDisplay, CurrentScoreCounter, OpponentCounter})
            SetShown(object, true);
    }
    Log::Info("CentralScreenController: iconName: {0}", name);
    if (IncomingMinigameDisplaySprite)
        IncomingMinigameDisplaySprite->sprite = BoardScene::Manager().iconsDatabase->GetSprite(name);
}

Color CentralScreenController::TextColorOf(GameboardState state) const {
    switch (state) {
    case State::VaultHeist: return vaultHeistTextColor;
    case State::TripleFlip: return tripleFlipTextColor;
    case State::CasinoCashout: return casinoCashoutTextColor;
    case State::BonusReel: return bonusReelTextColor;
    default: return defaultTextColor;
    }
}

/// The minigame's icon takes the score's place, and the score the opponent's.
void CentralScreenController::ShowMinigameLayout(GameboardState state) {
    // Set at once and not animated. The next call to PlayMinigameAnimation puts the recorded scale
    // back.
    if (state == State::BonusReel && IncomingMinigameIconGroup)
        IncomingMinigameIconGroup->SetLocalScale(BonusReelIconGroupScale);
    ScaleObject(PlayerWalletScoreCounter, Vector3(casinoCashoutPlayerWalletScoreShrinkScale));
    PositionObjectAtTarget(IncomingMinigameDisplay, score.position);
    // The pulse waits until the display has grown to 1.5, because pulsing earlier would compete
    // with this tween for the scale.
    ScaleObject(IncomingMinigameDisplay, Vector3(ArrivedDisplayScale), [this] {
        if (IncomingMinigameDisplayPulseEffect)
            IncomingMinigameDisplayPulseEffect->Pulse();
    });
    // The opponent is shrunk to nothing but stays active, so the reset only needs to scale it up
    // again.
    ScaleObject(OpponentCounter, Vector3(0));
    PositionObjectAtTarget(CurrentScoreCounter, opponent.position + casinoCashoutCurrentScorePositionOffset);
    ScaleObject(CurrentScoreCounter, Vector3(casinoCashoutCurrentScoreShrinkScale));
}

/// The opponent takes the score's place; in a cash-out, the minigame's icon takes the opponent's.
void CentralScreenController::ShowOpponentLayout(GameboardState state) {
    const bool isCashout = state == State::CasinoCashout;
    // Idle shares this layout but has no icon to show. The display is still scaled and moved
    // below, only out of sight.
    SetShown(IncomingMinigameDisplay, isCashout);
    ScaleObject(PlayerWalletScoreCounter, Vector3(casinoCashoutPlayerWalletScoreShrinkScale));
    if (isCashout)
        ScaleObject(IncomingMinigameIconGroup, Vector3(incomingMinigameIconGroupScale));
    ScaleObject(IncomingMinigameDisplay, Vector3(casinoCashoutMinigameDisplayMaxScale));
    PositionObjectAtTarget(IncomingMinigameDisplay, opponent.position + casinoCashoutIncomingMinigamePositionOffset);
    ScaleObject(OpponentCounter, Vector3(casinoCashoutincomingMinigameShrinkScale));
    PositionObjectAtTarget(OpponentCounter, score.position + casinoCashoutOpponentPositionOffset);
    // The score gives up its place at once. It comes back when a reset finishes, or when an
    // arrival with an icon activates it.
    SetShown(CurrentScoreCounter, false);
}

void CentralScreenController::ResetAllElementsToOriginalPositions() {
    PositionObjectAtTarget(IncomingMinigameDisplay, display.position);
    // Visibility changes only once the shrinking is done; hiding the display at the start would
    // cut its exit short. The pulse also runs until then, and the score counter reappears at the
    // same moment.
    ScaleObject(IncomingMinigameDisplay, Vector3(0), [this] {
        if (IncomingMinigameDisplayPulseEffect)
            IncomingMinigameDisplayPulseEffect->StopPulse();
        SetShown(IncomingMinigameDisplay, false);
        SetShown(CurrentScoreCounter, true);
    });
    Restore(OpponentCounter, opponent);
    Restore(PlayerWalletScoreCounter, wallet);
    Restore(CurrentScoreCounter, score);
}

CentralScreenController::Pose CentralScreenController::PoseOf(Ref<Transform> object) const {
    // The position is relative to this controller, so it stays right when the controller itself is
    // moved or resized. The scale is the object's own local one. An unset object gets a default
    // pose, which is never applied because the helpers below skip null objects.
    return object ? Pose{transform->InverseTransformPoint(object->Position()), object->LocalScale()} : Pose{};
}

void CentralScreenController::ScaleObject(Ref<Transform> object, Vector3 scale, std::function<void()> onComplete) {
    // With an unset object nothing is started, and onComplete is not called either.
    if (!object)
        return;
    const Tween tween = Tweens::Scale(object, scale, animationDuration).SetEase(Ease::Linear).SetTarget(this);
    if (onComplete)
        tween.OnComplete(this, std::move(onComplete));
}

void CentralScreenController::PositionObjectAtTarget(Ref<Transform> object, Vector3 position) {
    if (!object)
        return;
    // Each step is converted back to world space, so the object follows this controller if it
    // moves during the animation. The start is the present position: a move from 0 to 100 that was
    // stopped at 40 goes on from 40 without a jump.
    const auto place = [=, this](Vector3 point) { object->SetPosition(transform->TransformPoint(point)); };
    Tweens::Value(this, PoseOf(object).position, position, animationDuration, place).SetEase(Ease::Linear);
}

void CentralScreenController::Restore(Ref<Transform> object, const Pose& pose) {
    // Both tweens take the same animationDuration, so size and place arrive together.
    ScaleObject(object, pose.scale);
    PositionObjectAtTarget(object, pose.position);
}
