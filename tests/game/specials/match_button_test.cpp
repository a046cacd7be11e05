#include "engine/render/image.h"
#include "game/board/board_scene.h"
#include "game/core/global_events.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/autopilothandler.h"
#include "game/specials/specials_test.h"

using namespace Velvorn::Game::Common;

namespace {

class MatchButton : public SpecialsTest {
protected:
    void SetUp() override {
        SpecialsTest::SetUp();
        Run("settle");
        GlobalEvents::Instance().onUIEvent.Add(&listener, [this](const GlobalEvents::UIEvent& event) {
            if (event.Action == "OutOfMoves")
                ++outOfMovesEvents;
            if (event.Action == "Press")
                ++presses;
        });
        handler = Scenes::FindComponent<Velvorn::Common::autopilothandler>();
        ASSERT_TRUE(handler);
    }

    bool AutoPilotIsOn() const { return handler->IsContinuousAutoMatchingActive(); }

    Engine::Object listener;
    Ref<Velvorn::Common::autopilothandler> handler;
    int outOfMovesEvents = 0;
    /// Taps that started a match.
    int presses = 0;
};

TEST_F(MatchButton, AHoldShortOfASecondPlaysOneMatchAndASecondSwitchesOnTheAutopilot) {
    Run("hold MatchButton 0.9");
    EXPECT_FALSE(AutoPilotIsOn());
    Run("settle");
    EXPECT_EQ(Moves(), StartingMoves - 1);
    EXPECT_TRUE(Holds("shown MatchButton/Normal"));

    Run("hold MatchButton 1.05");
    EXPECT_TRUE(AutoPilotIsOn());
    EXPECT_TRUE(Holds("shown MatchButton/AutoPilot"));
    EXPECT_TRUE(Driver().RunUntil([] { return Moves() <= StartingMoves - 3; }, 30));
    Run("tap MatchButton");
    EXPECT_FALSE(AutoPilotIsOn());
    Run("settle");
    const int64_t moves = Moves();
    Run("wait 3");
    EXPECT_EQ(Moves(), moves);
}

/// Whether a row or column holds three of one gem.
bool HasALineOfThree(const std::vector<std::string>& rows) {
    const auto isGem = [](char c) { return std::string_view("BGOPRY").find(c) != std::string_view::npos; };
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x];
            if (!isGem(c))
                continue;
            if (x + 2 < rows[y].size() && rows[y][x + 1] == c && rows[y][x + 2] == c)
                return true;
            if (y + 2 < rows.size() && x < rows[y + 1].size() && x < rows[y + 2].size() && rows[y + 1][x] == c &&
                rows[y + 2][x] == c)
                return true;
        }
    return false;
}

TEST_F(MatchButton, SwitchingOffTheAutopilotMidSwapStillPlaysTheSwap) {
    const std::vector<std::string> before = Playtest::BoardLetters();
    Run("hold MatchButton 1.05");
    ASSERT_TRUE(AutoPilotIsOn());
    // The loop's first swap is made in the grid before its matches are handled.
    ASSERT_TRUE(Driver().RunUntil([&] { return Playtest::BoardLetters() != before; }, 10));
    ASSERT_EQ(Moves(), StartingMoves);
    Run("tap MatchButton");
    EXPECT_FALSE(AutoPilotIsOn());
    Settle();
    EXPECT_EQ(Moves(), StartingMoves - 1);
    EXPECT_FALSE(HasALineOfThree(Playtest::BoardLetters()));
    ExpectIdleAndFull();
}

TEST_F(MatchButton, AMatchCancelledMidSwapByAQueuedMinigameStillPlaysTheSwap) {
    const std::vector<std::string> before = Playtest::BoardLetters();
    Run("tap MatchButton");
    ASSERT_TRUE(Driver().RunUntil([&] { return Playtest::BoardLetters() != before; }, 10));
    ASSERT_EQ(Moves(), StartingMoves);
    // A payout queues a minigame just then, which cancels the match under way.
    BoardScene::Board()->minigameQueueCount = 1;
    Watch(0.1);
    BoardScene::Board()->minigameQueueCount = 0;
    Settle();
    EXPECT_EQ(Moves(), StartingMoves - 1);
    EXPECT_FALSE(HasALineOfThree(Playtest::BoardLetters()));
    ExpectIdleAndFull();
}

TEST_F(MatchButton, ATapWhileCellsWaitForTheirRefillStartsNothing) {
    Run("swap-any");
    // The swap's matches have been handled and its gap is still to be filled.
    ASSERT_TRUE(Driver().RunUntil(
        [this] {
            Note();
            return Board().GetTotalEmptySpaces() > 0 && !BoardScene::Manager().HasActiveGameplayStates();
        },
        10));
    Run("tap MatchButton");
    Settle();
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(Moves(), StartingMoves - 1);
    EXPECT_FALSE(HasALineOfThree(Playtest::BoardLetters()));
    ExpectIdleAndFull();
}

