/*
 * Rolls a strip of symbol faces downwards, sends each face that leaves at the bottom back to the
 * top, and brings a chosen symbol to rest in the window. Control follows `phase`: Idle, Spinning,
 * StopRequested once the time is up, Landing, then Idle again with `spinComplete` set. Update
 * moves the strip in the two rolling phases, while routines kept in `motion` run the wind-up and
 * the landing. Starting a spin resets the reel, so the stop symbol has to be set after the start.
 * A separate listener plays the chime that a stopping reel can ask for.
 */
#include "game/slots/slot_reel.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/board/board_scene.h"
#include "game/effects/movers/random_vibration.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/core_sound_player.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(SlotReel);
REGISTER_COMPONENT(SlotMachineBonusSoundListener);

namespace {

using Tarv::CoreSoundPlayer;

// Lengths are in the reel's own units.
constexpr float ReelSpeed = 15;
constexpr float LandingWindow = 0.15f;
constexpr float Overshoot = 0.1f;
constexpr float OvershootSeconds = 0.3f;
constexpr float WindUpHeight = 0.1f;
constexpr float WindUpSeconds = 0.5f;
constexpr int StopSoundCount = 5;
constexpr const char* SpinSound = "SlotSpin";

void StartSpinSound() {
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlaySound(SpinSound, CoreSoundPlayer::SoundTarget::Main, false, 0, /*loop*/ true);
}

void StopSpinSound() {
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->StopSound(SpinSound);
}

void SetHeight(Transform& face, float y) {
    face.SetLocalPosition({face.LocalPosition().x, y, 0});
}

} // namespace

// Records the configured duration and colour, to which the reel later returns. Each child needs a
// sprite renderer, because the rest of the class uses `renderer` without a check.
void SlotReel::Awake() {
    originalSpinDuration = spinDuration;
    if (backgroundRenderer)
        originalBackgroundColor = backgroundRenderer->color;
    for (const Ref<Transform>& child : transform->Children())
        faces.push_back({child, child->GetComponent<SpriteRenderer>()});
}

void SlotReel::OnEnable() {
    durationModifier = BoardScene::GameSpeed();
    // A machine that was disabled before its stop may still carry the endless duration from
    // SpinUntilPayout.
    RestoreSpinDuration();
    ResetReel();
    ArrangeFaces();
    SetParticlesLooping(true);
    onEnableEvent.Invoke();
}

void SlotReel::OnDisable() {
    if (phase == Phase::Spinning || phase == Phase::StopRequested) {
        Log::Warning("[SlotReel] OnDisable called while spinning - marking as complete for {0}", Name());
        StopSpinSound();
    }
    const bool wasMoving = phase != Phase::Idle;
    CancelAllCalls();
    phase = Phase::Idle;
    _pitchSFX = 0;
    turnWhiteBackgroundRed = false;
    ResetReel();
    // Set after ResetReel, which clears the flag. A reel switched off while rolling or landing
    // counts as complete, so code that polls the flag is not left waiting for a landing that
    // cannot come.
    spinComplete = wasMoving;
}

// Leaves `phase`, `spinDuration`, `_pitchSFX` and `turnWhiteBackgroundRed` alone, since the last
// three are set before StartSpin gets here. The tweens are killed face by face because stopping
// the routine that started them is not relied on to end them.
void SlotReel::ResetReel() {
    motion.Stop();
    for (const Face& face : faces)
        Tweens::Kill(face.transform);
    if (backgroundRenderer)
        backgroundRenderer->color = originalBackgroundColor;
    guaranteedStopSprite = nullptr;
    elapsedTime = _additionalStopSpinDelay = 0;
    _preStopFunctionCalled = spinComplete = false;
}

// Stacks the faces upwards from 0: with a height of 0.3 they stand at 0, 0.3, 0.6 and so on.
// MoveFaces depends on this even spacing.
void SlotReel::ArrangeFaces() {
    for (size_t index = 0; index < faces.size(); ++index) {
        SetHeight(*faces[index].transform, slotHeight * static_cast<float>(index));
        faces[index].renderer->sprite = coinsSprite;
    }
}

