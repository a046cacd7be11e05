#include "engine/text/label.h"

#include "engine/data/content.h"
#include "engine/render/stage.h"
#include "engine/text/glyph_atlas.h"
#include "support/frames.h"

namespace Engine {
namespace {

class Labels : public Stage {
protected:
    Ref<Label> AddLabel(std::string_view text, Vector2 size) {
        const Ref<Label> label = SceneObject::CreateRect("Label", canvas->transform)->AddComponent<Label>();
        label->GetRect()->SetSize(size);
        label->SetText(text);
        return label;
    }

    static bool StaysInside(Ref<Label> label) {
        return std::ranges::all_of(label->RestCharacters(), [&](const LabelCharacter& character) {
            const Rect room = Inset(label->LocalRect(), Vector4(-2));
            return !character.isVisible || (room.Contains(character.corners[0]) && room.Contains(character.corners[2]));
        });
    }
};

TEST_F(Labels, WrapsShrinksAndElides) {
    const Ref<Label> label = AddLabel("Match three to win", {2000, 200});
    const Vector2 natural = label->PreferredSize();
    label->GetRect()->SetSize(natural);
    EXPECT_EQ(label->LineCount(), 1);
    EXPECT_EQ(label->ShownFontSize(), TextStyle::Default()->fontSize);

    label->GetRect()->SetSize({natural.x * 0.8f, 200});
    EXPECT_EQ(label->LineCount(), 2);
    EXPECT_FLOAT_EQ(label->PreferredSizeWithin(natural.x * 0.8f).y, 2 * natural.y);

    label->GetRect()->SetSize({natural.x * 0.8f, natural.y});
    EXPECT_EQ(label->LineCount(), 1);
    EXPECT_NEAR(label->ShownFontSize(), TextStyle::Default()->fontSize * 0.8f, 0.2f);
    EXPECT_TRUE(StaysInside(label));

    label->GetRect()->SetSize({natural.x * 0.4f, natural.y});
    EXPECT_FALSE(StaysInside(label));
    label->overflow = TextOverflow::Ellipsis;
    EXPECT_TRUE(StaysInside(label));
}

TEST_F(Labels, WorkIsDoneOnlyWhenSomethingChangedAndIsNeeded) {
    const Ref<Label> label = AddLabel("abba", {400, 100});
    RunFrames(3);
    EXPECT_EQ(Label::LayoutCount(), 0);
    label->RestCharacters();
    EXPECT_EQ(GlyphAtlas::Instance().GlyphCount(), 0u);

    label->CurrentMesh();
    label->SetText("abba");
    label->color = Color::Red;
    EXPECT_EQ(label->CurrentMesh().vertices.back().color, Color::Red);
    EXPECT_EQ(Label::LayoutCount(), 1);
    EXPECT_EQ(GlyphAtlas::Instance().GlyphCount(), 2u);
}

TEST_F(Labels, EditsReachTheMeshUntilTheyAreDropped) {
    const Ref<Label> label = AddLabel("A <b>B</b>", {400, 100});
    ASSERT_EQ(label->CharacterCount(), 3);
    EXPECT_FALSE(label->RestCharacters()[1].isVisible);
    const float rest = label->CurrentMesh().vertices.back().position.y;
    for (Vector3& corner : label->EditCharacters()[2].corners) {
        corner.y -= 10;
    }
    EXPECT_NEAR(label->CurrentMesh().vertices.back().position.y, rest - 10, 0.01f);
    label->ResetCharacters();
    EXPECT_EQ(label->CurrentMesh().vertices.back().position.y, rest);
}

// Whether a character shows is told from a layout that stands, and not worth one of its own.
TEST_F(Labels, TellsWhetherACharacterShowsOnlyFromALayoutThatStands) {
    const Ref<Label> label = AddLabel("A B", {400, 100});
    const int64_t layouts = Label::LayoutCount();
    EXPECT_EQ(label->ShownIfLaidOut(0), std::nullopt);
    EXPECT_EQ(Label::LayoutCount(), layouts);

    label->RestCharacters();
    EXPECT_EQ(label->ShownIfLaidOut(0), true);
    EXPECT_EQ(label->ShownIfLaidOut(1), false);
    EXPECT_EQ(label->ShownIfLaidOut(3), false);
    EXPECT_EQ(label->ShownIfLaidOut(-1), false);

    label->SetText("AB");
    EXPECT_EQ(label->ShownIfLaidOut(1), std::nullopt);
    label->RestCharacters();
    label->GetRect()->SetSize({300, 100});
    EXPECT_EQ(label->ShownIfLaidOut(1), std::nullopt);
    label->fontSize = 20;
    label->RestCharacters();
    EXPECT_EQ(label->ShownIfLaidOut(1), true);
    label->fontSize = 30;
    EXPECT_EQ(label->ShownIfLaidOut(1), std::nullopt);
}

// An edit made for later is drawn as the same edit made at once would be, and costs no layout until it is drawn.
TEST_F(Labels, AnEditForLaterIsDrawnAsOneMadeAtOnce) {
    const Ref<Label> label = AddLabel("AB", {400, 100});
    const float rest = label->CurrentMesh().vertices.back().position.y;
    const int64_t layouts = Label::LayoutCount();
    const auto lower = [](float depth) {
        return [depth](const LabelCharacter& at, LabelCharacter& drawn) {
            drawn = at;
            for (Vector3& corner : drawn.corners)
                corner.y -= depth;
        };
    };
    const auto drawnY = [&] { return label->CurrentMesh().vertices.back().position.y; };

    // The text changes in every frame of a punch: only the last change and the last edit are laid out, when drawn.
    for (const char* text : {"AC", "AD", "AE"}) {
        label->SetText(text);
        label->EditCharacterWhenNeeded(1, Label::CharacterPart::All, lower(5));
        label->EditCharacterWhenNeeded(1, Label::CharacterPart::All, lower(10));
    }
    label->EditCharacterWhenNeeded(7, Label::CharacterPart::All, lower(10));
    EXPECT_EQ(Label::LayoutCount(), layouts);
    EXPECT_NEAR(drawnY(), rest - 10, 0.01f);
    EXPECT_EQ(Label::LayoutCount(), layouts + 1);

    // The text set again after the edit undoes it, as it undoes an edit made at once; so does a new layout of it.
    label->EditCharacterWhenNeeded(1, Label::CharacterPart::All, lower(20));
    label->SetText("AF");
    EXPECT_EQ(drawnY(), rest);
    label->EditCharacterWhenNeeded(1, Label::CharacterPart::All, lower(20));
    label->GetRect()->SetSize({300, 100});
    label->RestCharacters();
    label->GetRect()->SetSize({400, 100});
    EXPECT_EQ(drawnY(), rest);

    // A font size changed and changed back meanwhile, with the text measured in between, undoes it too.
    label->EditCharacterWhenNeeded(1, Label::CharacterPart::All, lower(20));
    const float size = label->fontSize;
    label->fontSize = 20;
    label->PreferredSize();
    label->fontSize = size;
    EXPECT_EQ(drawnY(), rest);

    // An edit of the corners keeps the colours of one that set the whole character before it.
    label->EditCharacters()[1].colors.fill(Color::Red);
    label->EditCharacterWhenNeeded(1, Label::CharacterPart::Corners,
                                   [](const LabelCharacter& at, LabelCharacter& drawn) { drawn.corners = at.corners; });
    EXPECT_EQ(label->CurrentMesh().vertices.back().color, Color::Red);

    // Edits of one character replace those before them that set the same or less, in the order they were made.
    const auto shift = [](float dx) {
        return [dx](const LabelCharacter& at, LabelCharacter& drawn) {
            for (size_t i = 0; i < drawn.corners.size(); ++i)
                drawn.corners[i] = at.corners[i] + Vector3(dx, 0, 0);
        };
    };
    const float restX = label->CurrentMesh().vertices.back().position.x;
    const auto drawnX = [&] { return label->CurrentMesh().vertices.back().position.x; };
    struct Step {
        Label::CharacterPart part;
        float dx = 0;
        float depth = 0;
    };
    const std::vector<std::vector<Step>> orders = {
        {{Label::CharacterPart::Corners, 1}, {Label::CharacterPart::Corners, 2}},
        {{Label::CharacterPart::Corners, 1}, {Label::CharacterPart::All, 0, 3}},
        {{Label::CharacterPart::All, 0, 3}, {Label::CharacterPart::Corners, 2}},
        {{Label::CharacterPart::All, 0, 3}, {Label::CharacterPart::Corners, 2}, {Label::CharacterPart::Corners, 4}},
        {{Label::CharacterPart::All, 0, 3}, {Label::CharacterPart::Corners, 2}, {Label::CharacterPart::All, 0, 6}},
    };
    for (size_t order = 0; order < orders.size(); ++order) {
        label->ResetCharacters();
        for (const Step& step : orders[order]) {
            if (step.part == Label::CharacterPart::All)
                label->EditCharacterWhenNeeded(1, step.part, lower(step.depth));
            else
                label->EditCharacterWhenNeeded(1, step.part, shift(step.dx));
        }
        const Step& last = orders[order].back();
        // Each edit sets the corners from those at rest, so the last one made tells where they are drawn.
        EXPECT_NEAR(drawnX(), restX + last.dx, 0.01f) << order;
        EXPECT_NEAR(drawnY(), rest - last.depth, 0.01f) << order;
    }

    // Corners of different colours are blended across the glyph, which reaches past them; corners of one colour give
    // it whole.
    label->ResetCharacters();
    std::array<Color, 4>& colors = label->EditCharacters()[1].colors;
    colors = {Color::Red, Color::Red, Color::Red, Color::Red};
    const auto lastColors = [&] {
        const std::vector<Vertex>& vertices = label->CurrentMesh().vertices;
        std::vector<Color> shown;
        for (size_t i = vertices.size() - 4; i < vertices.size(); ++i)
            shown.push_back(vertices[i].color);
        return shown;
    };
    EXPECT_EQ(lastColors(), std::vector<Color>(4, Color::Red));
    label->EditCharacters()[1].colors[2] = Color::Blue;
    const std::vector<Color> blended = lastColors();
    EXPECT_TRUE(std::ranges::any_of(blended, [](Color c) { return c == Color::Blue; }));
    EXPECT_TRUE(std::ranges::any_of(blended, [](Color c) { return c == Color::Red; }));

    // Dropping the edits drops those kept for later unmade, whether the text changed since or not: nothing is laid
    // out for them.
    for (const char* text : {"AF", "AB"}) {
        label->SetText(text);
        label->EditCharacterWhenNeeded(1, Label::CharacterPart::All, lower(20));
        const int64_t before = Label::LayoutCount();
        label->ResetCharacters();
        EXPECT_EQ(Label::LayoutCount(), before) << text;
        EXPECT_EQ(drawnY(), rest) << text;
    }
}

TEST_F(Labels, ARevealCompletesOnceAndNotAfterTheTextIsReplaced) {
    const Ref<Label> label = AddLabel("0123456789", {400, 100});
    int completions = 0;
    label->onRevealComplete.Add(label, [&] { ++completions; });
    label->revealDelay = 0.1f;
    Time::SetScale(0);
    RunFrames();
    label->StartReveal();
    RunSeconds(0.55);
    EXPECT_EQ(label->maxVisibleCharacters, 5);
    RunSeconds(1);
    label->FinishReveal();
    EXPECT_EQ(completions, 1);

    label->StartReveal();
    label->SetText("other");
    RunSeconds(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(label->maxVisibleCharacters, Label::AllCharacters);
}

TEST_F(Labels, InTheWorldSizesAreThoseOfSprites) {
    Content::Provide("text/en/Text/label_test.json", R"({"label_test": "Win"})");
    const Ref<Label> inWorld = SceneObject::Create("World")->AddComponent<Label>();
    inWorld->SetKey("label_test");
    EXPECT_FLOAT_EQ(inWorld->PreferredSize().x * 128, AddLabel("Win", {400, 100})->PreferredSize().x);
}

TEST(TextStyles, EveryShippedOneLoads) {
    for (const std::string& path : Content::List(TextStyle::AssetFolder)) {
        Assets::Load<TextStyle>(Content::Stem(path));
    }
    for (const std::string& path : Content::List(TextGradient::AssetFolder)) {
        Assets::Load<TextGradient>(Content::Stem(path));
    }
}

} // namespace
} // namespace Engine
