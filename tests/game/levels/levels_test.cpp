/*
 * Checks the level table and the account-based progress built on it: which variant of a level is
 * chosen, which level comes next, when an area reward is due and how chapters pay out. Some tests
 * read small tables from inline JSON; others log in and use the shipped configuration. Progress is
 * held in account flags, so a test moves the player forward by writing flags or calling the
 * helpers that do. Order matters within a test, since each step builds on the flags, unlocks and
 * experiment values set before it.
 */
#include "engine/data/serialise.h"
#include "engine/render/sprite.h"
#include "game/account/account_fixture.h"
#include "game/board/level/level.h"
#include "game/casino/casino_database.h"
#include "game/core/global_events.h"
#include "game/levels/area_progress.h"
#include "game/levels/chapters_database.h"
#include "game/levels/gameboard_levels.h"

using namespace Tarv;
using namespace Tarv::BQY;
using Velvorn::Game::Common::GameboardLevelData;
using Velvorn::Game::Common::Level;
namespace Areas = GameboardLevelsAreaRewardsHelper;
using Levels = AccountFixture;

namespace {

/// Lives for the test's process, as the configuration's own table does.
GameboardLevels& TableOf(std::string_view json) {
    // Holding the tables through pointers keeps a returned reference valid when the vector grows:
    // the pointers move, the tables do not.
    static std::vector<std::unique_ptr<GameboardLevels>> tables;
    GameboardLevels& table = *tables.emplace_back(std::make_unique<GameboardLevels>());
    ReadInto(table, Json::Parse(json));
    // Comes after the data is read, because the table's cache is built from its groups.
    table.Initialize();
    return table;
}

// Turns a missing level into -1, so an expectation can compare numbers without first checking for
// null.
int LevelOf(const GameboardLevelData* level) {
    return level ? level->gameboardLevel : -1;
}

} // namespace

TEST_F(Levels, ExperimentsChooseEachGroupsVariant) {
    // The three groups cover a lone variant, one that asks for a certain experiment value, and two
    // that compete for the same key. The null entry must be passed over without ending the search.
    GameboardLevels& table = TableOf(R"({"gameboardLevelData": [
        {"variantsGroupName": "Only", "variants": [{"gameboardLevel": 1, "jsonEntry": "x"}]},
        {"variantsGroupName": "Valued", "variants": [{"gameboardLevel": 2, "jsonEntry": "x"},
            {"gameboardLevel": 20, "jsonEntry": "x", "experimentKey": "limits", "experimentRequiredValue": 2}]},
        {"variantsGroupName": "Both", "variants": [{"gameboardLevel": 3, "jsonEntry": "x"}, null,
            {"gameboardLevel": 30, "jsonEntry": "x", "experimentKey": "limits"},
            {"gameboardLevel": 31, "jsonEntry": "x", "experimentKey": "limits"}]}]})");
    EXPECT_EQ(LevelOf(table.GetLevelByVariantsGroupName("Valued")), 2);
    EXPECT_EQ(LevelOf(table.GetLevelByVariantsGroupName("Both")), 3);

    // The toggle is on with value 1. Valued asks for 2 and keeps its base level, while the keyed
    // variants of Both ask for no value and match.
    experiments.OverrideFeatureToggle("limits", true, 1);
    EXPECT_EQ(LevelOf(table.GetLevelByVariantsGroupName("Only")), 1);
    EXPECT_EQ(LevelOf(table.GetLevelByVariantsGroupName("Valued")), 2) << "the value differs from the required one";
    EXPECT_EQ(LevelOf(table.GetLevelByVariantsGroupName("Both")), 30) << "the lower index wins";

    // The cache keeps its choice until the experiments are initialised again.
    EXPECT_EQ(LevelOf(table.GetLevelForGameboardLevel(2)), 2);
    // Number lookups go through the cache, so level 20 is not found although its variant now
    // matches. The event below makes the table choose again.
    experiments.OverrideFeatureToggle("limits", true, 2);
    EXPECT_EQ(LevelOf(table.GetLevelForGameboardLevel(20)), -1);
    GlobalEvents::Instance().onExperimentsInitialized.Invoke();
    EXPECT_EQ(LevelOf(table.GetLevelForGameboardLevel(20)), 20);
    // One level is cached for each of the three groups, however many variants a group has.
    EXPECT_EQ(table.CacheStatus(), "Levels Up To Date: True | Cached Count: 3");
    EXPECT_TRUE(Contains(table.DebugInfo(), "[1] NULL variant"));
}

