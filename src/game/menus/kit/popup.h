#pragma once

#include "engine/base/instances.h"
#include "game/core/prelude.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class Animator;
}

namespace Velvorn::Core {

class BaseScene;

/// A popup that a `BaseScene` opens by name. Its animator, if it has one, needs a state "Close".
class Popup : public Component, public Engine::Instances<Popup> {
    FIELDS(onOpen, onClose)

public:
    static constexpr float DefaultCloseDelay = 0.5f;

    // Instances<Popup>::Existing(): every popup that exists, in the scenes or not, switched on or not.

    virtual void Open() { onOpen.Invoke(); }
    /// With an animator, the popup is destroyed after that many game seconds; without one, at once.
    virtual void Close(float delayDestroyPopup = DefaultCloseDelay);

    void Awake() override;
    void Start() override { Open(); }

    Ref<BaseScene> parentScene;
    Event<> onOpen;
    Event<> onClose;

protected:
    /// Also releases the board's `InFreeSequence` lock.
    virtual Routine DestroyPopup(float delayDestroyPopup);
    /// Raises `onClose` and leaves the scene's stack.
    void AnnounceClose();

    Ref<Animator> animator;
};

} // namespace Velvorn::Core

namespace Velvorn::Game::Popups {

/// A popup with sounds.
class GamePopup : public Core::Popup {
    DERIVED_FIELDS(Core::Popup, OpenSound, CloseSound)

public:
    void Open() override;
    /// Always takes the default delay.
    void Close(float delayDestroyPopup = DefaultCloseDelay) override;

    // For animation events.
    void InvokeConfetti();
    void InvokeFireworks();

    Tarv::CoreSoundVar OpenSound;
    Tarv::CoreSoundVar CloseSound;
};

} // namespace Velvorn::Game::Popups

namespace Sorbel3Kit::Scripts::Game::Common {

/// Lets buttons show and hide a panel.
class PopupController : public Component {
    FIELDS(popupPanel)

public:
    void ShowPanel() { popupPanel->SetActive(true); }
    void HidePanel() { popupPanel->SetActive(false); }

    Ref<SceneObject> popupPanel;
};

} // namespace Sorbel3Kit::Scripts::Game::Common
