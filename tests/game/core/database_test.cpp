/*
 * Tests keyed tables, packed tokens, asset singletons and the start-up loader. A table loaded as
 * an asset gets its rows from JSON supplied through Content::Provide, which must come before
 * LoadInstance; a table in memory is filled with Add. Both count their changes in DataVersion. The
 * loader test runs the real loading task and follows its progress events.
 */
#include "engine/data/content.h"
#include "game/core/database_json.h"
#include "game/core/global_events.h"
#include "game/core/stowable_loader.h"
#include "support/frames.h"

#include <gtest/gtest.h>

using namespace Tarv;

namespace {

struct Row : StaticChildElement {
    void OnInit() override { ++timesInitialized; }

    int timesInitialized = 0;
};
// A sibling of Row, used to provoke bad casts when asked for or stored in a table of Row.
struct OtherRow : StaticChildElement {};
struct Table : ScriptableDatabase<Table, Row> {};
REGISTER_ASSET(Table);

std::shared_ptr<Row> MakeRow(std::string key) {
    auto row = std::make_shared<Row>();
    row->key = std::move(key);
    return row;
}

} // namespace

TEST(Database, AnAssetTableFallsBackToItsFirstRowAndCountsChanges) {
    Content::Provide("config/Table.json", R"({"$type": "Table", "Elements": [{"key": "a"}, {"key": "b"}]})");
    const Ref<Table> table = Table::LoadInstance();
    EXPECT_EQ(table->Key(), "Table");
    EXPECT_EQ(table->Find("b")->timesInitialized, 1);
    // Find falls back to the first row for an unknown key, whereas TryFind returns nothing and
    // tells "B" from "b".
    EXPECT_EQ(table->Find("unknown")->key, "a");
    EXPECT_FALSE(table->TryFind("B"));
    EXPECT_TRUE(table->TryFind_CaseInsensitive("B"));
    EXPECT_THROW(table->Find<OtherRow>("a"), std::bad_cast);

    // The refused SetAll and the failed import must both leave the version alone, so the one
    // successful Add brings it to exactly version + 1.
    const uint32_t version = table->DataVersion();
    EXPECT_THROW(table->SetAll({std::make_shared<OtherRow>()}), std::bad_cast);
    EXPECT_TRUE(ImportJSON(*table, "[null]", "test").starts_with("Error"));
    table->Add(MakeRow("c"));
    EXPECT_EQ(table->DataVersion(), version + 1);
    table->Remove("a");
    EXPECT_EQ(SerializeData(*table), R"([{"key":"b"},{"key":"c"}])");
}

TEST(Database, ATableInMemoryHasNoFallbackAndKeepsItsVersion) {
    DynamicFloatingDatabase<Row> table;
    table.Add(MakeRow("a"));
    EXPECT_FALSE(table.Find("unknown"));
    // One row means index 1 is just past the end, which gives null and does not throw.
    EXPECT_FALSE(table.Get(1));
    EXPECT_EQ(table.DataVersion(), 1);
}

TEST(Database, PackedTokens) {
    DynamicDatabaseToken token;
    ASSERT_TRUE(token.SetFromPackedString("A|B|C"));
    // A token needs text on both sides of the separator. Rejected strings leave the earlier A|B in
    // place, and the third part of "A|B|C" had already been dropped.
    for (const char* bad : {"X|", "|Y", "XY", ""})
        EXPECT_FALSE(token.SetFromPackedString(bad));
    EXPECT_EQ(token.ConvertToPackedString(), "A|B");
}

TEST(AssetSingleton, AMissingOrAmbiguousAssetLoadsNothing) {
    EXPECT_FALSE(Table::LoadInstance());
    // Two files with the same name in different folders are ambiguous, and neither is chosen.
    Content::Provide("config/one/Table.json", R"({"$type": "Table"})");
    Content::Provide("config/two/Table.json", R"({"$type": "Table"})");
    EXPECT_FALSE(Table::LoadInstance());
}

TEST(AutoLoad, LoadsEveryShippedAssetWithoutComplaintAndFillsTheProgressBar) {
    Log::SetOutputLevel(LogLevel::Warning);
    Log::Listen([](LogLevel level, std::string_view line) { EXPECT_LT(level, LogLevel::Error) << line; });
    // Starts at the steps counted before loading, so that each event must report exactly the next
    // number and the last one must equal the total.
    int lastStep = StowableLoader::StepsBeforeLoading, total = 0;
    GlobalEvents::Instance().onSequenceProgress.Add(
        Owner::Forever(), [&](const std::string&, const std::string&, int step, int totalSteps) {
            EXPECT_EQ(step, ++lastStep);
            total = totalSteps;
        });

    const Task<> loading = StowableLoader::AutoLoad();
    RunSeconds(1);
    EXPECT_TRUE(loading.IsDone());
    EXPECT_EQ(lastStep, total);
    EXPECT_TRUE(DatabaseManager::Instance().Has("StoreImageDatabase"));
}
