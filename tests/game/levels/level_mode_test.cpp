/*
 * Tests the level mode's rules around a running level: which level a defeat names, what loads when
 * a level's text is broken, how an experiment changes the moves limit and what a result record
 * counts. The fixture boots the game to the first level. Several tests then edit the current level
 * table in place and trigger a load or retry, waiting for the black transition to go before they
 * read the moves counter. Two plain tests at the end cover goal creation, signed numbers and the
 * texts of area entries without booting the level mode.
 */
#include "engine/data/serialise.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/core/game_events.h"
#include "game/core/global_events.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"
#include "game/levels/adaptor_button_gameboard_level_source.h"
#include "game/levels/adaptor_list_gameboard_level_source.h"
#include "game/levels/casino_testing_helper.h"
#include "game/levels/gameboard_levels.h"
#include "game/levels/gameboard_levels_defeat_popup.h"
#include "game/levels/gameboard_levels_metrics.h"
#include "game/levels/gameboard_levels_moves_counter.h"
#include "game/levels/objective_icon_mapper.h"
#include "game/online/experimentation_manager.h"

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

namespace {

/// A new player of the level mode, on the first level.
class LevelModeTest : public GameTest {
protected:
    void SetUp() override {
        Run("set flag ftue-zevod3 true");
        Run("until shown GameboardLevelsMovesCounter within 20");
    }