TEST_F(Levels, TheCacheEndsAtTheLastLevelButNamesFindEveryGroup) {
    // The groups are out of order on purpose. Sorted by number they are 1, 2, 3 and 11, and the
    // last-level mark on 2 cuts off the rest. Level 1 stays in the list even though it has no
    // level text.
    GameboardLevels& table = TableOf(R"({"gameboardLevelData": [
        {"variantsGroupName": "C", "variants": [{"gameboardLevel": 3, "jsonEntry": "x"}]},
        {"variantsGroupName": "A", "variants": [{"gameboardLevel": 1}]},
        {"variantsGroupName": "A", "variants": [{"gameboardLevel": 11, "jsonEntry": "x"}]},
        {"variantsGroupName": "B", "variants": [{"gameboardLevel": 2, "isLastLevel": true, "headerText": "Two"}]}]})");
    EXPECT_EQ(Join(" ", Mapped(table.GetGameboardLevels(), [](const auto& level) { return level.gameboardLevel; })),
              "1 2");
    EXPECT_EQ(table.GetHeaderTextForLevel(2), "Two");
    // Level 3 lies beyond the last level, so a lookup by number yields an empty header, while its
    // name still finds it below.
    EXPECT_EQ(table.GetHeaderTextForLevel(3), "");
    EXPECT_EQ(LevelOf(table.GetLevelByVariantsGroupName("C")), 3);
    EXPECT_EQ(LevelOf(table.GetLevelByVariantsGroupName("A")), 11) << "the first group of the name has no level text";
    EXPECT_EQ(table.GetLevelByVariantsGroupName("c"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(GameboardLevelData().resourcesLevelNumber, 1);
    EXPECT_EQ(GameboardLevelData().CascadeMultiplier, 1.0f);
}

TEST_F(Levels, EveryShippedLevelLoadsAndItsAreaFollowsTheCasinoOrder) {
    LogIn();
    const GameboardLevels* table = GameboardLevels::Current();
    ASSERT_TRUE(table);
    // The numbers run on through the areas in this order: 1 to 3, 4 to 8, 9 to 13 and 14 to 18.
    // Moving an area or changing a size shifts every number after it.
    const std::vector<std::pair<std::string, int>> areas{
        {"VoreDadozi", 3}, {"DuvuvoZezevi", 5}, {"RadaDudo", 5}, {"ZozEvoza", 5}};
    int number = 0;
    for (const auto& [area, size] : areas) {
        const std::vector<std::string> names = Areas::GetAreaVariantGroupNames(area);
        ASSERT_EQ(Count(names), size) << area;
        for (const std::string& name : names) {
            const GameboardLevelData* level = table->GetLevelByVariantsGroupName(name);
            ++number;
            // Asserted rather than expected, since the lines below read through the pointer.
            ASSERT_TRUE(level) << name;
            EXPECT_EQ(level->gameboardLevel, number);
            // Each level exists twice, as text in the table and as a resource file. The moves
            // limit has to agree in both, so a change to one needs the same change in the other.
            const auto entry = Level::Parse(level->jsonEntry);
            const auto file = Level::Load(level->resourcesLevelNumber);
            EXPECT_EQ(entry->limit, file->limit) << name;
            EXPECT_EQ(file->id, number);
            // Fails when both sides are 9; a level with one side of 9 passes.
            EXPECT_FALSE(file->width == 9 && file->height == 9) << name;
            EXPECT_FALSE(file->goals.empty()) << name;
        }
    }
    const GameboardLevelData* first = table->GetLevelByVariantsGroupName("VoreDadoziLevel1");
    // The experiment test for the moves limit counts on this 20 as the base level's value.
    EXPECT_EQ(Level::Parse(first->jsonEntry)->limit, 20);
    EXPECT_EQ(Level::Parse(first->jsonEntry)->goals.size(), 1u);
    // These levels belong to none of the four areas, yet both the name and the number lookup reach
    // them.
    EXPECT_EQ(LevelOf(table->GetLevelByVariantsGroupName("Persistent-Gameboard-9997")), 9997);
    EXPECT_EQ(LevelOf(table->GetLevelForGameboardLevel(9999)), 9999);
}

TEST_F(Levels, TheNextLevelIsTheFirstUnfinishedOneOfTheFirstOpenArea) {
    LogIn();
    auto area = Areas::TryFindFirstUnlockedIncompleteArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->areaKey, "VoreDadozi");
    EXPECT_EQ(Areas::GetNextUncompletedVariantsGroupForArea("VoreDadozi"), "VoreDadoziLevel1");

    // Either record counts.
    Account().SetBool("VoreDadoziLevel1", true);
    Account().SetBool("GameboardLevelCompleted_VoreDadoziLevel2", true);
    EXPECT_EQ(Areas::GetNextUncompletedVariantsGroupForArea("VoreDadozi"), "VoreDadoziLevel3");
    EXPECT_FLOAT_EQ(Areas::GetAreaCompletionPercentage("VoreDadozi"), 2.0f / 3.0f);
    EXPECT_FALSE(Areas::TryGetPendingAreaReward());

    // Finishes the area, and from here its reward is pending. With nothing left open, the
    // next-level query returns the last level again and not an empty name.
    CasinoTestingHelper::MarkAreaLevelCompleted("VoreDadoziLevel3", true);
    EXPECT_EQ(Areas::GetNextUncompletedVariantsGroupForArea("VoreDadozi"), "VoreDadoziLevel3") << "replays the last";
    EXPECT_FALSE(Areas::TryFindFirstUnlockedIncompleteArea()) << "the second casino is locked";
    const auto pending = Areas::TryGetPendingAreaReward();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->areaKey, "VoreDadozi");
    EXPECT_EQ(pending->totalLevels, 3);
    std::shared_ptr<AwardSet> rewards;
    ASSERT_TRUE(Areas::TryGetAreaRewards("VoreDadozi", rewards));
    EXPECT_EQ((*rewards)[0]->Amount, 300'000);
    EXPECT_EQ((*rewards)[1]->Currency, "Moves");
    EXPECT_EQ((*rewards)[1]->Amount, 15);
    EXPECT_EQ(Join(" ", Areas::GetPendingRewardAreas()), "VoreDadozi");

    // The mark is what ends the pending state; without it the same reward would be offered again.
    Areas::MarkAreaRewardGranted("VoreDadozi");
    EXPECT_TRUE(Account().GetBool("VoreDadoziAreaRewardGranted"));
    EXPECT_FALSE(Areas::TryGetPendingAreaReward());

    // Casinos are counted from 0, so index 1 is the second one. Unlocking it opens its area.
    CasinoDatabase::Instance()->GetCasinoByIndex(1)->SetIsUnlocked(true);
    area = Areas::TryFindFirstUnlockedIncompleteArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->areaKey, "DuvuvoZezevi");
    EXPECT_EQ(CasinoTestingHelper::GetEarliestUnlockedCasinoWithPendingAreaLevelsName(), "Duvuvo Zezevi");
    EXPECT_EQ(CasinoTestingHelper::GetCasinoCompletionProgress(0), "3/3");
    // The first casino has 0 levels left and the second 5. The other two are locked and add
    // nothing.
    EXPECT_EQ(CasinoTestingHelper::CountIncompleteAreaLevelsAcrossUnlockedCasinos(), 5);
}

