#pragma once

#include "engine/ui/layout_groups.h"
#include "game/core/prelude.h"

namespace Engine {
class LayoutInputs;
} // namespace Engine

namespace CustomUI {

/// Lays children of any size out in rows that wrap, and can run every second row backwards.
class DynamicGridLayoutGroup : public LayoutGroup {
public:
    NESTED_ENUM(LayoutPattern, Normal, SnakeRows);

    Vector2 spacing{0, 0};
    LayoutPattern layoutPattern = LayoutPattern::Normal;
    DERIVED_FIELDS(LayoutGroup, spacing, layoutPattern)

protected:
    struct Row {
        size_t first = 0;
        size_t count = 0;
        float top = 0;
        float width = 0;
        float height = 0;
    };

    void ListInputs(LayoutInputs& inputs) const override;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    /// Gives the height to ask for.
    virtual float OnCalculateLayoutInputVerticalDone(float calculatedHeight, int columnsInLastRow) const;
    virtual void SetCellsAlongAxis(int axis);
    /// Of the scroll view it is in, if any, without the padding.
    virtual float GetAvailableWidth() const;

    /// At least one. The first is empty when the first child is too wide.
    std::vector<Row> BreakIntoRows() const;
    void Place(size_t child, float left, float top);
};

/// The same rows as staircases: each cell is lower than the one before it. Rows are packed to the left.
class CascadingGridLayoutGroup : public DynamicGridLayoutGroup {
public:
    float columnOffsetY = 20;
    DERIVED_FIELDS(DynamicGridLayoutGroup, columnOffsetY)

protected:
    void ListInputs(LayoutInputs& inputs) const override;
    float OnCalculateLayoutInputVerticalDone(float calculatedHeight, int columnsInLastRow) const override;
    void SetCellsAlongAxis(int axis) override;
};

} // namespace CustomUI
