#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
} // namespace Engine

namespace Sorbel3Kit::Scripts::Game::Common {

/// Covers each shield that the player lacks with an empty marker.
class ShieldUpdater : public Component {
public:
    void Start() override { UpdateShields(); }
    void Update() override;
    void UpdateShields();

    std::vector<Ref<SceneObject>> emptyShieldImages;
    FIELDS(emptyShieldImages)

private:
    int64_t _lastShieldCount = -1;
};

} // namespace Sorbel3Kit::Scripts::Game::Common

namespace _Tarv {

/// Says what a charger will bring next, and when: "5 moves in 12:30".
class ChargerDisplay : public Component {
public:
    void OnEnable() override { nextUpdateTime = 0; }
    void Update() override;

    std::string selectedCharger; ///< The currency's name.
    Ref<Label> displayText;
    std::string preAmountText;
    std::string postAmountTextMultiple = "moves in";
    std::string postAmountTextSingular = "move in";
    bool useSimpleFormat = true;
    bool showTimeWhenFull = false;
    FIELDS(selectedCharger, displayText, preAmountText, postAmountTextMultiple, postAmountTextSingular, useSimpleFormat,
           showTimeWhenFull)

private:
    static constexpr float UPDATE_INTERVAL = 1;

    double nextUpdateTime = 0;
};

} // namespace _Tarv
