/*
 * Runs the popup where the player bets event currency on a minigame and collects milestone
 * rewards. Enabling it reads the schedule and the saved bet, refreshes the displays and starts
 * loading the minigame's view. MinigamesController owns the progress, the consumed progress and
 * the pending rewards; the panel works on copies that UpdateProgressData renews. A claim only
 * queues rewards there. Closing grants what is pending, after an animation where possible, then
 * destroys the view and closes the popup entry.
 */
#include "game/events/panels/minigame_panel.h"

#include "engine/render/image.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/currency_texts.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/game_events.h"
#include "game/events/event_schedule.h"
#include "game/events/panels/challenge_event_progress_bar.h"
#include "game/events/panels/event_theme_support.h"
#include "game/events/panels/minigame_rewards_animator.h"
#include "game/menus/button_script.h"
#include "game/menus/prefab_state_machine.h"
#include "game/minigames/minigames_controller.h"
#include "game/minigames/minigames_prefab_database.h"
#include "game/minigames/plinko/plinko_game_manager.h"
#include "services/device/storage.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(AdaptorMinigamePanel);
REGISTER_COMPONENT(AdaptorMinigameTheme);
REGISTER_COMPONENT(MinigameEventCountdownTimer);
REGISTER_CALLABLE(AdaptorMinigamePanel, CycleBetAmount);
REGISTER_CALLABLE(AdaptorMinigamePanel, PlayMinigame);
REGISTER_CALLABLE(AdaptorMinigamePanel, ShowInfoPanel);
REGISTER_CALLABLE(AdaptorMinigamePanel, HideInfoPanel);
REGISTER_CALLABLE(AdaptorMinigamePanel, HandleSatchelButtonClick);
REGISTER_CALLABLE(AdaptorMinigamePanel, HideMinigamePanel);

namespace {

using Velvorn::Game::Common::ZevodGameConfig;

std::shared_ptr<MinigameEventSchedule> Schedule() {
    if (!ZevodGameConfig::Exists())
        return nullptr;
    return ZevodGameConfig::Instance()->MinigameEvent.Current().Shared();
}

Ref<MinigamesController> Controller() {
    return MinigamesController::Exists() ? MinigamesController::Instance() : nullptr;
}

// The owner is the key under which Detach later finds the handler, so both calls must be given the
// same object.
void Attach(const Ref<ButtonScript>& button, Object* owner, std::function<void()> handler) {
    if (button)
        button->OnSuccess.Add(owner, std::move(handler));
}

void Detach(const Ref<ButtonScript>& button, Object* owner) {
    if (button)
        button->OnSuccess.RemoveAll(owner);
}

} // namespace

// Set-up

std::shared_ptr<IEventSchedule> AdaptorMinigamePanel::GetEventSchedule() const {
    return Schedule();
}

// Copies both counters from the controller, or sets them to 0 when there is none. Without a valid
// event definition it returns false and leaves the old copies standing, so callers that draw from
// them stop there.
bool AdaptorMinigamePanel::UpdateProgressData() {
    if (!HasValidEventDefinition())
        return false;
    const Ref<MinigamesController> controller = Controller();
    _currentProgress = controller ? controller->GetCurrentProgress() : 0;
    _lastConsumedProgress = controller ? controller->GetConsumedProgress() : 0;
    return true;
}

void AdaptorMinigamePanel::Start() {
    Log::Info("[MinigamePanel] Start");
    Attach(betButton, this, [this] { CycleBetAmount(); });
    Attach(playButton, this, [this] { PlayMinigame(); });
    Attach(infoButton, this, [this] { ShowInfoPanel(); });
    Attach(infoCloseButton, this, [this] { HideInfoPanel(); });
    Attach(closeButton, this, [this] { HideMinigamePanel(); });
    if (satchelButton) {
        // Clears the button's handlers whoever added them, unlike the other buttons, so that a
        // press runs nothing but the handler added next.
        satchelButton->OnSuccess.RemoveAll();
        satchelButton->OnSuccess.Add(this, [this] { HandleSatchelButtonClick(); });
        if (const Ref<MinigamesController> controller = Controller())
            controller->SetStachelTransform(satchelButton->transform);
    }
    GameEvents::Instance().onMinigameEnded.Add(this, &AdaptorMinigamePanel::OnMinigameEnded);
    GlobalEvents::Instance().onCurrencyEvent.Add(this, &AdaptorMinigamePanel::OnCurrencyChanged);
    HideInfoPanel();
    // A reference set in the scene wins. The search includes inactive children, because the
    // animator's object may be switched off until it has something to play.
    if (!rewardsAnimator)
        rewardsAnimator = sceneObject->GetComponentInChildren<MinigameRewardsAnimator>(Include::Inactive);
    if (!rewardsAnimator)
        Log::Warning("[MinigamePanel] No MinigameRewardsAnimator found. Reward animations will be disabled.");
}

