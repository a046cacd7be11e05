/*
 * Connects a pressable control to the report, hub event and script that a press sets off. The
 * wrapper made on waking sends clicks to the virtual OnClickEvent, which reports the press, raises
 * the configured event and runs the script through DoClick; the dynamic button adds its own
 * effects first and then calls the base version. Registration follows in Start and uses that
 * wrapper. The back key enters differently: it clicks the engine's button, provided that this is
 * in front at its own position.
 */
#include "game/menus/button_script.h"

#include "engine/input/input.h"
#include "engine/input/input_action.h"
#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/account/persistent_data.h"
#include "game/core/global_events.h"
#include "game/sound/haptic_manager.h"

namespace Tarv {

REGISTER_COMPONENT(ButtonScript);
REGISTER_COMPONENT(DynamicButtonScript);
REGISTER_CALLABLE(ButtonScript, OnClickEvent);
REGISTER_CALLABLE(ButtonScript, SetInteractable);

namespace {

// Hit tests use the transform's position alone, so a button covered just there counts as covered
// even if the rest of it shows.
Vector2 ScreenPointOf(const Button& button) {
    return WorldToScreenPoint(CameraOf(*button.sceneObject), button.transform->Position());
}

} // namespace

void ButtonScript::Awake() {
    customButtonWrapper = ButtonWrapperFactory::CreateButtonWrapper(ButtonObject());
    // The lambda calls the virtual method, so an override in a derived class handles the click
    // too.
    if (HasValidWrapper())
        customButtonWrapper->AddClickListener(this, [this] { OnClickEvent(); });
}

void ButtonScript::Start() {
    registeredId = GetMetricsID();
    if (!registeredId.empty() && HasValidWrapper())
        ButtonManager::Instance().Add(registeredId, this, TutorialMaskRedirect);
    else if (!registeredId.empty())
        Log::Error("ButtonScript: Null Button when trying to add to ButtonManager ({0})", Name());
    onStart();
}

void ButtonScript::OnDestroy() {
    if (!registeredId.empty())
        ButtonManager::Instance().Remove(registeredId, this);
}

void ButtonScript::OnClickEvent() {
    GlobalEvents::Instance().onUIEvent.Invoke({GetMenuContext(), GetMetricsID(), "Pressed"});
    RaiseHubEvent();
    DoClick(false);
}

void ButtonScript::RaiseHubEvent() const {
    if (EventType == ButtonEventType::None)
        return;
    const bool isGlobal = EventType == ButtonEventType::GlobalEvent;
    if (const Event<>* event =
            ButtonEventHelper::GetEventInstance(isGlobal ? GlobalEventName : GameEventName, isGlobal))
        event->Invoke();
}

void ButtonScript::DoClick(bool executeImmediately) {
    PreScript();
    RunScript(Script, executeImmediately);
    PostScript();
    OnSuccess.Invoke();
}

void ButtonScript::ForceTriggerButton(bool executeImmediately) {
    // The deferred form is a full press with its report and hub event. The immediate one goes
    // straight to DoClick and skips both, along with what an override of OnClickEvent adds, such
    // as the sound.
    if (!executeImmediately)
        return OnClickEvent();
    Log::Info("[Menu] ButtonScript.ForceTriggerButton called immediately on {0}", Name());
    DoClick(true);
}

Ref<Button> ButtonScript::GetButtonComponent() const {
    return ButtonObject()->GetComponent<Engine::Button>();
}

ListenerId ButtonScript::AddSuccessListener(Owner owner, std::function<void()> callback) {
    // The callback joins the control's click event and not OnSuccess, so DoClick does not itself
    // invoke it.
    return HasValidWrapper() ? customButtonWrapper->AddClickListener(owner, std::move(callback)) : ListenerId::None;
}

void ButtonScript::RemoveSuccessListener(ListenerId listener) {
    if (HasValidWrapper())
        customButtonWrapper->RemoveClickListener(listener);
}

void ButtonScript::SetInteractable(bool interactable) {
    if (HasValidWrapper())
        customButtonWrapper->SetInteractable(interactable);
}

void ButtonScript::SetButtonActive(bool active) {
    if (HasValidWrapper())
        customButtonWrapper->SetActive(active);
}

void ButtonScript::UpdateButtonID() {
    if (ButtonID.empty())
        ButtonID = ButtonObject()->name;
}

std::vector<std::string> ButtonScript::GetGlobalEventNames() {
    return ButtonEventHelper::GetValidEvents(ButtonEventType::GlobalEvent);
}

std::vector<std::string> ButtonScript::GetGameEventNames() {
    return ButtonEventHelper::GetValidEvents(ButtonEventType::GameEvent);
}

std::string ButtonScript::GetDebugInfo() const {
    const std::string key = GetMetricsDatabaseKey();
    std::string info = key.empty() ? "" : Format(" (key {0})", key);
    if (!HasValidWrapper())
        info += " INVALID: Null or invalid button";
    return info + (sceneObject ? " " + Name() : " INVALID: Null SceneObject");
}

// Defined here, where InputAction is complete, because the header only declares it and the
// unique_ptr must be able to delete it.
DynamicButtonScript::DynamicButtonScript() = default;
DynamicButtonScript::~DynamicButtonScript() = default;

void DynamicButtonScript::OnClickEvent() {
    // Stored before the base call, so that a script or listener started by this press already
    // finds the new ID.
    if (!PersistButtonIDAs.empty())
        PersistentData::Instance().Set(PersistButtonIDAs, GetMetricsID());
    SoundOnPress.Play();
    if (const Ref<HapticManager> haptics = HapticManager::Instance())
        haptics->TriggerHapticFeedback(HapticPreset::Selection);
    ButtonScript::OnClickEvent();
}

std::string DynamicButtonScript::GetMetricsID() const {
    // With the ButtonID "Buy" and the key "gem" this gives "BuyGEM"; the base class's key is empty
    // and adds nothing.
    return AppendOwnerKeyToButtonID ? ButtonID + ToUpper(GetMetricsDatabaseKey()) : ButtonID;
}

bool DynamicButtonScript::CheckCanBeTouched(Ref<Engine::Button> button) {
    const Ref<Canvas> canvas = Canvas::Of(*button->sceneObject);
    // Hits on other canvases and on children of the button decide nothing. The first other hit
    // does: the button itself gives true, anything else of its canvas false. Without a deciding
    // hit the button counts as out of reach.
    for (const PointerHit& hit : Pointers::HitTestAll(ScreenPointOf(*button))) {
        if (hit.object == button->sceneObject)
            return true;
        if (Canvas::Of(*hit.object) == canvas && !hit.object->transform->IsChildOf(button->transform))
            return false;
    }
    return false;
}

void DynamicButtonScript::SetBackButtonTrigger(bool value) {
    AndroidBackButtonTrigger = value;
    ListenForBackKey(value && IsActiveAndEnabled());
}

void DynamicButtonScript::OnEnable() {
    ButtonScript::OnEnable();
    ListenForBackKey(AndroidBackButtonTrigger);
}

void DynamicButtonScript::OnDisable() {
    ListenForBackKey(false);
}

void DynamicButtonScript::ListenForBackKey(bool listen) {
    // The action is made on first need and then kept, so the handler is added once however often
    // the button is enabled.
    if (listen && !backButtonAction) {
        backButtonAction = std::make_unique<InputAction>("BackButton", "<Keyboard>/escape");
        backButtonAction->performed.Add(this, &DynamicButtonScript::OnBackButton);
    }
    if (backButtonAction)
        listen ? backButtonAction->Enable() : backButtonAction->Disable();
}

void DynamicButtonScript::OnBackButton() {
    // One press of the key closes one thing, although that may uncover the next.
    static int64_t handledFrame = -1;
    const Ref<Engine::Button> button = GetButtonComponent();
    if (handledFrame == Time::FrameCount() || Input::wantsText || Pointers::blocked || !button ||
        !button->IsInteractable())
        return;
    const Ref<SceneObject> frontmost = Pointers::HitTest(ScreenPointOf(*button));
    if (frontmost && frontmost->transform->IsChildOf(button->transform)) {
        // All instances share this mark, and it is set before the click so that handlers running
        // later in the frame give up. A button that fails a check leaves the press to the others.
        handledFrame = Time::FrameCount();
        button->Click();
    }
}

} // namespace Tarv
