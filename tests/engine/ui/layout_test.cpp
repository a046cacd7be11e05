#include "engine/render/graphic.h"
#include "engine/render/stage.h"
#include "engine/text/label.h"
#include "engine/ui/layout_groups.h"
#include "support/frames.h"

#include <functional>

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

// What a group gathered holds while objects elsewhere are switched on and off, but not once its own children change.
TEST(Layout, AGroupFollowsWhichOfItsChildrenAreOn) {
    const auto column = Box({100, 300});
    column->sceneObject->AddComponent<ColumnLayout>();
    const std::array rows{Box({100, 10}, column), Box({100, 20}, column), Box({100, 30}, column)};
    const auto elsewhere = Box({10, 10});
    const auto tops = [&] {
        RunFrames();
        return std::array{PlaceOf(rows[0]).y, PlaceOf(rows[1]).y, PlaceOf(rows[2]).y};
    };
    EXPECT_EQ(tops(), (std::array<float, 3>{0, 10, 30}));

    elsewhere->sceneObject->SetActive(false);
    rows[1]->sceneObject->SetActive(false);
    EXPECT_EQ(tops()[2], 10);
    // As many on as before, but another one.
    rows[1]->sceneObject->SetActive(true);
    rows[0]->sceneObject->SetActive(false);
    EXPECT_EQ(tops()[1], 0);
    EXPECT_EQ(tops()[2], 20);
    rows[0]->sceneObject->SetActive(true);
    EXPECT_EQ(tops(), (std::array<float, 3>{0, 10, 30}));
}

/// Asks for a height of 40 and draws nothing.
class Tall : public Graphic {
public:
    Vector2 PreferredSize() override { return {0, 40}; }

private:
    void BuildMesh(Mesh& /*mesh*/, const Rect& /*rect*/) override {}
};

// Nothing that a child gains or loses marks the group dirty here: it sees it by itself, in a frame where other objects
// are made and destroyed too.
TEST(Layout, AGroupSeesTheComponentsAndChildrenThatComeAndGo) {
    const auto column = Box({100, 300});
    column->sceneObject->AddComponent<ColumnLayout>()->controlHeight = true;
    const std::array rows{Box({100, 10}, column), Box({100, 10}, column)};
    const auto place = [&](int row) {
        RunFrames();
        return PlaceOf(rows.at(row));
    };
    EXPECT_EQ(place(1), (Rect{0, 0, 100, 0}));

    const Ref<Tall> tall = rows[0]->sceneObject->AddComponent<Tall>();
    DestroyImmediate(Box({10, 10})->sceneObject);
    EXPECT_EQ(place(1), (Rect{0, 40, 100, 0}));
    DestroyImmediate(tall);
    EXPECT_EQ(place(1), (Rect{0, 0, 100, 0}));

    // As many children as before, but another one in the second place.
    rows[1]->sceneObject->AddComponent<Tall>();
    RunFrames();
    DestroyImmediate(rows[1]->sceneObject);
    const auto last = Box({100, 10}, column);
    RunFrames();
    EXPECT_EQ(PlaceOf(last), (Rect{0, 0, 100, 0}));
    rows[0]->sceneObject->AddComponent<Tall>();
    RunFrames();
    EXPECT_EQ(PlaceOf(last), (Rect{0, 40, 100, 0}));
}

/// A change to one of a layout's inputs, and whether it moves anything.
struct Change {
    std::string what;
    std::function<void()> make;
    bool moves = true;
};

/// Makes each change in turn and runs one frame: it must have laid out again by then, as a rebuild from scratch would.
template <class Places>
void ExpectEachSeen(const std::vector<Change>& changes, Ref<RectTransform> root, Places places) {
    RunFrames();
    for (const auto& [what, make, moves] : changes) {
        const auto before = places();
        make();
        RunFrames(1);
        const auto after = places();
        EXPECT_EQ(after != before, moves) << what;
        Layout::Rebuild(root);
        EXPECT_EQ(places(), after) << what;
    }
}

// A column of rows that ask only of their own groups is told still without listing its inputs; each change here must
// still lay it out again in the same frame, as a rebuild from scratch would.
TEST(Layout, AColumnOfRowsSeesEveryChangeToWhatItReads) {
    const auto column = Box({300, 400});
    const auto group = column->sceneObject->AddComponent<ColumnLayout>();
    group->controlHeight = true;
    std::vector<Ref<RectTransform>> rows;
    std::vector<Ref<RectTransform>> cells;
    for (int index = 0; index < 3; ++index) {
        rows.push_back(Box({300, 10}, column));
        rows.back()->sceneObject->AddComponent<RowLayout>()->spacing = 5;
        cells.push_back(Box({40, 20.f + 10.f * static_cast<float>(index)}, rows.back()));
    }
    const auto places = [&] {
        std::vector<Rect> all;
        for (const auto& rect : rows)
            all.push_back(PlaceOf(rect));
        for (const auto& rect : cells)
            all.push_back(PlaceOf(rect));
        return all;
    };
    // Each but the last two moves something; those two the column puts back where it was, as a rebuild would.
    ExpectEachSeen(
        {
            {"the column's spacing", [&] { group->spacing = 7; }},
            {"the column's padding", [&] { group->padding.top = 3; }},
            {"the column's alignment", [&] { group->childAlignment = ChildAlignment::LowerRight; }},
            {"the column's expansion", [&] { group->expandHeight = true; }},
            {"the column's order", [&] { group->reverse = true; }},
            {"the column's control", [&] { group->controlWidth = true; }},
            {"the column's expansion across", [&] { group->expandWidth = true; }},
            {"the column's size", [&] { column->SetSize({250, 380}); }},
            {"a cell's size, and so its row's", [&] { cells[0]->SetSize({40, 90}); }},
            {"a row's group switched off", [&] { rows[0]->GetComponent<RowLayout>()->SetEnabled(false); }},
            {"a row's group switched on", [&] { rows[0]->GetComponent<RowLayout>()->SetEnabled(true); }},
            {"a row's pivot", [&] { rows[1]->SetPivot({0, 0}); }, false},
            {"a row's size, set from outside", [&] { rows[2]->SetSize({120, 200}); }, false},
        },
        column, places);
}