TEST_F(Levels, BadAccountValuesReadAsAbsent) {
    LogIn();
    // Both records of level 1 exist but hold the wrong type, text in one and a number in the
    // other. Neither counts as true, so the level stays open.
    Account().SetString("VoreDadoziLevel1", "yes");
    Account().SetInt("GameboardLevelCompleted_VoreDadoziLevel1", 1);
    EXPECT_EQ(Areas::GetNextUncompletedVariantsGroupForArea("VoreDadozi"), "VoreDadoziLevel1");
    // A negative index counts as no progress and does not produce a negative number of completed
    // levels.
    Account().SetInt("SavedGameboardLevelIndex", -4);
    EXPECT_EQ(GameboardLevelsAreaCompletionTracker::GetCompletedLevelCount(3), 0);
    // The index names the level being played, so index 5 means 4 completed, and 4 / 5 = 0.8.
    GameboardLevelsAreaCompletionTracker::SetCurrentLevelIndex(5);
    EXPECT_EQ(GameboardLevelsAreaCompletionTracker::GetCompletedLevelCount(5), 4);
    EXPECT_FLOAT_EQ(GameboardLevelsAreaCompletionTracker::GetProgress01(5), 0.8f);
    EXPECT_TRUE(GameboardLevelsAreaCompletionTracker::IsAreaComplete(5));
}

