#include <algorithm>
#include <cstring>

#include "engine/data/content.h"
#include "engine/render/stage.h"

namespace Engine {
namespace {

using Drawing = Stage;

std::string Names(std::span<const DrawOrder::Entry> entries) {
    std::string names;
    for (const DrawOrder::Entry& entry : entries) {
        names += (names.empty() ? "" : " ") + entry.renderer->Name();
    }
    return names;
}

std::string BackToFront() {
    DrawOrder order;
    order.Collect();
    return Names(order.Entries());
}

std::string HitAt(Vector2 fromCenter) {
    return Names(DrawOrder::GraphicsAt(Screen::Size() / 2.f + fromCenter));
}

size_t DrawCalls(bool plainFacesJoinEffects = true) {
    DrawOrder order;
    DrawList list;
    list.plainFacesJoinEffects = plainFacesJoinEffects;
    list.Reset(Screen::Size());
    order.Collect();
    order.Paint(list);
    return list.Batches().size();
}

TEST_F(Drawing, SpritesGroupsAndCanvasesInterleave) {
    const Ref<Image> lifted = AddImage("lifted", canvas, {10, 10});
    AddImage("panel", canvas, {10, 10});
    const Ref<Canvas> inner = lifted->sceneObject->AddComponent<Canvas>();
    inner->overrideSorting = true;
    inner->sortingOrder = 7;

    AddSprite("layered", {})->sortingLayerName = "Game";
    AddSprite("ordered", {})->sortingOrder = 5;
    const Ref<SortingGroup> group = SceneObject::Create("Group")->AddComponent<SortingGroup>();
    group->sortingOrder = 2;
    AddSprite("groupTop", {}, group)->sortingOrder = 99;
    AddSprite("groupBottom", {}, group)->sortingOrder = -99;
    AddSprite("near", {});
    AddSprite("far", {})->transform->SetPosition({0, 0, 1});
    // An element with a layer of its own leaves its canvas's place and sorts beside the canvas.
    AddImage("backdrop", canvas, {10, 10})->sortingLayerName = "Background";
    EXPECT_EQ(BackToFront(), "far near groupBottom groupTop ordered layered panel backdrop lifted");

    canvas->SetMode(RenderMode::ScreenSpaceCamera);
    canvas->sortingOrder = 3;
    EXPECT_EQ(BackToFront(), "backdrop far near groupBottom groupTop panel ordered lifted layered");

    canvas->SetEnabled(false);
    group->sceneObject->SetActive(false);
    EXPECT_EQ(BackToFront(), "far near ordered layered");

    // Layers count from "Default", back to front as listed; an id past the list names "Default".
    EXPECT_EQ(SortingLayers::Id(SortingLayers::Default), 0);
    EXPECT_LT(SortingLayers::Id("Background"), 0);
    EXPECT_LT(SortingLayers::Id("Game"), SortingLayers::Id("UI"));
    for (const char* name : {"Background", "Default", "Game", "Overlay"}) {
        EXPECT_EQ(SortingLayers::Name(SortingLayers::Id(name)), name);
    }
    EXPECT_EQ(SortingLayers::Name(99), SortingLayers::Default);
}

/// What an object holds acts on its own renderers whichever comes first among its components, and a disabled group is
/// as none.
TEST_F(Drawing, AnObjectsGroupTakesItsOwnRenderersWhicheverComesFirst) {
    const Ref<SpriteRenderer> holder = AddSprite("holder", {});
    holder->sortingOrder = 5;
    const Ref<SortingGroup> group = holder->sceneObject->AddComponent<SortingGroup>();
    AddSprite("inside", {}, group)->sortingOrder = -5;
    AddSprite("middle", {})->sortingOrder = 1;
    DrawOrder kept;
    const auto expect = [&](std::string_view expected, std::string_view change) {
        kept.Collect();
        EXPECT_EQ(Names(kept.Entries()), expected) << change;
        EXPECT_EQ(BackToFront(), expected) << change;
    };
    expect("inside holder middle", "a group at order 0 around its own renderer");
    group->SetEnabled(false);
    expect("inside middle holder", "the group disabled");
    group->SetEnabled(true);
    group->sortingOrder = 2;
    expect("middle inside holder", "the group enabled again, at order 2");
    holder->SetEnabled(false);
    expect("middle inside", "its own renderer disabled");
    const Ref<SpriteRenderer> lone = AddSprite("lone", {});
    lone->sortingOrder = 9;
    lone->sceneObject->AddComponent<SortingGroup>()->sortingOrder = -9;
    expect("lone middle inside", "a leaf with a group of its own");
}

/// The order kept from the frame before is taken only while it still sorts what the walk finds, and the sort of the
/// frame before only while the walk finds the same.
TEST_F(Drawing, AnOrderKeptFromFrameToFrameSortsAsANewOne) {
    std::vector<Ref<SpriteRenderer>> sprites;
    const Ref<SortingGroup> group = SceneObject::Create("Group")->AddComponent<SortingGroup>();
    for (int i = 0; i < 6; ++i) {
        sprites.push_back(AddSprite("s" + std::to_string(i), {}, i % 2 ? group : nullptr));
        sprites.back()->sortingOrder = (i * 4) % 6;
    }
    DrawOrder kept;
    const auto sortsAsNew = [&](std::string_view change) {
        kept.Collect();
        DrawOrder fresh;
        fresh.Collect();
        EXPECT_EQ(Names(kept.Entries()), Names(fresh.Entries())) << change;
        // The keys too, their depths to the bit.
        ASSERT_EQ(kept.Entries().size(), fresh.Entries().size()) << change;
        for (size_t index = 0; index < fresh.Entries().size(); ++index) {
            const SortKey& is = kept.Entries()[index].key;
            const SortKey& should = fresh.Entries()[index].key;
            EXPECT_TRUE(is == should && std::signbit(is.nearness) == std::signbit(should.nearness)) << change;
        }
    };
    sortsAsNew("the first frame");
    sortsAsNew("nothing");
    sprites[4]->sortingOrder = -1;
    sortsAsNew("an order");
    sprites[4]->sortingOrder = 2;
    sortsAsNew("the order of two frames before");
    sprites[2]->transform->SetPosition({0, 0, 3});
    sortsAsNew("a depth");
    sprites[4]->transform->SetPosition({0, 0, -0.f});
    sortsAsNew("a depth of -0 for 0");
    group->SetEnabled(false);
    sortsAsNew("the group switched off");
    group->SetEnabled(true);
    sortsAsNew("the group switched on");
    AddSprite("late", {})->sortingOrder = 1;
    sortsAsNew("one more");
    sprites[0]->sceneObject->SetActive(false);
    AddSprite("other", {})->sortingOrder = 3;
    sortsAsNew("one in place of another");
    group->sortingOrder = 2;
    sortsAsNew("a group's order");
    sprites[3]->SetEnabled(false);
    sortsAsNew("a renderer switched off");
    sprites[3]->SetEnabled(true);
    sortsAsNew("a renderer switched on");
    sprites[1]->sortingLayerName = "Game";
    sortsAsNew("a layer");
    sprites[1]->sortingLayerName = "Background";
    sprites[5]->sortingLayerName = "Game";
    sortsAsNew("layers, one after another");
    sprites[1]->sortingLayerName = SortingLayers::Default;
    sortsAsNew("a layer left");
}

/// However the keys fall (in runs, against them, all alike, depths of -0 and 0), a group comes out by order, then far
/// before near, then as the walk met them.
TEST_F(Drawing, ManyRenderersSortByKeyThenAsTheWalkMetThem) {
    struct Pattern {
        std::string_view name;
        int (*order)(int index, int count);
        float (*depth)(int index);
    };
    const auto flat = [](int /*index*/) { return 0.f; };
    const Pattern patterns[] = {
        {"alike", [](int, int) { return 0; }, flat},
        {"sawtooth", [](int index, int) { return index % 3; }, flat},
        {"falling", [](int index, int count) { return count - index; }, flat},
        {"organ pipe", [](int index, int count) { return std::min(index, count - 1 - index); }, flat},
        {"runs of depths", [](int index, int) { return index / 10; },
         [](int index) { return index % 4 == 1 ? -0.f : static_cast<float>((index * 7) % 5); }},
        {"scattered", [](int index, int) { return (index * 37) % 11 - 5; },
         [](int index) { return static_cast<float>(index % 3) * 0.5f; }},
    };
    for (const Pattern& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        const Ref<SortingGroup> group = SceneObject::Create("Group")->AddComponent<SortingGroup>();
        constexpr int count = 40;
        std::vector<int> walk(count);
        for (int index = 0; index < count; ++index) {
            const Ref<SpriteRenderer> sprite = AddSprite(std::to_string(index), {}, group);
            sprite->sortingOrder = pattern.order(index, count);
            sprite->transform->SetPosition({0, 0, pattern.depth(index)});
            walk[index] = index;
        }
        std::ranges::stable_sort(walk, [&](int a, int b) {
            const auto key = [&](int index) { return std::pair(pattern.order(index, count), -pattern.depth(index)); };
            return key(a) < key(b);
        });
        std::string expected;
        for (const int index : walk) {
            expected += (expected.empty() ? "" : " ") + std::to_string(index);
        }
        DrawOrder kept;
        kept.Collect();
        EXPECT_EQ(Names(kept.Entries()), expected);
        // The frame after, with the order kept from this one.
        kept.Collect();
        EXPECT_EQ(Names(kept.Entries()), expected);
        DestroyImmediate(group->sceneObject);
    }
}

/// What an entry is drawn with is the camera's matrix times the renderer's, to the bit, however both turn and scale.
TEST_F(Drawing, AnEntryGoesToTheScreenByTheProductOfItsMatrices) {
    camera->transform->SetLocalEulerAngles({0, 0, 7.3f});
    camera->transform->SetPosition({0.37f, -1.21f, -10});
    const Ref<SceneObject> parent = SceneObject::Create("Parent");
    parent->transform->SetLocalEulerAngles({11.f, -23.f, 33.3f});
    parent->transform->SetLocalScale({0.7f, 1.3f, 0.9f});
    parent->transform->SetPosition({1.1f, 2.9f, 0.31f});
    for (int index = 0; index < 40; ++index) {
        const Ref<SpriteRenderer> sprite = AddSprite(std::to_string(index), {}, parent->transform);
        const auto at = static_cast<float>(index);
        sprite->transform->SetLocalEulerAngles({at * 3.1f, at * -7.7f, at * 13.9f});
        sprite->transform->SetLocalScale({1 + at * 0.037f, 1 - at * 0.011f, 0.5f + at * 0.1f});
        sprite->transform->SetLocalPosition({at * 0.123f, -4.56f + at * 0.37f, at * 0.0191f});
    }
    DrawOrder order;
    order.Collect();
    ASSERT_EQ(order.Entries().size(), 40u);
    for (const DrawOrder::Entry& entry : order.Entries()) {
        const Matrix expected = camera->WorldToScreen() * entry.renderer->MeshToWorld();
        const Matrix drawn = order.ToScreen(entry);
        EXPECT_EQ(std::memcmp(&drawn, &expected, sizeof(Matrix)), 0) << entry.renderer->Name();
    }
}

TEST_F(Drawing, TouchesObeyMasksGroupsAndScale) {
    const Ref<Image> window = AddImage("window", canvas, {20, 20});
    const Ref<Image> content = AddImage("content", window, {100, 100});
    const Ref<Mask> mask = window->sceneObject->AddComponent<Mask>();
    EXPECT_EQ(HitAt({0, 0}), "content window");
    EXPECT_EQ(HitAt({30, 0}), "");

    mask->inverse = true;
    EXPECT_EQ(HitAt({0, 0}), "window");
    EXPECT_EQ(HitAt({30, 0}), "content");

    const Ref<CanvasGroup> group = content->sceneObject->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(HitAt({30, 0}), "");

    window->transform->SetLocalScale(0);
    EXPECT_EQ(HitAt({0, 0}), "");
}

// A touch goes into a branch only where a graphic in it covers the point: one reaching out of its parent, one whose
// padding widens it, and one in a canvas seen by the camera, each wherever it moves, with the others left as they are.
TEST_F(Drawing, TouchesFindGraphicsOutsideTheirParentsWideningAndMoving) {
    const Ref<Image> frame = AddImage("frame", canvas, {10, 10});
    const Ref<Image> tab = AddImage("tab", frame, {10, 10});
    tab->transform->SetLocalPosition({30, 0, 0});
    const Ref<Image> pad = AddImage("pad", canvas, {10, 10});
    pad->transform->SetLocalPosition({-30, 0, 0});
    EXPECT_EQ(HitAt({30, 0}), "tab");
    EXPECT_EQ(HitAt({0, 0}), "frame");
    EXPECT_EQ(HitAt({-38, 0}), "");
    pad->raycastPadding = Vector4(-5);
    EXPECT_EQ(HitAt({-38, 0}), "pad");
    tab->transform->SetLocalPosition({-36, 0, 0});
    EXPECT_EQ(HitAt({-38, 0}), "pad tab");
    EXPECT_EQ(HitAt({30, 0}), "");
    frame->raycastTarget = false;
    EXPECT_EQ(HitAt({0, 0}), "");
    tab->transform->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(HitAt({0, 0}), "tab");

    const Ref<Canvas> seen = SceneObject::CreateRect("Seen")->AddComponent<Canvas>();
    seen->SetMode(RenderMode::ScreenSpaceCamera);
    seen->Fit();
    const Ref<Image> far = AddImage("far", seen, {10, 10});
    far->transform->SetLocalPosition({0, 40, 0});
    EXPECT_EQ(HitAt({0, 40}), "far");
    EXPECT_EQ(HitAt({0, 0}), "tab");
    seen->transform->SetPosition(seen->transform->Position() - Vector3(0, 4, 0));
    EXPECT_EQ(HitAt({0, 40}), "");
    EXPECT_EQ(HitAt({0, 0}), "tab far");
}

// A hit test walks only the branches that lead to a canvas, and must still see a canvas wherever it comes or goes.
TEST_F(Drawing, TouchesReachCanvasesDeepInTheWorldWhereverTheyMove) {
    AddImage("overlay", canvas, {10, 10});
    const Ref<SortingGroup> group = SceneObject::Create("Group")->AddComponent<SortingGroup>();
    const Ref<SceneObject> holder = SceneObject::Create("Holder", group->transform);
    AddSprite("sprite", {}, holder->transform);
    EXPECT_EQ(HitAt({0, 0}), "overlay");

    const Ref<Canvas> world = SceneObject::CreateRect("World", holder->transform)->AddComponent<Canvas>();
    world->SetMode(RenderMode::ScreenSpaceCamera);
    world->Fit();
    AddImage("inWorld", world, {10, 10});
    EXPECT_EQ(HitAt({0, 0}), "overlay inWorld");

    world->transform->SetParent(nullptr);
    EXPECT_EQ(HitAt({0, 0}), "overlay inWorld");
    world->transform->SetParent(holder->transform);
    holder->SetActive(false);
    EXPECT_EQ(HitAt({0, 0}), "overlay");
    holder->SetActive(true);
    world->SetEnabled(false);
    EXPECT_EQ(HitAt({0, 0}), "overlay");
    world->SetEnabled(true);
    DestroyImmediate(canvas->sceneObject);
    EXPECT_EQ(HitAt({0, 0}), "inWorld");
}

// A hit test keeps its walk while only branches without a canvas change, and takes it anew when a canvas comes into
// one of them, from a branch that is switched off, too.
TEST_F(Drawing, TouchesPassOverTheWorldChangingAndSeeCanvasesComeIntoIt) {
    AddImage("overlay", canvas, {10, 10});
    const Ref<SceneObject> world = SceneObject::Create("World");
    const Ref<SceneObject> popup = SceneObject::Create("Popup");
    const Ref<Canvas> popupCanvas = SceneObject::CreateRect("PopupCanvas", popup->transform)->AddComponent<Canvas>();
    popupCanvas->overrideSorting = true;
    popupCanvas->sortingOrder = 5;
    AddImage("pop", popupCanvas, {10, 10});
    EXPECT_EQ(HitAt({0, 0}), "pop overlay");

    const Ref<SceneObject> pooled = SceneObject::Create("Pooled", world->transform);
    AddSprite("sprite", {}, pooled->transform);
    pooled->SetActive(false);
    EXPECT_EQ(HitAt({0, 0}), "pop overlay");
    pooled->SetActive(true);
    AddImage("stray", pooled->transform, {10, 10});
    EXPECT_EQ(HitAt({0, 0}), "pop overlay");

    AddImage("late", popupCanvas, {10, 10});
    EXPECT_EQ(HitAt({0, 0}), "late pop overlay");
    popup->SetActive(false);
    EXPECT_EQ(HitAt({0, 0}), "overlay");
    popupCanvas->transform->SetParent(world->transform);
    EXPECT_EQ(HitAt({0, 0}), "late pop overlay");
    popupCanvas->sceneObject->SetActive(false);
    EXPECT_EQ(HitAt({0, 0}), "overlay");

    // Below a canvas, a branch that changes is taken anew beside those that did not, in the order the tree has now.
    const Ref<Image> left = AddImage("left", canvas, {10, 10});
    const Ref<Image> right = AddImage("right", canvas, {10, 10});
    EXPECT_EQ(HitAt({0, 0}), "right left overlay");
    AddImage("inner", left, {10, 10});
    EXPECT_EQ(HitAt({0, 0}), "right inner left overlay");
    right->transform->SetAsFirstSibling();
    EXPECT_EQ(HitAt({0, 0}), "inner left overlay right");
    left->transform->SetParent(right->transform);
    EXPECT_EQ(HitAt({0, 0}), "overlay inner left right");
}

// A hit test keeps its walk over the tree while no object or component comes, goes or is switched on or off, and reads
// all else at every touch, whether one touch asks or several in a row.
TEST_F(Drawing, TouchesSeeWhatChangesWhileTheTreeStands) {
    const Ref<Image> back = AddImage("back", canvas, {40, 40});
    const Ref<Image> front = AddImage("front", canvas, {20, 20});
    const Ref<SceneObject> bare = SceneObject::CreateRect("Bare", canvas->transform);
    const auto lift = [](const Ref<Image>& image, int order) {
        const Ref<Canvas> lifted = image->sceneObject->AddComponent<Canvas>();
        lifted->overrideSorting = true;
        lifted->sortingOrder = order;
        return lifted;
    };
    const Ref<Canvas> backCanvas = lift(back, 1);
    lift(front, 2);
    EXPECT_EQ(HitAt({0, 0}), "front back");
    {
        const DrawOrder::Held held;
        EXPECT_EQ(HitAt({0, 0}), "front back");
        EXPECT_EQ(HitAt({15, 0}), "back");
    }

    backCanvas->sortingOrder = 3;
    EXPECT_EQ(HitAt({0, 0}), "back front");
    front->SetEnabled(false);
    EXPECT_EQ(HitAt({0, 0}), "back");
    front->SetEnabled(true);
    backCanvas->SetEnabled(false);
    EXPECT_EQ(HitAt({0, 0}), "front");
    backCanvas->SetEnabled(true);
    front->raycastTarget = false;
    EXPECT_EQ(HitAt({0, 0}), "back");
    front->raycastTarget = true;
    const Ref<CanvasGroup> group = front->sceneObject->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(HitAt({0, 0}), "back");
    front->transform->SetLocalPosition({15, 0, 0});
    EXPECT_EQ(HitAt({15, 0}), "back");

    // The walk taken anew, while one is switched off, and a graphic where there was none.
    front->SetEnabled(false);
    AddImage("late", bare->transform, {10, 10});
    EXPECT_EQ(HitAt({0, 0}), "back late");
    front->SetEnabled(true);
    group->blocksRaycasts = true;
    EXPECT_EQ(HitAt({15, 0}), "back front");

    // A branch that only shows is passed over, until a graphic in it takes touches.
    const Ref<Image> panel = AddImage("panel", bare->transform, {30, 30});
    const Ref<Image> badge = AddImage("badge", panel, {10, 10});
    panel->raycastTarget = false;
    badge->raycastTarget = false;
    EXPECT_EQ(HitAt({0, 0}), "back late");
    badge->raycastTarget = true;
    EXPECT_EQ(HitAt({0, 0}), "back badge late");
    {
        const DrawOrder::Held held;
        EXPECT_EQ(HitAt({0, 0}), "back badge late");
        EXPECT_EQ(HitAt({12, 0}), "back front");
    }
}

TEST_F(Drawing, AnElementKeepsItsPlaceOnScreenInEveryMode) {
    canvas->sceneObject->AddComponent<CanvasScaler>()->SetReferenceResolution({240, 300});
    camera->transform->SetPosition({3, -4, -10});
    camera->fitWidth = 24;
    const Ref<RectTransform> corner = AddImage("corner", canvas, {40, 40})->GetRect();
    corner->SetAnchors({1, 1}, {1, 1});
    for (const RenderMode mode : {RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera}) {
        canvas->SetMode(mode);
        canvas->Fit();
        EXPECT_LT(Distance(ScreenRect(*corner).Min(), {110, 190}), 0.01f);
        EXPECT_LT(Distance(ScreenRect(*corner).Size(), {20, 20}), 0.01f);
    }
    EXPECT_LT(Distance(corner->Position(), {15, 16, 90}), 0.01f);
}

TEST_F(Drawing, ABoardOfMaskedGlowingReelsTakesTwoDrawCalls) {
    Content::Provide("shaders/Glow.glsl", "uniform float _Power; // = 2\n");
    const Ref<Material> glow = Material::Create(Shader::Find("Glow"));
    const Ref<Sprite> face = MakeSprite(Bitmap(8, 8)), window = MakeSprite(Bitmap(6, 6));
    Ref<SpriteRenderer> lastGlow;
    for (int cell = 0; cell < 90; ++cell) {
        const Ref<SortingGroup> reel = SceneObject::Create("Reel")->AddComponent<SortingGroup>();
        reel->transform->SetPosition({cell % 9 - 4, cell / 9 - 5, 0});
        reel->sceneObject->AddComponent<SpriteMask>()->sprite = window;
        AddSprite("face", face, reel)->maskInteraction = MaskInteraction::VisibleInsideMask;
        AddSprite("spark", face, reel)->blend = BlendMode::Additive;
        lastGlow = AddSprite("glow", face, reel);
        lastGlow->material = glow;
        lastGlow->OwnMaterial();
    }
    EXPECT_EQ(DrawCalls(false), 2u);

    lastGlow->OwnMaterial()->SetFloat("_Power", 3);
    EXPECT_EQ(glow->GetFloat("_Power"), 2);
    EXPECT_EQ(DrawCalls(false), 3u);

    AddImage("cover", canvas, {20, 20}); // It overlaps the glows, so it cannot join the first batch.
    EXPECT_EQ(DrawCalls(false), 4u);
}

// As on the slot board: each reel has a glow under its face, and over the glow a coloured copy of it that keeps a clock
// of its own. Glows reach over the neighbouring reels, and the pools hand the reels out column by column.
TEST_F(Drawing, GlowsUnderTheFacesOfNeighbouringReelsShareDrawCalls) {
    Content::Provide("shaders/Clock.glsl",
                     "uniform float _Power; // = 2\nuniform float _Clock; // = 0, per renderer\n");
    const Ref<Material> clock = Material::Create(Shader::Find("Clock"));
    const Ref<Sprite> picture = MakeSprite(Bitmap(10, 10)); // One page, as the slot pictures share one.
    Ref<SpriteRenderer> lastColours;
    for (int cell = 0; cell < 81; ++cell) {
        const Ref<SortingGroup> reel = SceneObject::Create("Reel")->AddComponent<SortingGroup>();
        reel->transform->SetPosition({cell / 9 - 4, cell % 9 - 4, 0});
        const Ref<SpriteRenderer> glow = AddSprite("glow", picture, reel);
        lastColours = AddSprite("colours", picture, glow);
        lastColours->material = clock;
        lastColours->overrides.SetFloat("_Clock", static_cast<float>(cell) / 1000);
        glow->transform->SetLocalScale(1.6f);
        AddSprite("face", picture, reel);
    }
    EXPECT_EQ(DrawCalls(), 2u);
    // Without a graphics card, the glows of each reel wait for the face of the one before.
    EXPECT_GT(DrawCalls(false), 81u);

    lastColours->overrides.SetFloat("_Power", 3); // Not set per renderer, so it needs a call of its own.
    EXPECT_EQ(DrawCalls(), 3u);
}

// A list kept from frame to frame remembers which materials and overrides looked alike, and sees when they change.
TEST_F(Drawing, AKeptListBatchesByTheValuesOfEachFrame) {
    Content::Provide("shaders/Clock.glsl",
                     "uniform float _Power; // = 2\nuniform float _Clock; // = 0, per renderer\n");
    const Ref<Material> clock = Material::Create(Shader::Find("Clock"));
    const Ref<Sprite> picture = MakeSprite(Bitmap(10, 10));
    std::vector<Ref<SpriteRenderer>> sprites;
    for (const float x : {-3.f, 3.f}) {
        sprites.push_back(AddSprite("glow", picture));
        sprites.back()->transform->SetPosition({x, 0, 0});
        sprites.back()->material = clock;
        sprites.back()->OwnMaterial();
    }
    DrawOrder order;
    DrawList list;
    const auto drawCalls = [&] {
        list.Reset(Screen::Size());
        order.Collect();
        order.Paint(list);
        return list.Batches().size();
    };
    const Ref<Material> own = sprites[1]->OwnMaterial();
    const PropertyBlock& overrides = sprites[1]->overrides;
    struct Step {
        std::function<void()> change;
        size_t drawCalls;
    };
    for (const auto& [change, expected] : std::initializer_list<Step>{
             {[] {}, 1},
             {[&] { own->SetFloat("_Clock", 0.5f); }, 1}, // Set per renderer: it travels with the faces.
             {[&] { own->SetFloat("_Power", 3); }, 2},
             {[&] { own->SetFloat("_Power", 2); }, 1},
             {[&] {
                  own->SetFloat("_Clock", 0.6f);
                  own->SetFloat("_Power", 3);
              },
              2}, // A clock that moves hides no other change.
             {[&] { own->SetFloat("_Power", 2); }, 1},
             {[&] { sprites[1]->overrides.SetFloat("_Clock", 0.1f); }, 1},
             {[&] { sprites[1]->overrides.SetFloat("_Clock", 0.2f); }, 1},
             {[&] { sprites[1]->overrides.SetFloat("_Power", 3); }, 2},
             {[&] { sprites[0]->overrides = overrides; }, 1},
             {[&] { sprites[0]->overrides.SetFloat("_Power", 4); }, 2},
             {[&] { sprites[0]->overrides.SetFloat("_Power", 3); }, 1},
             {[&] { sprites[0]->overrides.Clear(); }, 2},
         }) {
        change();
        EXPECT_EQ(drawCalls(), expected);
    }
}

// A block's revision for a shader stays while only that shader's values per renderer change.
TEST_F(Drawing, ARevisionLeavingOutValuesPerRendererSeesEveryOtherChange) {
    Content::Provide("shaders/Clock.glsl",
                     "uniform float _Power; // = 2\nuniform float _Clock; // = 0, per renderer\n");
    Content::Provide("shaders/Steady.glsl", "uniform float _Power; // = 2\nuniform float _Clock; // = 0\n");
    const Shader& clock = *Shader::Find("Clock");
    const Shader& steady = *Shader::Find("Steady");
    PropertyBlock block;
    uint64_t last = block.RevisionLeavingOut(clock);
    const auto changed = [&](const Shader& shader) {
        const uint64_t now = block.RevisionLeavingOut(shader);
        return std::exchange(last, now) != now;
    };
    block.SetFloat("_Clock", 1); // A new value is a change even when it is one per renderer.
    EXPECT_TRUE(changed(clock));
    block.SetFloat("_Clock", 2);
    EXPECT_FALSE(changed(clock));
    block.SetFloat("_Power", 3);
    EXPECT_TRUE(changed(clock));
    block.SetFloat("_Power", 3);
    EXPECT_FALSE(changed(clock));
    EXPECT_TRUE(changed(steady)); // Asked for another shader, it cannot tell what changed since.
    block.SetFloat("_Clock", 3);
    EXPECT_TRUE(changed(steady));
    EXPECT_TRUE(changed(clock));
    PropertyBlock copy = block;
    EXPECT_NE(copy.RevisionLeavingOut(clock), last);
    block = copy;
    EXPECT_TRUE(changed(clock));
    block.Clear();
    EXPECT_TRUE(changed(clock));
}

// A value is found by its name's text, wherever the caller keeps it, and each block keeps its own, copied or not.
TEST(PropertyBlockValues, NamesFromOneBufferStayApart) {
    PropertyBlock block;
    std::string name = "_Power";
    block.SetFloat(name, 1);
    name = "_Clock"; // The same buffer, now with another name.
    block.SetFloat(name, 2);
    EXPECT_EQ(block.GetFloat("_Power"), 1);
    EXPECT_EQ(block.GetFloat("_Clock"), 2);
    PropertyBlock copy = block;
    copy.SetFloat(name, 3);
    EXPECT_EQ(block.GetFloat("_Clock"), 2);
    block = copy;
    block.SetFloat(name, 4);
    EXPECT_EQ(copy.GetFloat("_Clock"), 3);
    EXPECT_EQ(block.GetFloat("_Clock"), 4);
    block.Clear();
    block.SetFloat(name, 5);
    EXPECT_EQ(block.GetFloat("_Clock"), 5);
    EXPECT_FALSE(block.HasValue("_Power"));
}

// A name's id and its text reach the same value, and blocks that hold the same values are alike in whatever order
// they were set; only the names left out may differ.
TEST(PropertyBlockValues, IdsAndTextsMeetAndTheOrderOfSettingDoesNotCount) {
    const PropertyId power("_Power");
    EXPECT_EQ(PropertyId("_Power"), power);
    EXPECT_EQ(power.Name(), "_Power");
    EXPECT_FALSE(PropertyId::Find("_NeverSet"));
    PropertyBlock first, second;
    first.SetFloat(power, 2);
    first.SetVector("_Tint", {1, 0.5f, 0, 1});
    first.SetFloat("_Clock", 3);
    second.SetFloat("_Clock", 3);
    second.SetVector(PropertyId("_Tint"), {1, 0.5f, 0, 1});
    EXPECT_FALSE(first == second);
    second.SetFloat("_Power", 2);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(second.GetFloat(power), 2);
    EXPECT_EQ(first.GetVector(PropertyId("_Tint")), Vector4(1, 0.5f, 0, 1));
    EXPECT_EQ(first.GetFloat("_NeverSet"), 0);
    EXPECT_FALSE(first.FindVector("_NeverSet"));
    EXPECT_FALSE(PropertyId::Find("_NeverSet")); // Asking for a value names nothing.

    const std::string clock[] = {"_Clock"};
    const std::string nothing[] = {"_Other"};
    EXPECT_TRUE(first.HoldsLike(second, nothing));
    second.SetFloat("_Clock", 4);
    EXPECT_FALSE(first.HoldsLike(second, nothing));
    EXPECT_TRUE(first.HoldsLike(second, clock));
    second.SetFloat("_Extra", 1);
    EXPECT_FALSE(first.HoldsLike(second, clock));
    EXPECT_FALSE(second.HoldsLike(first, clock));
    first.SetFloat("_Extra", 1);
    EXPECT_TRUE(second.HoldsLike(first, clock));
}

// What lies within a mask is drawn whole, what crosses its edge is cut there, and what lies beyond it is left out.
TEST_F(Drawing, AMaskCutsOnlyTheFacesThatCrossItsEdge) {
    // The window cuts the same alone, with a wider mask inside it, and inside a wider mask.
    enum class Wider { None, Inside, Outside };
    for (const Wider wider : {Wider::None, Wider::Inside, Wider::Outside}) {
        SCOPED_TRACE(static_cast<int>(wider));
        const auto addMask = [](std::string name, Ref<Component> parent, Vector2 size) {
            const Ref<RectMask> mask =
                SceneObject::CreateRect(std::move(name), parent->transform)->AddComponent<RectMask>();
            mask->GetRect()->SetSize(size);
            return mask;
        };
        const Ref<RectMask> outside = wider == Wider::Outside ? addMask("Wide", canvas, {100, 100}) : nullptr;
        const Ref<RectMask> window = addMask("Window", outside ? Ref<Component>(outside) : Ref<Component>(canvas),
                                             {40, 40}); // From 40 to 80 across the screen, 80 to 120 up it.
        const Ref<RectMask> inside = wider == Wider::Inside ? addMask("Wide", window, {100, 100}) : nullptr;
        for (const float x : {0.f, 20.f, 40.f})
            AddImage("tile", inside ? inside : window, {10, 10})->transform->SetLocalPosition({x, 0, 0});

        DrawOrder order;
        DrawList list;
        list.Reset(Screen::Size());
        order.Collect();
        order.Paint(list);
        std::vector<Vector2> corners;
        for (const ScreenVertex& vertex : list.Vertices())
            corners.push_back(glm::round(vertex.position));
        std::ranges::sort(corners, {}, [](Vector2 corner) { return std::pair(corner.x, corner.y); });
        EXPECT_EQ(corners, (std::vector<Vector2>{
                               {55, 95}, {55, 105}, {65, 95}, {65, 105}, {75, 95}, {75, 105}, {80, 95}, {80, 105}}));
        (outside ? outside->sceneObject : window->sceneObject)->SetActive(false);
    }
}

// Many sprite masks in one group: a face inside them is drawn through each in the order of the hierarchy, also where
// the walk meets a mask of another group among them.
TEST_F(Drawing, SpriteMasksOfOneGroupKeepTheOrderOfTheHierarchy) {
    const Ref<SortingGroup> group = SceneObject::Create("Reels")->AddComponent<SortingGroup>();
    constexpr int Windows = 20;
    std::vector<float> expected;
    for (int window = 0; window < Windows; ++window) {
        const float x = static_cast<float>(window * 7 % Windows) / 2 - 4.5f; // Apart, and not from left to right.
        const Ref<SpriteMask> mask = SceneObject::Create("Window", group->transform)->AddComponent<SpriteMask>();
        mask->size = {0.4f, 1};
        mask->transform->SetLocalPosition({x, 0, 0});
        expected.push_back(60 + 10 * x);
        if (window == Windows / 2) { // A group within, whose mask the walk meets among theirs.
            const Ref<SceneObject> inner = SceneObject::Create("Inner", group->transform);
            inner->AddComponent<SortingGroup>();
            inner->AddComponent<SpriteMask>()->size = {0.4f, 1};
        }
    }
    AddSprite("face", MakeSprite(Bitmap(110, 10)), group)->maskInteraction = MaskInteraction::VisibleInsideMask;

    DrawOrder order;
    DrawList list;
    list.Reset(Screen::Size());
    order.Collect();
    order.Paint(list);
    std::vector<float>
        drawn; // The centre of each piece, as the list holds them: the pieces lie 5 pixels apart or more.
    Extent piece;
    for (const ScreenVertex& vertex : list.Vertices()) {
        if (piece.min.x <= piece.max.x && std::abs(vertex.position.x - piece.min.x) > 4.5f) {
            drawn.push_back(std::round((piece.min.x + piece.max.x) / 2));
            piece = {};
        }
        piece.Add(vertex.position);
    }
    drawn.push_back(std::round((piece.min.x + piece.max.x) / 2));
    EXPECT_EQ(drawn, expected);
}

TEST_F(Drawing, AFaceGoesBackToItsLikeOnlyPastBatchesItDoesNotTouch) {
    // Between two faces drawn alike lies a batch of another blend with two boxes far apart.
    const auto quad = [](Mesh& mesh, Vector2 from, float size) { mesh.AddQuad(from, from + size, {0, 0}, {1, 1}); };
    struct Case {
        Vector2 last;
        size_t batches;
    };
    for (const auto& [last, batches] : {Case{{300, 20}, 2}, Case{{150, 150}, 2}, Case{{205, 205}, 3}}) {
        SCOPED_TRACE(testing::Message() << last.x << ", " << last.y);
        Mesh first, between, after;
        quad(first, {0, 0}, 10);
        quad(between, {100, 100}, 10);
        quad(between, {200, 200}, 10);
        quad(after, last, 10);
        DrawList list;
        list.Reset({400, 400});
        list.Add(first, {.tint = Color(1, 1, 1, 1)});
        list.Add(between, {.tint = Color(1, 1, 1, 1), .blend = BlendMode::Multiply});
        list.Add(after, {.tint = Color(1, 1, 1, 1)});
        ASSERT_EQ(list.Batches().size(), batches);
        const Batch& joined = batches == 2 ? list.Batches().front() : list.Batches().back();
        EXPECT_EQ(list.Batches().front().indices.size(), batches == 2 ? 12u : 6u);
        EXPECT_EQ(joined.indices.back(), 15u); // The last face's last corner.
    }
}

TEST(Bitmap, SurvivesPngAndRefusesOtherBytes) {
    Bitmap bitmap(3, 2, {1, 2, 3, 4});
    bitmap.At(2, 1) = {200, 100, 50, 255};
    const std::string png = bitmap.EncodePng();
    EXPECT_EQ(Bitmap::Decode(png).value().pixels, bitmap.pixels);
    EXPECT_FALSE(Bitmap::Decode(png.substr(0, png.size() / 2)));
    EXPECT_FALSE(Texture::Decode("<html>Not found</html>"));
}

} // namespace
} // namespace Engine
