#pragma once

#include "engine/data/json.h"
#include "game/account/wallet.h"
#include "game/core/game_events.h"
#include "game/core/singleton.h"

namespace Tarv {

ENUM(QuestionType, SingleChoice, MultipleChoice, Rating, FreeText);
ENUM(ChoiceType, Standard, TextInput, Rating);
ENUM(SurveyRuleType, DaysSinceInstall, PreviousResponse, PlayerLevel, TotalPurchasesMade, CasinoFullyUpgraded,
     CasinoLevelReached);
/// The moments of the game at which a survey may be offered.
ENUM(SurveyCheckpointType, Zevod3Complete, CasinoGameComplete, BuildingUpgrade, MainMenuReturn, RewardCollected,
     TutorialComplete, GoldWinPopupClosed);

class SurveyChoice {
public:
    FIELDS(choiceId, type, choiceText)

    std::string choiceId; ///< Recorded as the answer.
    ChoiceType type = ChoiceType::Standard;
    std::string choiceText;
};

class SurveyQuestion {
public:
    FIELDS(questionId, type, questionText, choices, minResponses, minRating, minLength, nextQuestionId,
           conditionalNextQuestions)

    std::string questionId;
    QuestionType type = QuestionType::SingleChoice;
    std::string questionText;
    std::vector<SurveyChoice> choices;
    int minResponses = 1; ///< Options a multiple-choice answer must tick.
    int minRating = 1;
    int minLength = 1;          ///< Characters a free-text answer needs.
    std::string nextQuestionId; ///< Empty for the next in the list.
    /// Answer text to the question that it leads to; before `nextQuestionId`.
    std::map<std::string, std::string> conditionalNextQuestions;
};

/// One condition of a survey's display; each kind reads its own parameters.
class SurveyRule {
public:
    FIELDS(ruleType, requiredDays, surveyId, questionId, expectedResponse, minPlayerLevel, minPurchaseAmount,
           casinoIndex, targetLevel)

    SurveyRuleType ruleType = SurveyRuleType::DaysSinceInstall;
    float requiredDays = 0;
    std::string surveyId;
    std::string questionId;
    std::string expectedResponse;
    int minPlayerLevel = 0;
    float minPurchaseAmount = 0;
    int casinoIndex = 0;
    int targetLevel = 0;
};

class SurveyConfig {
public:
    FIELDS(surveyId, priority, frequency, title, description, questions, displayRules, showOnlyOnce, checkpoints,
           rewards)

    std::string surveyId;
    int priority = 0;  ///< Higher is offered first.
    int frequency = 0; ///< Whole days after its last showing before it is offered again.
    std::string title;
    std::string description;
    std::vector<SurveyQuestion> questions;
    std::vector<SurveyRule> displayRules; ///< All must hold.
    bool showOnlyOnce = true;
    std::vector<SurveyCheckpointType> checkpoints; ///< Empty for every checkpoint.
    std::vector<Wallet::Deposit> rewards;          ///< Paid on submission.
};

class SurveyConfigs {
public:
    FIELDS(Surveys)

    std::vector<SurveyConfig> Surveys;
};

/// One answer.
class SurveyResponse {
public:
    FIELDS(surveyId, questionId, response, timestamp, metadata)