TEST_F(Levels, AreaNamesAreCleanedAndNumbered) {
    // A missing or zero number becomes 1, while the zero in A10 belongs to the number and is kept.
    const std::vector<std::pair<std::string, int>> suffixes{{"A12", 12}, {"A10", 10}, {"A0", 1},
                                                            {"A00", 1},  {"A1", 1},   {"A", 1}};
    for (const auto& [name, number] : suffixes)
        EXPECT_EQ(Areas::ExtractNumericSuffix(name), number) << name;
    EXPECT_EQ(Areas::RemoveNonAlphanumeric("Rada's Dudo!"), "RadasDudo");
    // Accented letters survive while the dash and the spaces go, so the filter judges whole
    // characters and not single bytes.
    EXPECT_EQ(Areas::RemoveNonAlphanumeric("Café – Noël"), "CaféNoël");
    EXPECT_EQ(Areas::RemoveSpaces("Rada's Dudo"), "Rada'sDudo");
    // Strips the space and adds the suffix. A key that already ends with the suffix comes back
    // unchanged, so applying this twice does no harm.
    EXPECT_EQ(Areas::RewardKey("Duvuvo Zezevi"), "DuvuvoZezeviAreaRewards");
    EXPECT_EQ(Areas::RewardKey("DuvuvoZezeviAreaRewards"), "DuvuvoZezeviAreaRewards");

    GameboardLevelsAreaRewards rewards;
    ReadInto(rewards,
             Json::Parse(R"({"Entries": [{"AreaKey": "DuvuvoZezeviAreaRewards", "Rewards": {"Awards": []}}]})"));
    // The entry is found although its list of awards is empty: what counts is that the key exists.
    EXPECT_TRUE(rewards.TryGetRewards("duvuvozezeviarearewards")) << "reward keys ignore case";
    EXPECT_FALSE(rewards.TryGetRewards("RadaDudoAreaRewards"));
}

TEST_F(Levels, TheCasinoQueriesCountLevelAndAreaNamesOnce) {
    LogIn();
    GameboardLevels* table = GameboardLevels::Current();
    ASSERT_TRUE(table);
    // The test replaces the groups of the table in use, so the originals are kept here and put
    // back before the steps that need the real levels.
    const auto saved = table->gameboardLevelData;
    table->gameboardLevelData = FromJsonText<GameboardLevels>(R"({"gameboardLevelData": [
        {"variantsGroupName": "RadaDudoLevel2", "variants": [{"gameboardLevel": 2, "jsonEntry": "x"}]},
        {"variantsGroupName": "RadaDudoArea1", "variants": [{"gameboardLevel": 1, "jsonEntry": "x"}]},
        {"variantsGroupName": "RadaDudoLevel51", "variants": [{"gameboardLevel": 51, "jsonEntry": "x"}]}]})")
                                    .gameboardLevelData;
    // This query accepts both Area and Level names and orders them by number, so Area1 comes
    // before Level2. Level51 is past the limit of 50.
    EXPECT_EQ(Join(" ", CasinoTestingHelper::GetCasinoAreaLevelNames("RadaDudo", "Rada Dudo")),
              "RadaDudoArea1 RadaDudoLevel2");
    EXPECT_EQ(Join(" ", Areas::GetAreaVariantGroupNames("RadaDudo")), "RadaDudoLevel2") << "only Level, up to 50";
    // With no levels to find, nothing is unfinished, and the area counts as complete.
    EXPECT_TRUE(CasinoTestingHelper::AllVoreDadoziLevelsCompleted()) << "the first casino has no levels here";
    EXPECT_TRUE(CasinoTestingHelper::IsCasinoFullyCompleted(0));
    // An index outside the casino list is never complete and has the progress 0/0, unlike a known
    // casino without levels.
    EXPECT_FALSE(CasinoTestingHelper::IsCasinoFullyCompleted(7));
    EXPECT_EQ(CasinoTestingHelper::GetCasinoCompletionProgress(-1), "0/0");
    table->gameboardLevelData = saved;

    // Needs the restored table to find the three levels. It records them as complete, marks the
    // area's reward as granted and leaves the second casino unlocked.
    CasinoTestingHelper::AutoCompleteVoreDadoziAreaLevels();
    EXPECT_TRUE(Account().GetBool("GameboardLevelCompleted_VoreDadoziLevel3"));
    EXPECT_TRUE(Account().GetBool("VoreDadoziAreaRewardGranted"));
    EXPECT_TRUE(CasinoTestingHelper::AllVoreDadoziLevelsCompleted());
    EXPECT_EQ(CasinoDatabase::Instance()->FarthestUnlockedCasino(), "Duvuvo Zezevi");
}