void AdaptorMinigamePanel::OnDestroy() {
    // The handlers hold a bare pointer to this panel, so they have to be gone before the panel is.
    // The same goes for the two event subscriptions and for the bar's, which ResetProgressBar
    // removes.
    for (const Ref<ButtonScript>& button :
         {betButton, playButton, infoButton, infoCloseButton, closeButton, satchelButton})
        Detach(button, this);
    GameEvents::Instance().onMinigameEnded.RemoveAll(this);
    GlobalEvents::Instance().onCurrencyEvent.RemoveAll(this);
    ResetProgressBar();
    AdaptorEventPanelBase::OnDestroy();
}

void AdaptorMinigamePanel::OnEnable() {
    Log::Info("[MinigamePanel] OnEnable");
    AdaptorEventPanelBase::OnEnable();
    // Both flags are one-way during a close, so they are rearmed here; otherwise a reopened panel
    // could not close again. The bar is reset before UpdateEvent, which rebuilds it from the
    // current tiers, and the view is loaded after UpdateEvent because the loader reads
    // _currentDefinition.
    _closing = false;
    _cleanedUp = false;
    ResetProgressBar();
    _betAmount = Services::Prefs().GetInt(PLAYER_PREFS_LAST_BET_AMOUNT, 1);
    UpdateEvent();
    InstantiateMinigameViewAsync(Ref<AdaptorMinigamePanel>(this));
    GameEvents::Instance().onShowMinigameView.Invoke();
}

void AdaptorMinigamePanel::OnDisable() {
    // A quit keeps what is pending in the save, to be paid at the next close.
    if (!Lifecycle::IsQuitting())
        OnHideMinigameView();
    AdaptorEventPanelBase::OnDisable();
}

void AdaptorMinigamePanel::Adapt(const DataPointer&) {
    UpdateEvent();
}

// The refresh

void AdaptorMinigamePanel::UpdateEvent() {
    // The definition is cleared first, so that without a schedule the later steps see null instead
    // of the previous event's definition. The currency display must run before the bet controls,
    // because the bet is capped by the balance that it stores.
    const auto schedule = Schedule();
    _currentSchedule = schedule;
    _currentDefinition = nullptr;
    if (schedule) {
        _currentDefinition = schedule->GetCurrentDefinition();
        _currentStatus = schedule->GetCurrentScheduleStatus();
        CheckForNewEventPeriod();
        if (themeAdaptor && _currentDefinition) {
            // Set before the images, because the theme reads the currency type when it picks its
            // icons.
            themeAdaptor->SetEventCurrencyType(_currentDefinition->EventCurrency);
            if (const auto images = _currentDefinition->GetEventThemeImageSet())
                themeAdaptor->SetDynamicData(images);
        }
    }
    UpdateInfoText();
    UpdateProgressDisplay();
    UpdateTotalRewardsDisplay();
    UpdateCurrencyDisplay();
    UpdateBetControls();
}

void AdaptorMinigamePanel::CheckForNewEventPeriod() {
    if (!_currentSchedule)
        return;
    // The event's type and start date together identify one run, so a rerun of the same type with
    // another start date counts as new and resets the bar. With no stored key there is nothing to
    // compare, and the key is just saved.
    const std::string key =
        _currentSchedule->GetMetricsEventTypeID() + "_" + _currentSchedule->GetMetricsEventStartDate();
    const std::string last = Services::Prefs().GetString(PLAYER_PREFS_LAST_EVENT_KEY);
    if (!last.empty() && last != key)
        ResetProgressBar();
    Services::Prefs().SetString(PLAYER_PREFS_LAST_EVENT_KEY, key);
}

void AdaptorMinigamePanel::UpdateInfoText() {
    if (!_currentDefinition)
        return;
    const std::pair<Ref<Label>, const SerializableLocalizedString*> texts[] = {
        {infoText1, &_currentDefinition->InfoText1},
        {infoText2, &_currentDefinition->InfoText2},
        {infoText3, &_currentDefinition->InfoText3}};
    for (const auto& [label, text] : texts) {
        if (label)
            label->SetText(text->GetLocalizedString());
    }
}

