/*
 * Sizes and places the children of a row, a column or a grid, one axis at a time. `Gather` sorts
 * the active children into those laid out and those left out, measuring stores what the group asks
 * for, and placing writes the children's anchors, sizes and positions. Rows and columns place from
 * the stored totals, so an axis has to be measured first. `ListInputs`, `GatheredStill` and
 * `NoteLaidOut` deal with what a layout was based on, so that changes can be told.
 */
#include "engine/ui/layout_groups.h"

#include "engine/scene/register.h"

#include <cstring>

namespace Engine {

REGISTER_COMPONENT(RowLayout);
REGISTER_COMPONENT(ColumnLayout);
REGISTER_COMPONENT(GridLayout);

namespace {

// `Gather` and `GatheredStill` both choose by this, as their lists are compared entry by entry.
bool IsLaidOut(Transform& child) {
    return child.AsRect() && child.sceneObject->IsActiveSelf();
}

} // namespace

// `gatheredFrom` takes in the ignored children too, as a change to their components may bring them
// back. Pointers into `children`, such as those `NoteLaidOut` keeps, last only until the next
// call.
void LayoutGroup::Gather() {
    children.clear();
    ignoredChildren.clear();
    gatheredFrom.clear();
    for (Transform* child : transform->ChildList()) {
        if (!IsLaidOut(*child))
            continue;
        const LayoutItem item(child->AsRect());
        (item.IsIgnored() ? ignoredChildren : children).push_back(item);
        gatheredFrom.push_back({child->GetHandle(), child->sceneObject->ComponentsVersion()});
    }
}

bool LayoutGroup::GatheredStill() const {
    // By handle, as a child destroyed and another made may share an address.
    size_t next = 0;
    for (Transform* child : transform->ChildList()) {
        if (!IsLaidOut(*child))
            continue;
        if (next == gatheredFrom.size())
            return false;
        const Gathered& gathered = gatheredFrom[next++];
        if (gathered.child != child->GetHandle() ||
            gathered.componentsVersion != child->sceneObject->ComponentsVersion())
            return false;
    }
    // Catches children gone from the end: with three gathered and two left, `next` stops at 2.
    return next == gatheredFrom.size();
}

void LayoutGroup::ListInputs(LayoutInputs& inputs) const {
    inputs.Add(GetRect()->Size(), padding, childAlignment);
    for (const LayoutItem& child : children)
        inputs.Add(child.rect.GetHandle(), child.rect->Size(), child.rect->Pivot(), child.IsIgnored());
    for (const LayoutItem& child : ignoredChildren)
        inputs.Add(child.IsIgnored());
}

void LayoutGroup::Measure(int axis) {
    axis == 0 ? CalculateLayoutInputHorizontal() : CalculateLayoutInputVertical();
}

void LayoutGroup::Arrange(int axis) {
    axis == 0 ? SetLayoutHorizontal() : SetLayoutVertical();
}

// The version is shared by all groups, so one comparison tells a row or column that no group's
// sizes have changed. It must stay put when the result is the same.
void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    // Told apart by their bytes, as the digest of a group above tells them.
    const LayoutSizes now{min, preferred, flexible};
    if (std::memcmp(&now, &sizes[axis], sizeof now) != 0)
        ++sizesVersion;
    sizes[axis] = now;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position) {
    SetChildAlongAxis(child, axis, position, child.Size()[axis]);
}

// Positions count downwards on the vertical axis while anchored ones grow upwards, hence the minus
// signs. With a pivot of 0.5, position 10 and size 40 give 10 + 20 = 30 across, but -10 - 20 = -30
// down.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    constexpr Vector2 UpperLeft{0, 1};
    Vector2 newSize = child.Size();
    newSize[axis] = size;
    Vector2 anchored = child.AnchoredPosition();
    anchored[axis] = axis == 0 ? position + size * child.Pivot().x : -position - size * (1 - child.Pivot().y);
    // With both anchors on one point, the size delta is the size itself.
    child.SetAnchors(UpperLeft, UpperLeft);
    child.SetSizeDelta(newSize);
    child.SetAnchoredPosition(anchored);
}

