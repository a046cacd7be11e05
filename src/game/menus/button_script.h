#pragma once

#include "game/core/metrics_fields.h"
#include "game/menus/button_manager.h"
#include "game/menus/button_wrapper.h"
#include "game/menus/script_runner.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class InputAction;
}

namespace Tarv {

/// Reports a button's presses, raises a hub event and runs a script. With an ID, tutorials can find the button.
class ButtonScript : public ScriptRunner, public IButtonWrapper {
    DERIVED_FIELDS(ScriptRunner, Button, ButtonID, TutorialMaskRedirect, EventType, GlobalEventName, GameEventName,
                   OnSuccess)

public:
    virtual void OnClickEvent();
    void DoClick(bool executeImmediately);
    /// A press without analytics or hub event.
    void AutomationPress() { DoClick(false); }
    void SetInteractable(bool interactable);
    void SetButtonActive(bool active);
    /// Gives a button without an ID its object's name.
    void UpdateButtonID();
    static std::vector<std::string> GetGlobalEventNames();
    static std::vector<std::string> GetGameEventNames();

    Ref<Engine::Button> GetButtonComponent() const override;
    ListenerId AddSuccessListener(Owner owner, std::function<void()> callback) override;
    void RemoveSuccessListener(ListenerId listener) override;
    void ForceTriggerButton(bool executeImmediately) override;
    std::string GetMetricsID() const override { return ButtonID; }
    std::string GetMetricsDatabaseKey() const override { return ""; }
    std::string GetDebugInfo() const override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    Ref<SceneObject> Button; ///< The object with the control; by default this one.
    std::string ButtonID;
    Ref<SceneObject> TutorialMaskRedirect;
    ButtonEventType EventType = ButtonEventType::None;
    std::string GlobalEventName;
    std::string GameEventName;
    Event<> OnSuccess;

protected:
    virtual void onStart() {}
    virtual void PreScript() {}
    virtual void PostScript() {}

    Ref<SceneObject> ButtonObject() const { return Button ? Button : sceneObject; }
    bool HasValidWrapper() const { return customButtonWrapper && customButtonWrapper->IsValid(); }

    std::unique_ptr<ICustomButton> customButtonWrapper;

private:
    void RaiseHubEvent() const;

    std::string registeredId; ///< A data-bound button's ID may have changed by the time it is destroyed.
};

/// A button script with a sound, a vibration and the back key, whose ID can name the data it shows.
class DynamicButtonScript : public ButtonScript {
    DERIVED_FIELDS(ButtonScript, AndroidBackButtonTrigger, SoundOnPress, AppendOwnerKeyToButtonID,
                   AppendListIndexToButtonID, PersistButtonIDAs, PersistDynamicDataKeyAs)

public:
    DynamicButtonScript();
    ~DynamicButtonScript() override;

    void OnClickEvent() override;
    std::string GetMetricsID() const override;
    virtual MetricsFieldsPassthrough GetMetricsAdditionalFields() const { return {}; }
    virtual std::string GetDynamicSourceKey() const { return ""; }
    /// Whether nothing else of its canvas lies over the button's pivot.
    static bool CheckCanBeTouched(Ref<Engine::Button> button);
    /// Sets `AndroidBackButtonTrigger` on a button that may already be enabled.
    void SetBackButtonTrigger(bool value);

    void OnEnable() override;
    void OnDisable() override;

    /// The back key presses this button, provided that a finger could.
    bool AndroidBackButtonTrigger = false;
    CoreSoundVar SoundOnPress;
    bool AppendOwnerKeyToButtonID = false;
    bool AppendListIndexToButtonID = false;
    std::string PersistButtonIDAs; ///< A key of `PersistentData` that takes the ID at each press.
    std::string PersistDynamicDataKeyAs;
    std::string ActualButtonID;
    std::string ActualDynamicDataKey;

private:
    void ListenForBackKey(bool listen);
    void OnBackButton();

    std::unique_ptr<InputAction> backButtonAction;
};

} // namespace Tarv