TEST_F(Levels, ADeadRoutineHostIsReplaced) {
    const Ref<SceneObject> first = SceneObject::Create("First");
    CasinoTestingHelper::Initialize(Ref<Component>(first->AddComponent<CasinoTestingInitializer>()));
    const Ref<SceneObject> second = SceneObject::Create("Second");
    const Ref<Component> next(second->AddComponent<CasinoTestingInitializer>());
    CasinoTestingHelper::Initialize(next);
    EXPECT_EQ(CasinoTestingHelper::Host()->sceneObject, first) << "a live host stays";
    // Destroys the object at once rather than later, so the next call already sees a dead host and
    // accepts the replacement it refused before.
    DestroyImmediate(first);
    CasinoTestingHelper::Initialize(next);
    EXPECT_EQ(CasinoTestingHelper::Host()->sceneObject, second);
}

TEST_F(Levels, AChapterPaysItsFirstClearRewardOnceUnderABatchOfItsOwn) {
    LogIn();
    const Ref<ChaptersDatabase> chapters = Assets::Load<ChaptersDatabase>("ChaptersDatabase");
    ASSERT_TRUE(chapters);
    std::vector<GlobalEvents::CurrencyEvent> credits;
    // The listener writes to a local vector, so its id is kept and it is removed once the payments
    // have been seen.
    const ListenerId listening = GlobalEvents::Instance().onCurrencyEvent.Add(
        Owner::Forever(), [&](const GlobalEvents::CurrencyEvent& event) { credits.push_back(event); });
    const int64_t coins = Account().wallet.Get("Coins");
    const int reward = chapters->GetCoinRewardForChapter("Level_1");
    EXPECT_GT(reward, 0);
    // The repeated call for Level_1 must add nothing. Level_2 then shows that the block applies to
    // each chapter and not to rewards as a whole.
    chapters->GiveRewardForChapter("Level_1", Account());
    chapters->GiveRewardForChapter("Level_1", Account());
    chapters->GiveRewardForChapter("Level_2", Account());
    // Lets two frames pass before the balance and the collected events are read.
    RunFrames(2);
    GlobalEvents::Instance().onCurrencyEvent.Remove(listening);
    EXPECT_EQ(Account().wallet.Get("Coins"), coins + reward + chapters->GetCoinRewardForChapter("Level_2"));
    EXPECT_EQ(chapters->GetCoinRewardForChapter("Level_1"), reward) << "the amount is still there to be shown";
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(credits[0].Source, "FirstClear");
    // The batch id contains the chapter key, so two chapters paid in a row remain separate
    // credits.
    EXPECT_EQ(credits[0].BatchId, "ChapterRewardPaid_Level_1");
    EXPECT_EQ(credits[1].BatchId, "ChapterRewardPaid_Level_2");
    EXPECT_TRUE(ChaptersDatabase::IsRewardPaid("Level_1", Account()));
    EXPECT_FALSE(ChaptersDatabase::IsRewardPaid("Level_3", Account()));
    // An unknown key gives 0 and no error, so a misspelt chapter simply shows no reward.
    EXPECT_EQ(chapters->GetCoinRewardForChapter("level_1"), 0) << "keys are case-sensitive";
    EXPECT_EQ(chapters->GetCoinRewardForChapter("Level_9999"), 0);

    LevelRewardsDatabase generated;
    const auto amounts = [&] {
        return Join(" ",
                    Mapped(generated.levelRewardsByLevel, [](const auto& entry) { return entry.Rewards[0].Amount; }));
    };
    // 100 grows by half at each step: 150, 225, then 337.5, which rounds to 338.
    generated.PrePopulateExponentialRewards(4, 100, 1.5f);
    EXPECT_EQ(amounts(), "100 150 225 338");
    // The exact values are 10, 12.5 and 15.625. The half in 12.5 goes to the even 12, just as
    // 337.5 went to 338. The third amount comes from the unrounded value, since 12 x 1.25 would
    // give 15 and not 16. The new list also replaces the four earlier entries.
    generated.PrePopulateExponentialRewards(3, 10, 1.25f);
    EXPECT_EQ(amounts(), "10 12 16");
    // Each amount is base x multiplier x level: 50 x 2 x 1 = 100, then 200 and 300.
    generated.PrePopulateMultiplierRewards(3, 50, 2);
    EXPECT_EQ(amounts(), "100 200 300");
    // Zero levels empties the list, and a lookup then returns no rewards.
    generated.PrePopulateLinearRewards(0, 100);
    EXPECT_EQ(amounts(), "");
    EXPECT_EQ(generated.GetRewardsForLevel("Level_1").size(), 0u);
}
