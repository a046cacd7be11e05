#include "engine/ui/layout_groups.h"
#include "support/frames.h"

namespace Engine {
namespace {

Ref<RectTransform> Box(Vector2 size, Ref<Transform> parent = nullptr) {
    const auto rect = SceneObject::CreateRect("Box", parent)->transform.As<RectTransform>();
    rect->SetSize(size);
    return rect;
}

/// From the upper left corner of its group, y down.
Rect PlaceOf(Ref<RectTransform> rect) {
    return {rect->OffsetMin().x, -rect->OffsetMax().y, rect->Size().x, rect->Size().y};
}

TEST(Layout, ARowSharesSpareRoomByWeightAndShrinksToTheMinimum) {
    const auto row = Box({500, 100});
    const auto group = row->sceneObject->AddComponent<RowLayout>();
    group->controlWidth = true;
    group->spacing = 20;
    group->padding.left = 10;
    group->childAlignment = ChildAlignment::MiddleLeft;
    const auto first = Box({1, 40}, row)->sceneObject->AddComponent<LayoutElement>();
    const auto second = Box({1, 60}, row)->sceneObject->AddComponent<LayoutElement>();
    first->minWidth = 50;
    first->preferredWidth = second->minWidth = 100;
    second->flexibleWidth = 1;
    RunFrames();
    EXPECT_EQ(PlaceOf(first->GetRect()), (Rect{10, 30, 100, 40}));
    EXPECT_EQ(PlaceOf(second->GetRect()), (Rect{130, 20, 370, 60}));

    row->SetSize({180, 100});
    RunFrames();
    EXPECT_EQ(PlaceOf(second->GetRect()), (Rect{80, 20, 100, 60}));
    first->ignoreLayout = true;
    RunFrames();
    EXPECT_EQ(PlaceOf(second->GetRect()), (Rect{10, 20, 170, 60}));
}

TEST(Layout, AChangeDeepInsideReachesTheOuterFitterInOneFrame) {
    const auto column = Box({250, 0});
    column->sceneObject->AddComponent<ColumnLayout>();
    column->sceneObject->AddComponent<SizeFitter>()->verticalFit = SizeFitter::Mode::Preferred;
    const auto grid = Box({250, 0}, column);
    grid->sceneObject->AddComponent<GridLayout>()->spacing = {10, 10};
    grid->sceneObject->AddComponent<SizeFitter>()->verticalFit = SizeFitter::Mode::Preferred;
    const auto footer = Box({250, 30}, column);
    const std::array cells{Box({}, grid), Box({}, grid), Box({}, grid)};
    RunFrames();
    EXPECT_EQ(PlaceOf(cells[2]), (Rect{0, 110, 100, 100}));
    EXPECT_EQ(column->Size().y, 240);

    cells[0]->sceneObject->SetActive(false);
    RunFrames();
    EXPECT_EQ(PlaceOf(footer).y, 100);
    DestroyImmediate(footer->sceneObject);
    Layout::Rebuild(column);
    EXPECT_EQ(column->Size().y, 100);
}

TEST(Layout, InputsTellZeroWordsApartWhereverTheyStand) {
    const auto digest = [](auto... values) {
        LayoutInputs inputs;
        inputs.Add(values...);
        return inputs.digest;
    };
    constexpr uint64_t Zero = 0;
    const std::set<uint64_t> digests = {digest(),
                                        digest(Zero),
                                        digest(Zero, Zero),
                                        digest(Zero, Zero, Zero),
                                        digest(Zero, uint64_t{1}),
                                        digest(uint64_t{1}),
                                        digest(uint64_t{1}, Zero)};
    EXPECT_EQ(digests.size(), 7u);
}

} // namespace
} // namespace Engine