// Relies on the order of `ChildAlignment`, three to a line from the top. `MiddleRight` is 5: 5 % 3
// = 2 gives 1 across, and 5 / 3 = 1 gives 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int index = static_cast<int>(childAlignment);
    return static_cast<float>(axis == 0 ? index % 3 : index / 3) / 2;
}

// `space` is without padding. In a width of 300 with 10 of padding on each side, 200 of centred
// space starts at 10 + (300 - 20 - 200) * 0.5 = 50.
float LayoutGroup::StartOffset(int axis, float space) const {
    return padding.Before(axis) + (GetRect()->Size()[axis] - padding.Total(axis) - space) * AlignmentOnAxis(axis);
}

void LinearLayout::ListInputs(LayoutInputs& inputs) const {
    // What the group's own list holds and the sizes asked for, in one pass and one record for each child: a row or
    // column lists its inputs after each change to its children or their sizes.
    struct Child {
        Handle handle;
        Vector2 size;
        Vector2 pivot;
        LayoutSizes asks[2];
        uint32_t ignored;
    };
    static_assert(sizeof(Child) == sizeof(Handle) + 2 * sizeof(Vector2) + 2 * sizeof(LayoutSizes) + sizeof(uint32_t),
                  "No padding: every byte of a record is folded in.");
    // `expandWidth` and `expandHeight` are not listed, as they show in the flexible sizes of
    // `asks`.
    inputs.Add(GetRect()->Size(), padding, childAlignment, spacing, controlWidth, controlHeight, reverse);
    for (const LayoutItem& child : children) {
        const RectTransform& rect = *child.rect;
        inputs.Add(Child{.handle = child.rect.GetHandle(),
                         .size = rect.Size(),
                         .pivot = rect.Pivot(),
                         .asks = {ChildSizes(child, 0), ChildSizes(child, 1)},
                         .ignored = child.IsIgnored()});
    }
    for (const LayoutItem& child : ignoredChildren)
        inputs.Add(child.IsIgnored());
}

LinearLayout::Fields LinearLayout::FieldsNow() const {
    static_assert(sizeof(Fields) == sizeof(Padding) + sizeof(ChildAlignment) + sizeof(float) + 8,
                  "No padding: every byte is compared.");
    return {.padding = padding,
            .childAlignment = childAlignment,
            .spacing = spacing,
            .controlWidth = controlWidth,
            .controlHeight = controlHeight,
            .expandWidth = expandWidth,
            .expandHeight = expandHeight,
            .reverse = reverse,
            .unused = {}};
}

bool LinearLayout::Watches(const LayoutItem& child) const {
    // A child with a layout element may ask to be left out. One that it sizes asks for what its element, group, text
    // or picture does; one that it does not, for its own size.
    return child.HasElement() || ((controlWidth || controlHeight) && (child.HasGroup() || child.HasGraphic()));
}

// Needs `laidOut` to be set and `children` not gathered anew since, as it follows pointers into
// that list.
bool LinearLayout::AskedStill() const {
    for (const Asked& noted : laidOut->asked) {
        // Told apart by their bytes, as the digest tells them.
        const LayoutSizes asks[2] = {ChildSizes(*noted.child, 0), ChildSizes(*noted.child, 1)};
        if (std::memcmp(asks, noted.asks, sizeof asks) != 0)
            return false;
    }
    return true;
}

