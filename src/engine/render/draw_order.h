#pragma once

#include <compare>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "engine/render/draw_list.h"
#include "engine/render/graphic.h"

namespace Engine {

class SpriteMask;

/// A place among things that are sorted together. Greater is nearer to the player.
struct SortKey {
    bool isOverlay = false;
    int layer = 0;
    int order = 0;
    float nearness = 0;

    auto operator<=>(const SortKey&) const = default;
};

/// Every enabled renderer of the loaded scenes, back to front. Collecting builds no mesh.
class DrawOrder {
public:
    struct Entry {
        Ref<Renderer> renderer;
        Ref<Canvas> canvas; ///< The nearest one; none in the world.
        SortKey key;        ///< Of its outermost canvas or sorting group, or its own.
        float alpha = 1;    ///< Of its canvas groups together.
        bool blocksRaycasts = true;
        bool isHidden = false; ///< It is only the shape of a mask.
        bool snapsToPixels = false;
        // Indices into the tables below; -1 is none.
        int view = 0;
        int mask = -1;
        int sortingGroup = 0;
    };

    /// The graphics that take a touch at `screenPoint`, front to back; good until the next question.
    static std::span<const Entry> GraphicsAt(Vector2 screenPoint);

    /// While one lives, `GraphicsAt` walks the scenes for its first question alone and answers the others from that
    /// walk: for a run of questions about one moment, with nothing in between that moves, shows or hides anything.
    class Held {
    public:
        Held() { ++holds; }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held() {
            if (--holds == 0)
                isHeld = false;
        }

    private:
        friend class DrawOrder;
        static inline int holds = 0;
        static inline bool isHeld = false; ///< The touchable order is collected for the holds.
    };

    /// Walks the scenes again, keeping the memory.
    void Collect();
    std::span<const Entry> Entries() const { return entries; }
    /// Whether the entry is a graphic that takes a touch there, if nothing covers it.
    bool IsHit(const Entry& entry, Vector2 screenPoint) const;
    /// From the entry's mesh to the screen.
    Matrix ToScreen(const Entry& entry) const;
    /// Builds the meshes that are out of date, and fills `list`, which is good until the next `Collect`.
    void Paint(DrawList& list);

private:
    /// An entry, or a group of them, before sorting.
    struct Node {
        int parentGroup = 0;
        SortKey key;
        int sequence = 0;
        int entry = -1;
        int group = -1;
    };
    /// The order within a group: by key, then as the walk met them.
    static auto SortOrder(const Node& node) { return std::tie(node.key, node.sequence); }
    /// A sorting group, a canvas that sorts by itself, or (the first) the whole screen.
    struct Group {
        int parent = -1;
        size_t firstNode = 0;
        size_t nodeCount = 0;
        bool sortedAside = false; ///< Its members, sorted, stand in `sortedNodes` rather than in `nodes`.
    };
    struct PlacedMask {
        MaskBase* mask = nullptr;
        int view = 0;
        int outer = -1;
    };
    struct PlacedSpriteMask {
        SpriteMask* mask = nullptr;
        int view = 0;
        int sortingGroup = 0;
    };
    struct Context;
    struct Modifiers;

    /// An object that the touchable walk goes through, as the tree stood when the walk was taken.
    struct Step {
        SceneObject* object = nullptr;
        size_t end = 0; ///< Past the steps below it.
        size_t firstDrawing = 0;
        size_t drawingCount = 0;  ///< Its components that draw, in `drawingComponents`.
        size_t drawingEnd = 0;    ///< Past those of the steps below it.
        bool belowCanvas = false; ///< It was taken below a canvas.
        bool towardsCanvas = false;
    };

