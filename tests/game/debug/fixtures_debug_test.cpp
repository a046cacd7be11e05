/*
 * Checks debug fixtures that need no running game: the sample award results, the emoji sheet, the
 * audio preview and the scanner that turns marked methods into console rows. The marker macros
 * below register methods of two small components; the scanner picks them up, sorts them into
 * folders and puts the tree into a catalog. The scanner tests then look rows up by place or by id
 * and run them, with or without a live component in the scene. They share the same marks, so a new
 * mark changes the names expected there.
 */
#include "engine/audio/audio_source.h"
#include "game/debug/debug_buttons.h"
#include "game/debug/debug_command_catalog.h"
#include "game/debug/fixtures_debug.h"
#include "support/frames.h"

#include <gtest/gtest.h>

using namespace Tarv;

namespace {

#if BRISQUAY_DEBUG

TEST(DebugAwardResultsHelper, ClampsTheGroupCountAndKeepsTheOrder) {
    // Each pair is the count asked for and the count given: 0 is raised to 1, and 9 is cut to 3.
    for (const auto& [asked, groups] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 2}, {3, 3}, {9, 3}})
        EXPECT_EQ(BQY::DebugAwardResultsHelper::CreateTestAwardResults(asked)->Results.size(), size_t(groups)) << asked;
    // The default has to give all three groups, because index 2 is read below.
    const auto results = BQY::DebugAwardResultsHelper::CreateTestAwardResults();
    const AwardResult& first = *results->Results.at(0);
    EXPECT_EQ(first.key, "TestCurrencyGroup");
    EXPECT_EQ(first.Awards[0]->Currency, "Coins");
    EXPECT_EQ(first.Awards[0]->Amount, 10000);
    EXPECT_EQ(first.Awards[2]->Currency, "Lives");
    const AwardResult& second = *results->Results.at(1);
    EXPECT_TRUE(second.IsAutoCollect);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(second.Awards[i]->ItemKey, Format("subscription_{0}", i + 1));
    EXPECT_EQ(results->Results.at(2)->Awards[1]->ItemKey, "premium_boost");
    EXPECT_EQ(results->Results.at(2)->HighestTierIndex, 3);
}

TEST(EmojiGrid, HasTwelveRowsOfTwelveCellsEachEndingInASpace) {
    const std::string text = EmojiGrid::GridText();
    const std::vector<std::string> rows = Split(text, '\n');
    ASSERT_EQ(rows.size(), 13u); // The last line feed leaves an empty end.
    EXPECT_TRUE(rows.back().empty());
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(std::ranges::count(rows[row], ' '), 12) << row;
        EXPECT_EQ(rows[row].back(), ' ');
    }
    EXPECT_TRUE(text.starts_with("📺 🖥️ "));
}

TEST(EditorAudioPlayer, MakesNoEmitterWithoutAClip) {
    EditorAudioPlayer::PlayClip(nullptr, {}, 1);
    EXPECT_FALSE(EditorAudioPlayer::Emitter());
}

/// Stand-ins for marked methods of the program.
struct MarkedPanel : Engine::Component {
    void Refill() { ++refills; }
    void Drain() {}
    void Broken() { throw std::runtime_error("jammed"); }
    int Sum(int a) { return a; }
    int refills = 0;
};
struct InspectedPanel : Engine::Component {
    void First() {}
    void Second() {}
};
// The third argument is the row's label and the fourth its folder, so this row becomes
// Wallet.Debug Methods.Fill up.
DEBUG_BUTTON(MarkedPanel, Refill, "Fill up", "Wallet");
// An empty label falls back to the method's name, Drain.
DEBUG_BUTTON(MarkedPanel, Drain, "", "Tools");
DEBUG_BUTTON(MarkedPanel, Broken);
DEBUG_BUTTON(MarkedPanel, Sum);
// The plain scan passes this marker over; with scanForOdinButtons on, it is the one that counts
// for InspectedPanel, and Second drops out.
INSPECTOR_BUTTON(InspectedPanel, First, "Inspect");
DEBUG_BUTTON(InspectedPanel, Second);

std::vector<std::string> Names(const DebugCommandFolder& folder) {
    return Mapped(folder.GetChildren(), [](const auto& child) { return child->GetName(); });
}

TEST(OdinButtonAttributeScanner, GroupsMarkedMethodsByFolderAfterOther) {
    EXPECT_THROW(OdinButtonAttributeScanner(nullptr), std::invalid_argument);
    auto config = std::make_shared<OdinButtonAttributeConfig>();
    const OdinButtonAttributeScanner scanner(config);
    EXPECT_THROW(scanner.RegisterButtonsToDebugCatalog(nullptr), std::invalid_argument);

    DebugCommandCatalog catalog("Catalog");
    scanner.RegisterButtonsToDebugCatalog(&catalog);
    // Folders keep the order in which their methods were marked, Wallet before Tools, with Other
    // put first.
    const auto& root = static_cast<const DebugCommandFolder&>(*catalog.GetChildren().at(0));
    EXPECT_EQ(root.GetName(), "Debug Methods");
    // A method that takes an argument is left out; one without a folder lands in "Other".
    EXPECT_EQ(Names(root), (std::vector<std::string>{"Other", "Wallet", "Tools"}));
    EXPECT_EQ(Names(static_cast<const DebugCommandFolder&>(*root.GetChildren().at(0))),
              (std::vector<std::string>{"Broken", "Second"}));
    EXPECT_EQ(Names(static_cast<const DebugCommandFolder&>(*root.GetChildren().at(2))),
              (std::vector<std::string>{"Drain"}));

    // With the inspector's marker taken too, its class gives only that method.
    config->scanForOdinButtons = true;
    const auto found = OdinButtonAttributeScanner(config).FindButtonMethods();
    const auto inspected = Filtered(found, [](const DebugButtonMethod* m) { return m->ClassName == "InspectedPanel"; });
    ASSERT_EQ(inspected.size(), 1u);
    EXPECT_EQ(OdinButtonAttributeScanner::GetButtonName(*inspected[0]), "Inspect");
}

TEST(OdinButtonAttributeScanner, RunsOnALiveObjectOrWarns) {
    DebugCommandCatalog catalog("Catalog");
    OdinButtonAttributeScanner(std::make_shared<OdinButtonAttributeConfig>()).RegisterButtonsToDebugCatalog(&catalog);
    DebugCommandBase* fill = catalog.FindCommand("Wallet.Debug Methods.Fill up");
    ASSERT_NE(fill, nullptr);
    int warnings = 0;
    const int id = Log::Listen([&](LogLevel level, std::string_view text) {
        warnings += level == LogLevel::Warning && Contains(text, "No instance of MarkedPanel found to invoke Refill");
    });
    fill->DoCommand();
    EXPECT_EQ(warnings, 1);
    // The same row works once a panel exists, so the object is looked up at the tap and not when
    // the tree is built.
    const Ref<MarkedPanel> panel = Engine::SceneObject::Create("Panel")->AddComponent<MarkedPanel>();
    fill->DoCommand();
    EXPECT_EQ(panel->refills, 1);
    // The panel is alive, so Broken is really called here; what it throws must not leave the row.
    EXPECT_NO_THROW(catalog.FindCommand("Other.Debug Methods.Broken")->DoCommand());
    // The listener counts into a local variable, so it has to go before the test returns.
    Log::StopListening(id);
    DestroyImmediate(panel->sceneObject);
}

#endif

} // namespace
