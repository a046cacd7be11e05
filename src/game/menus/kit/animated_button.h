#pragma once

#include "game/menus/button_wrapper.h"

namespace Engine {
class Animator;
}

namespace Velvorn::Core {

/// A button that also sets its animator's trigger "Pressed".
class AnimatedButton : public Component {
    FIELDS(interactable, onClick)

public:
    void Press();
    bool IsActive() const { return IsActiveAndEnabled(); }
    Routine BlockInputTemporarily();

    void Start() override;

    bool interactable = true;
    Event<> onClick;

private:
    void OnButtonClicked();

    Ref<Animator> animator;
    bool blockInput = false;
};

using AnimatedButtonWrapper = Tarv::ControlWrapper<AnimatedButton>;

class AnimatedButtonWrapperFactory : public Tarv::DefaultButtonWrapperFactory {
public:
    std::unique_ptr<Tarv::ICustomButton> Create(Ref<SceneObject> buttonObject) override;
};

/// Lets button scripts work. One must wake before, or together with, the first of them.
class InitButtonWrapper : public Component {
public:
    static constexpr int ExecutionOrder = -10'000;

    void Awake() override;
};

} // namespace Velvorn::Core
