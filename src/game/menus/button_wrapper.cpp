/*
 * Turns a scene object into the ICustomButton through which button scripts reach its control,
 * using the factory installed last. That factory must be set before the first wrapper is
 * requested.
 */
#include "game/menus/button_wrapper.h"

#include "engine/ui/selectable.h"

namespace Tarv {

std::unique_ptr<ICustomButton> ButtonWrapperFactory::CreateButtonWrapper(Ref<SceneObject> buttonObject) {
    if (_instance)
        return _instance->Create(buttonObject);
    Log::Error("ButtonWrapperFactory: Factory instance not set.\n"
               "Game code needs to initialize this.  We added this so we can support custom button classes.\n"
               "Example: ButtonWrapperFactory.SetFactory(new DefaultButtonWrapperFactory())");
    return nullptr;
}

std::unique_ptr<ICustomButton> DefaultButtonWrapperFactory::Create(Ref<SceneObject> buttonObject) {
    if (const Ref<Button> button = buttonObject->GetComponent<Button>())
        return std::make_unique<ButtonWrapper>(button);
    // Null is a result that callers must expect: button scripts test for it before they use the
    // wrapper.
    Log::Error("No valid button component found on the assigned object {0}", buttonObject->Path());
    return nullptr;
}

} // namespace Tarv
