#pragma once

#include "engine/tween/tween.h"
#include "game/core/global_events.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

/// Shows "Win x5" while the bet is above 1.
class BetMultiplierBadgeController : public Component {
public:
    /// Shows a bet that the player did not tap for, without the usual wait.
    void SystemUpdateMultiplier(int newMultiplier);

    FIELDS(badgeObject, multiplierText, updateDelay)

    Ref<SceneObject> badgeObject;
    Ref<Label> multiplierText;
    /// Seconds after the last of a series of taps.
    float updateDelay = 0.5f;

private:
    void Start() override;
    void OnDestroy() override { _currentAnimation.Kill(); }
    Routine DelayedUpdateBadge(int newMultiplier);
    void UpdateBadge(int multiplier);

    RoutineHandle _updateCoroutine;
    Tween _currentAnimation;
};

/// Steps the bet up its ladder as far as the player's Moves allow, and lowers it when they run short.
class BetButtonController : public Component {
public:
    /// Brings the bet within what the balance allows.
    static void ValidateBetMultiplier();
    /// One step up the ladder; from the top, back to 1.
    static void CanIncreaseBetMultiplier();
    /// Lowers the bet if the next match could not be paid for.
    static void ValidateBetMultiplierForZevodMade();
    static std::string FormatMultiplierText(int multiplier) { return Format("x{0}", multiplier); }

    FIELDS(betMultiplierText, betMultiplierIncreasableSprite, betMultiplierMaxedSprite)

    Ref<Label> betMultiplierText;
    Ref<Sprite> betMultiplierIncreasableSprite;
    Ref<Sprite> betMultiplierMaxedSprite;

private:
    void Start() override;
    void OnButtonClick();
    void OnBetMultiplierLimitReached(bool isAtLimit);
    void OnMovesChanged(const GlobalEvents::CurrencyEvent& change);
    void CheckGameboardIdleState();
    void UpdateUI();

    Ref<Image> _betMultiplierImage;
    Ref<BetMultiplierBadgeController> _badgeController;
    bool _isAtMaxMultiplier = false;
};