    static GameManagerVavuzZevod3& Manager() { return *GameManagerVavuzZevod3::Instance(); }
    static PlayerAccountData& Account() { return PlayerAccountData::Instance(); }
    // Looked up again at each call, so no test keeps hold of a counter across a level load.
    static Ref<AdaptorGameboardLevelsMovesCounter> Counter() {
        return Manager().GetRegisteredComponent<AdaptorGameboardLevelsMovesCounter>("GameboardLevelsMovesCounter");
    }
};

TEST_F(LevelModeTest, TheDefeatPopupNamesTheFirstUnfinishedLevelOfTheFirstOpenArea) {
    // Three levels of the first area and two of the second are won, the last one through the other
    // form of record. The first unfinished level is therefore DuvuvoZezeviLevel3, and as numbering
    // runs on across areas it is 3 + 3 = 6.
    for (const char* won : {"VoreDadoziLevel1", "VoreDadoziLevel2", "VoreDadoziLevel3", "DuvuvoZezeviLevel1",
                            "GameboardLevelCompleted_DuvuvoZezeviLevel2"})
        Account().SetBool(won, true);
    // Opens the second area; while it is locked, its levels are not considered for the next level.
    Account().SetBool("Casino_1_Unlocked", true);
    const Ref<SceneObject> popup = SceneObject::CreateRect("Popup");
    // The popup stays inactive while its component is added and its labels are wired up.
    // Activating it then fills the texts, which would have nowhere to go if the labels were still
    // unset.
    popup->SetActive(false);
    const Ref<AdaptorGameboardLevelsDefeatPopup> defeat = popup->AddComponent<AdaptorGameboardLevelsDefeatPopup>();
    defeat->levelText = SceneObject::CreateRect("Level", popup->transform)->AddComponent<Label>();
    defeat->casinoText = SceneObject::CreateRect("Casino", popup->transform)->AddComponent<Label>();
    // Starts with a leftover text so the check below can tell a label that was cleared from one
    // that was never written.
    defeat->casinoText->SetText("Vore Dadozi");
    popup->SetActive(true);
    EXPECT_EQ(defeat->levelText->Text(), "Level 6");
    EXPECT_EQ(defeat->casinoText->Text(), "");

    // New formats show at once, with no need to close and reopen the popup. In the level format
    // {0} is the level number, while in the combined format the number is {1}.
    defeat->SetDisplayFormats("Try {0} again", "{0}", "");
    EXPECT_EQ(defeat->levelText->Text(), "Try 6 again");
    EXPECT_EQ(defeat->combinedFormat, "Level {1}");
}

TEST_F(LevelModeTest, ALevelTextThatIsNoLevelFallsBackToOneThatLoads) {
    // The broken level makes these messages turn up in the log, so they are allowed before
    // anything can load it.
    Run(R"(allow "VoreDadoziLevel2")");
    Run(R"(allow "is not a level")");
    Run("until shown NewTilePanel within 10");
    Run("tap 270 480");
    Run("wait 1");
    Run("tap 270 480");
    Run("until idle within 30");
    // A reference to the table the game itself uses, so the edit below reaches the next load.
    GameboardLevels& levels = *GameboardLevels::Current();
    for (auto& group : levels.gameboardLevelData) {
        // The text remains well-formed JSON; it is the word in place of a number for the width
        // that stops it from being read as a level.
        if (group.variantsGroupName == "VoreDadoziLevel2")
            group.variants[0]->jsonEntry = R"({"id": 2, "width": "wide"})";
    }
    // With level 1 done, the next unfinished level is the broken one itself, so the fallback
    // cannot simply settle for that.
    CasinoTestingHelper::MarkAreaLevelCompleted("VoreDadoziLevel1", true);

    int newLevels = 0;
    // Counts announcements, so that the failed level and its replacement together must produce
    // just one.
    Manager().onGameboardLevelsNewLevelLoaded.Add(Owner::Forever(), [&] { ++newLevels; });
    const Ref<Velvorn::Game::UI::AdaptorButtonGameboardLevelSource> source =
        Scenes::FindComponent<Velvorn::Game::UI::AdaptorButtonGameboardLevelSource>();
    ASSERT_TRUE(source);
    source->LoadLevelByVariantsGroupName("VoreDadoziLevel2");
    // The level changes behind the black transition; reading the board before it has gone could
    // still find the old level.
    Run("until not shown PopupBlackScreenTransitionCircleEffect within 10");
    EXPECT_TRUE(Holds(R"(logged "Level 'VoreDadoziLevel2' does not load")"));
    EXPECT_EQ(newLevels, 1);
    const Ref<GameBoard> board = BoardScene::Board();
    ASSERT_TRUE(board && board->level);
    // Leaves open which level replaces the broken one. What matters is that it is not level 2,
    // that it has a moves limit and that the counter was refilled to that limit.
    EXPECT_NE(board->levelID, 2);
    EXPECT_GT(Counter()->GetCurrentMovesLimit(), 0);
    EXPECT_EQ(Counter()->GetRemainingMoves(), Counter()->GetCurrentMovesLimit());
}

TEST_F(LevelModeTest, AnExperimentVariantGivesItsOwnMovesLimit) {
    Run("until shown NewTilePanel within 10");
    Run("tap 270 480");
    Run("wait 1");
    Run("tap 270 480");
    Run("until idle within 30");
    GameboardLevels& levels = *GameboardLevels::Current();
    for (auto& group : levels.gameboardLevelData) {
        if (group.variantsGroupName != "VoreDadoziLevel1")
            continue;
        // Works on a copy, because the variants are held by shared pointer and a change to the
        // original would also alter the base level that the last check needs.
        auto variant = std::make_shared<GameboardLevelData>(*group.variants[0]);
        variant->experimentKey = "level-limits";
        variant->experimentRequiredValue = 2;
        Json entry = Json::Parse(variant->jsonEntry);
        entry["limit"] = 25;
        variant->jsonEntry = entry.Dump();
        // Grows the variant list inside the group, not the list of groups being looped over, so
        // the loop stays valid.
        group.variants.push_back(variant);
    }
    // Returns the remaining moves straight after the reload. No move has been made by then, so the
    // value equals the limit of the variant that was chosen.
    const auto retry = [&] {
        Manager().onGameboardLevelsRetryConfirmation.Invoke();
        Run("until not shown PopupBlackScreenTransitionCircleEffect within 10");
        return Counter()->GetRemainingMoves();
    };
    // The value 2 matches the required one, so the variant with limit 25 is used. With value 1 the
    // toggle is still on but no longer matches, and the retry goes back to the base level's 20.
    ExperimentationManager::Instance()->OverrideFeatureToggle("level-limits", true, 2);
    EXPECT_EQ(retry(), 25);
    ExperimentationManager::Instance()->OverrideFeatureToggle("level-limits", true, 1);
    EXPECT_EQ(retry(), 20);
}

TEST_F(LevelModeTest, AQuitLevelLendsNothingToTheNextLevelsRecord) {
    std::vector<GameEvents::LevelResultEventData> records;
    GameEvents::Instance().onPostLevelRecordEvent.Add(
        Owner::Forever(), [&](const GameEvents::LevelResultEventData& record) { records.push_back(record); });
    std::vector<std::string> steps;
    GlobalEvents::Instance().onFTUEEvent.Add(Owner::Forever(), [&](const GlobalEvents::FTUEEvent& step) {
        steps.push_back(step.StepName + " " + step.AdditionalData);
    });
    Manager().currentGameMode = GameManagerVavuzZevod3::MatchingMechanics::TurnBased;
    // Two matches and one boost belong to the level about to be quit. The step is reported for the
    // first match alone.
    Manager().onZevodMade.Invoke();
    Manager().onZevodMade.Invoke();
    Manager().onGameboardLevelsBoostTapped.Invoke();
    EXPECT_EQ(Join(",", steps), "TM3_Zevod Level_Index_1") << "the first match only";
    // Quitting: the wipe to black begins another level.
    Manager().onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.Invoke();
    // One match in the new level. If the counts survived the quit, the record would show 3 moves
    // and 1 boost, not 1 and 0.
    Manager().onZevodMade.Invoke();
    Manager().onGameboardLevelsResultEnd.Invoke("Defeat");
    // A single record means that the quit level wrote none of its own.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Reason, GameEvents::LevelResultEventData::ResultReason::Loss);
    EXPECT_EQ(records[0].MovesUsed, 1u);
    EXPECT_EQ(records[0].BoostsUsed, 0);
    EXPECT_EQ(records[0].LevelIndex, 1);
    EXPECT_EQ(steps.size(), 2u) << "the next level's first match is recorded again";
}

TEST(GoalComponents, TypeNamesMakeGoalsAndNumbersAreSigned) {
    const Ref<SceneObject> host = SceneObject::Create("Goal");
    const Ref<GoalPrefabGoalMaker> maker = host->AddComponent<GoalPrefabGoalMaker>();
    // Names match in any letter case, and a plain number is read as a candy colour.
    const std::vector<std::pair<std::string, std::string>> cases{{"Cherry", "CollectCollectableGoal"},
                                                                 {"RED", "CollectCandyGoal"},
                                                                 {"3", "CollectCandyGoal"},
                                                                 {"syrup2", "CollectElementGoal"},
                                                                 {"honey", "CollectElementGoal"}};
    for (const auto& [name, kind] : cases) {
        // Cleared before each name, so a goal left by the previous case cannot pass for a new one.
        maker->_goal = nullptr;
        maker->CreateGoalFromString(name, 4);
        ASSERT_TRUE(maker->_goal) << name;
        // The typeid of a reference to a polymorphic object gives its real type, so the check sees
        // the derived goal and not the base class.
        const Goal& goal = *maker->_goal;
        EXPECT_TRUE(Contains(SimpleTypeName(typeid(goal)), kind)) << name;
    }
    EXPECT_EQ(GoalPrefabGoalMaker::GetCandyColorFromString("6"), CandyColor::ColorAgnostic);
    // Compares the pointer itself: a name that makes no goal must neither replace the existing
    // goal nor clear it. ColorAgnostic is among these names although it is a valid colour value.
    const auto kept = maker->_goal;
    for (const char* name : {"ColorAgnostic", "None", "-1"}) {
        maker->CreateGoalFromString(name, 1);
        EXPECT_EQ(maker->_goal, kept) << name;
    }
    // Positive numbers get a plus sign, zero gets none, and thousands are separated by commas.
    for (const auto& [number, text] : std::vector<std::pair<int64_t, std::string>>{
             {1234, "+1,234"}, {-56, "-56"}, {0, "0"}, {1'000'000, "+1,000,000"}})
        EXPECT_EQ(NumberFormatter::FormatNumber(number), text);
}

TEST(AreaEntryRecord, EntriesFillTheirTextsFromTheirNumber) {
    using Wrapper = AdaptorListGameboardLevelSource::GameboardLevelWrapper;
    // An area entry with number 2 derives its header, progress text and key from that number,
    // while the description takes the plain name.
    const Wrapper area(2, "", "", std::string("Duvuvo Zezevi"), false, std::string("DuvuvoZezevi"), "");
    EXPECT_EQ(area.HeaderText(), "Area 2");
    EXPECT_EQ(area.ProgressText(), "Area 2");
    EXPECT_EQ(area.Description(), "Duvuvo Zezevi");
    EXPECT_EQ(area.Key(), "CasinoArea_2");
    EXPECT_FALSE(area.IsUnlocked());
    EXPECT_EQ(area.DataVersion(), 1u);
    // A null level is accepted and reads as number 0 in the default game mode.
    const Wrapper none(nullptr);
    EXPECT_EQ(none.Level(), 0);
    EXPECT_EQ(none.GameModeName(), "Traditional");
    GameboardLevelData data;
    data.gameboardLevel = 7;
    data.gameMode = GameMode::Brisquay;
    // Built from level data, the same record uses other prefixes. An area and a level that share a
    // number therefore still have different keys.
    const Wrapper level(&data);
    EXPECT_EQ(level.HeaderText(), "Gameboard Level 7");
    EXPECT_EQ(level.GameModeName(), "Brisquay");
    EXPECT_EQ(level.Key(), "GameboardLevel_7");
}

} // namespace
