/*
 * Carries a tooltip request from a tapped element to the bubble on screen. The link component
 * receives the global event, stores the source's rectangle and side in static fields and the text
 * in PersistentData, then asks the menu to open the tooltip state. The tooltip reads all three
 * when it is enabled, and again whenever the stored text changes while it is open.
 */
#include "game/menus/widgets/tooltips.h"

#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "game/binding/adaptor_base.h"
#include "game/menus/prefab_state_machine.h"

namespace Tarv {

REGISTER_COMPONENT(TooltipSource);
REGISTER_COMPONENT(AdaptorTooltip);

void TooltipSource::Init() {
    // The message is localized at the time of this call, so a changed Message takes effect only
    // through another Init, as SetMessage does.
    if (TooltipTouchOwner)
        AdaptorBase::CreateButtonForTooltip(TooltipTouchOwner, Message.GetLocalizedString(), Location);
}

void TooltipSource::SetMessage(SerializableLocalizedString message) {
    Message = std::move(message);
    Init();
}

void AdaptorTooltip::OnEnable() {
    if (CloseButton)
        CloseButton->onClick.Add(this, &AdaptorTooltip::OnCloseButton);
    PersistentData::Instance().Subscribe<std::string>(this);
    Log::Info("AdaptorTooltip reads {0}", TooltipTextKey);
    // The text was stored before this component subscribed, so no change notice comes for it and
    // it has to be read here.
    OnShowTooltip(PersistentData::Instance().Get(TooltipTextKey));
}

void AdaptorTooltip::OnDisable() {
    if (CloseButton)
        CloseButton->onClick.RemoveAll(this);
    PersistentData::Instance().Unsubscribe<std::string>(this);
}

void AdaptorTooltip::OnPersistentDataChange(const PersistentDataNode<std::string>& node) {
    // The subscription covers string values in general, so changes under other keys arrive here
    // too and are passed over.
    if (node.Key == TooltipTextKey)
        OnShowTooltip(node.Data);
}

void AdaptorTooltip::OnShowTooltip(const std::string& text) {
    Log::Info("OnShowTooltip {0}", text);
    if (Description)
        Description->SetText(text);
    if (SizingObject)
        PlaceBubble();
}

void AdaptorTooltip::PlaceBubble() {
    const Ref<RectTransform> bubble = SizingObject->transform.As<RectTransform>();
    Layout::Rebuild(bubble); // It may grow with its text.
    // Half the bubble in screen pixels: 200 by 80 units at a scale factor of 1.5 give 150 by 60.
    const Vector2 half = bubble->Size() * Canvas::Of(*SizingObject)->ScaleFactor() / 2.f;

    Vector2 center = LastTooltipSourceRect.Min();
    switch (LastTooltipSourceLocation) {
    // With the element's centre at y 500, a height of 100 and half.y of 60, the bubble's centre
    // goes to 610 and its lower edge rests on the element's top at 550.
    case TooltipLocation::Above: center.y += LastTooltipSourceRect.height / 2 + half.y; break;
    case TooltipLocation::Below: center.y -= half.y; break;
    case TooltipLocation::Right: center.x += half.x; break;
    case TooltipLocation::Left: center.x -= half.x; break;
    }
    // Keeps the whole bubble in the safe area: with a right edge of 1080 and half.x of 150, a
    // centre of 1000 moves to 930. For a bubble larger than the area the minimum corner wins, as
    // it is applied last.
    center = glm::max(glm::min(center, Screen::SafeArea().Max() - half), Screen::SafeArea().Min() + half);
    if (const auto place = ScreenToWorldPoint(*bubble->Parent(), center, CameraOf(*SizingObject)))
        bubble->SetPosition(*place);
}

void AdaptorTooltip::OnCloseButton() {
    PrefabStateMachineManager::Instance().SendMenuEvent(PrefabStateToClose, "Hide Tooltip", "", true);
}

} // namespace Tarv

namespace Tarv::PippowHero::Game {

REGISTER_COMPONENT(PrefabStateMachineTooltipLink);

void PrefabStateMachineTooltipLink::OnEnable() {
    GlobalEvents::Instance().onShowTooltip.Add(this, &PrefabStateMachineTooltipLink::OnShowTooltip);
}

void PrefabStateMachineTooltipLink::OnDisable() {
    GlobalEvents::Instance().onShowTooltip.RemoveAll(this);
}

void PrefabStateMachineTooltipLink::OnShowTooltip(const std::string& text, Ref<Transform> sourceTransform,
                                                  TooltipLocation location) {
    const Ref<RectTransform> source = sourceTransform.As<RectTransform>();
    const Rect area = ScreenRect(*source);
    // The place comes first: a tooltip that is already open shows the text as soon as it is stored.
    AdaptorTooltip::LastTooltipSourceRect = {area.Center().x, area.Center().y, area.width, area.height};
    AdaptorTooltip::LastTooltipSourceLocation = location;
    Log::Info("Tooltip source rect: {0}  Center {1} RectPosition {2}  Transform Position {3} Text: {4}",
              AdaptorTooltip::LastTooltipSourceRect, source->LocalRect().Center(), source->LocalRect().Min(),
              source->Position(), text);
    // Must precede the menu event, since a tooltip opened by that event reads the text in its
    // OnEnable.
    PersistentData::Instance().Set(AdaptorTooltip::TooltipTextKey, text);
    PrefabStateMachineManager::Instance().SendMenuEvent(PrefabStateMachineTooltipState, "Show Tooltip", "", true);
}

} // namespace Tarv::PippowHero::Game
