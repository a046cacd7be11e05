#include "engine/render/draw_order.h"

#include <algorithm>
#include <bit>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scenes.h"

namespace Engine {

/// What an object inherits from those above it.
struct DrawOrder::Context {
    Canvas* canvas = nullptr;
    bool isOverlay = false;
    bool snapsToPixels = false;
    int view = -1;
    int group = 0;
    bool groupIsCanvas = false;
    int sortingGroup = 0; ///< The nearest group that is no canvas.
    int mask = -1;
    float alpha = 1;
    bool blocksRaycasts = true;
};

/// The enabled components of one object that act on what is below it.
struct DrawOrder::Modifiers {
    /// Also lists the object's enabled renderers. `components` are the object's, less its transform.
    [[gnu::always_inline]] Modifiers(std::span<Component* const> components, std::vector<Renderer*>& renderers) {
        using Role = DrawComponent::Role;
        renderers.clear();
        for (Component* component : components) {
            if (!component->Draws()) {
                continue;
            }
            auto& found = static_cast<DrawComponent&>(*component);
            if (!found.IsActiveAndEnabled()) {
                isHidden |= found.role == Role::Canvas;
                continue;
            }
            switch (found.role) {
            case Role::Renderer: renderers.push_back(static_cast<Renderer*>(&found)); break;
            case Role::Canvas: canvas = static_cast<Canvas*>(&found); break;
            case Role::CanvasGroup: canvasGroup = static_cast<CanvasGroup*>(&found); break;
            case Role::SortingGroup: sortingGroup = static_cast<SortingGroup*>(&found); break;
            case Role::SpriteMask: spriteMask = static_cast<SpriteMask*>(&found); break;
            case Role::Mask: mask = static_cast<MaskBase*>(&found); break;
            }
        }
    }

    /// Whether entering the object may change what is below it inherits, or hide it.
    bool ActsOnBelow() const { return canvas || canvasGroup || sortingGroup || mask || isHidden; }

