#include "engine/input/input_action.h"

#include "engine/base/format.h"
#include "engine/input/input.h"

namespace Engine {
namespace {

std::vector<Ref<InputAction>> enabledActions;

Key KeyOfBinding(std::string_view binding) {
    const std::optional<Key> key = ParseKey(binding.substr(binding.rfind('/') + 1));
    if (!key)
        throw std::invalid_argument(Format("\"{0}\" names no key.", binding));
    return *key;
}

} // namespace

InputAction::InputAction(std::string name, std::string_view binding)
    : InputAction(std::move(name), KeyOfBinding(binding)) {}

InputAction::InputAction(std::string name, Key key) : name(std::move(name)), key(key) {}

void InputAction::Enable() {
    std::erase(enabledActions, nullptr);
    if (!IsEnabled())
        enabledActions.emplace_back(this);
}

void InputAction::Disable() {
    std::erase(enabledActions, this);
}

bool InputAction::IsEnabled() const {
    return std::ranges::any_of(enabledActions, [this](const Ref<InputAction>& action) { return action == this; });
}

bool InputAction::IsPressed() const {
    return IsEnabled() && Input::IsKeyDown(key);
}

void InputAction::RaiseAll() {
    if (Input::Events().empty())
        return;
    for (const Ref<InputAction>& action : std::vector(enabledActions)) {
        if (action && action->IsEnabled() && Input::WasKeyPressed(action->key))
            action->performed.Invoke();
        if (action && action->IsEnabled() && Input::WasKeyReleased(action->key))
            action->canceled.Invoke();
    }
}

} // namespace Engine
