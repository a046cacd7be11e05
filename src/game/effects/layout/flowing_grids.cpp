/*
 * Wraps children into rows by their own widths and places them without resizing them.
 * BreakIntoRows is the shared step: the height calculation and the placement both call it afresh,
 * so they agree on where rows break. The cascading variant keeps those rows but overrides the
 * placement and adds its steps to the requested height. Neither placement uses its axis argument,
 * so both layout passes set both coordinates.
 */
#include "game/effects/layout/flowing_grids.h"

#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/scroll_view.h"

namespace CustomUI {

REGISTER_COMPONENT(DynamicGridLayoutGroup);
REGISTER_COMPONENT(CascadingGridLayoutGroup);

void DynamicGridLayoutGroup::ListInputs(LayoutInputs& inputs) const {
    LayoutGroup::ListInputs(inputs);
    // The available width is listed separately because it can come from a scroll view's viewport
    // instead of this element's own rect.
    inputs.Add(spacing, layoutPattern, GetAvailableWidth());
}

float DynamicGridLayoutGroup::GetAvailableWidth() const {
    const auto scrollView = GetComponentInParent<ScrollView>();
    return (scrollView && scrollView->viewport ? scrollView->viewport : GetRect())->Size().x - padding.Total(0);
}

std::vector<DynamicGridLayoutGroup::Row> DynamicGridLayoutGroup::BreakIntoRows() const {
    const float available = GetAvailableWidth();
    std::vector<Row> rows{{.top = padding.top}};
    float x = padding.left;
    for (size_t index = 0; index < children.size(); ++index) {
        const Vector2 size = children[index].rect->Size();
        // With no padding, a width of 300, spacing of 10 and children 100 wide, x runs 0, 110,
        // 220. The third child would end at 320, so it opens a new row.
        if (x + size.x > available) {
            rows.push_back({.first = index, .top = rows.back().top + rows.back().height + spacing.y});
            x = padding.left;
        }
        Row& row = rows.back();
        ++row.count;
        // Leaves out the spacing after the last child, so two such children make a row 210 wide.
        row.width = x + size.x - padding.left;
        row.height = std::max(row.height, size.y);
        x += size.x + spacing.x;
    }
    return rows;
}

void DynamicGridLayoutGroup::CalculateLayoutInputHorizontal() {
    SetLayoutInputForAxis(GetRect()->Size().x, GetRect()->Size().x, -1, 0);
}

void DynamicGridLayoutGroup::CalculateLayoutInputVertical() {
    // There is at least one row, so back() is valid even without children; the height is then just
    // the top and bottom padding.
    const Row last = BreakIntoRows().back();
    const float height =
        OnCalculateLayoutInputVerticalDone(last.top + last.height + padding.bottom, static_cast<int>(last.count));
    SetLayoutInputForAxis(height, height, -1, 1);
}

float DynamicGridLayoutGroup::OnCalculateLayoutInputVerticalDone(float calculatedHeight, int) const {
    return calculatedHeight;
}

void DynamicGridLayoutGroup::SetCellsAlongAxis(int) {
    const float available = GetAvailableWidth();
    bool isReversed = false;
    for (const Row& row : BreakIntoRows()) {
        // Mirroring a reversed row would also swap its alignment, so the alignment is flipped
        // first to cancel that. In the example above with left alignment, a reversed row starts at
        // 90 from the right: its first child lands at 110 and its second at 0.
        const float alignment = isReversed ? 1 - AlignmentOnAxis(0) : AlignmentOnAxis(0);
        const float rowStart = padding.left + (available - padding.Total(0) - row.width) * alignment;
        float along = 0;
        for (size_t index = row.first; index < row.first + row.count; ++index) {
            const float width = children[index].rect->Size().x;
            Place(index, isReversed ? available - padding.Total(0) - rowStart - along - width : rowStart + along,
                  row.top);
            along += width + spacing.x;
        }
        isReversed = layoutPattern == LayoutPattern::SnakeRows && !isReversed;
    }
}

void DynamicGridLayoutGroup::Place(size_t child, float left, float top) {
    SetChildAlongAxis(*children[child].rect, 0, left);
    SetChildAlongAxis(*children[child].rect, 1, top);
}

void CascadingGridLayoutGroup::ListInputs(LayoutInputs& inputs) const {
    DynamicGridLayoutGroup::ListInputs(inputs);
    inputs.Add(columnOffsetY);
}

float CascadingGridLayoutGroup::OnCalculateLayoutInputVerticalDone(float calculatedHeight, int columnsInLastRow) const {
    // Three columns with an offset of 20 add 40, as the first column is not lowered. The max keeps
    // an empty row from reducing the height.
    return calculatedHeight + columnOffsetY * static_cast<float>(std::max(columnsInLastRow - 1, 0));
}

void CascadingGridLayoutGroup::SetCellsAlongAxis(int) {
    for (const Row& row : BreakIntoRows()) {
        float left = padding.left;
        for (size_t column = 0; column < row.count; ++column) {
            // Column 2 with an offset of 20 sits 40 below the row's top. Alignment and
            // layoutPattern play no part here.
            Place(row.first + column, left, row.top + columnOffsetY * static_cast<float>(column));
            left += children[row.first + column].rect->Size().x + spacing.x;
        }
    }
}

} // namespace CustomUI