void SlotReel::SpinSlotMachine(PayoutNames gemColorPayoutType, PayoutNames payoutType, bool turnRed, float pitchSFX,
                               float additionalStopSpinDelay) {
    _pitchSFX = pitchSFX;
    turnWhiteBackgroundRed = turnRed;
    spinComplete = false;
    StartSpin(true, additionalStopSpinDelay);
    // Must follow StartSpin, whose reset clears the stop symbol.
    SetGuaranteedStopSpriteGemColor(payoutType == PayoutNames::None ? gemColorPayoutType : payoutType);
}

void SlotReel::StartSpin(bool skipMoveUpwards, float initialDelay) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("[SlotReel] StartSpin: Cannot start spin - Component is not active and enabled.");
        return;
    }
    CallAfter(0, StartSpinSound);
    const bool isRolling = phase == Phase::Spinning || phase == Phase::StopRequested;
    ResetReel();
    _additionalStopSpinDelay = initialDelay;
    // A rolling reel carries on without a wind-up. In the other case the phase stays Idle while
    // the faces rise, which keeps Update from moving them at the same time as the tweens.
    phase = isRolling || skipMoveUpwards ? Phase::Spinning : Phase::Idle;
    if (phase == Phase::Idle)
        motion = StartRoutine(WindUp());
}

Routine SlotReel::WindUp() {
    for (const Face& face : faces)
        Tweens::LocalMoveY(face.transform, WindUpHeight, WindUpSeconds).SetRelative().SetEase(Ease::InOutQuad);
    co_await Seconds(WindUpSeconds);
    phase = Phase::Spinning;
}

void SlotReel::StartMicroVibration() {
    if (randomVibration)
        randomVibration->StartMicroVibration();
}

void SlotReel::Update() {
    if (phase == Phase::Spinning) {
        elapsedTime += Time::Delta();
        // With a multiplier of 1, an extra delay of 0.5, a duration of 2 and game speed 2, the
        // reel stops after 1.25 seconds, and the pre-stop event comes at 1.05.
        const float spinTime = BoardScene::ScoreKeeper().slotMachineProcessingSpeedMultiplier *
                               (_additionalStopSpinDelay + spinDuration) / durationModifier;
        // The exchange runs only once the time is reached and lets the event fire once per spin;
        // ResetReel arms it again. Standing before the stop check, it keeps the event ahead of the
        // stop even when one long frame covers both.
        if (elapsedTime >= spinTime - preStopDelay && !std::exchange(_preStopFunctionCalled, true)) {
            onPreStopEvent.Invoke();
            SetParticlesLooping(false);
        }
        if (elapsedTime >= spinTime)
            StopReel();
    }
    // Reads the phase afresh, because StopReel may just have changed it. A landing can then begin
    // in the same frame.
    if (phase != Phase::Spinning && phase != Phase::StopRequested)
        return;

    // However long the frame was, the strip moves by one face at most.
    const float distance = std::min(ReelSpeed * durationModifier * Time::Delta(), slotHeight);
    if (const std::optional<size_t> landing = FindLandingFace(distance))
        motion = StartRoutine(Land(*landing));
    else
        MoveFaces(distance);
}

void SlotReel::MoveFaces(float distance) {
    for (Face& face : faces) {
        float y = face.transform->LocalPosition().y - distance;
        // With four faces of height 0.3, a face that reaches -0.31 moves up by 1.2 to 0.89, which
        // keeps the spacing even. One wrap is enough because Update limits the distance to one
        // face.
        const bool wraps = y <= -slotHeight;
        if (wraps)
            y += slotHeight * static_cast<float>(faces.size());
        SetHeight(*face.transform, y);
        // After a stop request, wrapped faces keep their symbols, or the stop symbol could be
        // replaced on its way round to the window. Blank faces are still filled.
        if (IsBlank(face) || (wraps && phase == Phase::Spinning))
            ShowNextSymbol(face);
    }
}

