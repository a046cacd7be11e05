#include "engine/ui/layout.h"

#include "engine/base/guard.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/layout_groups.h"

#include <cstring>

namespace Engine {

REGISTER_COMPONENT(LayoutElement);
REGISTER_COMPONENT(SizeFitter);
REGISTER_COMPONENT(AspectFitter);

EVERY_FRAME(Phase::Layout, Layout::Flush);

namespace {

/// One rebuild can resize a rectangle that holds another layout; this bounds the chain.
constexpr int MaxPasses = 4;

std::vector<Ref<LayoutController>> controllers;
int rebuildCount = 0;

template <class Visit>
void ForEachController(const RectTransform& rect, Visit visit) {
    for (size_t index = 0; index < rect.sceneObject->Components().size(); ++index) {
        Component* component = rect.sceneObject->Components()[index];
        if (auto* controller = component->IsActiveAndEnabled() ? ComponentCast<LayoutController>(*component) : nullptr)
            visit(*controller);
    }
}

template <class Visit>
void ForEachActiveChild(const RectTransform& rect, Visit visit) {
    for (size_t index = 0; index < rect.ChildList().size(); ++index) {
        Transform* child = rect.ChildList()[index];
        if (child->AsRect() && child->sceneObject->IsActive())
            visit(*child->AsRect());
    }
}

/// The outermost rectangle of the unbroken chain of groups above `rect`.
Ref<RectTransform> LayoutRoot(Ref<RectTransform> rect) {
    for (;;) {
        const Ref<RectTransform> parent = rect->Parent().As<RectTransform>();
        const Ref<LayoutGroup> group = parent ? parent->GetComponent<LayoutGroup>() : nullptr;
        if (!group || !group->IsActiveAndEnabled())
            return rect;
        rect = parent;
    }
}

void Override(LayoutSizes& sizes, const LayoutSizes& with) {
    sizes.min = with.min >= 0 ? with.min : sizes.min;
    sizes.preferred = with.preferred >= 0 ? with.preferred : sizes.preferred;
    sizes.flexible = with.flexible >= 0 ? with.flexible : sizes.flexible;
}

void SetSizeAlongAxis(RectTransform& rect, int axis, float length) {
    Vector2 size = rect.Size();
    size[axis] = length;
    rect.SetSize(size);
}

} // namespace

void LayoutElement::OnEnable() {
    Layout::MarkDirty(GetRect());
}

void LayoutElement::OnDestroy() {
    Layout::MarkDirty(GetRect());
}

LayoutSizes LayoutElement::Sizes(int axis) const {
    return axis == 0 ? LayoutSizes{minWidth, preferredWidth, flexibleWidth}
                     : LayoutSizes{minHeight, preferredHeight, flexibleHeight};
}

LayoutItem::LayoutItem(Ref<RectTransform> rect) : rect(rect) {
    // The first of each kind, as `GetComponent` finds them, in one pass over the object's components: groups gather
    // their children again whenever the tree changes.
    for (Component* component : rect->sceneObject->Components()) {
        if (!element)
            element = ComponentCast<LayoutElement>(*component);
        if (!group)
            group = ComponentCast<LayoutGroup>(*component);
        if (!graphic)
            graphic = ComponentCast<Graphic>(*component);
    }
    label = graphic.As<Label>();
}

bool LayoutItem::IsIgnored() const {
    return element && element->IsEnabled() && element->ignoreLayout;
}

LayoutSizes LayoutItem::Sizes(int axis) const {
    LayoutSizes sizes{0, 0, 0};
    if (group && group->IsEnabled())
        Override(sizes, group->Sizes(axis));
    else if (axis == 1 && label && label->IsEnabled() && label->wrap)
        sizes.preferred = label->PreferredSizeWithin(rect->Size().x).y;
    else if (graphic && graphic->IsEnabled())
        sizes.preferred = graphic->PreferredSize()[axis];
    if (element && element->IsEnabled())
        Override(sizes, element->Sizes(axis));
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

void LayoutController::OnEnable() {
    ownRect = transform->AsRect();
    controllers.emplace_back(this);
    Layout::MarkDirty(GetRect());
}

void LayoutController::OnDisable() {
    std::erase(controllers, this);
}

void LayoutController::GatherIfChanged() {
    if (dirty || gatheredVersion != Transform::HierarchyVersion()) {
        // Nothing at or below its object has been added, removed, reordered, switched on or off, or has gained or lost
        // a component since the last look, unless its subtree says so.
        const uint64_t looked = std::exchange(gatheredVersion, Transform::HierarchyVersion());
        if (dirty || (transform->SubtreeVersion() > looked && !GatheredStill())) {
            Gather();
            gatheredAgain = true;
        }
    }
}

uint64_t LayoutController::DigestInputs() {
    GatherIfChanged();
    LayoutInputs inputs;
    ListInputs(inputs);
    return inputs.digest;
}

bool LayoutController::InputsStill() {
    GatherIfChanged();
    if (!gatheredAgain && SurelyStill())
        return true;
    if (DigestInputs() != laidOutDigest)
        return false;
    // What holds now lists as what it was laid out for: from here on, `SurelyStill` compares with this.
    gatheredAgain = false;
    NoteLaidOut();
    return true;
}

[[gnu::always_inline]] inline bool LinearLayout::StillHere() const {
    if (!laidOut || laidOut->shapesVersion != laidOut->rect->ShapesVersion() || laidOut->sizesVersion != SizesVersion())
        return false;
    const Fields fields = FieldsNow();
    if (std::memcmp(&fields, &laidOut->fields, sizeof fields) != 0)
        return false;
    // Nearly half the rows and columns watch no child: those are told here.
    if (laidOut->watchesNone)
        return true;
    // What `Gather` found stands, so each child has the same components as when it was laid out.
    for (const GroupOn& noted : laidOut->groups) {
        if (noted.group->IsEnabled() != noted.on)
            return false;
    }
    for (const LeftOut& noted : laidOut->elements) {
        if ((noted.element->IsEnabled() && noted.element->ignoreLayout) != noted.ignored)
            return false;
    }
    return laidOut->asked.empty() || AskedStill();
}

[[gnu::always_inline]] inline bool LayoutController::LooksStill() {
    if (dirty || !ownRect || gatheredAgain)
        return false;
    // Objects elsewhere are switched on and off in many frames: where nothing at or below this one changed, what
    // `Gather` found stands, as `GatherIfChanged` would find.
    if (const uint64_t version = Transform::HierarchyVersion(); gatheredVersion != version) {
        if (ownRect->SubtreeVersion() > gatheredVersion)
            return false;
        gatheredVersion = version;
    }
    return isLinear ? static_cast<const LinearLayout*>(this)->StillHere() : SurelyStill();
}

bool LinearLayout::SurelyStill() const {
    return StillHere();
}

void Layout::Flush() {
    bool changed = true;
    for (int pass = 0; pass < MaxPasses && changed; ++pass) {
        changed = false;
        for (size_t index = 0; index < controllers.size(); ++index) {
            Guarded("Layout", [&] {
                if (LayoutController* still = controllers[index].Get(); still && still->LooksStill())
                    return;
                const Ref<LayoutController> controller = controllers[index];
                RectTransform* rect = controller->ownRect;
                if (!rect || (!controller->dirty && controller->InputsStill()))
                    return;
                RebuildTree(*LayoutRoot(rect));
                changed = true;
            });
        }
    }
}

void Layout::Rebuild(Ref<RectTransform> rect) {
    if (rect)
        RebuildTree(*rect);
}

void Layout::MarkDirty(Ref<RectTransform> rect) {
    if (!rect)
        return;
    ForEachController(*rect, std::mem_fn(&LayoutController::MarkDirty));
    if (const Ref<RectTransform> parent = rect->Parent().As<RectTransform>())
        ForEachController(*parent, std::mem_fn(&LayoutController::MarkDirty));
}

int Layout::RebuildCount() {
    return rebuildCount;
}

void Layout::RebuildTree(RectTransform& rect) {
    ++rebuildCount;
    for (int axis = 0; axis < 2; ++axis) {
        MeasureTree(rect, axis);
        ArrangeTree(rect, axis);
    }
    SettleTree(rect);
}

void Layout::MeasureTree(RectTransform& rect, int axis) {
    ForEachActiveChild(rect, [axis](RectTransform& child) { MeasureTree(child, axis); });
    ForEachController(rect, [axis](LayoutController& controller) {
        if (axis == 0) {
            controller.Gather();
            controller.gatheredAgain = true;
        }
        controller.Measure(axis);
    });
    ForEachController(rect, [axis](LayoutController& controller) { controller.Fit(axis); });
}

void Layout::ArrangeTree(RectTransform& rect, int axis) {
    ForEachController(rect, [axis](LayoutController& controller) { controller.Fit(axis); });
    ForEachController(rect, [axis](LayoutController& controller) { controller.Arrange(axis); });
    ForEachActiveChild(rect, [axis](RectTransform& child) { ArrangeTree(child, axis); });
}

void Layout::SettleTree(RectTransform& rect) {
    ForEachController(rect, [](LayoutController& controller) {
        controller.dirty = false;
        controller.laidOutDigest = controller.DigestInputs();
        controller.gatheredAgain = false;
        controller.NoteLaidOut();
    });
    ForEachActiveChild(rect, SettleTree);
}

void SizeFitter::Gather() {
    self.emplace(GetRect());
    gatheredComponents = sceneObject->ComponentsVersion();
}

bool SizeFitter::GatheredStill() const {
    return self && gatheredComponents == sceneObject->ComponentsVersion();
}

float SizeFitter::WantedSize(int axis) const {
    const Mode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == Mode::Unconstrained)
        return self->rect->Size()[axis];
    return mode == Mode::Min ? self->Sizes(axis).min : self->Sizes(axis).preferred;
}

void SizeFitter::ListInputs(LayoutInputs& inputs) const {
    inputs.Add(self->rect->Size(), WantedSize(0), WantedSize(1));
}

bool SizeFitter::SurelyStill() const {
    if (!laidOut || laidOut->shapesVersion != self->rect->ShapesVersion() || laidOut->horizontalFit != horizontalFit ||
        laidOut->verticalFit != verticalFit)
        return false;
    if (laidOut->asksGroup && laidOut->sizesVersion == LayoutGroup::SizesVersion() && self->HasGroupOn())
        return true;
    // Told apart by their bytes, as the digest tells them; one that is left free is its size, which is compared.
    const float wanted[2] = {horizontalFit == Mode::Unconstrained ? laidOut->wanted[0] : WantedSize(0),
                             verticalFit == Mode::Unconstrained ? laidOut->wanted[1] : WantedSize(1)};
    return std::memcmp(wanted, laidOut->wanted, sizeof wanted) == 0;
}

void SizeFitter::NoteLaidOut() {
    laidOut = LaidOut{.shapesVersion = self->rect->ShapesVersion(),
                      .horizontalFit = horizontalFit,
                      .verticalFit = verticalFit,
                      .asksGroup = self->HasGroupOn() && !self->HasElement(),
                      .sizesVersion = LayoutGroup::SizesVersion(),
                      .wanted = {WantedSize(0), WantedSize(1)}};
}

void SizeFitter::Fit(int axis) {
    SetSizeAlongAxis(*GetRect(), axis, WantedSize(axis));
}

Vector2 AspectFitter::WantedSize() const {
    const Vector2 size = GetRect()->Size();
    const Ref<RectTransform> parent = transform->Parent().As<RectTransform>();
    if (aspectRatio <= 0)
        return size;
    if (mode == Mode::WidthControlsHeight)
        return {size.x, size.x / aspectRatio};
    if (mode == Mode::HeightControlsWidth)
        return {size.y * aspectRatio, size.y};

    const Vector2 room = parent ? parent->Size() : size;
    const float width =
        mode == Mode::FitInParent ? std::min(room.x, room.y * aspectRatio) : std::max(room.x, room.y * aspectRatio);
    return {width, width / aspectRatio};
}

void AspectFitter::ListInputs(LayoutInputs& inputs) const {
    inputs.Add(GetRect()->Size(), WantedSize());
}

void AspectFitter::Fit(int axis) {
    // A width that follows from a height is final only in the second pass.
    if (axis == 1)
        GetRect()->SetSize(WantedSize());
    else if (mode != Mode::WidthControlsHeight)
        SetSizeAlongAxis(*GetRect(), 0, WantedSize().x);
}

} // namespace Engine
