#pragma once

#include "game/core/prelude.h"

// Small components that start a fly-in or an effect when something happens to their object.

namespace Engine {
class Canvas;
}

/// The first click on its button, each time it is shown, brings a shower of coins.
class OnButtonClickInvokeCoinDoobers : public Component {
public:
    void Awake() override;
    void OnEnable() override { hasInvoked = false; }

private:
    void OnButtonClick();

    bool hasInvoked = false;
};

/// Shows a pooled effect over a registered rectangle whenever it is enabled.
class OnEnableSpawnDooberWorldSpace : public Component {
public:
    FIELDS(rectTransformName, dooberName)

    std::string rectTransformName = "CanvasDooberManagerUISpaceCenter";
    std::string dooberName = "DooberWorldSpace_CardPack_Arrival";

    void OnEnable() override;
};

/// Puts its object away when that comes near the place of the running coin counter.
class CheckDistanceWithCoinDooberPrime : public Component {
public:
    FIELDS(useDebugLogs, distanceThreshold)

    bool useDebugLogs = false; ///< Also marks the meeting with a blast.
    float distanceThreshold = 5;

    void Awake() override;
    void Update() override;
};

/// Leaves a crash of coins where its object was put away.
class OnDisableSpawnCoinPFX : public Component {
public:
    void OnDisable() override;
};

/// Leaves a departure effect where its interface icon was last seen.
class DooberSpawnOnDisable : public Component {
public:
    FIELDS(targetCanvas, randomOffsetRange, dooberDepartureTag)

    Ref<Canvas> targetCanvas; ///< Its own if unset, or else the scene's canvas for effects.
    Vector2 randomOffsetRange{50, 50};
    std::string dooberDepartureTag = "DooberUISpaceDeparture";

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    std::optional<Vector2> lastLocalCanvasPosition;
};
