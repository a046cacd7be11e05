#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
class Slider;
} // namespace Engine

/// The pause menu's slider for the speed of the board. Its top stop is for subscribers.
class ClampedSliderValues : public Component {
public:
    /// The game speed that goes with where the slider was left.
    static float SavedGameSpeed();

    /// Snaps the slider to its nearest stop, and applies that. `firstInit` keeps it from being reported as a choice.
    void SetGameSpeed(bool firstInit);
    void SnapToValidValue() { SetGameSpeed(false); }
    void UpdateValidValues();

    FIELDS(slider, valueText, lockedStateContainer, baseSpeedMultiplier, vipSpeedValues, nonVipSpeedValues,
           maxNonVipSpeed)

    Ref<Slider> slider;
    Ref<Label> valueText;
    Ref<SceneObject> lockedStateContainer;
    float baseSpeedMultiplier = DefaultBaseSpeed; ///< The game speed at the stop "1X".
    std::vector<float> vipSpeedValues{1, 1.5f, 2};
    std::vector<float> nonVipSpeedValues{1, 1.5f};
    float maxNonVipSpeed = 1.5f;

private:
    static constexpr float DefaultBaseSpeed = 1.5f;

    void Awake() override;
    void OnEnable() override { UpdateValidValues(); }
    void Start() override;
    void ApplySpeed(float stop, bool firstInit);

    std::vector<float> validValues;
    float previousValue = 0;
};