    Canvas* canvas = nullptr;
    CanvasGroup* canvasGroup = nullptr;
    SortingGroup* sortingGroup = nullptr;
    SpriteMask* spriteMask = nullptr;
    MaskBase* mask = nullptr;
    bool isHidden = false; ///< By a disabled canvas.
};

namespace {

/// Asked of every renderer and group at every frame, so compared without a call.
bool HasDefaultLayer(const Sorted& sorted) {
    return std::string_view(sorted.sortingLayerName) == std::string_view(SortingLayers::Default);
}

/// `a * b`, each column the same sums of the same products in the same order as the library's, and so the same to the
/// bit, but inlined: every entry drawn takes one at every frame.
[[gnu::always_inline]] inline Matrix Product(const Matrix& a, const Matrix& b) {
    Matrix product;
    for (int column = 0; column < 4; ++column) {
        product[column] = a[0] * b[column][0] + a[1] * b[column][1] + a[2] * b[column][2] + a[3] * b[column][3];
    }
    return product;
}

bool FacesAway(const Transform& transform) {
    return (transform.Rotation() * Vector3(0, 0, 1)).z < 0;
}

/// The roots of the loaded scenes and then of the persistent one, as `Scenes::ForEachRoot` gives them, for a walk that
/// changes nothing: every touch asks, and a call through a function object for each root costs more than the visit.
template <class Visit>
bool EveryRoot(Visit&& visit) {
    for (const Ref<Scene>& scene : Scenes::Loaded()) {
        for (Transform* root : scene->RootList()) {
            if (!visit(*root))
                return false;
        }
    }
    for (Transform* root : Scenes::Persistent()->RootList()) {
        if (!visit(*root))
            return false;
    }
    return true;
}

/// `Unproject(toScreen * toWorld, point)` with only the parts of the product that it reads: the first two rows of the
/// first, second and last columns, each the same sums of the same products in the same order as the library's, and so
/// the same to the bit. A touch asks it of every graphic that it weighs.
[[gnu::always_inline]] inline std::optional<Vector2> UnprojectThrough(const Matrix& toScreen, const Matrix& toWorld,
                                                                      Vector2 point) {
    const Vector2 x(toScreen[0]), y(toScreen[1]), z(toScreen[2]), w(toScreen[3]);
    const auto column = [&](int index) {
        const Vector4& from = toWorld[index];
        return x * from[0] + y * from[1] + z * from[2] + w * from[3];
    };
    const glm::mat2 axes{column(0), column(1)};
    if (!(std::abs(glm::determinant(axes)) > 1e-12f)) {
        return std::nullopt;
    }
    return glm::inverse(axes) * (point - column(3));
}

/// Whether `area`, in the space of `component`, covers `point` on the screen that `toScreen` goes to.
[[gnu::always_inline]] inline bool Covers(const Matrix& toScreen, const Component& component, const Rect& area,
                                          Vector2 point) {
    const std::optional<Vector2> local = UnprojectThrough(toScreen, component.transform->LocalToWorld(), point);
    return local && area.Contains(*local);
}

/// The rectangle that takes a graphic's touches, in its own space.
Rect TouchArea(const Graphic& graphic) {
    return Inset(graphic.LocalRect(), graphic.raycastPadding);
}

/// For a question about one point, below the outermost canvas being visited: for each of the walk's components and
/// past the last, how many graphics before it, from the canvas's first, take touches now, draw and cover the point. A
/// graphic takes a touch at a point only where its rectangle covers it, seen as all below that canvas are, so a branch
/// with none of them leads to nothing that the question can hit. Null elsewhere: there the walk goes by
/// `targetsBefore`.
const uint32_t* coveringBefore = nullptr;
std::vector<uint32_t> coveringCounts;

/// Fills `coveringCounts` from `first` to `end` for the graphics of the walk below an outermost canvas seen through
/// `toScreen`, or for none if nothing below it is seen.
void CountCovering(std::span<const Graphic* const> graphics, size_t first, size_t end, const Matrix* toScreen,
                   Vector2 point) {
    if (coveringCounts.size() < graphics.size() + 1) {
        coveringCounts.resize(graphics.size() + 1);
    }
    uint32_t* const before = coveringCounts.data();
    const Graphic* const* const all = graphics.data();
    uint32_t count = 0;
    for (size_t index = first; index < end; ++index) {
        before[index] = count;
        const Graphic* const graphic = all[index];
        count += graphic && graphic->raycastTarget && graphic->IsActiveAndEnabled() && toScreen &&
                         Covers(*toScreen, *graphic, TouchArea(*graphic), point)
                     ? 1
                     : 0;
    }
    before[end] = count;
}

} // namespace

std::span<const DrawOrder::Entry> DrawOrder::GraphicsAt(Vector2 screenPoint) {
    static DrawOrder order;
    // The answer, kept with its memory from one question to the next.
    static std::vector<Entry> hits;
    order.onlyTouchable = true;
    hits.clear();
    // A question of its own keeps only what takes the touch; the walk's other graphics would be sorted for nothing.
    if (!Held::isHeld && Held::holds == 0) {
        order.hitPoint = screenPoint;
        order.Collect();
        order.hitPoint.reset();
        hits.assign(order.entries.rbegin(), order.entries.rend());
        return hits;
    }
    if (!Held::isHeld) {
        order.Collect();
        Held::isHeld = true;
    }
    std::copy_if(order.entries.rbegin(), order.entries.rend(), std::back_inserter(hits),
                 [&](const Entry& entry) { return order.IsHit(entry, screenPoint); });
    return hits;
}

void DrawOrder::Collect() {
    entries.clear();
    unsorted.clear();
    // What the walk of the frame before found, and how it was sorted, are kept to be compared with this one's.
    // A walk that a throw cut short was never sorted, and leaves nothing to compare with.
    const bool lastSorted = std::exchange(walkSorted, false);
    std::swap(walkNodes, lastWalkNodes);
    walkNodes.clear();
    std::swap(groups, lastGroups);
    views.clear();
    masks.clear();
    spriteMasks.clear();
    groups.assign(1, {});

    const Context world{.view = Camera::Main() ? AddView(Camera::Main()) : -1};
    if (onlyTouchable) {
        if (!WalkStillStands())
            TakeWalk();
        CountTargets();
        // Outside every canvas the walk goes by the targets, even after a question that a throw cut short.
        coveringBefore = nullptr;
        // Through a pointer, as every touch passes over each root of the walk: `Visit` adds to no step.
        const Step* const walk = steps.data();
        for (size_t step = 0; step < steps.size(); step = walk[step].end) {
            if (Leads(walk[step], world))
                Visit(step, world);
        }
    } else {
        EveryRoot([&](Transform& root) {
            if (root.sceneObject->IsActive())
                Visit(*root.sceneObject, world);
            return true;
        });
    }

    // Where the walk found the same nodes in the same groups as in the frame before, they sort as they did then.
    if (lastSorted && SameWalkAsLast()) {
        std::swap(groups, lastGroups);
    } else {
        SortNodes();
    }
    walkSorted = true;
    Flatten(0, nullptr);
}

bool DrawOrder::SameWalkAsLast() const {
    if (walkNodes.size() != lastWalkNodes.size() || groups.size() != lastGroups.size()) {
        return false;
    }
    // Through pointers: every node is compared at every frame. The depth to the bit, as the entries carry it.
    const Node* const walked = walkNodes.data();
    const Node* const before = lastWalkNodes.data();
    for (size_t index = 0; index < walkNodes.size(); ++index) {
        const Node& is = walked[index];
        const Node& was = before[index];
        if (is.parentGroup != was.parentGroup || is.entry != was.entry || is.group != was.group ||
            is.key.isOverlay != was.key.isOverlay || is.key.layer != was.key.layer || is.key.order != was.key.order ||
            std::bit_cast<uint32_t>(is.key.nearness) != std::bit_cast<uint32_t>(was.key.nearness)) {
            return false;
        }
    }
    const Group* const grouped = groups.data();
    const Group* const groupedBefore = lastGroups.data();
    for (size_t index = 0; index < groups.size(); ++index) {
        if (grouped[index].parent != groupedBefore[index].parent) {
            return false;
        }
    }
    return true;
}

/// The walk holds while the scenes have the same roots, the same canvases have woken, and nothing came, went, moved in
/// the tree or was switched on or off below a root that held a woken canvas: whether a component is enabled, and all
/// that it holds, is read at each visit. A root that held none may change as it will: every woken canvas is still below
/// the root it was below, so none is below that one, and the walk passes it by again.
bool DrawOrder::WalkStillStands() const {
    if (!walkVersion)
        return false;
    const auto sameCanvases = [this] {
        return std::ranges::equal(Canvas::Woken(), walkCanvases, {},
                                  [](const Ref<Canvas>& canvas) { return static_cast<const Canvas*>(canvas.Get()); });
    };
    // Nothing came, went, moved in the tree or was switched on or off anywhere, and a scene is loaded or unloaded only
    // with objects that do: the roots are those of the walk. A canvas wakes and goes to sleep without that, though.
    if (Transform::HierarchyVersion() == *walkVersion)
        return sameCanvases();
    size_t root = 0;
    const bool same = EveryRoot([&](Transform& each) {
        const bool stands = root < walkRoots.size() && walkRoots[root] == &each &&
                            (!walkRootLeads[root] || each.SubtreeVersion() <= *walkVersion);
        ++root;
        return stands;
    });
    return same && root == walkRoots.size() && sameCanvases();
}

void DrawOrder::TakeWalk() {
    // What the last walk found below an object that has not changed since is taken over as it stands, while the same
    // canvases have woken: which objects lead towards a canvas then depends on that object's branch alone.
    const bool sameCanvases =
        walkVersion && std::ranges::equal(Canvas::Woken(), walkCanvases, {}, [](const Ref<Canvas>& canvas) {
            return static_cast<const Canvas*>(canvas.Get());
        });
    lastWalkVersion = walkVersion;
    std::swap(steps, lastSteps);
    std::swap(drawingComponents, lastDrawingComponents);
    std::swap(drawingGraphics, lastDrawingGraphics);
    if (!sameCanvases)
        lastSteps.clear();
    walkVersion = Transform::HierarchyVersion();
    walkRoots.clear();
    EveryRoot([this](Transform& root) {
        walkRoots.push_back(&root);
        return true;
    });
    walkCanvases.clear();
    for (const Ref<Canvas>& canvas : Canvas::Woken())
        walkCanvases.push_back(canvas.Get());
    steps.clear();
    drawingComponents.clear();
    drawingGraphics.clear();
    towardsCanvas.clear();
    for (const Canvas* canvas : walkCanvases) {
        for (const Transform* at = canvas ? canvas->transform.Get() : nullptr; at && towardsCanvas.insert(at).second;
             at = at->Parent().Get()) {
        }
    }
    walkRootLeads.clear();
    size_t lastRoot = 0;
    for (Transform* root : walkRoots) {
        walkRootLeads.push_back(towardsCanvas.contains(root));
        if (root->sceneObject->IsActive() && walkRootLeads.back())
            TakeStep(*root, false, FindLastStep(*root, lastRoot, lastSteps.size()));
    }
}

/// Among the steps of the last walk from `from` to `end` that are at one level, the one of `transform`, if any; moves
/// `from` past it. Children keep their order as a rule, so the search seldom goes further than the next.
size_t DrawOrder::FindLastStep(const Transform& transform, size_t& from, size_t end) const {
    for (size_t at = from; at < end; at = lastSteps[at].end) {
        if (lastSteps[at].object == transform.sceneObject.Get()) {
            from = lastSteps[at].end;
            return at;
        }
    }
    return NoStep;
}

/// Takes in every object that a visit could reach, whichever of their components are enabled (below a canvas that is
/// disabled now, too), but for a branch that holds no graphic, as only a graphic takes a touch. Of the components it
/// keeps those that have a say in touches: no renderer but a graphic, and no sprite mask. Returns whether the branch
/// holds a graphic. `last` is the object's step in the last walk, if it had one: if nothing below the object came,
/// went, moved or was switched on or off since, its steps are copied from there.
bool DrawOrder::TakeStep(Transform& transform, bool belowCanvas, size_t last) {
    using Role = DrawComponent::Role;
    const size_t step = steps.size();
    const size_t firstDrawing = drawingComponents.size();
    if (last != NoStep && lastSteps[last].belowCanvas == belowCanvas &&
        transform.SubtreeVersion() <= lastWalkVersion.value_or(0)) {
        const Step& kept = lastSteps[last];
        const auto stepShift = static_cast<ptrdiff_t>(step) - static_cast<ptrdiff_t>(last);
        const auto drawingShift = static_cast<ptrdiff_t>(firstDrawing) - static_cast<ptrdiff_t>(kept.firstDrawing);
        for (size_t index = last; index < kept.end; ++index) {
            Step copy = lastSteps[index];
            copy.end = static_cast<size_t>(static_cast<ptrdiff_t>(copy.end) + stepShift);
            copy.firstDrawing = static_cast<size_t>(static_cast<ptrdiff_t>(copy.firstDrawing) + drawingShift);
            copy.drawingEnd = static_cast<size_t>(static_cast<ptrdiff_t>(copy.drawingEnd) + drawingShift);
            steps.push_back(copy);
        }
        drawingComponents.insert(drawingComponents.end(), lastDrawingComponents.begin() + kept.firstDrawing,
                                 lastDrawingComponents.begin() + kept.drawingEnd);
        drawingGraphics.insert(drawingGraphics.end(), lastDrawingGraphics.begin() + kept.firstDrawing,
                               lastDrawingGraphics.begin() + kept.drawingEnd);
        return true;
    }
    // Below a canvas a visit goes on into every child: only outside one does the way towards a canvas count.
    steps.push_back({.object = transform.sceneObject.Get(),
                     .firstDrawing = firstDrawing,
                     .belowCanvas = belowCanvas,
                     .towardsCanvas = !belowCanvas && towardsCanvas.contains(&transform)});
    bool holdsGraphic = false;
    for (Component* component : std::span(transform.sceneObject->Components()).subspan(1)) {
        if (!component->Draws())
            continue;
        const auto role = static_cast<DrawComponent&>(*component).role;
        const Graphic* graphic = role == Role::Renderer ? ComponentCast<Graphic>(*component) : nullptr;
        if ((role == Role::Renderer && !graphic) || role == Role::SpriteMask)
            continue;
        drawingComponents.push_back(component);
        drawingGraphics.push_back(graphic);
        belowCanvas |= role == Role::Canvas;
        holdsGraphic |= graphic != nullptr;
    }
    steps[step].drawingCount = drawingComponents.size() - firstDrawing;
    size_t lastChild = last == NoStep ? 0 : last + 1;
    const size_t lastEnd = last == NoStep ? 0 : lastSteps[last].end;
    for (Transform* child : transform.ChildList()) {
        if (child->sceneObject->IsActive() && (belowCanvas || towardsCanvas.contains(child)))
            holdsGraphic |= TakeStep(*child, belowCanvas, FindLastStep(*child, lastChild, lastEnd));
    }
    if (!holdsGraphic) {
        steps.resize(step);
        drawingComponents.resize(firstDrawing);
        drawingGraphics.resize(firstDrawing);
        return false;
    }
    steps[step].end = steps.size();
    steps[step].drawingEnd = drawingComponents.size();
    return holdsGraphic;
}

/// Most graphics of the interface are only seen, never touched: a branch of them is passed over as a whole.
void DrawOrder::CountTargets() {
    // Through pointers: every touch counts over every graphic of the walk, and checked look-ups would double the work.
    const size_t total = drawingGraphics.size();
    targetsBefore.resize(total + 1);
    uint32_t* const before = targetsBefore.data();
    const Graphic* const* const graphics = drawingGraphics.data();
    uint32_t count = 0;
    for (size_t index = 0; index < total; ++index) {
        before[index] = count;
        const Graphic* const graphic = graphics[index];
        count += graphic && graphic->raycastTarget ? 1 : 0;
    }
    before[total] = count;
}

/// By group, then by key, then in the order of the walk. The walk adds the nodes of each group in order, so a count by
/// group keeps that order, and only a group whose keys differ needs a sort of its own.
void DrawOrder::SortNodes() {
    // Through pointers: these loops go over every node at every frame, and the vectors' checked look-ups would cost
    // more than the work.
    const size_t count = walkNodes.size();
    Group* const groupAt = groups.data();
    const Node* const walk = walkNodes.data();
    for (size_t index = 0; index < count; ++index) {
        ++groupAt[walk[index].parentGroup].nodeCount;
    }
    groupFill.resize(groups.size());
    size_t* const nextPlace = groupFill.data();
    size_t next = 0;
    for (size_t group = 0; group < groups.size(); ++group) {
        groupAt[group].firstNode = next;
        nextPlace[group] = next;
        next += groupAt[group].nodeCount;
    }
    nodes.resize(count);
    sortedNodes.resize(count);
    placeOfSequence.resize(count);
    Node* const placed = nodes.data();
    size_t* const placeOf = placeOfSequence.data();
    for (size_t index = 0; index < count; ++index) {
        const Node& node = walk[index];
        const size_t place = nextPlace[node.parentGroup]++;
        placed[place] = node;
        placeOf[node.sequence] = place;
    }

    // A group sorted anew is left where the sort puts it, at its places in `sortedNodes`, rather than copied back.
    lastSequences.resize(count);
    int* const lastSequence = lastSequences.data();
    for (Group& group : groups) {
        Node* const members = nodes.data() + group.firstNode;
        group.sortedAside =
            !IsSorted(members, group.nodeCount) &&
            (TakeLastOrder(group) || MergeRuns(members, group.nodeCount, sortedNodes.data() + group.firstNode));
        const Node* const sorted = Members(group);
        for (size_t index = 0; index < group.nodeCount; ++index) {
            lastSequence[group.firstNode + index] = sorted[index].sequence;
        }
    }
}

const DrawOrder::Node* DrawOrder::Members(const Group& group) const {
    return (group.sortedAside ? sortedNodes : nodes).data() + group.firstNode;
}

/// A group's members are in the order of the walk: sorted by key alone they are in order if no key is less than the one
/// before it.
bool DrawOrder::IsSorted(const Node* members, size_t count) {
    for (size_t index = 1; index < count; ++index) {
        if (members[index].key < members[index - 1].key) {
            return false;
        }
    }
    return true;
}

/// Sorts a group's members, which are in the order of the walk, by key and then in that order: a stable sort by key.
/// The walk leaves them in runs that are sorted already (the board's cells, a burst's particles), so the runs are
/// merged, two at a time, between the members and `scratch`, which has room for as many: however the keys fall, that
/// takes at most a pass over the members for each doubling of the runs, where a sort by pivots may fall back to a heap.
/// Returns whether the sorted members are those in `scratch`.
bool DrawOrder::MergeRuns(Node* members, size_t count, Node* scratch) {
    runStarts.clear();
    runStarts.push_back(0);
    for (size_t index = 1; index < count; ++index) {
        if (members[index].key < members[index - 1].key) {
            runStarts.push_back(index);
        }
    }
    runStarts.push_back(count);
    Node* from = members;
    Node* to = scratch;
    while (runStarts.size() > 2) {
        size_t* const starts = runStarts.data();
        const size_t runs = runStarts.size() - 1;
        size_t kept = 0;
        size_t run = 0;
        for (; run + 1 < runs; run += 2) {
            const Node* left = from + starts[run];
            const Node* const middle = from + starts[run + 1];
            const Node* right = middle;
            const Node* const end = from + starts[run + 2];
            Node* out = to + starts[run];
            // Of equal keys the left run's come first, as the walk met them first.
            while (left < middle && right < end) {
                *out++ = right->key < left->key ? *right++ : *left++;
            }
            out = std::copy(left, middle, out);
            std::copy(right, end, out);
            starts[kept++] = starts[run];
        }
        // An odd run out is carried over as it is.
        if (run < runs) {
            std::copy(from + starts[run], from + count, to + starts[run]);
            starts[kept++] = starts[run];
        }
        starts[kept++] = count;
        runStarts.resize(kept);
        std::swap(from, to);
    }
    return from == scratch;
}

/// While the scene holds still, a group that needs sorting takes the order it took in the frame before, and checking
/// that order costs less than a sort. The nodes that stood at the group's places then are found again by their place
/// in the walk; if they are all in the group, in strictly rising order, they are the whole group, sorted, and stand at
/// the group's places in `sortedNodes`.
bool DrawOrder::TakeLastOrder(const Group& group) {
    const size_t first = group.firstNode;
    const size_t end = first + group.nodeCount;
    if (end > lastSequences.size()) {
        return false;
    }
    const int* const lastSequence = lastSequences.data();
    const size_t* const placeOf = placeOfSequence.data();
    const size_t walked = placeOfSequence.size();
    const Node* const members = nodes.data();
    // The group's places in `sortedNodes` are free while it is sorted.
    Node* const sorted = sortedNodes.data();
    const Node* previous = nullptr;
    for (size_t place = first; place < end; ++place) {
        const auto sequence = static_cast<size_t>(lastSequence[place]);
        if (sequence >= walked) {
            return false;
        }
        const size_t from = placeOf[sequence];
        if (from < first || from >= end) {
            return false;
        }
        const Node& node = members[from];
        if (previous && !(SortOrder(*previous) < SortOrder(node))) {
            return false;
        }
        sorted[place] = node;
        previous = &node;
    }
    return true;
}

void DrawOrder::Visit(SceneObject& object, const Context& inherited) {
    using Role = DrawComponent::Role;
    // Through pointers: every object of the scenes passes here at every frame. The transform comes first.
    const std::vector<Component*>& all = object.Components();
    Component* const* const first = all.data() + 1;
    Component* const* const end = all.data() + all.size();
    // Most objects hold nothing that acts on those below them, only renderers or nothing that draws: they add their
    // renderers in their order under what they inherit, and pass it on as it is, without the full look.
    bool draws = false;
    bool acts = false;
    for (Component* const* at = first; at < end; ++at) {
        const Component& component = **at;
        if (!component.Draws())
            continue;
        draws = true;
        const Role role = static_cast<const DrawComponent&>(component).role;
        // Of the others, an enabled one acts on what is below, and so does a disabled canvas, which hides it.
        acts |= role != Role::Renderer && role != Role::SpriteMask &&
                (role == Role::Canvas || component.IsActiveAndEnabled());
    }
    if (!acts) {
        if (draws && inherited.view >= 0)
            AddPlain(first, end, inherited);
        VisitChildren(object, inherited);
        return;
    }
    const Modifiers own(std::span(first, end), renderers);
    Context context = inherited;
    if (Enter(object, own, context))
        VisitChildren(object, context);
}

/// What `AddOwn` adds for an object that holds nothing that acts on those below it, with no list of its renderers: the
/// enabled renderers in their order, then the last enabled sprite mask.
void DrawOrder::AddPlain(Component* const* first, Component* const* end, const Context& context) {
    using Role = DrawComponent::Role;
    SpriteMask* spriteMask = nullptr;
    for (Component* const* at = first; at < end; ++at) {
        Component& component = **at;
        if (!component.Draws() || !component.IsActiveAndEnabled())
            continue;
        auto& found = static_cast<DrawComponent&>(component);
        if (found.role == Role::Renderer) {
            AddRenderer(static_cast<Renderer&>(found), context, false);
        } else {
            spriteMask = static_cast<SpriteMask*>(&found);
        }
    }
    if (spriteMask) {
        spriteMasks.push_back({spriteMask, context.view, context.sortingGroup});
    }
}

void DrawOrder::VisitChildren(const SceneObject& object, const Context& context) {
    for (Transform* child : object.transform->ChildList()) {
        if (SceneObject& below = *child->sceneObject; below.IsActive())
            Visit(below, context);
    }
}

void DrawOrder::Visit(size_t step, Context context) {
    // Through pointers: a touch visits some fifty steps and passes over as many again, and the checked look-ups cost
    // more than the visit. The walk's steps and components stand while it is visited.
    const Step* const walk = steps.data();
    const Step& at = walk[step];
    const bool outsideCanvas = !context.canvas;
    const std::span<Component* const> drawing(drawingComponents.data() + at.firstDrawing, at.drawingCount);
    if (!Enter(*at.object, Modifiers(drawing, renderers), context)) {
        return;
    }
    // Below the outermost canvas, a question about one point goes only into branches that hold a graphic covering it:
    // of the rest, each graphic would be left out as it missed, and what else a branch holds places only its own.
    const uint32_t* const covering = coveringBefore;
    if (outsideCanvas && context.canvas && hitPoint) {
        const std::optional<Matrix> toScreen =
            context.view >= 0 ? std::optional(views[static_cast<size_t>(context.view)]) : std::nullopt;
        CountCovering(drawingGraphics, at.firstDrawing, at.drawingEnd, toScreen ? &*toScreen : nullptr, *hitPoint);
        coveringBefore = coveringCounts.data();
    }
    for (size_t child = step + 1; child < at.end; child = walk[child].end) {
        if (Leads(walk[child], context))
            Visit(child, context);
    }
    coveringBefore = covering;
}

bool DrawOrder::Leads(const Step& child, const Context& context) const {
    const uint32_t* const before = coveringBefore ? coveringBefore : targetsBefore.data();
    return (context.canvas || child.towardsCanvas) && before[child.drawingEnd] > before[child.firstDrawing];
}

// Inlined, as the walk for drawing visits every object of the scenes at every frame.
[[gnu::always_inline]] bool DrawOrder::Enter(const SceneObject& object, const Modifiers& own, Context& context) {
    if (own.isHidden || (own.canvasGroup && own.canvasGroup->hideBackFace && FacesAway(*object.transform))) {
        return false;
    }
    if (const CanvasGroup* group = own.canvasGroup) {
        context.alpha = Clamp01(group->alpha) * (group->ignoreParentGroups ? 1 : context.alpha);
        context.blocksRaycasts = group->blocksRaycasts && (group->ignoreParentGroups || context.blocksRaycasts);
    }
    if (own.sortingGroup) {
        if (own.sortingGroup->sortAtRoot) {
            context.sortingGroup = 0;
        }
        EnterGroup(*own.sortingGroup, context);
        context.sortingGroup = context.group;
    }
    if (own.canvas) {
        EnterCanvas(*own.canvas, context);
    }

    AddOwn(own, context);
    if (context.view >= 0 && own.mask) {
        masks.push_back({own.mask, context.view, context.mask});
        context.mask = static_cast<int>(masks.size()) - 1;
    }
    return true;
}

[[gnu::always_inline]] void DrawOrder::AddOwn(const Modifiers& own, const Context& context) {
    if (context.view >= 0) {
        for (Renderer* renderer : renderers) {
            AddRenderer(*renderer, context, own.mask && own.mask->HidesOwnGraphic());
        }
        if (own.spriteMask) {
            spriteMasks.push_back({own.spriteMask, context.view, context.sortingGroup});
        }
    }
}

void DrawOrder::EnterCanvas(Canvas& canvas, Context& context) {
    const bool isRoot = !context.canvas;
    context.canvas = &canvas;
    if (isRoot) {
        context.isOverlay = canvas.IsOverlay();
        context.view = context.isOverlay || canvas.ViewCamera() ? AddView(canvas.ViewCamera()) : -1;
        context.snapsToPixels = canvas.pixelPerfect;
    }
    if (isRoot || canvas.overrideSorting) {
        if (canvas.Mode() != RenderMode::WorldSpace && isRoot) {
            context.sortingGroup = 0;
        }
        context.mask = -1;
        EnterGroup(canvas, context);
        context.groupIsCanvas = true;
    }
}

/// A group is sorted within the nearest sorting group, never within a canvas.
void DrawOrder::EnterGroup(const Sorted& sorted, Context& context) {
    const int group = static_cast<int>(groups.size());
    groups.push_back({.parent = context.sortingGroup});
    context.group = context.sortingGroup;
    context.groupIsCanvas = false;
    AddNode({.parentGroup = context.group,
             .key = KeyOf(sorted, context.isOverlay, HasDefaultLayer(sorted)),
             .group = group});
    context.group = group;
}

// Inlined into the walk, which meets a renderer at every other object.
[[gnu::always_inline]] void DrawOrder::AddRenderer(Renderer& renderer, const Context& context, bool isHidden) {
    const int mask = renderer.maskable ? context.mask : -1;
    // Leaving out what can take no touch keeps the others in their order. The touchable walk holds no other renderer
    // than a graphic. The views and the masks above it are in place, and nothing moves during the walk.
    if (onlyTouchable &&
        (!context.canvas || !context.blocksRaycasts || !static_cast<const Graphic&>(renderer).raycastTarget ||
         (hitPoint && !TakesTouch(static_cast<const Graphic&>(renderer), context.view, mask, *hitPoint)))) {
        return;
    }
    const bool hasDefaultLayer = HasDefaultLayer(renderer);
    Node node{.parentGroup = context.group, .entry = static_cast<int>(unsorted.size())};
    // Directly in a canvas that sorts by itself, a renderer takes the canvas's place unless it sorts itself; then it
    // is sorted within the nearest sorting group.
    if (!context.groupIsCanvas) {
        node.key = KeyOf(renderer, context.isOverlay, hasDefaultLayer);
    } else if (renderer.sortingOrder != 0 || !hasDefaultLayer) {
        node.parentGroup = context.sortingGroup;
        node.key = KeyOf(renderer, context.isOverlay, hasDefaultLayer);
    }
    AddNode(node);
    // Made in its place, last, so that nothing in between keeps it aside.
    unsorted.push_back({.renderer = &renderer,
                        .canvas = context.canvas,
                        .alpha = context.alpha,
                        .blocksRaycasts = context.blocksRaycasts,
                        .isHidden = isHidden,
                        .snapsToPixels = context.snapsToPixels,
                        .view = context.view,
                        .mask = mask,
                        .sortingGroup = context.sortingGroup});
}

SortKey DrawOrder::KeyOf(const Sorted& sorted, bool isOverlay, bool hasDefaultLayer) {
    const float depth = sorted.transform->Position().z;
    if (isOverlay)
        return {true, 0, sorted.sortingOrder, 0};
    return {false, hasDefaultLayer ? 0 : sorted.SortingLayerId(), sorted.sortingOrder, std::isnan(depth) ? 0 : -depth};
}

void DrawOrder::AddNode(Node node) {
    node.sequence = static_cast<int>(walkNodes.size());
    walkNodes.push_back(node);
}

int DrawOrder::AddView(Ref<Camera> camera) {
    views.push_back(camera ? camera->WorldToScreen() : Matrix());
    return static_cast<int>(views.size()) - 1;
}

void DrawOrder::Flatten(int group, const SortKey* outermost) {
    // Through pointers, as every node passes here at every frame: the walk made each node's entry and group.
    const Group& at = groups.at(group);
    const Node* const first = Members(at);
    const Entry* const walked = unsorted.data();
    for (const Node* node = first; node != first + at.nodeCount; ++node) {
        const SortKey& key = outermost ? *outermost : node->key;
        if (node->group >= 0) {
            Flatten(node->group, &key);
        } else {
            entries.emplace_back(walked[node->entry]).key = key;
        }
    }
}

Matrix DrawOrder::ToScreen(const Entry& entry) const {
    Matrix toScreen = Product(views[entry.view], entry.renderer->MeshToWorld());
    if (entry.snapsToPixels) {
        toScreen[3] = glm::round(toScreen[3]);
    }
    return toScreen;
}

bool DrawOrder::IsHit(const Entry& entry, Vector2 screenPoint) const {
    // Asked of every entry at every touch: the cast is the components' short look-up, not a dynamic one.
    Renderer* const renderer = entry.canvas && entry.blocksRaycasts ? entry.renderer.Get() : nullptr;
    const Graphic* graphic = renderer ? ComponentCast<Graphic>(*renderer) : nullptr;
    return graphic && TakesTouch(*graphic, entry.view, entry.mask, screenPoint);
}

bool DrawOrder::TakesTouch(const Graphic& graphic, int view, int firstMask, Vector2 screenPoint) const {
    const auto covers = [&](int seenBy, const Component& component, const Rect& area) {
        return Covers(views[seenBy], component, area, screenPoint);
    };
    if (!graphic.raycastTarget || !covers(view, graphic, TouchArea(graphic))) {
        return false;
    }
    for (int index = firstMask; index >= 0; index = masks[index].outer) {
        const MaskBase& mask = *masks[index].mask;
        if (covers(masks[index].view, mask, mask.Area()) == mask.IsInverse()) {
            return false;
        }
    }
    return true;
}

} // namespace Engine
