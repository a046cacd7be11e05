#pragma once

#include "game/slots/payout_names.h"

namespace Engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
class SpriteRenderer;
} // namespace Engine

class RandomVibration;

namespace Velvorn::Game::Common {

/// The strip of symbols behind a slot machine's window. The children of its object are its faces.
class SlotReel : public Component {
public:
    /// Spins, and stops on the symbol of `payoutType`; if that is `None`, on the symbol of `gemColorPayoutType`.
    /// `turnRed` asks for the bonus sound at the stop.
    void SpinSlotMachine(PayoutNames gemColorPayoutType, PayoutNames payoutType, bool turnRed, float pitchSFX,
                         float additionalStopSpinDelay);
    /// On a reel that is spinning, it starts the clock again and forgets the stop symbol.
    void StartSpin(bool skipMoveUpwards, float initialDelay);
    void SetGuaranteedStopSpriteGemColor(PayoutNames payoutType);
    void RestoreSpinDuration() { spinDuration = originalSpinDuration; }
    void StartMicroVibration();

    FIELDS(randomVibration, _particleSystems, onEnableEvent, onPreStopEvent, preStopDelay, backgroundRenderer,
           slotHeight, slotSprites, maskCenter, pigsSprite, coinsSprite, bonusSprite, shieldSprite,
           attackMinigameSprite, movesCurrencySprite, raidMinigameSprite, bonusReelSprite, cardFlipSprite,
           fallbackSprite, spinDuration, defaultSprite)

    Ref<RandomVibration> randomVibration;
    std::vector<Ref<ParticleSystem>> _particleSystems;
    Event<> onEnableEvent;
    Event<> onPreStopEvent; ///< `preStopDelay` seconds before the stop.
    float preStopDelay = 0.2f;
    Ref<SpriteRenderer> backgroundRenderer;
    float slotHeight = 0.3f; ///< Of one face.
    /// What rolls past while it spins.
    std::vector<Ref<Sprite>> slotSprites;
    /// Its local y is the middle of the window.
    Ref<Transform> maskCenter;
    Ref<Sprite> pigsSprite, coinsSprite, bonusSprite, shieldSprite, attackMinigameSprite, movesCurrencySprite,
        raidMinigameSprite, bonusReelSprite, cardFlipSprite;
    /// For the outcomes that have no symbol of their own.
    Ref<Sprite> fallbackSprite;
    /// The blank face.
    Ref<Sprite> defaultSprite;
    /// Seconds at game speed 1. A round adjusts it for one spin.
    float spinDuration = 2;

    Ref<Sprite> guaranteedStopSprite;
    /// It has landed, and its bounce is over.
    bool spinComplete = false;

private:
    enum class Phase { Idle, Spinning, StopRequested, Landing };

    struct Face {
        Ref<Transform> transform;
        Ref<SpriteRenderer> renderer;
    };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ResetReel();
    void ArrangeFaces();
    Routine WindUp();
    void MoveFaces(float distance);
    void StopReel();
    std::optional<size_t> FindLandingFace(float distance) const;
    Routine Land(size_t faceIndex);
    void SetParticlesLooping(bool looping);

    Ref<Sprite> SymbolOf(PayoutNames payoutType) const;
    Ref<Sprite> NextCycleSprite() const;
    void ShowNextSymbol(Face& face);
    Ref<Sprite> GetRandomSpriteAvoidingBonus() const;
    bool IsBlank(const Face& face) const;

    std::vector<Face> faces;
    Phase phase = Phase::Idle;
    RoutineHandle motion; ///< The wind-up or the landing.
    Color originalBackgroundColor{1, 1, 1, 1};
    float originalSpinDuration = 0;
    float durationModifier = 1; ///< The game speed when the machine appeared.
    float elapsedTime = 0;
    float _additionalStopSpinDelay = 0;
    float _pitchSFX = 0;
    bool turnWhiteBackgroundRed = false;
    bool _preStopFunctionCalled = false;
    size_t predefinedStopIndex = 0; ///< Successive stops use successive faces.
};

/// Chimes when a reel of a promising spin stops, higher for each further reel.
class SlotMachineBonusSoundListener : public Component {
public:
    FIELDS(bonusAudioSource, bonusSoundClip, basePitch, conversionFactor)

    Ref<AudioSource> bonusAudioSource;
    Ref<AudioClip> bonusSoundClip;
    float basePitch = 1;
    float conversionFactor = 0.1f; ///< Pitch for each reel that has stopped before.

private:
    void OnEnable() override;
    void OnDisable() override;
    void PlayBonusSound(float pitchStep);
};

} // namespace Velvorn::Game::Common