/// Something the player does while the autopilot's swap is on the way, and whether it switches the autopilot off.
struct Interruption {
    const char* name;
    const char* command;
    bool stopsThePilot;
    /// What closes what the command opened.
    const char* then = nullptr;
};

void PrintTo(const Interruption& interruption, std::ostream* out) {
    *out << interruption.name;
}

class MatchButtonInterrupted : public MatchButton, public testing::WithParamInterface<Interruption> {};

TEST_P(MatchButtonInterrupted, MidSwapStillPlaysTheSwap) {
    const std::vector<std::string> before = Playtest::BoardLetters();
    Run("hold MatchButton 1.05");
    ASSERT_TRUE(AutoPilotIsOn());
    // The loop's first swap is made in the grid before its matches are handled.
    ASSERT_TRUE(Driver().RunUntil([&] { return Playtest::BoardLetters() != before; }, 10));
    ASSERT_EQ(Moves(), StartingMoves);
    Run(GetParam().command);
    EXPECT_EQ(AutoPilotIsOn(), !GetParam().stopsThePilot);
    Watch(1);
    if (AutoPilotIsOn())
        Run("tap MatchButton");
    if (GetParam().then)
        Run(GetParam().then);
    Settle();
    // The swap was paid for at the bet of the moment its matches were handled.
    EXPECT_LT(Moves(), StartingMoves);
    EXPECT_FALSE(HasALineOfThree(Playtest::BoardLetters()));
    ExpectIdleAndFull();
}

INSTANTIATE_TEST_SUITE_P(, MatchButtonInterrupted,
                         testing::Values(Interruption{"TileTouch", "tap-cell 0 0", false},
                                         Interruption{"BetButton", "tap BetButton", true},
                                         Interruption{"Settings", "tap Settings", true, "tap Resume"}),
                         [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

TEST_F(MatchButton, ABetLoweredByTheAutopilotsOwnMatchStopsItOnceThatMatchIsPlayed) {
    BoardScene::ScoreKeeper().SetBetMultiplier(3);
    Run("set wallet Moves 4");
    Run("settle");
    Run("hold MatchButton 1.05");
    ASSERT_TRUE(AutoPilotIsOn());
    EXPECT_TRUE(Driver().RunUntil([this] { return !AutoPilotIsOn(); }, 20));
    EXPECT_EQ(Moves(), 1);
    EXPECT_EQ(BoardScene::ScoreKeeper().betMultiplier, 1);
    // Once the board is idle, the player is told of the lower bet's cause.
    EXPECT_TRUE(Driver().RunUntil([this] { return outOfMovesEvents > 0; }, 15));
    EXPECT_EQ(Moves(), 1);
    EXPECT_FALSE(HasALineOfThree(Playtest::BoardLetters()));
}

TEST_F(MatchButton, TheAutopilotPlaysTheLastMovesThenStopsOnce) {
    BoardScene::ScoreKeeper().SetBetMultiplier(1);
    Run("set wallet Moves 3");
    Run("settle");
    Run("hold MatchButton 1.05");
    ASSERT_TRUE(AutoPilotIsOn());
    EXPECT_TRUE(Driver().RunUntil([this] { return !AutoPilotIsOn(); }, 60));
    EXPECT_EQ(Moves(), 0);
    EXPECT_TRUE(Driver().RunUntil([this] { return outOfMovesEvents > 0; }, 10));
    Run("wait 5");
    EXPECT_EQ(outOfMovesEvents, 1);
    EXPECT_FALSE(AutoPilotIsOn());
}

TEST_F(MatchButton, GlowsAfterFiveIdleSeconds) {
    Run("tap-cell 0 0");
    Run("settle");
    const Ref<Image> face = Scenes::FindObject("MatchButton/Normal")->GetComponent<Image>();
    const double start = Time::Now();
    double glowedAt = -1;
    Driver().RunUntil(
        [&] {
            if (face->material == handler->glowMat && glowedAt < 0)
                glowedAt = Time::Now() - start;
            return glowedAt >= 0;
        },
        7);
    // The settle itself took a second of quiet, and the idle time is counted in whole seconds.
    EXPECT_GT(glowedAt, 3.0);
    EXPECT_LT(glowedAt, 4.1);
    Run("wait 0.6");
    EXPECT_NE(face->material, handler->glowMat);
}

} // namespace