void SlotReel::StopReel() {
    phase = Phase::StopRequested;
    if (randomVibration)
        randomVibration->StopVibration();
    SetParticlesLooping(false);
    // The flag is used up here, so a later spin chimes only if SpinSlotMachine asks for it again.
    if (std::exchange(turnWhiteBackgroundRed, false))
        BoardScene::Manager().slotMachineBonusSound.Invoke(_pitchSFX);
    CancelAllCalls(); // A very short spin stops before its sound has started.
    StopSpinSound();
    // The upper bound is exclusive, so this picks a number from 1 to 5.
    BoardScene::PlaySound(Format("Slot Stop{0}", Random::Range(1, StopSoundCount + 1)));
    Tarv::GameHaptics::SlotReelEnd(1);

    // Puts the stop symbol on a face wherever that face is, so the landing need not wait for the
    // cycle to bring it. With four faces, successive stops use 0, 1, 2, 3 and then 0 again.
    if (!faces.empty())
        faces[predefinedStopIndex++ % faces.size()].renderer->sprite = guaranteedStopSprite;
    RestoreSpinDuration();
}

/// The face with the stop symbol that is in the middle of the window, or would pass it within `distance`.
std::optional<size_t> SlotReel::FindLandingFace(float distance) const {
    // Without a stop symbol there is nothing to land on, and the strip rolls on.
    if (phase != Phase::StopRequested || !guaranteedStopSprite)
        return {};
    for (size_t index = 0; index < faces.size(); ++index) {
        // A face 0.4 above the middle with a distance of 0.3 would end 0.1 above it, inside the
        // window of 0.15, and lands now. One that is already 0.2 below has to come round again.
        const float above = faces[index].transform->LocalPosition().y - maskCenter->LocalPosition().y;
        if (faces[index].renderer->sprite == guaranteedStopSprite && above >= -LandingWindow &&
            above - distance <= LandingWindow)
            return index;
    }
    return {};
}

Routine SlotReel::Land(size_t faceIndex) {
    // Takes the strip away from Update, which moves it in the rolling phases only.
    phase = Phase::Landing;
    const Ref<Transform> target = faces[faceIndex].transform;
    const float middle = maskCenter->LocalPosition().y;
    // The whole strip moves into place, so that its faces are still evenly spaced when it spins again.
    const float shift = middle - target->LocalPosition().y;
    for (const Face& face : faces) {
        SetHeight(*face.transform, face.transform->LocalPosition().y + shift);
        // Only the target keeps its symbol. MoveFaces fills the blank faces when the strip next
        // rolls.
        if (face.transform != target)
            face.renderer->sprite = defaultSprite;
    }

    // Dips 0.1 below the middle and bounces back, 0.3 seconds each way. Only the target moves, and
    // it ends where it began, so the spacing survives.
    co_await Tweens::LocalMoveY(target, middle - Overshoot, OvershootSeconds).SetEase(Ease::OutQuad);
    co_await Tweens::LocalMoveY(target, middle, OvershootSeconds).SetEase(Ease::OutBounce);
    phase = Phase::Idle;
    spinComplete = true;
}

void SlotReel::SetParticlesLooping(bool looping) {
    for (const Ref<ParticleSystem>& particles : _particleSystems)
        particles->loop = looping;
}

void SlotReel::SetGuaranteedStopSpriteGemColor(PayoutNames payoutType) {
    const Ref<Sprite> symbol = SymbolOf(payoutType);
    // Also covers a listed outcome whose sprite is not assigned.
    guaranteedStopSprite = symbol ? symbol : fallbackSprite;
}