    bool WalkStillStands() const;
    void TakeWalk();
    static constexpr size_t NoStep = SIZE_MAX;
    size_t FindLastStep(const Transform& transform, size_t& from, size_t end) const;
    bool TakeStep(Transform& transform, bool belowCanvas, size_t last);
    void Visit(SceneObject& object, const Context& inherited);
    void VisitChildren(const SceneObject& object, const Context& context);
    void Visit(size_t step, Context context);
    /// Whether the touchable walk goes on into `child`, which is under `context`.
    bool Leads(const Step& child, const Context& context) const;
    void CountTargets();
    /// Whether `graphic` takes a touch at `screenPoint`, if nothing covers it, within the masks from `firstMask` out.
    bool TakesTouch(const Graphic& graphic, int view, int firstMask, Vector2 screenPoint) const;
    /// Applies what the object holds to `context` and adds what it draws; false if nothing below it shows.
    bool Enter(const SceneObject& object, const Modifiers& own, Context& context);
    /// Adds the object's renderers and sprite mask.
    void AddOwn(const Modifiers& own, const Context& context);
    void AddPlain(Component* const* first, Component* const* end, const Context& context);
    void EnterCanvas(Canvas& canvas, Context& context);
    void EnterGroup(const Sorted& sorted, Context& context);
    void AddRenderer(Renderer& renderer, const Context& context, bool isHidden);
    static SortKey KeyOf(const Sorted& sorted, bool isOverlay, bool hasDefaultLayer);
    void AddNode(Node node);
    int AddView(Ref<Camera> camera);
    /// Whether the walk met the same nodes in the same groups as in the frame before.
    bool SameWalkAsLast() const;
    void SortNodes();
    static bool IsSorted(const Node* members, size_t count);
    bool MergeRuns(Node* members, size_t count, Node* scratch);
    /// Once sorted, the members of `group` in their order.
    const Node* Members(const Group& group) const;
    bool TakeLastOrder(const Group& group);
    void Flatten(int group, const SortKey* outermost);

    void PlaceMasks();
    void PaintEntry(DrawList& list, const Entry& entry);
    void PaintThroughSpriteMasks(DrawList& list, const Entry& entry, const Mesh& mesh, DrawState state);

    bool onlyTouchable = false; ///< Only the graphics that `IsHit` may take.
    /// With `onlyTouchable`, the one place asked about: only the graphics that take a touch there.
    std::optional<Vector2> hitPoint;
    /// With `onlyTouchable`, the objects at or above a canvas: no other object outside a canvas leads to a graphic.
    std::unordered_set<const Transform*> towardsCanvas;
    /// With `onlyTouchable`, the objects of the scenes in the order of a walk from their roots, kept while the tree
    /// stands, so that a touch visits only what holds a graphic, and of each object only the components that draw.
    std::vector<Step> steps;
    std::vector<Component*> drawingComponents;
    /// For each of `drawingComponents`, the graphic that it is, if any.
    std::vector<const Graphic*> drawingGraphics;
    /// For each of `drawingComponents` and past the last, how many graphics before it take touches now: a branch
    /// with none that does leads to nothing that a touch can hit, whatever else is in it.
    std::vector<uint32_t> targetsBefore;
    std::optional<uint64_t> walkVersion;
    /// The walk before, while a new one is taken: of a branch that has not changed since, it holds the steps.
    std::optional<uint64_t> lastWalkVersion;
    std::vector<Step> lastSteps;
    std::vector<Component*> lastDrawingComponents;
    std::vector<const Graphic*> lastDrawingGraphics;
    std::vector<Transform*> walkRoots;
    /// For each of `walkRoots`, whether a woken canvas was below it (or was it) when the walk was taken.
    std::vector<bool> walkRootLeads;
    std::vector<const Canvas*> walkCanvases;
    std::vector<Entry> entries, unsorted;
    std::vector<Renderer*> renderers; ///< Of the object being visited.
    /// The nodes as the walk met them, in this frame and the one before; sorted, they stand in `nodes`, and in
    /// `sortedNodes` for a group set aside.
    std::vector<Node> walkNodes, lastWalkNodes, nodes, sortedNodes;
    /// The groups of this frame and of the one before, with how the nodes were sorted in them.
    std::vector<Group> groups, lastGroups;
    bool walkSorted = false;             ///< The nodes of the last walk were sorted.
    std::vector<size_t> groupFill;       ///< While sorting: the next place of each group.
    std::vector<size_t> placeOfSequence; ///< While sorting: where each node of the walk was placed by its group.
    std::vector<int> lastSequences;      ///< The place in the walk of each node, as sorted in the frame before.
    std::vector<size_t> runStarts;       ///< While merging a group: where each of its sorted runs begins, and its end.
    std::vector<Matrix> views;           ///< From the world to the screen.
    std::vector<PlacedMask> masks;
    std::vector<PlacedSpriteMask> spriteMasks;

    std::vector<MaskShape> maskShapes, spriteMaskShapes;
    std::vector<MaskUse> maskUses, spriteMaskUses;
    /// What each of `spriteMaskShapes` was last set from: while a sprite mask's mesh and its place on the screen are
    /// the same to the bit, its shape is too.
    struct ShapeSource {
        Mesh mesh;
        Matrix toScreen{0};
    };
    std::vector<ShapeSource> spriteMaskSources;
    Mesh scratchMesh;
};

} // namespace Engine