void LinearLayout::NoteLaidOut() {
    const RectTransform* rect = transform->AsRect();
    LaidOut noted{.rect = rect,
                  .shapesVersion = rect->ShapesVersion(),
                  .sizesVersion = SizesVersion(),
                  .fields = FieldsNow(),
                  .groups = {},
                  .elements = {},
                  .asked = {},
                  .watchesNone = true};
    // Taking over the old lists and then clearing them keeps their memory for the next record.
    if (laidOut) {
        noted.groups = std::move(laidOut->groups);
        noted.elements = std::move(laidOut->elements);
        noted.asked = std::move(laidOut->asked);
    }
    noted.groups.clear();
    noted.elements.clear();
    noted.asked.clear();
    const auto watch = [&noted](const LayoutItem& child) {
        if (const LayoutGroup* group = child.GroupIfAny())
            noted.groups.push_back({.group = group, .on = child.HasGroupOn()});
        if (const LayoutElement* element = child.ElementIfAny())
            noted.elements.push_back({.element = element, .ignored = child.IsIgnored()});
    };
    for (const LayoutItem& child : children) {
        if (!Watches(child))
            continue;
        watch(child);
        // Where its group is on and it has no layout element, `SizesVersion` tells of a change in what it asks for.
        if ((controlWidth || controlHeight) && (child.HasElement() || !child.HasGroupOn()))
            noted.asked.push_back({.child = &child, .asks = {ChildSizes(child, 0), ChildSizes(child, 1)}});
    }
    // Those left out are listed for whether they still ask to be.
    for (const LayoutItem& child : ignoredChildren)
        watch(child);
    noted.watchesNone = noted.groups.empty() && noted.elements.empty() && noted.asked.empty();
    laidOut = std::move(noted);
}

// Measuring, placing and the records all ask here, so they agree on what a child counts for.
// Expanding also raises the flexible size of a child that keeps its own size: its cell grows, and
// the child is aligned within it.
LayoutSizes LinearLayout::ChildSizes(const LayoutItem& child, int axis) const {
    const float own = child.rect->Size()[axis];
    LayoutSizes sizes = Controls(axis) ? child.Sizes(axis) : LayoutSizes{own, own, 0};
    if (axis == 0 ? expandWidth : expandHeight)
        sizes.flexible = std::max(sizes.flexible, 1.f);
    return sizes;
}

// Adds up along the main axis and takes the largest across it. A row of children that prefer 40,
// 60 and 50, with a spacing of 10 and 20 of padding in all, prefers 150 + 20 + 20 = 190.
void LinearLayout::Calculate(int axis) {
    const auto combine = [&](float total, float more) {
        return axis == mainAxis ? total + more : std::max(total, more);
    };
    LayoutSizes total{0, 0, 0};
    for (const LayoutItem& child : children) {
        const LayoutSizes sizes = ChildSizes(child, axis);
        total = {combine(total.min, sizes.min), combine(total.preferred, sizes.preferred),
                 combine(total.flexible, sizes.flexible)};
    }
    // Without the test for an empty list, `children.size() - 1` would wrap round to a huge number.
    const bool hasGaps = axis == mainAxis && !children.empty();
    const float frame = padding.Total(axis) + (hasGaps ? spacing * static_cast<float>(children.size() - 1) : 0);
    SetLayoutInputForAxis(total.min + frame, total.preferred + frame, total.flexible, axis);
}

void LinearLayout::PlaceAlong(int axis) {
    const LayoutSizes total = Sizes(axis);
    const float room = GetRect()->Size()[axis];
    const float spare = room - total.preferred;
    // Two children that prefer 100 each, with flexible sizes 1 and 2 and a spacing of 10, leave 90
    // of a width of 300. That is 30 per unit of weight, so the cells become 130 and 160.
    const float sparePerWeight = spare > 0 && total.flexible > 0 ? spare / total.flexible : 0;
    // When room is short, each child gives up the same share of its own range: totals of 100 and
    // 200 in a room of 150 give 0.5.
    const float towardsPreferred = InverseLerp(total.min, total.preferred, room);

    float position = padding.Before(axis);
    // Nothing flexible takes the spare room, so the block is aligned as a whole. The total
    // includes padding, which `StartOffset` takes off itself.
    if (spare > 0 && total.flexible <= 0)
        position = StartOffset(axis, total.preferred - padding.Total(axis));
    for (size_t index = 0; index < children.size(); ++index) {
        const LayoutItem& child = children[reverse ? children.size() - 1 - index : index];
        const LayoutSizes sizes = ChildSizes(child, axis);
        const float cellSize = Lerp(sizes.min, sizes.preferred, towardsPreferred) + sizes.flexible * sparePerWeight;
        PlaceInCell(*child.rect, axis, position, cellSize);
        position += cellSize + spacing;
    }
}

