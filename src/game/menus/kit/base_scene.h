#pragma once

#include "game/menus/kit/popup.h"

namespace Engine {
class Canvas;
class Image;
} // namespace Engine

namespace Velvorn::Core {

/// The root component of a screen of the kit. It opens popups by their templates' addresses.
class BaseScene : public Component {
    FIELDS(canvas)

public:
    /// The popup is made a frame later; `onOpened` runs before it starts. An unknown name warns and changes nothing.
    template <class T = Popup>
    void OpenPopup(std::string popupName, std::type_identity_t<std::function<void(Ref<T>)>> onOpened = nullptr,
                   [[maybe_unused]] bool darkenBackground = true) {
        StartRoutine(OpenPopupAsync(std::move(popupName), [onOpened](SceneObject& popup) {
            if (onOpened)
                onOpened(popup.GetComponent<T>());
        }));
    }
    void CloseCurrentPopup();
    /// Takes `popup`, by default the newest, off the stacks and fades its panel out. Popups call it as they close.
    void ClosePopup(float delay, Ref<SceneObject> popup = nullptr);

    static Routine FadeIn(Ref<Image> image, float time);
    static Routine FadeOut(Ref<Image> image, float time, std::function<void()> onComplete);

    Ref<Canvas> canvas;
    // One entry each for every open popup; the newest is last.
    std::vector<Ref<SceneObject>> currentPopups;
    std::vector<Ref<SceneObject>> currentPanels;

private:
    Routine OpenPopupAsync(std::string popupName, std::function<void(SceneObject&)> onOpened);
    Ref<SceneObject> CreatePanel();
    void ForgetDestroyedPopups();
};

} // namespace Velvorn::Core
