/*
 * Runs the survey popup and its question widgets. A queued survey is copied into `survey` and held
 * until `IsScreenClear` passes; `ShowSurvey` then builds one hidden view per question, announces
 * the survey and opens the container. The question views share a small contract: `IsAnswered`
 * gates progress, `GetResponse` gives the answer as text, and `GetValidationMessage` explains a
 * refusal. `currentQuestionIndex` indexes both `survey->questions` and `questionViews`, so the two
 * lists must stay in the same order. Each step forward records the current answer before the index
 * moves, and submitting or cancelling ends in `Hide`.
 */
#include "game/store/surveys_view.h"

#include "engine/animation/animator.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "game/account/currency_texts.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/menus/button_script.h"
#include "game/online/server_time.h"

#include <cmath>
#include <stdexcept>

namespace Tarv {

REGISTER_COMPONENT(SingleChoiceQuestionView);
REGISTER_COMPONENT(MultipleChoiceQuestionView);
REGISTER_COMPONENT(RatingQuestionView);
REGISTER_CALLABLE(RatingQuestionView, SelectRating);
REGISTER_COMPONENT(FreeTextQuestionView);
REGISTER_COMPONENT(SurveyRewardItem);
REGISTER_COMPONENT(SurveyView);

namespace {

/// "s" for a minimum of 2 or more.
std::string Plural(int minimum) {
    return minimum >= 2 ? "s" : "";
}

void SetLabel(const Ref<Label>& label, std::string_view text) {
    if (label)
        label->SetText(text);
}

} // namespace

// Question views

void BaseQuestionView::Initialize(const SurveyQuestion& newQuestion) {
    question = newQuestion;
    SetLabel(questionText, question.questionText);
    ShowValidationError("");
}

// `RefreshValidation` passes the current validation message here after each input change, so the
// line disappears as soon as the answer becomes valid.
void BaseQuestionView::ShowValidationError(const std::string& message) const {
    if (!validationText)
        return;
    validationText->SetText(message);
    validationText->sceneObject->SetActive(!message.empty());
}

// The result has one entry per choice, in the same order, so callers can use a toggle's index to
// look up its choice. An entry is null when the template holds no toggle, and the whole list is
// empty when the template or container is missing.
std::vector<Ref<Toggle>> BaseQuestionView::MakeChoices(Ref<Template> choicePrefab, Ref<Transform> choicesContainer) {
    std::vector<Ref<Toggle>> toggles;
    if (!choicePrefab || !choicesContainer)
        return toggles;
    for (const SurveyChoice& choice : question.choices) {
        const Ref<SceneObject> made = Instantiate(choicePrefab, choicesContainer);
        made->name = "Choice_" + choice.choiceId;
        if (const Ref<Label> label = made->GetComponentInChildren<Label>(Include::Inactive))
            label->SetText(choice.choiceText);
        toggles.push_back(made->GetComponentInChildren<Toggle>(Include::Inactive));
    }
    return toggles;
}

void SingleChoiceQuestionView::Initialize(const SurveyQuestion& newQuestion) {
    BaseQuestionView::Initialize(newQuestion);
    selectedChoice.clear();
    const std::vector<Ref<Toggle>> toggles = MakeChoices(choicePrefab, choicesContainer);
    for (int index = 0; index < Count(toggles); ++index) {
        const Ref<Toggle>& toggle = toggles.at(index);
        if (!toggle)
            continue;
        toggle->group = toggleGroup;
        const std::string choiceId = question.choices.at(index).choiceId;
        // Switching from A to B works in whichever order the two toggles report. If B's "on" comes
        // first, A's "off" finds B selected and leaves it; if A's "off" comes first, the choice is
        // cleared and then set to B. The id is captured by value because the local string ends
        // with the loop pass.
        toggle->onValueChanged.Add(this, [this, choiceId](bool on) {
            if (on)
                selectedChoice = choiceId;
            else if (selectedChoice == choiceId)
                selectedChoice.clear();
            RefreshValidation();
        });
    }
}

void MultipleChoiceQuestionView::Initialize(const SurveyQuestion& newQuestion) {
    BaseQuestionView::Initialize(newQuestion);
    selectedChoices.clear();
    const std::vector<Ref<Toggle>> toggles = MakeChoices(choicePrefab, choicesContainer);
    for (int index = 0; index < Count(toggles); ++index) {
        if (!toggles.at(index))
            continue;
        const std::string choiceId = question.choices.at(index).choiceId;
        toggles.at(index)->onValueChanged.Add(this, [this, choiceId](bool on) {
            // Removing the id first keeps it from appearing twice if "on" is reported again, and
            // moves it to the end. Ticking A, then B, then unticking and reticking A gives "B,A".
            RemoveFirst(selectedChoices, choiceId);
            if (on)
                selectedChoices.push_back(choiceId);
            RefreshValidation();
        });
    }
}

std::string MultipleChoiceQuestionView::GetResponse() const {
    return Join(",", selectedChoices);
}

std::string MultipleChoiceQuestionView::GetValidationMessage() const {
    if (IsAnswered())
        return "";
    // A minimum of 1 reads "at least 1 option", and a minimum of 3 reads "at least 3 options".
    return Format("Please select at least {0} option{1}", question.minResponses, Plural(question.minResponses));
}

void RatingQuestionView::Initialize(const SurveyQuestion& newQuestion) {
    BaseQuestionView::Initialize(newQuestion);
    _hasAnswered = false;
    OnWidgetLoaded();
}

void RatingQuestionView::OnWidgetLoaded() {
    if (!ratingWidget)
        return;
    if (!HasInput())
        Log::Warning("The rating widget has no number input {0}", ratingNumberInputName);
    // The old handler is removed first, so initializing the same view again doesn't make one
    // widget event run it twice.
    ratingWidget->onEvent.RemoveAll(this);
    ratingWidget->onEvent.Add(this, &RatingQuestionView::OnWidgetEvent);
    SetLabel(ratingValueText, "");
}

bool RatingQuestionView::HasInput() const {
    return ratingWidget && ratingWidget->HasParameter(ratingNumberInputName);
}

// This is where a rating starts to count as answered. `SelectRating` merely sets the widget's
// input, so Next and Submit stay refused until the widget reports the change.
void RatingQuestionView::OnWidgetEvent(const std::string& eventName) {
    if (eventName != "OnRatingChanged")
        return;
    _hasAnswered = true;
    SetLabel(ratingValueText, GetResponse() == "-1" ? "0" : GetResponse());
    RefreshValidation();
}

void RatingQuestionView::SelectRating(int rating) {
    if (ratingWidget)
        ratingWidget->SetFloat(ratingNumberInputName, static_cast<float>(rating));
}

std::string RatingQuestionView::GetResponse() const {
    if (!HasInput())
        return "-1";
    // The input is a float, so it is rounded to the nearest whole number: 3.6 is recorded as "4".
    // The value is readable before the player has picked anything, which is why `IsAnswered`
    // relies on the flag and not on this text.
    return std::to_string(std::lround(ratingWidget->GetFloat(ratingNumberInputName)));
}

void FreeTextQuestionView::Initialize(const SurveyQuestion& newQuestion) {
    BaseQuestionView::Initialize(newQuestion);
    if (!inputField)
        return;
    // Cleared without notifying because, on a repeated initialization, the earlier handler is
    // still attached here and would put up "Please provide an answer" before the player has typed.
    inputField->SetText("", Notify::No);
    inputField->onValueChanged.RemoveAll(this);
    inputField->onValueChanged.Add(this, [this] { RefreshValidation(); });
}

std::string FreeTextQuestionView::GetResponse() const {
    return inputField ? inputField->Text() : "";
}

bool FreeTextQuestionView::IsAnswered() const {
    const std::string text = GetResponse();
    // The separate test for empty text matters when `minLength` is 0: an empty answer is still
    // refused.
    return !text.empty() && Count(text) >= question.minLength;
}

std::string FreeTextQuestionView::GetValidationMessage() const {
    if (GetResponse().empty())
        return "Please provide an answer";
    if (!IsAnswered())
        return Format("Please enter at least {0} character{1}", question.minLength, Plural(question.minLength));
    return "";
}

// Without the text database the item keeps what its template shows. A currency without an icon
// likewise keeps the template's sprite, while its amount is still filled in.
void SurveyRewardItem::Setup(const Wallet::Deposit& deposit) const {
    if (!CurrencyTextDatabase::Exists())
        return;
    const Ref<CurrencyTextDatabase> texts = CurrencyTextDatabase::Instance();
    if (rewardIcon) {
        if (const Ref<Sprite> icon = texts->GetIcon(deposit.Type, deposit.Amount))
            rewardIcon->sprite = icon;
    }
    texts->SendText(rewardAmountText, deposit);
}

// Popup

void SurveyView::Awake() {
    GlobalEvents& events = GlobalEvents::Instance();
    events.onSurveyQueued.Add(this, &SurveyView::OnSurveyQueued);
    events.onSurveyCancelled.Add(this, &SurveyView::OnSurveyCancelled);
    if (nextButton)
        nextButton->OnSuccess.Add(this, &SurveyView::OnNextQuestion);
    if (submitButton)
        submitButton->OnSuccess.Add(this, &SurveyView::OnSubmitSurvey);
    if (container)
        container->SetActive(false);
}

void SurveyView::OnDestroy() {
    // The existence check avoids asking for the events instance after it has gone, for example
    // when it is torn down before this popup.
    if (GlobalEvents::Exists()) {
        GlobalEvents::Instance().onSurveyQueued.RemoveAll(this);
        GlobalEvents::Instance().onSurveyCancelled.RemoveAll(this);
    }
    if (nextButton)
        nextButton->OnSuccess.RemoveAll(this);
    if (submitButton)
        submitButton->OnSuccess.RemoveAll(this);
}

void SurveyView::OnSurveyQueued(const SurveyConfig& config) {
    survey = config;
    // One wait at a time: a later queueing only replaces the survey that it will show.
    if (!waiting.IsRunning())
        waiting = StartRoutine(WaitForClearScreen());
}

// A missing scene, board or popup manager doesn't block the survey, since there is then nothing of
// that kind to wait for. A missing game manager does block it, because the board can't be
// confirmed idle.
bool SurveyView::IsScreenClear() {
    const auto scene = Velvorn::Game::Scenes::GameScene::Instance();
    if (scene && scene->GetPopupsCount() > 0)
        return false;
    const Ref<Velvorn::Game::Common::GameBoard> board = Velvorn::Game::Common::BoardScene::Board();
    if (board && board->minigameQueueCount != 0)
        return false;
    const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
    if (popups && popups->CheckPopupQueueCount() > 0)
        return false;
    const auto manager = GameManagerVavuzZevod3::Ready();
    return manager && manager->GameboardIdle();
}

// Polls with no time limit. With a screen that clears 0.4 seconds after queueing, the check at
// 0.25 fails and the one at 0.75 shows the survey. `survey` is read only after the wait, so a
// replacement queued meanwhile is the one shown.
Routine SurveyView::WaitForClearScreen() {
    co_await Seconds(0.25f);
    while (!IsScreenClear())
        co_await Seconds(0.5f);
    ShowSurvey();
}

void SurveyView::ShowSurvey() {
    if (!survey)
        return;
    // Built first, so that a survey with nothing to answer is never announced or shown.
    if (!InitializeSurvey()) {
        Hide();
        return;
    }
    // The event gets a local copy, so what its handlers read doesn't change if one of them
    // replaces `survey`.
    const SurveyConfig shown = *survey;
    GlobalEvents::Instance().onSurveyShown.Invoke(shown);
    Show();
}

void SurveyView::Show() {
    DebugLogs::Add("Session", "Showing survey: {0}", survey->surveyId);
    if (container)
        container->SetActive(true);
    ShowCurrentQuestion();
}

// Needs `survey` to be set. Views of the previous survey are destroyed here, not in `Hide`, so
// they stay in the hidden container until the next survey is built.
bool SurveyView::InitializeSurvey() {
    for (const Ref<BaseQuestionView>& view : questionViews) {
        if (view)
            Destroy(view->sceneObject);
    }
    questionViews.clear();
    questionViewsById.clear();
    currentQuestionIndex = 0;
    if (survey->questions.empty()) {
        Log::Error("Survey {0} has no questions and is not shown", survey->surveyId);
        return false;
    }
    SetLabel(titleText, survey->title);
    SetLabel(descriptionText, survey->description);
    // One question that can't be built rejects the whole survey. Skipping it instead would shift
    // the later views against `survey->questions` and send branches to the wrong question.
    try {
        for (const SurveyQuestion& question : survey->questions) {
            const Ref<BaseQuestionView> view = CreateQuestionView(question);
            view->sceneObject->SetActive(false);
            questionViews.push_back(view);
            questionViewsById[question.questionId] = view;
        }
    } catch (const std::exception& error) {
        Log::Error("Survey {0} cannot be shown: {1}", survey->surveyId, error.what());
        for (const Ref<BaseQuestionView>& view : questionViews) {
            if (view)
                Destroy(view->sceneObject);
        }
        questionViews.clear();
        questionViewsById.clear();
        return false;
    }
    if (!survey->rewards.empty())
        SetupRewardDisplay(survey->rewards);
    else if (rewardsContainer)
        rewardsContainer->sceneObject->SetActive(false);
    return true;
}

Ref<BaseQuestionView> SurveyView::CreateQuestionView(const SurveyQuestion& question) {
    const Ref<Template> prefab = GetQuestionPrefab(question.type);
    if (!prefab)
        throw std::invalid_argument(Format("No template for the question type {0}", question.type));
    const Ref<SceneObject> made = Instantiate(prefab, questionsContainer);
    made->name = "Question_" + question.questionId;
    const Ref<BaseQuestionView> view = made->GetComponent<BaseQuestionView>();
    if (!view) {
        // The object isn't in `questionViews` yet, so the cleanup in `InitializeSurvey` wouldn't
        // reach it.
        Destroy(made);
        throw std::invalid_argument(Format("The template of {0} has no question view", question.type));
    }
    view->Initialize(question);
    return view;
}

Ref<Template> SurveyView::GetQuestionPrefab(QuestionType type) const {
    switch (type) {
    case QuestionType::SingleChoice: return singleChoicePrefab;
    case QuestionType::MultipleChoice: return multipleChoicePrefab;
    case QuestionType::Rating: return ratingPrefab;
    case QuestionType::FreeText: return freeTextPrefab;
    }
    // Reached by a value outside the listed types. A known type whose template isn't assigned
    // returns null instead, and `CreateQuestionView` turns that into an error too.
    throw std::invalid_argument(Format("Unknown question type: {0}", static_cast<int>(type)));
}

void SurveyView::SetupRewardDisplay(const std::vector<Wallet::Deposit>& rewards) {
    if (!rewardsContainer)
        return;
    const std::vector<Ref<Transform>> children = rewardsContainer->Children();
    // With `skipFirstRewardDelete` set, child 0 survives and deletion starts at child 1, which
    // clears the items of an earlier survey.
    for (int index = skipFirstRewardDelete ? 1 : 0; index < Count(children); ++index)
        Destroy(children.at(index)->sceneObject);
    rewardsContainer->sceneObject->SetActive(true);
    if (!rewardItemPrefab)
        return;
    // Rewards beyond `maxRewards` are left out of the display: with a limit of 2, a survey with
    // three rewards shows the first two.
    for (int index = 0; index < Count(rewards) && index < maxRewards; ++index) {
        const Ref<SceneObject> item = Instantiate(rewardItemPrefab, rewardsContainer);
        if (const Ref<SurveyRewardItem> reward = item->GetComponent<SurveyRewardItem>())
            reward->Setup(rewards.at(index));
    }
}

Ref<BaseQuestionView> SurveyView::CurrentView() const {
    return IsValidIndex(questionViews, currentQuestionIndex) ? questionViews.at(currentQuestionIndex) : nullptr;
}

// The buttons depend on the position in the list, not on the branches. With three questions,
// indexes 0 and 1 show Next and index 2 shows Submit, so a branch straight to the last question
// makes Submit available at once.
void SurveyView::ShowCurrentQuestion() {
    for (int index = 0; index < Count(questionViews); ++index) {
        if (questionViews.at(index))
            questionViews.at(index)->sceneObject->SetActive(index == currentQuestionIndex);
    }
    const bool last = currentQuestionIndex == Count(questionViews) - 1;
    if (nextButton)
        nextButton->sceneObject->SetActive(!last);
    if (submitButton)
        submitButton->sceneObject->SetActive(last);
}

// Reads the view at `currentQuestionIndex`, so it must run before the index moves or `Hide` resets
// it.
void SurveyView::RecordCurrentResponse() {
    const Ref<BaseQuestionView> view = CurrentView();
    if (!view || !survey)
        return;
    SurveyResponse response;
    response.surveyId = survey->surveyId;
    response.questionId = view->Question().questionId;
    response.response = view->GetResponse();
    response.timestamp = ServerTime::Instance().GetServerTime();
    SurveyManager::Instance().RecordResponse(response);
}

// The answer must equal a key exactly; for multiple choice that is the joined ids in ticking
// order. A matching entry wins even when its value is empty, and the caller then goes on in list
// order without trying `nextQuestionId`.
std::string SurveyView::GetNextQuestionId(const SurveyQuestion& question) const {
    const Ref<BaseQuestionView> view = CurrentView();
    if (view && !question.conditionalNextQuestions.empty()) {
        const auto found = question.conditionalNextQuestions.find(view->GetResponse());
        if (found != question.conditionalNextQuestions.end())
            return found->second;
    }
    return question.nextQuestionId;
}

void SurveyView::OnNextQuestion() {
    const Ref<BaseQuestionView> view = CurrentView();
    if (!view)
        return;
    if (!view->IsAnswered())
        return view->ShowValidationError(view->GetValidationMessage());
    RecordCurrentResponse();
    const std::string nextId = GetNextQuestionId(view->Question());
    // An index into `survey->questions` also serves for `questionViews`, as one view was built per
    // question in the same order. At index 1 of four questions, an empty or unknown id leads to
    // index 2; a known id may jump forward or back.
    const int target =
        nextId.empty() ? -1
                       : FindIndex(survey->questions, [&](const SurveyQuestion& q) { return q.questionId == nextId; });
    if (!nextId.empty() && target < 0)
        Log::Warning("Survey {0} has no question {1}; going on in order", survey->surveyId, nextId);
    // An id that names no question goes on in list order, so that the popup always has something to answer.
    currentQuestionIndex = target >= 0 ? target : std::min(currentQuestionIndex + 1, Count(questionViews) - 1);
    ShowCurrentQuestion();
}

void SurveyView::OnSubmitSurvey() {
    const Ref<BaseQuestionView> view = CurrentView();
    if (!view || !survey)
        return;
    if (!view->IsAnswered())
        return view->ShowValidationError(view->GetValidationMessage());
    RecordCurrentResponse();
    // Copied because `Hide` may reset `survey`, and the log line after it still needs the id.
    const std::string surveyId = survey->surveyId;
    SurveyManager::Instance().OnSurveyCompleted(surveyId);
    Hide();
    DebugLogs::Add("Survey", "<Survey> {0} -> Completed", surveyId);
}

// A cancel that arrives while the survey is still waiting, with the container hidden, records
// nothing, and the running wait will still show it.
void SurveyView::OnSurveyCancelled() {
    // Closed unanswered: it counts as completed, and pays nothing.
    if (survey && container && container->IsActiveSelf())
        SurveyScheduler::Instance().RecordSurveyCompleted(survey->surveyId);
    Hide();
}

void SurveyView::Hide() {
    currentQuestionIndex = 0;
    if (container)
        container->SetActive(false);
    // During a wait, `survey` holds the one about to be shown. Resetting it then would make
    // `ShowSurvey` return without opening anything.
    if (!waiting.IsRunning())
        survey.reset();
}

} // namespace Tarv