void AdaptorMinigamePanel::UpdateProgressDisplay() {
    if (!UpdateProgressData())
        return;
    // An invalid status is asked for again here, since refreshes after a play or a claim come
    // through this method without passing UpdateEvent.
    if (_currentStatus == ScheduleStatus::Invalid && _currentSchedule)
        _currentStatus = _currentSchedule->GetCurrentScheduleStatus();
    int start = 0;
    // Looked up by consumed progress, not by current progress, so a milestone that is reached but
    // not collected stays on display until it is claimed.
    const auto tier = _tieredAwards.GetCurrentTier(_lastConsumedProgress, start);
    // Every milestone claimed ends the event for this player as well: the bar is full and the next event counts down.
    _isEventComplete = _currentStatus == ScheduleStatus::Completed ||
                       _currentStatus == ScheduleStatus::Completed_NeedFinalCollect ||
                       (!_tieredAwards.Awards.empty() && !tier);
    // Completion alone is not enough: while a reached milestone still waits to be claimed, the
    // finished state stays off.
    if (EnableIfFinishedAllRewards)
        EnableIfFinishedAllRewards->Update(_isEventComplete && !HasUnclaimedMilestones());
    if (tier) {
        if (pendingRewardsDisplay)
            pendingRewardsDisplay->Convert(tier->Award);
        if (rewardTextCurrencyEventToken)
            rewardTextCurrencyEventToken->SetActive(true);
    } else if (rewardTextCurrencyEventToken) {
        rewardTextCurrencyEventToken->SetActive(false);
    }
    UpdateTimeRemainingText();
    UpdateProgressBar();
}

void AdaptorMinigamePanel::UpdateTimeRemainingText() {
    // The labels are left alone while the player can still earn milestones. The time shown is what
    // remains of the current schedule, in whole seconds.
    if (!_isEventComplete || !_currentSchedule)
        return;
    const auto seconds = static_cast<int64_t>(_currentSchedule->GetTimeLeftToEnd().TotalSeconds());
    const std::string text = "Next Event: " + AdaptorBase::HelperFormatTimer(seconds, false, false, false);
    for (const Ref<Label>& label : timeRemainingTexts) {
        if (label)
            label->SetText(text);
    }
}

void AdaptorMinigamePanel::UpdateTotalRewardsDisplay() {
    if (!HasValidEventDefinition() || !totalRewardsDisplay)
        return;
    // Adds up the awards of the whole ladder, with tiers already claimed included, so the total
    // does not shrink as the player collects.
    AwardSet total;
    for (const std::shared_ptr<TieredAward>& tier : _tieredAwards.Awards) {
        if (tier)
            total.AddAwards(tier->Award);
    }
    totalRewardsDisplay->Convert(total.Collapse());
}

void AdaptorMinigamePanel::UpdateCurrencyDisplay() {
    if (!_currentDefinition)
        return;
    const int64_t balance = PlayerAccountData::Instance().wallet.Get(_currentDefinition->EventCurrency);
    // The wallet counts in 64 bits and the panel in 32. The clamp makes a balance of 3,000,000,000
    // read as 2,147,483,647 instead of wrapping to a negative number.
    _availableCurrency = static_cast<int32_t>(std::clamp<int64_t>(balance, INT32_MIN, INT32_MAX));
    if (currencyAmountText)
        currencyAmountText->SetText(std::to_string(_availableCurrency));
    if (currencyIcon) {
        const Ref<Sprite> icon =
            CurrencyTextDatabase::Exists()
                ? CurrencyTextDatabase::Instance()->GetIcon(_currentDefinition->EventCurrency, _availableCurrency)
                : nullptr;
        if (icon)
            currencyIcon->sprite = icon;
        currencyIcon->sceneObject->SetActive(static_cast<bool>(icon));
    }
}

// Fits the bet to the balance without saving it: with a maximum of 5 and a balance of 3, a bet of
// 4 becomes 3, while the stored preference keeps 4 for the next opening. With a balance of 0 that
// bet becomes 0, which is why the play button also asks for a bet above 0.
void AdaptorMinigamePanel::UpdateBetControls() {
    const int cap = std::min(_maxBetAmount, _availableCurrency);
    _betAmount = _betAmount < 1 ? 1 : std::min(_betAmount, cap);
    if (betAmountText)
        betAmountText->SetText("X" + std::to_string(_betAmount));
    if (betButton)
        betButton->SetInteractable(_availableCurrency > 0);
    if (playButton)
        playButton->SetInteractable(!_isMinigameInProgress && _availableCurrency >= _betAmount && _betAmount > 0);
}

