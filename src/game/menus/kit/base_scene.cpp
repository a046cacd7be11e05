/*
 * Keeps the open popups of a screen as two parallel stacks, one of popups and one of the panels
 * made with them. Opening appends to both, and closing erases the same index from both, so each
 * change must touch the two together. Popups destroyed without being closed are swept out before
 * the stacks are used. Fades run as routines of the scene and tolerate an image that disappears on
 * the way.
 */
#include "game/menus/kit/base_scene.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "game/account/player_account_data.h"

namespace Velvorn::Core {

REGISTER_COMPONENT(BaseScene);

namespace {

constexpr float PanelAlpha = 220.f / 256;
constexpr float PanelFadeInSeconds = 0.2f;

Routine FadeAlpha(Ref<Image> image, float to, float seconds, Timing timing) {
    const float from = image->color.a;
    // A duration of zero or less ends at once and leaves the alpha as it was, which also keeps the
    // division below from seeing zero. The image is tested again after each wait because it may
    // have been destroyed meanwhile.
    for (float t = 0; t < 1 && seconds > 0 && image;) {
        image->color.a = Lerp(from, to, t);
        co_await NextFrame();
        t += (timing == Timing::Scaled ? Time::Delta() : Time::UnscaledDelta()) / seconds;
    }
}

} // namespace

Routine BaseScene::OpenPopupAsync(std::string popupName, std::function<void(SceneObject&)> onOpened) {
    co_await NextFrame();
    const Ref<Template> source = Assets::Find<Template>(popupName);
    // A popup that the code opens and content lacks is a fault of the content, logged as such.
    if (!source)
        throw std::runtime_error(Format("There is no popup named {0}", popupName));
    const Ref<SceneObject> popup = Instantiate(source, canvas->transform);
    const Ref<SceneObject> panel = CreatePanel();
    // The panel is created after the popup; taking over the popup's index moves it in front of the
    // popup in sibling order.
    panel->transform->SetSiblingIndex(popup->transform->SiblingIndex());
    ForgetDestroyedPopups();
    currentPanels.push_back(panel);
    currentPopups.push_back(popup);

    // Set before the callback, so that onOpened can already rely on the popup's scene.
    if (const Ref<Popup> component = popup->GetComponent<Popup>())
        component->parentScene = this;
    onOpened(*popup);
}

/// The panel is never shown: a popup that darkens the screen brings its own backdrop.
Ref<SceneObject> BaseScene::CreatePanel() {
    const Ref<SceneObject> panel = SceneObject::CreateRect("Panel", canvas->transform);
    const Ref<Image> image = panel->AddComponent<Image>();
    image->color = Color::Clear;
    image->raycastTarget = false;
    image->GetRect()->FillParent();
    panel->transform->SetLocalScale(0);
    if (Tarv::PlayerAccountData::Instance().PropertyExists("FTUE_TutorialSave2"))
        StartRoutine(FadeIn(image, PanelFadeInSeconds));
    panel->SetActive(false);
    return panel;
}

void BaseScene::CloseCurrentPopup() {
    ForgetDestroyedPopups();
    // The stacks stay as they are here; they change when the closing popup calls ClosePopup. A
    // newest entry without a Popup component ends in the warning as well.
    if (const Ref<Popup> popup = currentPopups.empty() ? nullptr : currentPopups.back()->GetComponent<Popup>())
        popup->Close();
    else
        Log::Warning("Attempting to close popup when no popups are open");
}

void BaseScene::ClosePopup(float delay, Ref<SceneObject> popup) {
    ForgetDestroyedPopups();
    if (!popup && !currentPopups.empty())
        popup = currentPopups.back();
    // With the popups A and B open, a null argument has become B and gives index 1. With none
    // open, null is not found and the index equals the size, 0.
    const auto index = std::ranges::find(currentPopups, popup) - currentPopups.begin();
    if (index == std::ssize(currentPopups))
        return Log::Warning("Attempting to close popup when no popups are open");

    const Ref<SceneObject> panel = currentPanels.at(index);
    currentPopups.erase(currentPopups.begin() + index);
    currentPanels.erase(currentPanels.begin() + index);
    // The delay is the length of the fade and not a wait before it, so 0 destroys the panel
    // without fading.
    if (panel)
        StartRoutine(FadeOut(panel->GetComponent<Image>(), delay, [panel] { Destroy(panel); }));
}

void BaseScene::ForgetDestroyedPopups() {
    // Going backwards keeps the indices still to be visited valid after an erase: of three entries
    // with the first and last destroyed, 2 goes first and then 0.
    for (auto index = std::ssize(currentPopups) - 1; index >= 0; --index) {
        if (currentPopups[index])
            continue;
        Destroy(currentPanels.at(index));
        currentPopups.erase(currentPopups.begin() + index);
        currentPanels.erase(currentPanels.begin() + index);
    }
}

Routine BaseScene::FadeIn(Ref<Image> image, float time) {
    return FadeAlpha(image, PanelAlpha, time, Timing::Scaled);
}

Routine BaseScene::FadeOut(Ref<Image> image, float time, std::function<void()> onComplete) {
    // Unscaled time lets the panel fade out even while game time stands still.
    co_await FadeAlpha(image, 0, time, Timing::Unscaled);
    if (onComplete)
        onComplete();
}

} // namespace Velvorn::Core