class LayoutOfGraphics : public Stage {};

// Texts, pictures and layout elements ask for sizes that change with no rectangle changing: a column that sizes them
// is told still without listing its inputs, and each of these changes must still reach it in the frame it is made.
TEST_F(LayoutOfGraphics, AColumnSeesEveryChangeToWhatItsTextsPicturesAndElementsAsk) {
    const auto column = Box({150, 600}, canvas->transform);
    const auto group = column->sceneObject->AddComponent<ColumnLayout>();
    group->controlWidth = group->controlHeight = true;
    const auto label = Box({}, column)->sceneObject->AddComponent<Label>();
    label->SetText("Match three to win");
    const auto image = Box({}, column)->sceneObject->AddComponent<Image>();
    image->sprite = MakeSprite(Bitmap(30, 20));
    const auto element = Box({}, column)->sceneObject->AddComponent<LayoutElement>();
    element->preferredHeight = 25;
    // A group that is off leaves its picture to ask.
    const auto framed = Box({}, column);
    framed->sceneObject->AddComponent<Image>()->sprite = MakeSprite(Bitmap(10, 15));
    const auto frame = framed->sceneObject->AddComponent<RowLayout>();
    frame->SetEnabled(false);
    const auto last = Box({}, column);
    const auto places = [&] {
        std::vector<Rect> all;
        for (const Ref<Transform>& child : column->Children())
            all.push_back(PlaceOf(child.As<RectTransform>()));
        return all;
    };
    ASSERT_GT(label->PreferredSize().x, 150) << "The text wraps in the column.";

    ExpectEachSeen(
        {
            {"the text", [&] { label->SetText("Match three to win a prize"); }},
            {"the font size", [&] { label->fontSize = 50; }},
            {"the margin", [&] { label->margin = {2, 4, 2, 4}; }},
            {"the wrapping", [&] { label->wrap = false; }},
            {"the text switched off", [&] { label->SetEnabled(false); }},
            {"the text switched on", [&] { label->SetEnabled(true); }},
            {"the sprite", [&] { image->sprite = MakeSprite(Bitmap(40, 30)); }},
            {"the sprite shown instead", [&] { image->overrideSprite = MakeSprite(Bitmap(50, 35)); }},
            {"the picture's pixels a unit", [&] { image->pixelsPerUnitMultiplier = 2; }},
            {"the picture's type", [&] { image->type = ImageType::Sliced; }},
            {"the element's height", [&] { element->preferredHeight = 40; }},
            {"the element's flexible width", [&] { element->flexibleWidth = 0; }, false},
            {"the element switched off", [&] { element->SetEnabled(false); }},
            {"the element switched on", [&] { element->SetEnabled(true); }},
            {"the framed picture's sprite",
             [&] { framed->GetComponent<Image>()->sprite = MakeSprite(Bitmap(10, 45)); }},
            {"the frame switched on", [&] { frame->SetEnabled(true); }},
            {"the frame switched off", [&] { frame->SetEnabled(false); }},
            {"the element left out", [&] { element->ignoreLayout = true; }},
            {"the element let in", [&] { element->ignoreLayout = false; }},
            {"a layout element added", [&] { last->sceneObject->AddComponent<LayoutElement>()->minHeight = 30; }},
        },
        column, places);
}

// A fitter on a text or a group follows what it asks for without listing its inputs while that stays the same.
TEST_F(LayoutOfGraphics, AFitterSeesEveryChangeToItsTextOrGroup) {
    const auto label = Box({}, canvas->transform)->sceneObject->AddComponent<Label>();
    label->SetText("Spin");
    const auto fitter = label->sceneObject->AddComponent<SizeFitter>();
    fitter->horizontalFit = SizeFitter::Mode::Preferred;
    const auto size = [&] { return label->GetRect()->Size(); };

    ExpectEachSeen(
        {
            {"the text", [&] { label->SetText("Spin again"); }},
            {"the font size", [&] { label->fontSize = 60; }},
            {"the height fitted too", [&] { fitter->verticalFit = SizeFitter::Mode::Preferred; }},
            {"the margin", [&] { label->margin = {5, 5, 5, 5}; }},
            {"the height left free", [&] { fitter->verticalFit = SizeFitter::Mode::Unconstrained; }, false},
            {"the height set from outside", [&] { label->GetRect()->SetSize({size().x, 333}); }},
            {"the width fitted to the minimum", [&] { fitter->horizontalFit = SizeFitter::Mode::Min; }},
        },
        label->GetRect(), size);

    const auto row = Box({10, 10}, canvas->transform);
    const auto group = row->sceneObject->AddComponent<RowLayout>();
    row->sceneObject->AddComponent<SizeFitter>()->horizontalFit = SizeFitter::Mode::Preferred;
    const auto cell = Box({40, 10}, row);
    ExpectEachSeen(
        {
            {"the cell's width", [&] { cell->SetSize({60, 10}); }},
            {"the row's padding", [&] { group->padding.left = 5; }},
            {"the row's group switched off", [&] { group->SetEnabled(false); }},
            {"the row's group switched on", [&] { group->SetEnabled(true); }},
        },
        row, [&] { return row->Size(); });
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