// Changes to other currencies are ignored. For the event's own, the display goes first, because it
// renews the balance that the bet controls read.
void AdaptorMinigamePanel::OnCurrencyChanged(const GlobalEvents::CurrencyEvent& data) {
    if (!_currentDefinition || data.CurrencyType != _currentDefinition->EventCurrency)
        return;
    UpdateCurrencyDisplay();
    UpdateBetControls();
}

// The bet and the play

void AdaptorMinigamePanel::CycleBetAmount() {
    if (_availableCurrency <= 0)
        return;
    const int cap = std::min(_maxBetAmount, _availableCurrency);
    // Steps up by one and wraps to 1 at the cap. With a maximum of 5 and a balance of 3 the
    // presses give 1, 2, 3, 1. The player's choice is saved here and nowhere else in the panel.
    _betAmount = _betAmount < cap ? _betAmount + 1 : 1;
    Services::Prefs().SetInt(PLAYER_PREFS_LAST_BET_AMOUNT, _betAmount);
    UpdateBetControls();
}

void AdaptorMinigamePanel::PlayMinigame() {
    const Ref<MinigamesController> controller = Controller();
    if (!_currentDefinition || !_currentDefinition->HasValidMinigame() || !controller || !_currentSchedule)
        return;
    if (_isMinigameInProgress)
        return;
    // Spending is the last condition, after the checks that change nothing, so a refused play
    // costs no currency. If the controller declines, no event is sent and the panel's state stays
    // as it was.
    if (!controller->SpendEventCurrency(_betAmount))
        return;
    GlobalEvents::Instance().onUIEvent.Invoke(
        {"MinigamePlay", _currentSchedule->GetMetricsEventTypeID(), "", std::to_string(_betAmount)});
    PersistentData::Instance().Set("MinigameBetAmount", static_cast<int>(_betAmount));
    GameEvents::Instance().onMinigameStarted.Invoke(
        MinigameEventData(_currentDefinition->MinigameType, _betAmount, _currentDefinition->EventCurrency));
    _isMinigameInProgress = true;
    // The bet is progress already: the bar shows the milestones that it reaches while the minigame runs.
    UpdateProgressDisplay();
    UpdateCurrencyDisplay();
    UpdateBetControls();
}

// The result itself is not read here. The panel only unlocks the play button and draws the
// progress and balance anew from the controller and the wallet.
void AdaptorMinigamePanel::OnMinigameEnded(const MinigameResultData&) {
    _isMinigameInProgress = false;
    UpdateProgressDisplay();
    UpdateCurrencyDisplay();
    UpdateBetControls();
}

void AdaptorMinigamePanel::ShowInfoPanel() {
    if (infoPanel)
        infoPanel->SetActive(true);
}

void AdaptorMinigamePanel::HideInfoPanel() {
    if (infoPanel)
        infoPanel->SetActive(false);
}

void AdaptorMinigamePanel::HandleSatchelButtonClick() {
    if (!rewardsAnimator) {
        Log::Warning("[MinigamePanel] Satchel button clicked, but RewardsAnimator is not assigned.");
        return;
    }
    const Ref<MinigamesController> controller = Controller();
    rewardsAnimator->ShowDetailedRewardsPanel(controller ? controller->GetPendingRewards() : std::nullopt);
}

// Milestones

std::vector<int> AdaptorMinigamePanel::CumulativeThresholds() const {
    std::vector<int> sums;
    int sum = 0;
    for (const std::shared_ptr<TieredAward>& tier : _tieredAwards.Awards)
        sums.push_back(sum = SaturatingAdd(sum, tier ? tier->Threshold : 0));
    return sums;
}

std::vector<int> AdaptorMinigamePanel::GetClaimableMilestones() const {
    std::vector<int> claimable;
    const std::vector<int> reachedAt = CumulativeThresholds();
    for (int index = 0; index < Count(reachedAt); ++index) {
        // A tier is claimable when progress has reached its total and consumed progress has not.
        // With totals 10, 30 and 60, progress 35 and consumed 10, only index 1 qualifies: 10 is
        // already consumed and 60 is not reached.
        if (_currentProgress >= reachedAt[index] && _lastConsumedProgress < reachedAt[index])
            claimable.push_back(index);
    }
    return claimable;
}

