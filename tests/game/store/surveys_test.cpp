/*
 * Checks in a running game how a survey is picked, shown, answered, paid and remembered. The
 * scheduler chooses among registered surveys at a checkpoint, the manager opens the chosen one
 * once the board is free, and the view steps through its questions and hands the answers over when
 * it is submitted. The tests register small surveys, report a checkpoint or ask the manager
 * directly, and then work the view's own controls. What was shown or completed is kept as shared
 * state, so the order of steps within a test matters.
 */
#include "engine/scene/scenes.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "game/account/player_account_data.h"
#include "game/config/core_game_config.h"
#include "game/core/game_events.h"
#include "game/core/global_events.h"
#include "game/game_test.h"
#include "game/store/surveys.h"
#include "game/store/surveys_view.h"

namespace Tarv {
namespace {

// The given string fills both text fields of a choice, so the test that ticks Choice("yes") can
// expect "yes" as the recorded answer.
SurveyQuestion Question(std::string id, QuestionType type, std::vector<std::string> choices = {}) {
    SurveyQuestion question;
    question.questionId = std::move(id);
    question.type = type;
    // Built from the stored member because the parameter has already been moved from and its
    // content can no longer be relied on.
    question.questionText = question.questionId + "?";
    for (const std::string& choice : choices)
        question.choices.push_back({choice, ChoiceType::Standard, choice});
    return question;
}

SurveyConfig Survey(std::string id, int priority, std::vector<SurveyQuestion> questions = {}) {
    SurveyConfig survey;
    survey.surveyId = std::move(id);
    survey.priority = priority;
    survey.title = survey.surveyId;
    survey.checkpoints = {SurveyCheckpointType::GoldWinPopupClosed};
    // An empty list is replaced by one rating question, so a plain survey can be shown. A test
    // that wants a survey without questions has to clear them afterwards.
    survey.questions = questions.empty() ? std::vector{Question("q", QuestionType::Rating)} : std::move(questions);
    return survey;
}

/// The running game with the scheduler emptied of the configured surveys.
class Surveys : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
        // Comes after the start so that surveys registered while the game starts are removed as
        // well.
        SurveyScheduler::Instance().Clear();
    }

    static SurveyScheduler& Scheduler() { return SurveyScheduler::Instance(); }
    // Asks without recording that anything was shown, so repeated calls give the same answer until
    // the test changes something. The word "none" stands for an empty result and must not be used
    // as a survey id.
    static std::string Next(SurveyCheckpointType checkpoint = SurveyCheckpointType::GoldWinPopupClosed) {
        const auto survey = Scheduler().GetNextSurveyToShow(checkpoint);
        return survey ? survey->surveyId : "none";
    }
    // Writes the stored time directly, in ticks, instead of moving the clock. Any time that passes
    // before the check adds to the age, so a survey shown exactly three days ago cannot fall short
    // of three.
    static void ShownDaysAgo(const std::string& surveyId, TimeSpan ago) {
        PlayerAccountData::Instance().SetLong(SurveyScheduler::GetLastShownKey(surveyId),
                                              (Clock::UtcNow() - ago).Ticks());
    }

    // Includes inactive objects, so the view is found while no survey is open. Whether a survey is
    // open is read from the container's own flag.
    static Ref<SurveyView> View() { return Scenes::FindComponent<SurveyView>(Include::Inactive); }
    static bool PanelShown() { return View()->container->IsActiveSelf(); }
    template <class T>
    static Ref<T> CurrentQuestion() {
        const Ref<SurveyView> view = View();
        // The caller names the view type and has to pick the one that fits the question at the
        // current index. An index outside the list throws.
        return view->questionViews.at(view->currentQuestionIndex).As<T>();
    }
    static Ref<Toggle> Choice(const std::string& id) {
        // Looks the object up by name alone, so choice ids should differ between the questions
        // built at the same time.
        return Scenes::FindObject("Choice_" + id, Include::Inactive)->GetComponentInChildren<Toggle>();
    }
    /// What a checkpoint does, and the wait for a free board that follows.
    void Reach(SurveyCheckpointType checkpoint) {
        SurveyManager::Instance().CheckForSurvey(checkpoint);
        Run("wait 1");
    }
};

