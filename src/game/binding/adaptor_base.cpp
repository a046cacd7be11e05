#include "game/binding/adaptor_base.h"

#include "engine/ui/selectable.h"

namespace Tarv {

void AdaptorBase::CreateButtonForTooltip(Ref<SceneObject> object, const std::string& text, TooltipLocation location) {
    if (!object)
        return;
    const Ref<Button> button = object->GetOrAddComponent<Button>();
    button->onClick.RemoveAll();
    SetupButtonForTooltip(button, text, location);
}

void AdaptorBase::SetupButtonForTooltip(Ref<Button> button, const std::string& text, TooltipLocation location) {
    Log::Info("SetupButtonForTooltip {0} {1}", text, location);
    if (!button)
        return;
    const Vector3 origin = button->transform->Position();
    const RectTransform* rect = button->transform->AsRect();
    const Vector2 size = rect ? rect->Size() : Vector2{0, 0};
    Log::Info("Tooltip Origin {0}", Rect{origin.x, origin.y, size.x, size.y});
    const Ref<Transform> source = button->transform;
    button->onClick.Add(button, [text, source, location] {
        if (source)
            GlobalEvents::Instance().onShowTooltip.Invoke(text, source, location);
    });
}

} // namespace Tarv