std::optional<AwardSet> AdaptorMinigamePanel::GetMilestoneReward(int index) const {
    if (index < 0 || index >= Count(_tieredAwards.Awards) || !_tieredAwards.Awards[index])
        return std::nullopt;
    return _tieredAwards.Awards[index]->Award;
}

int AdaptorMinigamePanel::GetMilestoneThreshold(int index) const {
    if (index < 0 || index >= Count(_tieredAwards.Awards) || !_tieredAwards.Awards[index])
        return 0;
    return _tieredAwards.Awards[index]->Threshold;
}

bool AdaptorMinigamePanel::CanClaimMilestone(int index) const {
    const std::vector<int> reachedAt = CumulativeThresholds();
    return index >= 0 && index < Count(reachedAt) && _currentProgress >= reachedAt[index] &&
           _lastConsumedProgress < reachedAt[index];
}

// Progress inside one tier, counted from the total of the tier before it. With totals 10, 30 and
// 60 and progress 35, index 1 gives 25 clamped to its threshold of 20, and index 2 gives 5 of 30.
// An index out of range gives 0.
int AdaptorMinigamePanel::GetMilestoneProgress(int index) const {
    const std::vector<int> reachedAt = CumulativeThresholds();
    if (index < 0 || index >= Count(reachedAt))
        return 0;
    const int before = index == 0 ? 0 : reachedAt[index - 1];
    return std::clamp(_currentProgress - before, 0, GetMilestoneThreshold(index));
}

AdaptorCollectableAwardItem::State AdaptorMinigamePanel::GetAwardState(int cumulativeThreshold) const {
    return ChallengeEventProgressBar::CalculateStateForProgress(_currentProgress, _lastConsumedProgress,
                                                                cumulativeThreshold);
}

bool AdaptorMinigamePanel::HasUnclaimedMilestones() const {
    return !GetClaimableMilestones().empty();
}

bool AdaptorMinigamePanel::HasValidPendingAwards(const std::shared_ptr<AwardResult>& result) {
    return result && result->Awards.Count() > 0;
}

bool AdaptorMinigamePanel::HasValidRewards(const std::optional<AwardSet>& rewards) {
    return rewards && rewards->Count() > 0;
}

// The index is checked but does not narrow the claim: a press on one award collects whatever has
// been reached and not yet consumed, so pressing the second of two waiting awards takes both.
void AdaptorMinigamePanel::ClaimMilestoneAtIndex(int index) {
    if (index < 0 || index >= Count(_tieredAwards.Awards)) {
        Log::Error("[MinigamePanel] ClaimMilestoneAtIndex: Invalid index {0}", index);
        return;
    }
    ClaimRewards();
}

void AdaptorMinigamePanel::ClaimRewards() {
    // Starts from fresh counters, since the pending awards are the tiers between consumed and
    // current progress. Rewards are queued before the progress is consumed, because consuming it
    // is what makes those tiers count as claimed. With nothing pending it stops before the metrics
    // and the queue.
    UpdateProgressData();
    const std::shared_ptr<AwardResult> pending = _tieredAwards.GetAwards(_lastConsumedProgress, _currentProgress);
    if (!HasValidPendingAwards(pending))
        return;
    SendClaimProgressMetrics(pending->HighestTierIndex);
    QueueMilestoneRewardsForDisplay();
    ConsumeCurrentProgress();
    RefreshProgressUI();
}

void AdaptorMinigamePanel::SendClaimProgressMetrics(int highestTierIndex) {
    if (_currentSchedule)
        GlobalEvents::Instance().onUIEvent.Invoke(
            {"EventClaimProgress", _currentSchedule->GetMetricsEventTypeID(), "", std::to_string(highestTierIndex)});
}

void AdaptorMinigamePanel::QueueMilestoneRewardsForDisplay() {
    if (const Ref<MinigamesController> controller = Controller())
        controller->QueueUnclaimedMilestoneRewards();
}

void AdaptorMinigamePanel::ConsumeCurrentProgress() {
    if (const Ref<MinigamesController> controller = Controller())
        controller->ConsumeCurrentProgress();
}

void AdaptorMinigamePanel::RefreshProgressUI() {
    UpdateProgressData();
    UpdateProgressDisplay();
}