TEST_F(Surveys, TheSchedulerOffersTheHighestPriorityThatMayShowAtTheCheckpoint) {
    Scheduler().RegisterSurvey(Survey("five", 5));
    Scheduler().RegisterSurvey(Survey("ten", 10));
    // Equal priorities are settled by order of registration: "ten" goes before "also-ten". "five"
    // was registered before both and still loses, so priority is compared first.
    Scheduler().RegisterSurvey(Survey("also-ten", 10));
    EXPECT_EQ(Next(), "ten");
    EXPECT_EQ(Next(SurveyCheckpointType::BuildingUpgrade), "none");

    // A later definition of a registered id changes nothing.
    SurveyConfig louder = Survey("five", 50);
    Scheduler().RegisterSurvey(louder);
    EXPECT_EQ(Next(), "ten");

    // Once-only surveys that were shown never come back; others after their frequency in whole days.
    Scheduler().RecordSurveyShown("ten");
    EXPECT_EQ(Next(), "also-ten");
    Scheduler().Clear();
    SurveyConfig weekly = Survey("weekly", 1);
    weekly.showOnlyOnce = false;
    weekly.frequency = 3;
    weekly.checkpoints.clear(); // Valid at every checkpoint.
    Scheduler().RegisterSurvey(weekly);
    // Two days and 23 hours count as two whole days, less than the frequency of 3. At exactly
    // three days the survey may be shown again.
    ShownDaysAgo("weekly", TimeSpan::FromDays(3) - TimeSpan::FromHours(1));
    EXPECT_EQ(Next(SurveyCheckpointType::Zevod3Complete), "none");
    ShownDaysAgo("weekly", TimeSpan::FromDays(3));
    EXPECT_EQ(Next(SurveyCheckpointType::Zevod3Complete), "weekly");

    Scheduler().CheatClearAllSurveyData();
    // The clean-up also removes the time that the helper wrote by hand.
    EXPECT_FALSE(PlayerAccountData::Instance().PropertyExists(SurveyScheduler::GetLastShownKey("weekly")));
}

TEST_F(Surveys, DisplayRulesMustAllHoldAndAnUnknownRuleOffersNothing) {
    SurveyConfig buyer = Survey("buyer", 1);
    SurveyRule purchases;
    purchases.ruleType = SurveyRuleType::TotalPurchasesMade;
    purchases.minPurchaseAmount = 1;
    SurveyRule answered;
    answered.ruleType = SurveyRuleType::PreviousResponse;
    answered.surveyId = "earlier";
    answered.questionId = "likes";
    // Compared as one whole string, so "A,B" does not match although it holds the same choices.
    answered.expectedResponse = "B,A";
    buyer.displayRules = {purchases, answered};
    Scheduler().RegisterSurvey(buyer);
    // The rules are met one at a time: first neither holds, then only the purchase does, then an
    // answer exists but does not match.
    EXPECT_EQ(Next(), "none");
    PlayerAccountData::Instance().SetIntPurchases("com.brisquay.coins.5000", 1);
    EXPECT_EQ(Next(), "none");
    SurveyManager::Instance().RecordResponse({"earlier", "likes", "A,B", {}, Json::Object()});
    EXPECT_EQ(Next(), "none") << "the ticks' order is part of the answer";
    // Answers the same question a second time. The earlier "A,B" does not stand in the way of the
    // rule.
    SurveyManager::Instance().RecordResponse({"earlier", "likes", "B,A", {}, Json::Object()});
    EXPECT_EQ(Next(), "buyer");

    SurveyConfig broken = Survey("broken", 9);
    SurveyRule unknown;
    // A value outside the rule types the scheduler handles, made by a cast.
    unknown.ruleType = static_cast<SurveyRuleType>(42);
    broken.displayRules = {unknown};
    Scheduler().RegisterSurvey(broken);
    EXPECT_THROW(Scheduler().GetNextSurveyToShow(SurveyCheckpointType::GoldWinPopupClosed), std::invalid_argument);
    Run(R"(allow "Unknown rule type: 42")");
    // Through the manager the same failure ends in a logged message instead of an exception.
    // "buyer" still qualifies at this checkpoint, yet the panel stays shut: one unknown rule stops
    // the whole choice.
    Reach(SurveyCheckpointType::GoldWinPopupClosed);
    EXPECT_FALSE(PanelShown());
}

