/*
 * Offers surveys at checkpoints of the game, keeps their answers and pays their rewards. Game
 * events reach SurveyManager, which asks SurveyScheduler for the best registered survey; the
 * scheduler in turn has the manager test the survey's rules and reads from the account when it was
 * last shown. The choice goes out as onSurveyQueued, and onSurveyShown comes back to stamp the
 * time and block further offers until a response or a cancellation. Answers gather in memory
 * through RecordResponse until OnSurveyCompleted announces them, counts the completion and credits
 * the rewards.
 */
#include "game/store/surveys.h"

#include "game/account/core_local_save_data.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/config/config_registration.h"
#include "game/config/core_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/online/metrics_collector.h"
#include "game/online/server_time.h"

#include <stdexcept>

namespace Tarv {

REGISTER_CONFIG_TYPE(SurveyConfigs);

namespace {

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

/// The configured surveys: the remote list once one arrived, else the local one.
const std::vector<SurveyConfig>* CurrentSurveys() {
    if (!CoreGameConfig::Exists())
        return nullptr;
    const auto current = CoreGameConfig::Instance()->SurveyList.Current();
    // Points into the current config instead of copying it, so use the result at once and do not
    // keep it across a config update.
    return current ? &current->Surveys : nullptr;
}

// Null for a negative index or when there is no database; both casino rules take null as not met.
BQY::CasinoDatabase::ElementPointer CasinoAt(int index) {
    if (!BQY::CasinoDatabase::Exists() || index < 0)
        return nullptr;
    return BQY::CasinoDatabase::Instance()->GetCasinoByIndex(index);
}

} // namespace

// Rules

bool DaysSinceInstallValidator::Validate() const {
    // The bound is inclusive: 3 required days pass on a count of 3.
    return requiredDays <= static_cast<float>(CoreLocalSaveData::Instance().CalcDaysSinceInstall());
}

bool PreviousResponseRuleValidator::Validate() const {
    // One exact match among all answers kept for the survey is enough, even if the same question
    // also got a different answer. Without any recorded answer the rule fails.
    for (const SurveyResponse& response : SurveyManager::Instance().GetPreviousResponses(surveyId)) {
        if (response.questionId == questionId && response.response == expectedResponse)
            return true;
    }
    return false;
}

bool PlayerLevelValidator::Validate() const {
    return Account().GetPlayerLevel() >= minPlayerLevel;
}

bool PurchaseMadeValidator::Validate() const {
    return minPurchaseAmount <= static_cast<float>(Account().GetTotalPurchases());
}

bool CasinoFullyUpgradedValidator::Validate() const {
    const auto casino = CasinoAt(casinoIndex);
    return casino && casino->IsCompleted();
}

bool CasinoLevelReachedValidator::Validate() const {
    const auto casino = CasinoAt(casinoIndex);
    return casino && casino->CurrentLevels() >= targetLevel;
}

// Each type reads only its own fields of the rule; the others are ignored.
std::unique_ptr<ISurveyRuleValidator> SurveyRuleFactory::CreateValidator(const SurveyRule& rule) {
    switch (rule.ruleType) {
    case SurveyRuleType::DaysSinceInstall: return std::make_unique<DaysSinceInstallValidator>(rule.requiredDays);
    case SurveyRuleType::PreviousResponse:
        return std::make_unique<PreviousResponseRuleValidator>(rule.surveyId, rule.questionId, rule.expectedResponse);
    case SurveyRuleType::PlayerLevel: return std::make_unique<PlayerLevelValidator>(rule.minPlayerLevel);
    case SurveyRuleType::TotalPurchasesMade: return std::make_unique<PurchaseMadeValidator>(rule.minPurchaseAmount);
    case SurveyRuleType::CasinoFullyUpgraded: return std::make_unique<CasinoFullyUpgradedValidator>(rule.casinoIndex);
    case SurveyRuleType::CasinoLevelReached:
        return std::make_unique<CasinoLevelReachedValidator>(rule.casinoIndex, rule.targetLevel);
    }
    // Reached by a value that matches no case. Nothing on the way up through ValidateSurveyRules
    // and GetNextSurveyToShow catches it; CheckForSurvey does.
    throw std::invalid_argument(Format("Unknown rule type: {0}", static_cast<int>(rule.ruleType)));
}

// Scheduler

void SurveyScheduler::RegisterSurvey(const SurveyConfig& config) {
    // The first config registered for an id stays. Config updates register the whole list again,
    // and without this test each survey would pile up in duplicates.
    if (std::ranges::count(_activeSurveys, config.surveyId, &SurveyConfig::surveyId) == 0)
        _activeSurveys.push_back(config);
}

bool SurveyScheduler::IsValidForCheckpoint(const SurveyConfig& config, SurveyCheckpointType checkpoint) {
    // An empty list of checkpoints means that the survey fits all of them.
    return config.checkpoints.empty() || Contains(config.checkpoints, checkpoint);
}

bool SurveyScheduler::CanShowSurvey(const SurveyConfig& config) const {
    if (!SurveyManager::ValidateSurveyRules(config))
        return false;
    const std::string lastShownKey = GetLastShownKey(config.surveyId);
    // No stamp means that the survey was never shown, so neither the once-only setting nor the
    // frequency applies yet.
    if (!Account().PropertyExists(lastShownKey))
        return true;
    // Counts showings, not completions: a survey that was shown and then cancelled is not offered
    // again either.
    if (config.showOnlyOnce)
        return false;
    const TimeSpan since = Clock::UtcNow() - DateTime::FromTicks(Account().GetLong(lastShownKey));
    // Only whole days count. With a frequency of 7, a survey shown 6 days and 23 hours ago gives 6
    // and must wait; a frequency of 0 lets it return the same day.
    return since.Days() >= config.frequency;
}

std::optional<SurveyConfig> SurveyScheduler::GetNextSurveyToShow(SurveyCheckpointType checkpoint) const {
    const SurveyConfig* best = nullptr;
    for (const SurveyConfig& config : _activeSurveys) {
        // The checkpoint is tested first because it is cheap, while CanShowSurvey builds a
        // validator for each rule and reads the account.
        if (!IsValidForCheckpoint(config, checkpoint) || !CanShowSurvey(config))
            continue;
        // Equal priorities keep the order of registration.
        if (!best || config.priority > best->priority)
            best = &config;
    }
    // Returned as a copy, since best points into _activeSurveys, where a later registration may
    // move the elements.
    return best ? std::optional(*best) : std::nullopt;
}

void SurveyScheduler::RecordSurveyShown(const std::string& surveyId) const {
    // Stamped when the survey appears, not when it is queued, so one that was queued but never
    // shown remains eligible.
    Account().SetLong(GetLastShownKey(surveyId), Clock::UtcNow().Ticks());
}

void SurveyScheduler::RecordSurveyCompleted(const std::string& surveyId) const {
    Account().SetBool(GetCompletedKey(surveyId), true);
    // A missing count reads as 0, so the first completion stores 1.
    Account().SetInt(GetResponseCountKey(surveyId), GetSurveyResponseCount(surveyId) + 1);
}

bool SurveyScheduler::HasCompletedSurvey(const std::string& surveyId) const {
    return Account().TryGetBool(GetCompletedKey(surveyId), false);
}

int SurveyScheduler::GetSurveyResponseCount(const std::string& surveyId) const {
    return Account().TryGetInt(GetResponseCountKey(surveyId), 0);
}

void SurveyScheduler::CheatClearAllSurveyData() const {
    // Reaches only surveys that are registered now; the stored state of any other id stays in the
    // account.
    for (const SurveyConfig& config : _activeSurveys) {
        for (const std::string& key : {GetLastShownKey(config.surveyId), GetCompletedKey(config.surveyId),
                                       GetResponseCountKey(config.surveyId)}) {
            if (Account().PropertyExists(key))
                Account().CheatRemoveProperty(key);
        }
    }
    DebugLogs::Add("Survey", "All survey data cleared via cheat");
}

// Manager

void SurveyManager::Start() {
    GlobalEvents& global = GlobalEvents::Instance();
    global.onSurveyShown.Add(this, &SurveyManager::OnSurveyShown);
    global.onSurveyResponse.Add(this, &SurveyManager::OnSurveyResponded);
    global.onSurveyCancelled.Add(this, &SurveyManager::OnSurveyCancelled);
    global.onGameConfigsUpdated.Add(this, &SurveyManager::OnGameConfigsUpdated);
    BQY::GameEvents& game = BQY::GameEvents::Instance();
    game.onPostLevelRecordEvent.Add(this, &SurveyManager::OnLevelComplete);
    // The lambdas drop the event's arguments. They cannot be named again for removal, which is why
    // Dispose removes by owner with RemoveAll.
    game.onSpecialMinigameEvent.Add(this, [this] { OnMinigameComplete(); });
    game.onBuildingUpgrade.Add(this, [this] { OnBuildingUpgrade(); });
    game.onGoldWinPopupClosed.Add(this, &SurveyManager::OnGoldWinPopupClosed);
}

void SurveyManager::Dispose() {
    // Either event hub may already be gone at shutdown; the check avoids asking for an instance
    // that no longer exists.
    if (GlobalEvents::Exists()) {
        GlobalEvents& global = GlobalEvents::Instance();
        global.onSurveyShown.RemoveAll(this);
        global.onSurveyResponse.RemoveAll(this);
        global.onSurveyCancelled.RemoveAll(this);
        global.onGameConfigsUpdated.RemoveAll(this);
    }
    if (BQY::GameEvents::Exists()) {
        BQY::GameEvents& game = BQY::GameEvents::Instance();
        game.onPostLevelRecordEvent.RemoveAll(this);
        game.onSpecialMinigameEvent.RemoveAll(this);
        game.onBuildingUpgrade.RemoveAll(this);
        game.onGoldWinPopupClosed.RemoveAll(this);
    }
}

void SurveyManager::OnGameConfigsUpdated() {
    const std::vector<SurveyConfig>* surveys = CurrentSurveys();
    if (!surveys)
        return;
    for (const SurveyConfig& survey : *surveys) {
        SurveyScheduler::Instance().RegisterSurvey(survey);
        DebugLogs::Add("RemoteConfig", "Survey {0} registered.", survey.surveyId);
    }
}

void SurveyManager::OnLevelComplete(const BQY::GameEvents::LevelResultEventData& result) {
    // A level that ends in any other way than a win is no checkpoint.
    if (result.Reason == BQY::GameEvents::LevelResultEventData::ResultReason::Win)
        CheckForSurvey(SurveyCheckpointType::Zevod3Complete);
}

void SurveyManager::OnMinigameComplete() {
    CheckForSurvey(SurveyCheckpointType::CasinoGameComplete);
}

void SurveyManager::OnBuildingUpgrade() {
    CheckForSurvey(SurveyCheckpointType::BuildingUpgrade);
}

void SurveyManager::OnGoldWinPopupClosed() {
    CheckForSurvey(SurveyCheckpointType::GoldWinPopupClosed);
}

void SurveyManager::CheckForSurvey(SurveyCheckpointType checkpoint) {
    if (_isShowingSurvey)
        return DebugLogs::Add("Survey", "Skipping survey check - survey already showing");
    std::optional<SurveyConfig> survey;
    // Only the selection is guarded. ShowSurvey runs outside the try, so an error from a listener
    // is not logged as a failed selection.
    try {
        survey = SurveyScheduler::Instance().GetNextSurveyToShow(checkpoint);
    } catch (const std::exception& error) {
        // A rule of unknown type offers nothing here.
        return Log::Error("No survey at {0}: {1}", checkpoint, error.what());
    }
    if (survey)
        ShowSurvey(*survey);
}

void SurveyManager::ShowSurvey(const SurveyConfig& config) {
    DebugLogs::Add("Survey", "Queuing survey: {0}", config.surveyId);
    // This only announces the survey. The showing flag and the time stamp wait for onSurveyShown.
    GlobalEvents::Instance().onSurveyQueued.Invoke(config);
}

void SurveyManager::OnSurveyShown(const SurveyConfig& config) {
    // Stays set until onSurveyResponse, onSurveyCancelled or the cheat clears it, and
    // CheckForSurvey offers nothing meanwhile. Whatever closes a survey therefore has to raise one
    // of those two events.
    _isShowingSurvey = true;
    SurveyScheduler::Instance().RecordSurveyShown(config.surveyId);
}

void SurveyManager::OnSurveyResponded(const std::vector<SurveyResponse>&) {
    _isShowingSurvey = false;
}

void SurveyManager::OnSurveyCancelled() {
    _isShowingSurvey = false;
}

bool SurveyManager::ValidateSurveyRules(const SurveyConfig& config) {
    // All rules must hold, and the first that fails ends the check. A survey without rules passes.
    for (const SurveyRule& rule : config.displayRules) {
        if (!SurveyRuleFactory::CreateValidator(rule)->Validate())
            return false;
    }
    return true;
}

void SurveyManager::RecordResponse(const SurveyResponse& response) {
    DebugLogs::Add("Survey", "<Survey> {0} -> {1} Response - {2}", response.surveyId, response.questionId,
                   response.response);
    // The first answer creates the survey's list and later ones are appended in order. The list
    // outlives completion, because PreviousResponse rules of other surveys read it.
    _surveyResponses[response.surveyId].push_back(response);
}

void SurveyManager::OnSurveyCompleted(const std::string& surveyId) {
    // Without a recorded answer nothing is announced, counted or paid.
    const auto answers = _surveyResponses.find(surveyId);
    if (answers == _surveyResponses.end() || answers->second.empty())
        return;
    // Also reaches OnSurveyResponded, which ends the showing state, so it has to come before the
    // return for surveys without rewards.
    GlobalEvents::Instance().onSurveyResponse.Invoke(answers->second);
    SurveyScheduler::Instance().RecordSurveyCompleted(surveyId);
    const std::vector<SurveyConfig>* surveys = CurrentSurveys();
    // Rewards come from the current config, not from the copy the scheduler registered, so an
    // updated reward applies at once and a survey that has left the config pays none.
    const SurveyConfig* survey =
        surveys ? FindFirst(*surveys, [&](const SurveyConfig& config) { return config.surveyId == surveyId; })
                : nullptr;
    if (!survey || survey->rewards.empty())
        return;
    // All deposits go into one wallet and are credited in a single call under one metrics batch.
    Wallet rewards;
    for (const Wallet::Deposit& deposit : survey->rewards)
        rewards.Deposits.push_back(deposit);
    Task<> credit = Account().AddToWallet(rewards, "SurveyReward", surveyId, MetricsCollector::CreateMetricsBatchID());
    (void)credit;
}

std::vector<SurveyResponse> SurveyManager::GetPreviousResponses(const std::string& surveyId) const {
    // Uses find because operator[] would add an empty list for an unknown id, which a const method
    // cannot do. The caller gets a copy.
    const auto found = _surveyResponses.find(surveyId);
    return found == _surveyResponses.end() ? std::vector<SurveyResponse>() : found->second;
}

void SurveyManager::CheatClearAllSurveyData() {
    _surveyResponses.clear();
    // Clears the flag too, so that the next checkpoint can offer a survey even if one was showing.
    _isShowingSurvey = false;
    SurveyScheduler::Instance().CheatClearAllSurveyData();
}

} // namespace Tarv
