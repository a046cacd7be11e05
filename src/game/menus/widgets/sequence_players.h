#pragma once

#include "game/core/prelude.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class Image;
}

namespace Tarv {

ENUM(SequenceTrigger, Manual, OnEnable, OnStart);

/// Swings an image between two marks and, on request, walks its parent through a list of stages.
class UIImageMover : public Component {
    FIELDS(moveMode, movementStages, imageToMove, position1, position2, parentTransform, imageLoopSpeedMultiplier)

public:
    using MoveMode = SequenceTrigger;

    struct MovementSettings {
        FIELDS(movePositions, parentMoveDuration, flipSprite, delayBeforeRestart, onComplete)

        /// The stage uses the entry whose index is the count of stages walked so far.
        std::vector<Ref<RectTransform>> movePositions;
        float parentMoveDuration = 1;
        bool flipSprite = false;
        float delayBeforeRestart = 2;
        Event<> onComplete;
    };

    void StartMovementSequence();
    void FlipParentSprite();
    void ResetImageToStart() { timer = 0; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    MoveMode moveMode = MoveMode::Manual;
    std::vector<MovementSettings> movementStages;
    Ref<Image> imageToMove;
    Ref<RectTransform> position1, position2;
    Ref<Transform> parentTransform; ///< By default this object.
    float imageLoopSpeedMultiplier = 0.5f;

private:
    void StartMovement();
    Routine WalkStages();
    Routine MoveParent(size_t stage);

    Ref<RectTransform> imageRectTransform;
    bool movingToPosition1 = true;
    float timer = 0;
    size_t currentStageIndex = 0;
    bool isParentMoving = false;
    bool isParentFlipped = false;
};

/// Plays a list of sound effects, at once or one after another.
class PlayCoreSound : public Component {
    FIELDS(playMode, soundEffects)

public:
    using PlayMode = SequenceTrigger;

    struct SoundEffectSettings {
        FIELDS(useArray, singleSoundEffect, soundEffectArray, startDelay, loop, position, volume, length,
               playSimultaneously, onComplete)

        bool useArray = false; ///< Plays a random one of the array.
        CoreSoundVar singleSoundEffect;
        std::vector<CoreSoundVar> soundEffectArray;
        float startDelay = 0;
        bool loop = false;
        std::optional<Vector3> position;
        float volume = 1;
        float length = 0;
        bool playSimultaneously = false; ///< Otherwise the next effect waits for `length`, or a second.
        Event<> onComplete;
    };

    void StartSoundSequence();

    void OnEnable() override;
    void Start() override;

    PlayMode playMode = PlayMode::Manual;
    std::vector<SoundEffectSettings> soundEffects;

private:
    Routine PlayInTurn();
    static void Play(const SoundEffectSettings& effect);
};

} // namespace Tarv
