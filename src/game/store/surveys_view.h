#pragma once

#include "game/store/surveys.h"

namespace Engine {
class Animator;
class Image;
class Label;
class Slider;
class TextInput;
class Toggle;
class ToggleGroup;
} // namespace Engine

namespace Tarv {

class DynamicButtonScript;

/// One question of the survey popup.
class BaseQuestionView : public Component {
    FIELDS(questionText, validationText)

public:
    virtual void Initialize(const SurveyQuestion& question);
    virtual std::string GetResponse() const = 0;
    virtual bool IsAnswered() const = 0;
    /// Empty while the answer is valid.
    virtual std::string GetValidationMessage() const = 0;
    /// Shows the message under the question; an empty one hides the line.
    void ShowValidationError(const std::string& message) const;
    const SurveyQuestion& Question() const { return question; }

    Ref<Engine::Label> questionText;
    Ref<Engine::Label> validationText;

protected:
    /// Makes a ticking box for each choice, labelled with its text.
    std::vector<Ref<Engine::Toggle>> MakeChoices(Ref<Template> choicePrefab, Ref<Transform> choicesContainer);
    void RefreshValidation() const { ShowValidationError(GetValidationMessage()); }

    SurveyQuestion question;
};

class SingleChoiceQuestionView : public BaseQuestionView {
    DERIVED_FIELDS(BaseQuestionView, toggleGroup, choicePrefab, choicesContainer)

public:
    void Initialize(const SurveyQuestion& question) override;
    std::string GetResponse() const override { return selectedChoice; }
    bool IsAnswered() const override { return !selectedChoice.empty(); }
    std::string GetValidationMessage() const override { return IsAnswered() ? "" : "Please select an option"; }

    Ref<Engine::ToggleGroup> toggleGroup;
    Ref<Template> choicePrefab;
    Ref<Transform> choicesContainer;
    std::string selectedChoice;
};

class MultipleChoiceQuestionView : public BaseQuestionView {
    DERIVED_FIELDS(BaseQuestionView, choicePrefab, choicesContainer)

public:
    void Initialize(const SurveyQuestion& question) override;
    /// The ticked ids in the order they were ticked: "B,A".
    std::string GetResponse() const override;
    bool IsAnswered() const override { return Count(selectedChoices) >= question.minResponses; }
    std::string GetValidationMessage() const override;

    Ref<Template> choicePrefab;
    Ref<Transform> choicesContainer;
    std::vector<std::string> selectedChoices;
};

/// A rating picked on an animated row of stars: the widget's number input holds it, and its event reports a change.
class RatingQuestionView : public BaseQuestionView {
    DERIVED_FIELDS(BaseQuestionView, ratingValueText, ratingWidget, ratingNumberInputName, slider)

public:
    void Initialize(const SurveyQuestion& question) override;
    /// "-1" while the widget has no such input.
    std::string GetResponse() const override;
    bool IsAnswered() const override { return _hasAnswered; }
    std::string GetValidationMessage() const override { return IsAnswered() ? "" : "Please select a rating"; }
    /// What a star does: it sets the widget's input, and the widget reports the change.
    void SelectRating(int rating);

    Ref<Engine::Label> ratingValueText;
    Ref<Engine::Animator> ratingWidget;
    std::string ratingNumberInputName = "Rating";
    Ref<Engine::Slider> slider;

private:
    void OnWidgetLoaded();
    void OnWidgetEvent(const std::string& eventName);
    bool HasInput() const;

    bool _hasAnswered = false;
};

class FreeTextQuestionView : public BaseQuestionView {
    DERIVED_FIELDS(BaseQuestionView, inputField)

public:
    void Initialize(const SurveyQuestion& question) override;
    std::string GetResponse() const override;
    bool IsAnswered() const override;
    std::string GetValidationMessage() const override;

    Ref<Engine::TextInput> inputField;
};

/// One reward of a survey: its currency's icon and amount.
class SurveyRewardItem : public Component {
    FIELDS(rewardIcon, rewardAmountText)

public:
    void Setup(const Wallet::Deposit& deposit) const;

    Ref<Engine::Image> rewardIcon;
    Ref<Engine::Label> rewardAmountText;
};

/// The survey popup of the game scene. It waits for a quiet screen, asks the questions one at a time, follows their
/// branches, and submits the answers; its close raises the cancelled event.
class SurveyView : public Component {
    FIELDS(container, titleText, descriptionText, questionsContainer, maxRewards, rewardsContainer, rewardItemPrefab,
           skipFirstRewardDelete, nextButton, submitButton, singleChoicePrefab, multipleChoicePrefab, ratingPrefab,
           freeTextPrefab)

public:
    void OnSurveyQueued(const SurveyConfig& config);
    void ShowSurvey();
    void Show();
    /// False, with nothing shown, for a survey that has no question or one of unknown type.
    bool InitializeSurvey();
    Ref<BaseQuestionView> CreateQuestionView(const SurveyQuestion& question);
    void SetupRewardDisplay(const std::vector<Wallet::Deposit>& rewards);
    void ShowCurrentQuestion();
    void OnNextQuestion();
    void RecordCurrentResponse();
    std::string GetNextQuestionId(const SurveyQuestion& question) const;
    Ref<Template> GetQuestionPrefab(QuestionType type) const;
    void OnSubmitSurvey();
    void OnSurveyCancelled();
    /// Whether the screen is free for a survey: no popup, no queued minigame or popup, and an idle board.
    static bool IsScreenClear();

    void Awake() override;
    void OnDestroy() override;

    Ref<SceneObject> container;
    Ref<Engine::Label> titleText;
    Ref<Engine::Label> descriptionText;
    Ref<Transform> questionsContainer;
    int maxRewards = 2;
    Ref<Transform> rewardsContainer;
    Ref<Template> rewardItemPrefab;
    bool skipFirstRewardDelete = true;
    Ref<DynamicButtonScript> nextButton;
    Ref<DynamicButtonScript> submitButton;
    Ref<Template> singleChoicePrefab, multipleChoicePrefab, ratingPrefab, freeTextPrefab;

    std::optional<SurveyConfig> survey;
    std::vector<Ref<BaseQuestionView>> questionViews;
    std::map<std::string, Ref<BaseQuestionView>> questionViewsById;
    int currentQuestionIndex = 0;

private:
    Routine WaitForClearScreen();
    Ref<BaseQuestionView> CurrentView() const;
    void Hide();

    RoutineHandle waiting;
};

} // namespace Tarv
