#pragma once

#include "engine/ui/layout.h"

namespace Engine {

ENUM(ChildAlignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter,
     LowerRight);

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    FIELDS(left, right, top, bottom)

    float Before(int axis) const { return axis == 0 ? left : top; }
    float Total(int axis) const { return axis == 0 ? left + right : top + bottom; }
};

/// Places its active children. A derived group publishes its sizes in the two `CalculateLayoutInput` steps, places
/// children in the two `SetLayout` steps, and lists its own fields in `ListInputs`.
class LayoutGroup : public LayoutController {
public:
    LayoutSizes Sizes(int axis) const { return sizes[axis]; }
    /// Changes whenever the sizes of any group may have.
    static uint64_t SizesVersion() { return sizesVersion; }

    Padding padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    FIELDS(padding, childAlignment)

protected:
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    void Gather() override;
    bool GatheredStill() const override;
    void ListInputs(LayoutInputs& inputs) const override;

    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    /// `position` is of the child's left or top edge, from the group's. Anchors the child to the upper left corner.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position);
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    /// 0 for left or top, 0.5 for the middle, 1 for right or bottom.
    float AlignmentOnAxis(int axis) const;
    /// Where children that take up `space` begin, after padding and alignment.
    float StartOffset(int axis, float space) const;

    /// The children to lay out, in order, and those that ask to be left out.
    std::vector<LayoutItem> children;
    std::vector<LayoutItem> ignoredChildren;

private:
    void Measure(int axis) final;
    void Arrange(int axis) final;

    /// The children that were on when gathered, in order, each with the version of its list of components.
    struct Gathered {
        Handle child;
        uint32_t componentsVersion = 0;
    };
    std::vector<Gathered> gatheredFrom;
    LayoutSizes sizes[2];

    static inline uint64_t sizesVersion = 0;
};

inline bool LayoutItem::HasGroupOn() const {
    return group && group->IsEnabled();
}

/// What a row and a column have in common.
class LinearLayout : public LayoutGroup {
public:
    float spacing = 0;
    /// Whether the group sets the children's sizes from what they ask for; otherwise they keep their own.
    bool controlWidth = false;
    bool controlHeight = false;
    /// Whether every child takes a share of the spare room.
    bool expandWidth = false;
    bool expandHeight = false;
    bool reverse = false;
    DERIVED_FIELDS(LayoutGroup, spacing, controlWidth, controlHeight, expandWidth, expandHeight, reverse)

protected:
    explicit LinearLayout(int mainAxis) : mainAxis(mainAxis) { isLinear = true; }

    void ListInputs(LayoutInputs& inputs) const override;
    /// While neither its own nor its children's sizes and pivots have changed, nor any group's sizes, nor its own
    /// fields, nor which of its children's groups are on: what is left to compare is what the children that ask of a
    /// layout element, a text or a picture, or of a group that is off, ask for now.
    bool SurelyStill() const final;
    void NoteLaidOut() override;
    void CalculateLayoutInputHorizontal() override { Calculate(0); }
    void CalculateLayoutInputVertical() override { Calculate(1); }
    void SetLayoutHorizontal() override { mainAxis == 0 ? PlaceAlong(0) : PlaceAcross(0); }
    void SetLayoutVertical() override { mainAxis == 1 ? PlaceAlong(1) : PlaceAcross(1); }

private:
    bool Controls(int axis) const { return axis == 0 ? controlWidth : controlHeight; }
    LayoutSizes ChildSizes(const LayoutItem& child, int axis) const;
    void Calculate(int axis);
    void PlaceAlong(int axis);
    void PlaceAcross(int axis);
    void PlaceInCell(RectTransform& child, int axis, float position, float cellSize) const;

    /// The fields that its inputs list, but for its size.
    struct Fields {
        Padding padding;
        ChildAlignment childAlignment;
        float spacing;
        bool controlWidth, controlHeight, expandWidth, expandHeight, reverse, unused[3];
    };
    Fields FieldsNow() const;
    /// Whether what `child` asks for, or whether it asks to be left out, may change while no group's sizes nor its own
    /// size or pivot do.
    bool Watches(const LayoutItem& child) const;
    friend class LayoutController;
    /// `SurelyStill`, asked by the pass in every frame of every row and column: kept in its loop.
    bool StillHere() const;
    /// The rest of `StillHere`, for the few rows and columns that compare what a child asks for.
    [[gnu::noinline]] bool AskedStill() const;

    int mainAxis;
    /// What a child that it `Watches`, or one left out, was laid out with: whether its group was on, whether it asked
    /// to be left out, and what it asked for. The group and the element are the child's own: like `children`, they
    /// stand while what `Gather` found does (a component destroyed changes its object's list of components), so they
    /// are read without asking whether they live. Kept apart, so that each list is walked in a few instructions.
    struct GroupOn {
        const LayoutGroup* group = nullptr;
        bool on = false;
    };
    struct LeftOut {
        const LayoutElement* element = nullptr;
        bool ignored = false;
    };
    struct Asked {
        /// In `children`.
        const LayoutItem* child = nullptr;
        LayoutSizes asks[2];
    };
    struct LaidOut {
        /// Its own, which is its object's for as long as the object lives.
        const RectTransform* rect = nullptr;
        uint32_t shapesVersion = 0;
        uint64_t sizesVersion = 0;
        Fields fields;
        std::vector<GroupOn> groups;
        std::vector<LeftOut> elements;
        std::vector<Asked> asked;
        bool watchesNone = true;
    };
    /// Empty until laid out.
    std::optional<LaidOut> laidOut;
};

class RowLayout : public LinearLayout {
public:
    RowLayout() : LinearLayout(0) {}
};

class ColumnLayout : public LinearLayout {
public:
    ColumnLayout() : LinearLayout(1) {}
};

/// Cells of one size, filled row by row from the upper left.
class GridLayout : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    /// 0 for as many as fit, or as `rows` needs.
    int columns = 0;
    int rows = 0;
    DERIVED_FIELDS(LayoutGroup, cellSize, spacing, columns, rows)

protected:
    void ListInputs(LayoutInputs& inputs) const override;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { Place(0); }
    void SetLayoutVertical() override { Place(1); }

private:
    /// The columns and rows in use.
    Vector2Int CellCounts() const;
    float Extent(int axis, int cells) const;
    void Place(int axis);
};

} // namespace Engine
