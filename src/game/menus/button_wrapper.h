#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Button;
}

namespace Tarv {

/// What button scripts need of a pressable control.
class ICustomButton {
public:
    virtual ~ICustomButton() = default;
    virtual ListenerId AddClickListener(Owner owner, std::function<void()> callback) = 0;
    virtual void RemoveClickListener(ListenerId listener) = 0;
    virtual bool Interactable() const = 0;
    virtual void SetInteractable(bool interactable) = 0;
    virtual bool IsValid() const = 0;
    virtual void SetActive(bool active) = 0;
};

/// Adapts a component that has an `onClick` event and an `interactable` flag.
template <class Control>
class ControlWrapper : public ICustomButton {
public:
    explicit ControlWrapper(Ref<Control> button) : _button(button) {}

    ListenerId AddClickListener(Owner owner, std::function<void()> callback) override {
        return _button->onClick.Add(owner, std::move(callback));
    }
    void RemoveClickListener(ListenerId listener) override { _button->onClick.Remove(listener); }
    bool Interactable() const override { return _button->interactable; }
    void SetInteractable(bool interactable) override { _button->interactable = interactable; }
    bool IsValid() const override { return bool(_button); }
    void SetActive(bool active) override { _button->sceneObject->SetActive(active); }

private:
    const Ref<Control> _button;
};

using ButtonWrapper = ControlWrapper<Button>;

/// Decides which kinds of control button scripts accept. An `InitButtonWrapper` installs the game's.
class ButtonWrapperFactory {
public:
    virtual ~ButtonWrapperFactory() = default;
    virtual std::unique_ptr<ICustomButton> Create(Ref<SceneObject> buttonObject) = 0;

    static void SetFactory(std::unique_ptr<ButtonWrapperFactory> factory) { _instance = std::move(factory); }
    /// Logs an error and gives null without a factory or a control.
    static std::unique_ptr<ICustomButton> CreateButtonWrapper(Ref<SceneObject> buttonObject);

private:
    static inline std::unique_ptr<ButtonWrapperFactory> _instance;
};

class DefaultButtonWrapperFactory : public ButtonWrapperFactory {
public:
    std::unique_ptr<ICustomButton> Create(Ref<SceneObject> buttonObject) override;
};

} // namespace Tarv