// The milestone bar

void AdaptorMinigamePanel::ResetProgressBar() {
    // Clearing the flag lets EnsureProgressBarInitialized build the bar again. The collect handler
    // has to go with it, or the next build would add a second one and a single press would claim
    // twice.
    _progressBarInitialized = false;
    if (challengeEventProgressBar) {
        challengeEventProgressBar->OnCollectRequested.RemoveAll(this);
        challengeEventProgressBar->ClearRewardContainers();
    }
    UpdateProgressData();
    if (progressBarFill)
        progressBarFill->fillAmount = 0;
    if (progressBarText)
        progressBarText->SetText("0/0");
}

void AdaptorMinigamePanel::UpdateProgressBar() {
    EnsureProgressBarInitialized();
    UpdateAwardItemStates();
    SetProgressBarValue();
}

void AdaptorMinigamePanel::EnsureProgressBarInitialized() {
    // Builds once per reset, so a different set of tiers reaches the bar only after
    // ResetProgressBar. While the definition is not valid the flag stays false, and a later
    // refresh tries again.
    if (_progressBarInitialized || !challengeEventProgressBar || !HasValidEventDefinition())
        return;
    std::vector<ChallengeEventProgressBar::AwardItemData> items;
    const std::vector<int> reachedAt = CumulativeThresholds();
    for (int index = 0; index < Count(_tieredAwards.Awards); ++index) {
        const auto& tier = _tieredAwards.Awards[index];
        // An item shows the first award of its tier, so a tier without awards has nothing to show
        // and is passed over.
        if (!tier || tier->Award.Count() == 0)
            continue;
        items.push_back({tier->Award[0], GetAwardState(reachedAt[index])});
    }
    challengeEventProgressBar->Setup(std::move(items));
    challengeEventProgressBar->OnCollectRequested.Add(this, &AdaptorMinigamePanel::ClaimMilestoneAtIndex);
    _progressBarInitialized = true;
}

void AdaptorMinigamePanel::UpdateAwardItemStates() {
    if (!challengeEventProgressBar)
        return;
    // Only the tiers that have an item: a tier without awards makes a section of the fill but no item.
    std::vector<int> thresholds;
    // The filter must match the one that built the items, so that the thresholds line up with
    // them. The totals still count the tiers left out: with thresholds 10, 20 and 30 and no awards
    // in the second, the list is 10 and 60.
    const std::vector<int> reachedAt = CumulativeThresholds();
    for (int index = 0; index < Count(_tieredAwards.Awards); ++index) {
        const auto& tier = _tieredAwards.Awards[index];
        if (tier && tier->Award.Count() > 0)
            thresholds.push_back(reachedAt[index]);
    }
    challengeEventProgressBar->UpdateAwardItemStates(_currentProgress, _lastConsumedProgress, thresholds);
}

// Gives each tier an equal share of the bar, whatever its threshold, and fills the current tier's
// share in proportion. With thresholds 10, 20 and 30 and progress 35, two full tiers give 2/3 and
// the third adds 5/30 of 1/3, about 0.72 in all. No tiers gives 0.
float AdaptorMinigamePanel::CalculateFill(const TieredAwards& tiers, int progress) {
    const int count = Count(tiers.Awards);
    if (count == 0)
        return 0;
    if (progress >= tiers.GetCumulativeThreshold())
        return 1;
    float fill = 0;
    int before = 0;
    for (const std::shared_ptr<TieredAward>& tier : tiers.Awards) {
        const int threshold = tier ? tier->Threshold : 0;
        const int reachedAt = SaturatingAdd(before, threshold);
        if (progress >= reachedAt) {
            fill += 1.0f / static_cast<float>(count);
        } else {
            // Keeps a threshold of 0 out of the division. Such a tier normally counts as reached
            // at once, but a negative progress would bring a first tier of 0 here.
            if (threshold > 0)
                fill +=
                    static_cast<float>(progress - before) / static_cast<float>(threshold) / static_cast<float>(count);
            break;
        }
        before = reachedAt;
    }
    return std::clamp(fill, 0.0f, 1.0f);
}

void AdaptorMinigamePanel::SetProgressBarValue() {
    if (challengeEventProgressBar)
        challengeEventProgressBar->SetProgress(CalculateFill(_tieredAwards, _currentProgress));
}

// Closing