Ref<Sprite> SlotReel::SymbolOf(PayoutNames payoutType) const {
    using enum PayoutNames;
    switch (payoutType) {
    case None: return GetRandomSpriteAvoidingBonus();
    case Coins: return coinsSprite;
    case Pigs: return pigsSprite;
    case Bonus: return bonusSprite;
    case MovesCurrency: return movesCurrencySprite;
    case EventSlotsCollect: return BoardScene::Manager().GetEventSlotsCollectSprite();
    case Shields:
    case ShieldProtection: return shieldSprite;
    case AttackMinigame:
    case NearMissAttackMinigame: return attackMinigameSprite;
    case BonusReel:
    case NearMissBonusReel: return bonusReelSprite;
    case RaidMinigame:
    case NearMissCasinoCashout: return raidMinigameSprite;
    case CardMatchingMinigame:
    case NearMissCardMatchingMinigame: return cardFlipSprite;
    default: return nullptr;
    }
}

/// All reels take their symbols from one cycle, which looks random and leaves the random source alone.
Ref<Sprite> SlotReel::NextCycleSprite() const {
    // `at` would throw on an empty list, but both callers loop over the size of `slotSprites` and
    // so do not get here with one.
    return slotSprites.at(BoardScene::Manager().GetNextCycleIndex(Count(slotSprites)));
}

// Avoids a repeat on the same face, and avoids the stop symbol because FindLandingFace accepts any
// face that shows it. When no try succeeds, the last symbol drawn stays; an empty list leaves the
// face unchanged.
void SlotReel::ShowNextSymbol(Face& face) {
    const Ref<Sprite> previous = face.renderer->sprite;
    for (size_t tries = 0; tries < slotSprites.size(); ++tries) {
        face.renderer->sprite = NextCycleSprite();
        if (face.renderer->sprite != previous && face.renderer->sprite != guaranteedStopSprite)
            return;
    }
}

Ref<Sprite> SlotReel::GetRandomSpriteAvoidingBonus() const {
    for (size_t tries = 0; tries < slotSprites.size(); ++tries) {
        const Ref<Sprite> symbol = NextCycleSprite();
        // A list with a single symbol returns it even if it is the bonus, since further tries
        // could bring nothing else.
        if (symbol != bonusSprite || slotSprites.size() == 1)
            return symbol;
    }
    Log::Warning("[SlotReel] GetRandomSpriteAvoidingBonus: Could not find a non-bonus sprite after multiple attempts. "
                 "Returning default sprite.");
    return defaultSprite;
}

bool SlotReel::IsBlank(const Face& face) const {
    const Ref<Sprite> symbol = face.renderer->sprite;
    // The default sprite can itself be the stop symbol, when GetRandomSpriteAvoidingBonus falls
    // back to it. It must not count as blank then, or MoveFaces would overwrite it before it
    // lands.
    return !symbol || (symbol == defaultSprite && symbol != guaranteedStopSprite);
}

void SlotMachineBonusSoundListener::OnEnable() {
    if (GameManagerVavuzZevod3::Exists())
        BoardScene::Manager().slotMachineBonusSound.Add(this, &SlotMachineBonusSoundListener::PlayBonusSound);
}

void SlotMachineBonusSoundListener::OnDisable() {
    if (GameManagerVavuzZevod3::Exists())
        BoardScene::Manager().slotMachineBonusSound.RemoveAll(this);
}

void SlotMachineBonusSoundListener::PlayBonusSound(float pitchStep) {
    if (!bonusAudioSource || !bonusSoundClip)
        return;
    // With the default settings a step of 8 gives 0.8, while a step of 3 gives 0.3 and is raised
    // to 0.5.
    const float pitch = Clamp(basePitch * conversionFactor * pitchStep, 0.5f, 3.0f);
    const float previousPitch = std::exchange(bonusAudioSource->pitch, pitch);
    bonusAudioSource->PlayOneShot(bonusSoundClip);
    bonusAudioSource->pitch = previousPitch;
}

} // namespace Velvorn::Game::Common