// Each child has the full breadth to itself. In a room of 200, one with min 50 and preferred 120
// gets 120, or 200 if it is flexible; a min of 250 is kept and overflows.
void LinearLayout::PlaceAcross(int axis) {
    const float room = GetRect()->Size()[axis] - padding.Total(axis);
    for (const LayoutItem& child : children) {
        const LayoutSizes sizes = ChildSizes(child, axis);
        const float cellSize = Clamp(room, sizes.min, sizes.flexible > 0 ? Infinity : sizes.preferred);
        PlaceInCell(*child.rect, axis, StartOffset(axis, cellSize), cellSize);
    }
}

void LinearLayout::PlaceInCell(RectTransform& child, int axis, float position, float cellSize) const {
    if (Controls(axis))
        SetChildAlongAxis(child, axis, position, cellSize);
    else
        SetChildAlongAxis(child, axis, position + (cellSize - child.Size()[axis]) * AlignmentOnAxis(axis));
}

void GridLayout::ListInputs(LayoutInputs& inputs) const {
    LayoutGroup::ListInputs(inputs);
    inputs.Add(cellSize, spacing, columns, rows);
}

// `columns` goes before `rows`, and `rows` is an upper bound: 5 children with `rows` at 4 get 2
// columns, and so 3 rows.
Vector2Int GridLayout::CellCounts() const {
    const int count = static_cast<int>(children.size());
    const auto linesOf = [count](int perLine) { return (count + perLine - 1) / perLine; };
    int across = columns;
    if (across <= 0 && rows > 0) {
        across = linesOf(rows);
    } else if (across <= 0) {
        constexpr float Slack = 0.001f;
        // The last cell needs no spacing after it, so one is added to the room: a width of 320
        // with cells of 100 and a spacing of 10 gives 330 / 110 = 3. The slack keeps rounding from
        // losing a column.
        const float room = GetRect()->Size().x - padding.Total(0) + spacing.x + Slack;
        across = FloorToInt(room / std::max(cellSize.x + spacing.x, Slack));
    }
    // At least 1, as `linesOf` divides by it, and no more than the children fill, so that
    // alignment goes by the columns in use.
    across = Clamp(across, 1, std::max(count, 1));
    return {across, linesOf(across)};
}

float GridLayout::Extent(int axis, int cells) const {
    return cells > 0 ? static_cast<float>(cells) * (cellSize[axis] + spacing[axis]) - spacing[axis] : 0;
}

void GridLayout::CalculateLayoutInputHorizontal() {
    // With neither count set, the width asked for can't rest on the width it has. It prefers a
    // nearly square block: 10 children give 4 columns.
    const bool flows = columns <= 0 && rows <= 0;
    const int wanted = flows ? CeilToInt(std::sqrt(children.size())) : CellCounts().x;
    SetLayoutInputForAxis(padding.Total(0) + Extent(0, flows ? 1 : wanted), padding.Total(0) + Extent(0, wanted), -1,
                          0);
}

// When the columns follow from the width, the height comes out right only once the rect has its
// final width.
void GridLayout::CalculateLayoutInputVertical() {
    const float height = padding.Total(1) + Extent(1, CellCounts().y);
    SetLayoutInputForAxis(height, height, -1, 1);
}

// With 3 columns, the child at index 5 goes to column 5 % 3 = 2 and row 5 / 3 = 1. The block is
// aligned as a whole, so a short last row still starts at the left.
void GridLayout::Place(int axis) {
    const Vector2Int counts = CellCounts();
    const float start = StartOffset(axis, Extent(axis, counts[axis]));
    for (int index = 0; const LayoutItem& child : children) {
        const auto cell = static_cast<float>(axis == 0 ? index % counts.x : index / counts.x);
        SetChildAlongAxis(*child.rect, axis, start + cell * (cellSize[axis] + spacing[axis]), cellSize[axis]);
        ++index;
    }
}

} // namespace Engine
