#pragma once

#include "game/core/prelude.h"

namespace Engine {
class AudioSource;
class Image;
} // namespace Engine

/// Makes decorations dance to music. An object listens to the spectrum bin that has the number of its place in the
/// list: bass objects to the first quarter of the bins, melody objects to the second.
class RhythmBasedActivation : public Component {
public:
    NESTED_ENUM(DanceMode, SimpleOnOff, Flash, Pulse);

    void Start() override;
    void Update() override;
    void ActivateGameObject(Ref<SceneObject> object, DanceMode mode);

    Ref<AudioSource> audioSource; ///< By default the music's.
    std::vector<Ref<SceneObject>> bassGameObjects;
    std::vector<DanceMode> bassDanceModes;
    std::vector<Ref<SceneObject>> melodyGameObjects;
    std::vector<DanceMode> melodyDanceModes;
    float bassThreshold = 0.1f;
    float melodyThreshold = 0.1f;
    float pulseDuration = 2;
    float pulseCooldown = 0.5f;
    float maxTransparency = 1; ///< The highest alpha used.
    FIELDS(audioSource, bassGameObjects, bassDanceModes, melodyGameObjects, melodyDanceModes, bassThreshold,
           melodyThreshold, pulseDuration, pulseCooldown, maxTransparency)

private:
    Routine FlashRoutine(Ref<Image> image);
    Routine PulseRoutine(Ref<Image> image);
    /// Whether `object` is there and not pulsing, so that a loud bin would start it.
    bool IsReady(const Ref<SceneObject>& object) const;

    OrderedMap<Ref<SceneObject>, RoutineHandle> pulses;
};

/// Shows three objects while their bands of the music are loud, and for a moment after.
class AudioActivatedGameObjects : public Component {
public:
    void Update() override;

    Ref<AudioSource> audioSource; ///< By default the music's.
    Ref<SceneObject> basslineObject;
    Ref<SceneObject> melodyObject1;
    Ref<SceneObject> melodyObject2;
    float sensitivity = 100;
    float threshold = 0.1f;
    float activationDuration = 0.5f;
    FIELDS(audioSource, basslineObject, melodyObject1, melodyObject2, sensitivity, threshold, activationDuration)

private:
    std::array<double, 3> activationTimes{};
};