TEST_F(Surveys, APopupAsksInTurnFollowsBranchesAndPaysEveryRewardOnce) {
    SurveyQuestion start = Question("start", QuestionType::SingleChoice, {"yes", "no"});
    // A branch for the given answer is tried before nextQuestionId. "yes" leads by id to "text" at
    // index 2, passing over index 1; "no" has no branch and falls to "nowhere".
    start.conditionalNextQuestions = {{"yes", "text"}};
    start.nextQuestionId = "nowhere"; // Names no question: the popup goes on in order.
    SurveyConfig survey =
        Survey("paid", 1, {start, Question("skipped", QuestionType::Rating), Question("text", QuestionType::FreeText)});
    survey.questions.at(2).minLength = 3;
    // Coins are listed twice and are merged for display and pay: two rewards appear, and the
    // wallet gains 100 + 50 = 150 coins and 5 moves.
    survey.rewards = {{CurrencyName("Coins"), 100}, {CurrencyName("Moves"), 5}, {CurrencyName("Coins"), 50}};
    CoreGameConfig::Instance()->SurveyList.Current()->Surveys.push_back(survey);
    Scheduler().RegisterSurvey(survey);
    int shown = 0;
    std::vector<std::vector<SurveyResponse>> submitted;
    // Both listeners write to locals by reference and are registered with the view as their owner.
    GlobalEvents::Instance().onSurveyShown.Add(View(), [&] { ++shown; });
    GlobalEvents::Instance().onSurveyResponse.Add(
        View(), [&](const std::vector<SurveyResponse>& answers) { submitted.push_back(answers); });

    // Reached twice while it waits: it shows once.
    SurveyManager::Instance().CheckForSurvey(SurveyCheckpointType::GoldWinPopupClosed);
    SurveyManager::Instance().CheckForSurvey(SurveyCheckpointType::GoldWinPopupClosed);
    Run("wait 1");
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Count(View()->rewardsContainer->Children()), 1 + 2) << "the caption and two rewards";

    // With nothing ticked, the view refuses to move on.
    View()->OnNextQuestion();
    EXPECT_EQ(View()->currentQuestionIndex, 0);
    Choice("no")->SetIsOn(true);
    View()->OnNextQuestion();
    EXPECT_EQ(View()->currentQuestionIndex, 1) << "an unknown next id goes on in list order";
    // The index is put back directly, so the recorded "no" is not withdrawn. That is why "start"
    // appears twice among the submitted answers.
    View()->currentQuestionIndex = 0;
    Choice("yes")->SetIsOn(true);
    View()->OnNextQuestion();
    EXPECT_EQ(View()->currentQuestionIndex, 2) << "yes leads to the text";

    const Ref<FreeTextQuestionView> text = CurrentQuestion<FreeTextQuestionView>();
    EXPECT_EQ(text->GetValidationMessage(), "Please provide an answer");
    text->inputField->SetText("ok");
    EXPECT_EQ(text->GetValidationMessage(), "Please enter at least 3 characters");
    // "ok" has 2 characters and the minimum is 3, so the submission is refused and the panel stays
    // open.
    View()->OnSubmitSurvey();
    EXPECT_TRUE(PanelShown());
    text->inputField->SetText("fine");
    // Both balances are read just before the submission that succeeds, so the differences below
    // are its pay alone.
    const int64_t coins = PlayerAccountData::Instance().wallet.Get("Coins");
    const int64_t moves = PlayerAccountData::Instance().wallet.Get("Moves");
    View()->OnSubmitSurvey();
    Run("wait 0.5");
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Coins"), coins + 150);
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Moves"), moves + 5);
    // The refused submission sent no answers: one batch arrives, from the accepted one.
    ASSERT_EQ(submitted.size(), 1u);
    std::vector<std::string> answers;
    for (const SurveyResponse& answer : submitted.front())
        answers.push_back(answer.questionId + "=" + answer.response);
    // The question passed over by the branch has no entry, not even an empty one.
    EXPECT_EQ(answers, (std::vector<std::string>{"start=no", "start=yes", "text=fine"}));
    EXPECT_TRUE(Scheduler().HasCompletedSurvey("paid"));
    EXPECT_EQ(Next(), "none");
}