void AdaptorMinigamePanel::HideMinigamePanel() {
    if (_isMinigameInProgress) {
        // Cleared before the event goes out, so the abandoned game is ended once. The end is
        // announced before the close begins, so that rewards which listeners add for it are
        // pending by the time ProcessPendingRewards looks.
        _isMinigameInProgress = false;
        if (_currentDefinition)
            GameEvents::Instance().onMinigameEnded.Invoke(
                MinigameResultData(MinigameType::Plinko, _betAmount, _currentDefinition->AbandonRewards));
    }
    OnHideMinigameView();
}

bool AdaptorMinigamePanel::IsMinigamesControllerAvailable() const {
    return MinigamesController::Exists();
}

void AdaptorMinigamePanel::OnHideMinigameView() {
    // The first call wins. Closing the popup entry can disable the panel and lead back here
    // through OnDisable, and a second pass must not process the rewards again.
    if (std::exchange(_closing, true))
        return;
    if (!IsMinigamesControllerAvailable()) {
        CleanupMinigameView();
        return;
    }
    ProcessPendingRewards();
}

void AdaptorMinigamePanel::ProcessPendingRewards() {
    // Used without a null check, because OnHideMinigameView comes here only when the controller
    // exists.
    const Ref<MinigamesController> controller = Controller();
    // Milestones reached and left unclaimed are claimed now; their progress counts as claimed too, so that the bar
    // shows them collected the next time.
    if (controller->HasUnclaimedMilestones()) {
        controller->QueueUnclaimedMilestoneRewards();
        controller->ConsumeCurrentProgress();
    }
    const std::optional<AwardSet> pending = controller->GetPendingRewards();
    if (!HasValidRewards(pending)) {
        CleanupMinigameView();
        return;
    }
    DisplayRewards(*pending);
}

void AdaptorMinigamePanel::DisplayRewards(const AwardSet& rewards) {
    // An inactive panel, as when the close comes from OnDisable, cannot be relied on to play an
    // animation to its end, so the rewards are granted at once.
    if (!rewardsAnimator || !sceneObject->IsActive()) {
        ShowRewardsDirectly(rewards);
        return;
    }
    rewardsAnimator->PlayRewardsAnimation(rewards, [self = Ref<AdaptorMinigamePanel>(this)](const AwardSet& shown) {
        // The animation ends later, and the panel may have been destroyed by then.
        if (self)
            self->ShowRewardsDirectly(shown);
    });
}

void AdaptorMinigamePanel::ShowRewardsDirectly(const AwardSet& rewards) {
    // The grant takes what the controller holds as pending; the set passed in only decides whether
    // there is anything to grant. Cleanup follows in either case, so an empty set still closes the
    // panel.
    if (rewards.Count() > 0) {
        if (const Ref<MinigamesController> controller = Controller())
            controller->GrantPendingRewards();
    }
    CleanupMinigameView();
}

void AdaptorMinigamePanel::CleanupMinigameView() {
    // Runs once per opening, so listeners hear of the hidden view once and the popup entry is
    // closed once, however many paths of the close end here.
    if (std::exchange(_cleanedUp, true))
        return;
    GameEvents::Instance().onHideMinigameView.Invoke();
    if (_currentMinigameView)
        Destroy(_currentMinigameView);
    _currentMinigameView = nullptr;
    Log::Info("[MinigamePanel] HideMinigamePanel");
    // Also under a newer entry, such as a payout's minigame that the popup queue opened while this closed: a pop would
    // close the minigame, and this panel would stay with its close spent.
    PrefabStateMachineManager::Instance().ClosePopupStackEntry(*transform, "Minigame", "");
}

// The minigame

