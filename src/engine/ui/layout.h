#pragma once

#include "engine/base/enums.h"
#include "engine/scene/transform.h"

#include <cstring>

namespace Engine {

class Graphic;
class Label;
class LayoutGroup;

/// What a rectangle asks for along one axis. A negative value asks for nothing.
struct LayoutSizes {
    float min = -1;
    float preferred = -1;
    float flexible = -1; ///< Its weight when spare room is shared out.

    bool operator==(const LayoutSizes&) const = default;
};

/// Overrides what its object asks of the layout group above it, or takes it out of that group.
class LayoutElement : public Component {
public:
    void OnEnable() override;
    void OnDestroy() override;

    LayoutSizes Sizes(int axis) const;

    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    FIELDS(ignoreLayout, minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight)
};

/// A rectangle with the components that say what size it wants. Axis 0 is horizontal and 1 vertical.
class LayoutItem {
public:
    explicit LayoutItem(Ref<RectTransform> rect);

    bool IsIgnored() const;
    /// From its layout element, else its layout group, else its text or picture. Never negative.
    LayoutSizes Sizes(int axis) const;
    bool HasElement() const { return bool(element); }
    /// A text or a picture.
    bool HasGraphic() const { return bool(graphic); }
    bool HasGroup() const { return bool(group); }
    bool HasGroupOn() const;
    /// Null where it has none. Good for as long as what its group gathered stands.
    const LayoutElement* ElementIfAny() const { return element.Get(); }
    const LayoutGroup* GroupIfAny() const { return group.Get(); }

    Ref<RectTransform> rect;

private:
    Ref<LayoutElement> element;
    Ref<LayoutGroup> group;
    Ref<Graphic> graphic;
    Ref<Label> label;
};

/// A digest of all that a layout depends on.
class LayoutInputs {
public:
    template <class... Values>
    void Add(const Values&... values) {
        (AddBytes(&values, sizeof values), ...);
    }

    /// Not 0, which the step maps to itself: from there leading zero words would leave no trace.
    uint64_t digest = Odd;

private:
    static constexpr uint64_t Odd = 0x9E3779B97F4A7C15; // The product is meant to wrap.

    /// A layout lists its inputs in many frames, mostly a few bytes at a time: they are folded in eight bytes at a
    /// time, each step a one-to-one mix of the digest, so that any one word that differs changes the digest.
    void AddBytes(const void* bytes, size_t count) {
        const auto* at = static_cast<const unsigned char*>(bytes);
        for (size_t done = 0; done < count; done += sizeof(uint64_t)) {
            uint64_t word = 0;
            std::memcpy(&word, at + done, std::min(sizeof word, count - done));
            digest = (digest ^ word) * Odd;
            digest ^= digest >> 32;
        }
    }
};

/// A component that sizes or places rectangles. Before a frame is drawn, those whose inputs have changed are run,
/// widths first and then heights; so fields may simply be assigned.
class LayoutController : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    /// For a change that `ListInputs` does not see.
    void MarkDirty() { dirty = true; }

protected:
    /// Looks up the components that it reads; run again after the hierarchy has changed.
    virtual void Gather() {}
    /// Whether what `Gather` found still holds: the same objects, in the same order and with the same components.
    /// Pooled effects switch objects on and off in most frames, and make or destroy others far from this one.
    virtual bool GatheredStill() const { return false; }
    virtual void ListInputs(LayoutInputs& inputs) const = 0;
    /// Whether its inputs are surely what it was laid out for, told from what has changed since without listing them;
    /// where it can't be told, false, and `ListInputs` decides. Only called while what `Gather` found stands.
    virtual bool SurelyStill() const { return false; }
    /// Notes what `SurelyStill` compares with: once laid out, and whenever the inputs are found to be still those.
    virtual void NoteLaidOut() {}
    /// Children first: works out what the object asks for.
    virtual void Measure(int /*axis*/) {}
    /// Children first, after `Measure`: sets the object's own size.
    virtual void Fit(int /*axis*/) {}
    /// Parents first: places the children.
    virtual void Arrange(int /*axis*/) {}

    /// Set by rows and columns, which the pass tells still without a virtual call.
    bool isLinear = false;

private:
    friend class Layout;
    /// Whether it is surely still with nothing gathered again: the pass's look at each controller in every frame,
    /// most of which find it so.
    bool LooksStill();
    /// Gathers again where the hierarchy has changed what `Gather` found.
    void GatherIfChanged();
    uint64_t DigestInputs();
    /// Whether the digest is what it was laid out for.
    bool InputsStill();

    bool dirty = true;
    /// Whether `Gather` has run since `NoteLaidOut`.
    bool gatheredAgain = true;
    uint64_t gatheredVersion = 0;
    uint64_t laidOutDigest = 0;
    /// Its object's rectangle, or null: an object keeps the transform it was made with.
    RectTransform* ownRect = nullptr;
};

class Layout {
public:
    /// Lays out whatever has changed. The frame loop calls it before drawing.
    static void Flush();
    /// Lays out `rect` and all below it now, changed or not.
    static void Rebuild(Ref<RectTransform> rect);
    /// Has the layout that `rect` is part of run again before the frame is drawn.
    static void MarkDirty(Ref<RectTransform> rect);
    /// How many rebuilds have run so far.
    static int RebuildCount();

private:
    static void MeasureTree(RectTransform& rect, int axis);
    static void ArrangeTree(RectTransform& rect, int axis);
    static void RebuildTree(RectTransform& rect);
    /// Notes the inputs that the tree was laid out for.
    static void SettleTree(RectTransform& rect);
};

/// Gives its object the size that it asks for: that of its text, or of its layout group's children.
class SizeFitter : public LayoutController {
public:
    NESTED_ENUM(Mode, Unconstrained, Min, Preferred);

    Mode horizontalFit = Mode::Unconstrained;
    Mode verticalFit = Mode::Unconstrained;
    FIELDS(horizontalFit, verticalFit)

protected:
    void Gather() override;
    /// Its own components are all it gathers.
    bool GatheredStill() const override;
    void ListInputs(LayoutInputs& inputs) const override;
    /// While its size and pivot, its fields and the sizes it wants are those it was laid out for.
    bool SurelyStill() const override;
    void NoteLaidOut() override;
    void Fit(int axis) override;

private:
    float WantedSize(int axis) const;

    std::optional<LayoutItem> self;
    uint32_t gatheredComponents = 0;
    struct LaidOut {
        uint32_t shapesVersion = 0;
        Mode horizontalFit, verticalFit;
        /// Where its object's group is on and it has no layout element, the groups' sizes tell what it wants.
        bool asksGroup;
        uint64_t sizesVersion;
        float wanted[2];
    };
    std::optional<LaidOut> laidOut;
};

/// Keeps its object's width and height in proportion.
class AspectFitter : public LayoutController {
public:
    NESTED_ENUM(Mode, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent);

    Mode mode = Mode::FitInParent;
    /// Width over height.
    float aspectRatio = 1;
    FIELDS(mode, aspectRatio)

protected:
    void ListInputs(LayoutInputs& inputs) const override;
    void Fit(int axis) override;

private:
    Vector2 WantedSize() const;
};

} // namespace Engine
