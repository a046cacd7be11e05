/*
 * Puts a component with its own click event, animation and input lock on top of the engine's plain
 * button. A click on the plain button passes the checks in OnButtonClicked and then becomes a
 * Press, while a direct call of Press skips those checks and needs only an active component. The
 * factory lets button scripts listen to this component instead of the plain button.
 */
#include "game/menus/kit/animated_button.h"

#include "engine/animation/animator.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/ui/selectable.h"

namespace Velvorn::Core {

REGISTER_COMPONENT(AnimatedButton);
REGISTER_CALLABLE(AnimatedButton, Press);
REGISTER_COMPONENT(InitButtonWrapper);

void AnimatedButton::Start() {
    animator = GetComponent<Animator>();
    if (const Ref<Image> buttonImage = GetComponent<Image>())
        buttonImage->raycastTarget = true;
    sceneObject->GetOrAddComponent<Button>()->onClick.Add(this, &AnimatedButton::OnButtonClicked);
}

void AnimatedButton::OnButtonClicked() {
    Log::Info("OnButtonClicked");
    if (interactable && !blockInput)
        Press();
}

void AnimatedButton::Press() {
    if (!IsActive())
        return;
    if (animator)
        animator->SetTrigger("Pressed");
    onClick.Invoke();
}

Routine AnimatedButton::BlockInputTemporarily() {
    constexpr float BlockSeconds = 0.5f;
    blockInput = true;
    // The guard clears the flag when the coroutine's frame is destroyed, even if that happens
    // during the wait.
    const Finally unblock([this] { blockInput = false; });
    co_await Seconds(BlockSeconds);
}

std::unique_ptr<Tarv::ICustomButton> AnimatedButtonWrapperFactory::Create(Ref<SceneObject> buttonObject) {
    // This must be tried first: Start puts a plain Button on the same object, which the default
    // lookup would accept.
    if (const Ref<AnimatedButton> button = buttonObject->GetComponent<AnimatedButton>())
        return std::make_unique<AnimatedButtonWrapper>(button);
    return DefaultButtonWrapperFactory::Create(buttonObject);
}

void InitButtonWrapper::Awake() {
    Tarv::ButtonWrapperFactory::SetFactory(std::make_unique<AnimatedButtonWrapperFactory>());
}

} // namespace Velvorn::Core