Task<> AdaptorMinigamePanel::InstantiateMinigameViewAsync(Ref<AdaptorMinigamePanel> self) {
    if (!self)
        co_return;
    if (self->_currentMinigameView)
        Destroy(self->_currentMinigameView);
    self->_currentMinigameView = nullptr;
    if (!self->_currentDefinition) {
        Log::Error("[MinigamePanel] _currentDefinition is null - cannot instantiate minigame");
        co_return;
    }
    const MinigameType type = self->_currentDefinition->MinigameType;
    if (type == MinigameType::Unknown) {
        Log::Error("[MinigamePanel] MinigameType is Unknown - cannot instantiate minigame");
        co_return;
    }
    if (!MinigamesPrefabDatabase::Exists()) {
        Log::Error("[MinigamePanel] MinigamesPrefabDatabase.Instance is null - cannot load prefab");
        co_return;
    }
    if (!self->_minigamePrefabContainer) {
        Log::Error("[MinigamePanel] _minigamePrefabContainer is null - cannot instantiate prefab");
        co_return;
    }
    std::string failure;
    Ref<Template> prefab;
    try {
        prefab = co_await MinigamesPrefabDatabase::LoadPrefabAsync(MinigamesPrefabDatabase::Instance(), type);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The load may take several frames, so the panel and its container are tested again before
    // use. If either is gone the template is dropped quietly, while a load error is logged in any
    // case.
    if (!failure.empty() || !self || !self->_minigamePrefabContainer) {
        if (!failure.empty()) {
            Log::Error("[MinigamePanel] Error instantiating minigame: {0}", failure);
            Log::Error("[MinigamePanel] Stack trace: ");
        }
        co_return;
    }
    if (!prefab) {
        // A type without a listed template: the panel opens without its minigame.
        Log::Warning("[MinigamePanel] Failed to load prefab for minigame type: {0}", EnumName(type));
        co_return;
    }
    const Ref<SceneObject> view = Instantiate(prefab, {.parent = self->_minigamePrefabContainer, .active = true});
    self->_currentMinigameView = view;
    view->transform->SetAsFirstSibling();
    if (!view->GetComponent<PlinkoBootstrap>())
        Log::Warning("[MinigamePanel] No PlinkoBootstrap component found on instantiated prefab");
}

// The theme

void AdaptorMinigameTheme::Adapt(const DataPointer& element) {
    // A null or foreign element is refused before anything is touched, so the previous theme stays
    // whole.
    if (!element) {
        Log::Warning("[MinigameTheme] Could not apply null image set");
        return;
    }
    const auto images = std::dynamic_pointer_cast<const MinigameEventImageSet>(element);
    if (!images) {
        Log::Warning("[MinigameTheme] Could not cast element to MinigameEventImageSet");
        return;
    }
    EventThemeSupport::SetIfPresent(popupHeader, images->PopupHeader);
    // The bottom decorations are optional: a theme without them hides their objects, where a
    // missing header, sticker or top decoration keeps the sprite already there.
    EventThemeSupport::SetOrHide(popupDecoBottomLeft, images->DecoBottomLeft);
    EventThemeSupport::SetOrHide(popupDecoBottomRight, images->DecoBottomRight);
    EventThemeSupport::SetIfPresent(stickerImage, images->StickerImage);
    EventThemeSupport::SetIfPresent(popupDecoTop, images->PopupDecoTop);
    EventThemeSupport::SetGradient(backgroundGradient, images->GradientEffect);
    for (const Ref<Image>& image : satchelRewardImages)
        EventThemeSupport::SetIfPresent(image, images->SatchelRewardImage);
    for (const Ref<Image>& panel : themedPanelImages) {
        if (!panel)
            continue;
        // Panels share the buttons' colouring, so a panel's child named "Shadow" is tinted as
        // well.
        EventThemeSupport::ColorCollectButton(panel->sceneObject, images->PanelColor, images->PanelBorderColor,
                                              images->PanelShadowColor);
    }
    for (const Ref<ButtonScript>& button : themedButtons) {
        if (button)
            EventThemeSupport::ColorCollectButton(button->sceneObject, images->ButtonColor, images->ButtonOutlineColor,
                                                  images->ButtonShadowColor);
    }
    // Needs the currency type that UpdateEvent sets before handing over the images. With none set,
    // the icons keep their sprites.
    if (!_eventCurrencyType.empty() && CurrencyTextDatabase::Exists()) {
        const Ref<Sprite> icon = CurrencyTextDatabase::Instance()->GetIcon(_eventCurrencyType, 1);
        for (const Ref<Image>& image : currencyIcons)
            EventThemeSupport::SetIfPresent(image, icon);
    }
    for (const Ref<Label>& text : themedTexts) {
        if (text)
            text->color = images->ButtonColor;
    }
}

// The countdown

void MinigameEventCountdownTimer::Update() {
    // The schedule is fetched anew on each update, so the countdown follows a change of event by
    // itself. Without a schedule the label shows a zero time span.
    const auto schedule = Schedule();
    const TimeSpan left = schedule ? schedule->GetTimeLeftToEnd() : TimeSpan();
    if (tmp)
        tmp->SetText(Velvorn::Game::Common::TimeSpanFormatter::FormatTimeSpan(left));
}

} // namespace Tarv::BQY
