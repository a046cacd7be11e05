/*
 * Runs timed sequences of movement and sound. UIImageMover swings its image from Update, while a
 * routine walks the parent through the stages; the two share currentStageIndex, which sets the
 * swing's duration, and isParentMoving, which pauses the swing during a walk. StartMovement must
 * have found the image's rectangle before any swinging happens. PlayCoreSound fires all effects in
 * one go if none has to wait, and otherwise hands the list to a routine.
 */
#include "game/menus/widgets/sequence_players.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "game/sound/core_sound_player.h"

namespace Tarv {

REGISTER_COMPONENT(UIImageMover);
REGISTER_CALLABLE(UIImageMover, StartMovementSequence);
REGISTER_CALLABLE(UIImageMover, FlipParentSprite);
REGISTER_CALLABLE(UIImageMover, ResetImageToStart);
REGISTER_COMPONENT(PlayCoreSound);
REGISTER_CALLABLE(PlayCoreSound, StartSoundSequence);

void UIImageMover::Awake() {
    if (!parentTransform)
        parentTransform = transform;
}

void UIImageMover::OnEnable() {
    if (moveMode == MoveMode::OnEnable)
        StartMovement();
}

void UIImageMover::Start() {
    if (moveMode == MoveMode::OnStart)
        StartMovement();
}

void UIImageMover::StartMovement() {
    if (!imageToMove)
        return Log::Error("Image to move is not assigned.");
    imageRectTransform = imageToMove->GetRect();
    if (!imageRectTransform)
        return Log::Error("No RectTransform found on the image.");
    if (movementStages.empty())
        return Log::Error("No movement stages set.");
    timer = 0;
    movingToPosition1 = true;
}

void UIImageMover::Update() {
    if (!imageRectTransform || !position1 || !position2 || movementStages.empty() || isParentMoving)
        return;
    timer += Time::Delta() * imageLoopSpeedMultiplier;
    const float duration = movementStages.at(currentStageIndex).parentMoveDuration;
    // The multiplier scales time: at 0.5, a duration of 1 takes two seconds per swing. A duration
    // of zero finishes at once instead of dividing by zero.
    const float t = duration > 0 ? Clamp01(timer / duration) : 1;
    // Interpolation runs from position1 to position2, so the way back uses 1 - t.
    imageRectTransform->SetPosition(Lerp(position1->Position(), position2->Position(), movingToPosition1 ? 1 - t : t));
    if (t == 1) {
        timer = 0;
        movingToPosition1 = !movingToPosition1;
    }
}

void UIImageMover::StartMovementSequence() {
    // Ending an earlier walk keeps two routines from moving the parent and advancing the shared
    // index together.
    StopAllRoutines();
    StartRoutine(WalkStages());
}

void UIImageMover::FlipParentSprite() {
    // A negative x scale mirrors the parent. The flag records this, so WalkStages flips only when
    // a stage wants the other facing.
    parentTransform->SetLocalScale(parentTransform->LocalScale() * Vector3(-1, 1, 1));
    isParentFlipped = !isParentFlipped;
}

Routine UIImageMover::WalkStages() {
    for (size_t stage = 0; stage < movementStages.size(); ++stage) {
        if (movementStages[stage].movePositions.empty())
            continue;
        if (movementStages[stage].flipSprite != isParentFlipped)
            FlipParentSprite();
        co_await MoveParent(stage);
        // The list is public and may change during the waits, so the stage is looked up again with
        // a bounds check.
        co_await Seconds(movementStages.at(stage).delayBeforeRestart);
        movementStages.at(stage).onComplete.Invoke();
        // This advances only for stages that were walked; those without positions are skipped
        // above.
        currentStageIndex = (currentStageIndex + 1) % movementStages.size();
    }
}

Routine UIImageMover::MoveParent(size_t stage) {
    // A copy keeps the settings valid across frames even if the list is edited.
    const MovementSettings settings = movementStages.at(stage);
    // The position is picked by the shared index, not by the stage: with no stage skipped, a first
    // run's third stage uses entry 2. Returning here ends this move alone; WalkStages still waits,
    // raises onComplete and goes on.
    if (currentStageIndex >= settings.movePositions.size()) {
        Log::Warning("currentStageIndex is out of bounds for movePositions array. Stopping the coroutine.");
        co_return;
    }
    isParentMoving = true;
    // Clears the flag however this scope is left, so the swing can resume.
    const Finally arrive([this] { isParentMoving = false; });
    const Vector3 from = parentTransform->Position();
    const Vector3 to = settings.movePositions[currentStageIndex]->Position();
    for (float elapsed = 0; elapsed < settings.parentMoveDuration;) {
        elapsed += Time::Delta();
        parentTransform->SetPosition(Lerp(from, to, elapsed / settings.parentMoveDuration));
        co_await NextFrame();
    }
}

void PlayCoreSound::OnEnable() {
    if (playMode == PlayMode::OnEnable)
        StartSoundSequence();
}

void PlayCoreSound::Start() {
    if (playMode == PlayMode::OnStart)
        StartSoundSequence();
}

void PlayCoreSound::StartSoundSequence() {
    const auto waits = [](const SoundEffectSettings& effect) {
        return effect.startDelay > 0 || !effect.playSimultaneously;
    };
    // One effect with a delay, or one not marked simultaneous, sends the whole list to the
    // routine.
    if (std::ranges::any_of(soundEffects, waits)) {
        StartRoutine(PlayInTurn());
        return;
    }
    for (const SoundEffectSettings& effect : soundEffects) {
        Play(effect);
        effect.onComplete.Invoke();
    }
}

Routine PlayCoreSound::PlayInTurn() {
    // Iterating over a copy protects the loop from edits to the list during its waits.
    for (const SoundEffectSettings& effect : std::vector(soundEffects)) {
        if (effect.startDelay > 0)
            co_await Seconds(effect.startDelay);
        Play(effect);
        // A simultaneous effect lets the next one follow without a pause. Any other holds it back
        // for its length, so 2.5 waits 2.5 seconds and 0 waits one.
        if (!effect.playSimultaneously)
            co_await Seconds(effect.length > 0 ? effect.length : 1);
        effect.onComplete.Invoke();
    }
}

void PlayCoreSound::Play(const SoundEffectSettings& effect) {
    const std::vector<CoreSoundVar>& choices = effect.soundEffectArray;
    // An empty array falls back to the single effect.
    const CoreSoundVar& sound =
        effect.useArray && !choices.empty() ? choices[Random::Range(0, choices.size())] : effect.singleSoundEffect;
    if (sound.soundEffectID.empty() || !CoreSoundPlayer::Exists())
        return Log::Warning("Sound effect ID is not set or CoreSoundPlayer instance is not available.");
    CoreSoundPlayer::Instance()->PlaySound(sound.soundEffectID, CoreSoundPlayer::SoundTarget::Main, false, 0,
                                           effect.loop, effect.position, effect.volume, effect.length);
}

} // namespace Tarv