    std::string surveyId;
    std::string questionId;
    std::string response;
    DateTime timestamp;
    Json metadata = Json::Object();
};

class ISurveyRuleValidator {
public:
    virtual ~ISurveyRuleValidator() = default;
    virtual bool Validate() const = 0;
};

class DaysSinceInstallValidator : public ISurveyRuleValidator {
public:
    explicit DaysSinceInstallValidator(float requiredDays) : requiredDays(requiredDays) {}
    bool Validate() const override;
    float requiredDays;
};

class PreviousResponseRuleValidator : public ISurveyRuleValidator {
public:
    PreviousResponseRuleValidator(std::string surveyId, std::string questionId, std::string expectedResponse)
        : surveyId(std::move(surveyId)), questionId(std::move(questionId)),
          expectedResponse(std::move(expectedResponse)) {}
    bool Validate() const override;
    std::string surveyId, questionId, expectedResponse;
};

class PlayerLevelValidator : public ISurveyRuleValidator {
public:
    explicit PlayerLevelValidator(int minPlayerLevel) : minPlayerLevel(minPlayerLevel) {}
    bool Validate() const override;
    int minPlayerLevel;
};

class PurchaseMadeValidator : public ISurveyRuleValidator {
public:
    explicit PurchaseMadeValidator(float minPurchaseAmount) : minPurchaseAmount(minPurchaseAmount) {}
    bool Validate() const override;
    float minPurchaseAmount;
};

class CasinoFullyUpgradedValidator : public ISurveyRuleValidator {
public:
    explicit CasinoFullyUpgradedValidator(int casinoIndex) : casinoIndex(casinoIndex) {}
    bool Validate() const override;
    int casinoIndex;
};

class CasinoLevelReachedValidator : public ISurveyRuleValidator {
public:
    CasinoLevelReachedValidator(int casinoIndex, int targetLevel)
        : casinoIndex(casinoIndex), targetLevel(targetLevel) {}
    bool Validate() const override;
    int casinoIndex;
    int targetLevel;
};

class SurveyRuleFactory {
public:
    /// Throws an argument error for an unknown rule type.
    static std::unique_ptr<ISurveyRuleValidator> CreateValidator(const SurveyRule& rule);
};

/// The surveys that can be offered, and each one's history in the account.
class SurveyScheduler : public Singleton<SurveyScheduler> {
public:
    static constexpr const char* Prefix = "survey_";
    static constexpr const char* LastShownSuffix = "_last_shown";
    static constexpr const char* CompletedSuffix = "_completed";
    static constexpr const char* ResponseCountSuffix = "_response_count";

    /// The first registration of an id stays in force.
    void RegisterSurvey(const SurveyConfig& config);
    /// The registered survey of highest priority that may be offered at the checkpoint; none when there is none.
    /// Throws for a survey with a rule of unknown type.
    std::optional<SurveyConfig> GetNextSurveyToShow(SurveyCheckpointType checkpoint) const;
    static bool IsValidForCheckpoint(const SurveyConfig& config, SurveyCheckpointType checkpoint);
    bool CanShowSurvey(const SurveyConfig& config) const;
    void RecordSurveyShown(const std::string& surveyId) const;
    /// Submitted or cancelled: counts a response, pays nothing.
    void RecordSurveyCompleted(const std::string& surveyId) const;
    bool HasCompletedSurvey(const std::string& surveyId) const;
    int GetSurveyResponseCount(const std::string& surveyId) const;
    static std::string GetLastShownKey(const std::string& surveyId) { return Prefix + surveyId + LastShownSuffix; }
    static std::string GetCompletedKey(const std::string& surveyId) { return Prefix + surveyId + CompletedSuffix; }
    static std::string GetResponseCountKey(const std::string& surveyId) {
        return Prefix + surveyId + ResponseCountSuffix;
    }
    void Clear() { _activeSurveys.clear(); }
    void CheatClearAllSurveyData() const;

    std::vector<SurveyConfig> _activeSurveys;
};

/// Turns moments of the game into survey checkpoints, queues the survey that the scheduler offers, keeps the answers
/// of this run and pays a survey's rewards when it is submitted. An entry point of the bootstrap container.
class SurveyManager : public Singleton<SurveyManager> {
public:
    SurveyManager() = default;

    void Start();
    void Dispose();

    void OnGameConfigsUpdated();
    void CheckForSurvey(SurveyCheckpointType checkpoint);
    void ShowSurvey(const SurveyConfig& config);
    void OnSurveyShown(const SurveyConfig& config);
    void OnSurveyResponded(const std::vector<SurveyResponse>& responses);
    void OnSurveyCancelled();
    static bool ValidateSurveyRules(const SurveyConfig& config);
    void RecordResponse(const SurveyResponse& response);
    void OnSurveyCompleted(const std::string& surveyId);
    std::vector<SurveyResponse> GetPreviousResponses(const std::string& surveyId) const;
    void CheatClearAllSurveyData();
    bool IsShowingSurvey() const { return _isShowingSurvey; }

private:
    void OnLevelComplete(const BQY::GameEvents::LevelResultEventData& result);
    void OnMinigameComplete();
    void OnBuildingUpgrade();
    void OnGoldWinPopupClosed();

    std::map<std::string, std::vector<SurveyResponse>> _surveyResponses;
    bool _isShowingSurvey = false;
};

} // namespace Tarv