TEST_F(Surveys, ACancelledSurveyCountsAsCompletedWithoutPayAndOneThatCannotBeBuiltIsNotShown) {
    Run(R"(allow "is not shown")");
    Run(R"(allow "cannot be shown")");
    SurveyConfig empty = Survey("empty", 9);
    // Cleared here because the helper would have put in its default question.
    empty.questions.clear();
    SurveyConfig unknown = Survey("unknown", 8, {Question("odd", static_cast<QuestionType>(7))});
    int shown = 0;
    GlobalEvents::Instance().onSurveyShown.Add(View(), [&] { ++shown; });
    for (const SurveyConfig& broken : {empty, unknown}) {
        // Goes to the manager directly, so neither broken survey is registered with the scheduler
        // or offered later in the test.
        SurveyManager::Instance().ShowSurvey(broken);
        Run("wait 1");
        EXPECT_FALSE(PanelShown()) << broken.surveyId;
    }
    EXPECT_EQ(shown, 0);
    // A survey that could not be built must not leave the manager marked as busy; the one reached
    // next opens normally.
    EXPECT_FALSE(SurveyManager::Instance().IsShowingSurvey());

    SurveyConfig asked =
        Survey("asked", 1, {Question("a", QuestionType::SingleChoice, {"x"}), Question("b", QuestionType::Rating)});
    asked.rewards = {{CurrencyName("Coins"), 100}};
    Scheduler().RegisterSurvey(asked);
    Reach(SurveyCheckpointType::GoldWinPopupClosed);
    ASSERT_TRUE(PanelShown());
    Choice("x")->SetIsOn(true);
    // Records the first of two answers. Closing the panel afterwards keeps it, hence the response
    // count of 1, while the 100 coins are not paid.
    View()->OnNextQuestion();
    const int64_t coins = PlayerAccountData::Instance().wallet.Get("Coins");
    Run("tap SurveyPanel/Frame/Close");
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(SurveyManager::Instance().IsShowingSurvey());
    EXPECT_TRUE(Scheduler().HasCompletedSurvey("asked"));
    EXPECT_EQ(Scheduler().GetSurveyResponseCount("asked"), 1);
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Coins"), coins);

    // Asked again, it starts at its first question.
    SurveyManager::Instance().ShowSurvey(asked);
    Run("wait 1");
    ASSERT_TRUE(PanelShown());
    // The panel was closed at index 1, and this position must not carry over to the next showing.
    EXPECT_EQ(View()->currentQuestionIndex, 0);
    EXPECT_TRUE(View()->questionViews.at(0)->sceneObject->IsActiveSelf());
}

TEST_F(Surveys, OnlyAWonLevelIsACheckpoint) {
    SurveyConfig levels = Survey("levels", 1);
    levels.checkpoints = {SurveyCheckpointType::Zevod3Complete};
    Scheduler().RegisterSurvey(levels);
    BQY::GameEvents::LevelResultEventData result;
    // The lost and abandoned levels come before the won one on purpose: the survey is registered
    // and eligible throughout, so the reason for the result is all that differs when the panel
    // finally opens.
    for (const auto reason : {BQY::GameEvents::LevelResultEventData::ResultReason::Quit,
                              BQY::GameEvents::LevelResultEventData::ResultReason::Loss}) {
        result.Reason = reason;
        BQY::GameEvents::Instance().onPostLevelRecordEvent.Invoke(result);
        Run("wait 1");
        EXPECT_FALSE(PanelShown());
    }
    result.Reason = BQY::GameEvents::LevelResultEventData::ResultReason::Win;
    BQY::GameEvents::Instance().onPostLevelRecordEvent.Invoke(result);
    Run("wait 1");
    EXPECT_TRUE(PanelShown());
}

} // namespace
} // namespace Tarv
