#pragma once

#include "engine/base/instances.h"
#include "game/core/asset_singleton.h"

namespace Engine {
class Button;
}

namespace Tarv {

class IPopupAnimationController;
class IPopupOverlayManager;
class IPopupStateManager;

/// The alphas are factors on each graphic's own. A duration of 0 stands for the configuration's default.
struct PopupAnimationSettings {
    FIELDS(duration, startScale, endScale, startAlpha, endAlpha)

    float duration = 0;
    float startScale = 0, endScale = 0;
    float startAlpha = 0, endAlpha = 0;
};

/// Opens and closes a popup of the menu stack the way all of them do: a dimming overlay, a scale and a fade, and a
/// close button that is dead at first. Its delay is game time, so a popup that stops the clock must enable it itself.
class UnifiedPopupBehaviour : public Component, public Engine::Instances<UnifiedPopupBehaviour> {
    FIELDS(enableUnifiedOverlay, enableOpeningAnimation, openingAnimation, enableClosingAnimation, closingAnimation,
           enableOverlayTapToClose, enableCloseButtonControl, closeButton, hideCloseButtonInsteadOfDisable,
           closeButtonDelay, popupContainer, OnPopupOpening, OnPopupOpened, OnPopupClosing, OnPopupClosed)

public:
    NESTED_ENUM(PopupCloseState, Enabled, DisabledForInitialDelay, DisabledForAnimation, DisabledForAutoClose,
                DisabledForCustom);

    static constexpr const char* POPUP_STATE_KEY = "PopupMainPopState";

    // Instances<UnifiedPopupBehaviour>::Existing(): every one that exists, in the scenes or not, switched on or not.

    /// Dropped while the popup is opening or already closing.
    void ClosePopup() { PlayClosingSequence(); }
    void EnableClose() { SetCloseState(PopupCloseState::Enabled); }
    void DisableCloseForAnimation() { DisableClose(PopupCloseState::DisabledForAnimation); }
    void DisableCloseForAutoClose() { DisableClose(PopupCloseState::DisabledForAutoClose); }
    void DisableCloseForCustom() { DisableClose(PopupCloseState::DisabledForCustom); }
    /// Ends only the initial delay, not the other disabled states.
    void EnableCloseAfterDelay(float seconds);
    PopupCloseState GetCurrentCloseState() const { return _closeState; }
    /// From the switch-on until the opening animation is over: a close asked for meanwhile is dropped.
    bool IsOpening() const { return opening; }
    bool IsCloseEnabled() const { return _closeState == PopupCloseState::Enabled; }
    void TriggerCloseButton();
    void SetHideCloseButtonInsteadOfDisable(bool hide);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool enableUnifiedOverlay = true;
    bool enableOpeningAnimation = true;
    PopupAnimationSettings openingAnimation;
    bool enableClosingAnimation = true;
    PopupAnimationSettings closingAnimation;
    bool enableOverlayTapToClose = true;
    bool enableCloseButtonControl = true;
    Ref<Button> closeButton; ///< By default the first button below. Its click is wired in content.
    bool hideCloseButtonInsteadOfDisable = false;
    float closeButtonDelay = 0.5f;
    Ref<RectTransform> popupContainer;
    Event<> OnPopupOpening, OnPopupOpened, OnPopupClosing, OnPopupClosed;
    Event<PopupCloseState> OnCloseStateChanged;

private:
    Task<> PlayOpeningSequence();
    Task<> PlayClosingSequence();
    void OnOverlayTapped();
    Routine RunCloseTimer(float seconds);
    void DisableClose(PopupCloseState reason);
    void SetCloseState(PopupCloseState state);
    void ApplyCloseState();

    std::unique_ptr<IPopupOverlayManager> overlayManager;
    std::unique_ptr<IPopupAnimationController> animationController;
    std::unique_ptr<IPopupStateManager> stateManager;
    PopupCloseState _closeState = PopupCloseState::Enabled;
    bool opening = false;
    RoutineHandle closeTimer;
    CancelSource showing; ///< Cancelled when the popup is switched off.
};

/// The unified popups that are open.
class UnifiedPopupRegistry : public Singleton<UnifiedPopupRegistry> {
public:
    void RegisterPopup(Ref<UnifiedPopupBehaviour> popup) { popups.push_back(popup); }
    void UnregisterPopup(Ref<UnifiedPopupBehaviour> popup) { std::erase(popups, popup); }
    /// With none open, pops the menu stack all the same.
    void TriggerCloseForActivePopup();
    /// For a close asked for from a screen of the popup stack with no popup behaviour of its own: when something
    /// newer was opened over that screen, the screen takes out its own entry, and the answer is true.
    bool CloseScreenUnderNewerEntry(const Transform& object);
    /// The newest popup while it is still opening, else none.
    Ref<UnifiedPopupBehaviour> OpeningPopup() const;

    std::vector<Ref<UnifiedPopupBehaviour>> popups; ///< The newest is last.
};

class UnifiedPopupBehaviourConfig : public CatalogAssetSingleton<UnifiedPopupBehaviourConfig> {
    FIELDS(defaultOverlayPrefab, defaultOpeningAnimation, defaultClosingAnimation, enableDebugLogging)

public:
    Ref<Template> ResolveOverlayPrefab() const;
    Ref<UnifiedPopupBehaviour> AttachUnifiedBehaviourToPopup(Ref<SceneObject> popupObject) const;
    void ConvertPopupToUnifiedSystem(Ref<SceneObject> popupObject, bool enableOverlay, bool enableAnimations,
                                     bool enableTapToClose) const;

    Ref<Template> defaultOverlayPrefab;
    PopupAnimationSettings defaultOpeningAnimation{0.3f, 0.8f, 1, 0, 1};
    PopupAnimationSettings defaultClosingAnimation{0.2f, 1, 0.8f, 1, 0};
    bool enableDebugLogging = false;
};

} // namespace Tarv
