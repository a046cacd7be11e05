/*
 * Ties the running minigame event to the account: it finds the event's schedule, loads or resets
 * its save, counts spent tokens as progress and pays rewards. CheckForActiveMinigames sets the
 * definition, schedule and save; until then they may be null, so the other methods test them.
 * Rounds and milestones add to the save's pending rewards, and crediting is a separate step.
 * GrantPendingRewards either pays them at once or shows a copy in a popup, in which case
 * OnPurchaseConfirmationDeparture pays when the popup closes.
 */
#include "game/minigames/minigames_controller.h"

#include "engine/scene/register.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/binding/account_adaptors.h"
#include "game/core/game_events.h"
#include "game/events/event_manager.h"
#include "game/events/event_schedule.h"
#include "game/hub/game_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/metrics_collector.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(MinigamesController);

namespace {

// Compared with the event name in OnScheduledEventAction: if the two differed, the start and end
// of an event would pass unnoticed here.
constexpr const char* ScheduleName = "MinigameEventDefinition";

} // namespace

// Life

void MinigamesController::Awake() {
    SingletonComponent::Awake();
    GameEvents& game = GameEvents::Instance();
    // Subscriptions are made under `this`, by which OnDestroy removes them again; one added here
    // needs its counterpart there.
    game.onMinigameStarted.Add(this, &MinigamesController::OnMinigameStarted);
    game.onMinigameEnded.Add(this, &MinigamesController::OnMinigameEnded);
    game.onHideMinigameView.Add(this, [] { Log::Info("Hide minigame view"); });
    GlobalEvents::Instance().onScheduledEventAction.Add(this, &MinigamesController::OnScheduledEventAction);
}

void MinigamesController::Start() {
    // Not awaited: Start returns while a rollover may still be running, so there may be no
    // definition or save for a while.
    CheckForActiveMinigames(Ref<MinigamesController>(this));
    if (GameManagerVavuzZevod3::Exists()) {
        GameManagerVavuzZevod3::Instance()->onPurchaseConfirmationPopupDepartureStoreChain.Add(
            this, &MinigamesController::OnPurchaseConfirmationDeparture);
        // The game manager may be missing at either end. The flag records that the subscription
        // was made, and OnDestroy still checks that the manager exists before it unsubscribes.
        _subscribedToDeparture = true;
    }
}

void MinigamesController::OnDestroy() {
    GameEvents& game = GameEvents::Instance();
    game.onMinigameStarted.RemoveAll(this);
    game.onMinigameEnded.RemoveAll(this);
    game.onHideMinigameView.RemoveAll(this);
    GlobalEvents::Instance().onScheduledEventAction.RemoveAll(this);
    if (_subscribedToDeparture && GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPurchaseConfirmationPopupDepartureStoreChain.RemoveAll(this);
    SingletonComponent::OnDestroy();
}

// Finding the running event

Task<> MinigamesController::CheckForActiveMinigames(Ref<MinigamesController> self) {
    using Velvorn::Game::Common::ZevodGameConfig;
    if (!ZevodGameConfig::Exists()) {
        Log::Error("ZevodGameConfig not found");
        co_return;
    }
    // The shared pointer keeps the schedule alive across the await below, whatever becomes of the
    // configuration.
    const std::shared_ptr<MinigameEventSchedule> schedule =
        ZevodGameConfig::Instance()->MinigameEvent.Current().Shared();
    if (!schedule) {
        Log::Info("No active minigames found");
        co_return;
    }
    // The rollover has to finish before the definition and status are read, since it can change
    // which run is current.
    if (co_await schedule->TryRollover(false))
        Log::Info("Minigame event rollover completed");
    // The component may have been destroyed during the await. No member is touched before this
    // test, which is why the method is given a reference to itself.
    if (!self)
        co_return;
    const auto definition = schedule->GetCurrentDefinition();
    if (schedule->GetCurrentScheduleStatus() != ScheduleStatus::Valid || !definition ||
        !definition->HasValidMinigame()) {
        Log::Info("No active minigames found");
        co_return;
    }
    Log::Info("Found active dedicated minigame event");
    // Set with no await in between, so that other code does not meet a new definition beside an
    // old schedule or save.
    self->_currentMinigameDefinition = definition;
    self->_parentEventSchedule = schedule;
    self->InitializeMinigameSave();
}

void MinigamesController::InitializeMinigameSave() {
    if (!_parentEventSchedule) {
        Log::Error("No parent event schedule set");
        return;
    }
    // Built aside and handed over at the end, once it is loaded or reset.
    auto save = std::make_shared<MinigameSaveDefinition>();
    save->Initialize(_parentEventSchedule->GetLogName() + "_minigame");
    const auto definition = _parentEventSchedule->GetCurrentDefinition();
    if (save->LoadData()) {
        Log::Info("Loaded existing minigame save data");
        // A save last written before the running event began belongs to an event that ended while no game scene
        // ran: it is rolled over now, its leftover tokens converted.
        const auto utc = [](DateTime time) {
            // Both times are brought to UTC before they are compared; one that is not of local
            // kind is taken as it stands.
            return time.Kind() == DateTimeKind::Local ? time.ToUniversalTime() : time;
        };
        if (utc(save->data.LastSaveTime) < utc(_parentEventSchedule->GetCurrentStartDateTime())) {
            Log::Info("The minigame save predates the running event; resetting it");
            save->Reset(definition.get());
        }
    } else {
        Log::Info("Creating new minigame save data");
        // A first save goes through Reset too, so tokens already in the wallet are converted even
        // where no record of them was found.
        save->Reset(definition.get());
    }
    _minigameSaveDefinition = std::move(save);
}

void MinigamesController::OnScheduledEventAction(const GlobalEvents::TimedEventData& data) {
    if (data.EventName != ScheduleName || (data.Action != "Start" && data.Action != "Ended"))
        return;
    Log::Info("MinigamesController detected event rollover, reinitializing...");
    // Asked of the schedule, not taken from _currentMinigameDefinition. Without one, Reset still
    // clears the save but converts nothing.
    const auto definition = _parentEventSchedule ? _parentEventSchedule->GetCurrentDefinition() : nullptr;
    // A start resets the save in place, whereas an end resets it and lets it go, so that queries
    // answer as for no event until the check below has set up a new one.
    if (data.Action == "Start") {
        if (_minigameSaveDefinition) {
            if (_parentEventSchedule)
                _minigameSaveDefinition->Reset(definition.get());
            else
                _minigameSaveDefinition = nullptr;
        }
    } else {
        if (_minigameSaveDefinition && _parentEventSchedule)
            _minigameSaveDefinition->Reset(definition.get());
        _minigameSaveDefinition = nullptr;
    }
    CheckForActiveMinigames(Ref<MinigamesController>(this));
}

// Queries

bool MinigamesController::HasValidMinigame() const {
    return _currentMinigameDefinition && _currentMinigameDefinition->HasValidMinigame();
}

// The definition can stay set after its event has ended, because a check that finds nothing valid
// returns without clearing it. The schedule's status is therefore asked as well.
bool MinigamesController::HasActiveMinigame() const {
    return HasValidMinigame() && _parentEventSchedule &&
           _parentEventSchedule->GetCurrentScheduleStatus() == ScheduleStatus::Valid;
}

bool MinigamesController::IsMinigameEventCompleted() const {
    bool needsFinal = false;
    return _minigameSaveDefinition &&
           _minigameSaveDefinition->IsEventCompleted(_currentMinigameDefinition.get(), needsFinal);
}

// Wants only the out parameter; the returned value, whether a round was played, is dropped.
// Without a save nothing needs collecting.
bool MinigamesController::NeedsFinalCollection() const {
    bool needsFinal = false;
    if (_minigameSaveDefinition)
        _minigameSaveDefinition->IsEventCompleted(_currentMinigameDefinition.get(), needsFinal);
    return needsFinal;
}

// Callers meet two forms of nothing: an empty set when there is no save, and possibly no set at
// all when there is one.
std::optional<AwardSet> MinigamesController::GetPendingRewards() const {
    if (!_minigameSaveDefinition)
        return AwardSet();
    return _minigameSaveDefinition->GetPendingRewards();
}

int64_t MinigamesController::GetAvailableCurrency() const {
    if (!HasValidMinigame())
        return 0;
    return PlayerAccountData::Instance().wallet.Get(_currentMinigameDefinition->EventCurrency);
}

int MinigamesController::GetCurrentProgress() const {
    return _minigameSaveDefinition ? _minigameSaveDefinition->GetProgress() : 0;
}

int MinigamesController::GetConsumedProgress() const {
    return _minigameSaveDefinition ? _minigameSaveDefinition->GetConsumedProgress() : 0;
}

int MinigamesController::GetHighestMilestoneReached() const {
    return _minigameSaveDefinition ? _minigameSaveDefinition->GetHighestMilestoneReached() : 0;
}

std::vector<int> MinigamesController::GetClaimedMilestones() const {
    return _minigameSaveDefinition ? _minigameSaveDefinition->GetClaimedMilestones() : std::vector<int>();
}

bool MinigamesController::IsMilestoneClaimed(int milestoneIndex) const {
    return _minigameSaveDefinition && _minigameSaveDefinition->IsMilestoneClaimed(milestoneIndex);
}

// Gives 0 without a valid minigame, so an index that passes a range check against it also proves
// that the definition is there. The milestone methods below rely on this before they dereference
// it.
int MinigamesController::GetMilestoneCount() const {
    return HasValidMinigame() ? Count(_currentMinigameDefinition->MilestoneRewards.Awards) : 0;
}

// This is the tier's own step, not the total at which it is reached: for steps of 10, 20 and 30,
// index 2 gives 30, although CanClaimMilestone asks for 60.
int MinigamesController::GetRequiredProgressForMilestone(int milestoneIndex) const {
    if (milestoneIndex < 0 || milestoneIndex >= GetMilestoneCount())
        return 0;
    const auto& tier = _currentMinigameDefinition->MilestoneRewards.Awards.at(milestoneIndex);
    return tier ? tier->Threshold : 0;
}

std::optional<AwardSet> MinigamesController::GetMilestoneReward(int milestoneIndex) const {
    if (milestoneIndex < 0 || milestoneIndex >= GetMilestoneCount())
        return std::nullopt;
    const auto& tier = _currentMinigameDefinition->MilestoneRewards.Awards.at(milestoneIndex);
    return tier ? std::optional(tier->Award) : std::nullopt;
}

bool MinigamesController::CanClaimMilestone(int milestoneIndex) const {
    if (!_minigameSaveDefinition || milestoneIndex < 0 || milestoneIndex >= GetMilestoneCount())
        return false;
    // One total per tier, null tiers included, so the index checked above is in range here as
    // well.
    const std::vector<int> reachedAt = MinigameSaveDefinition::CumulativeThresholds(*_currentMinigameDefinition);
    return !IsMilestoneClaimed(milestoneIndex) && GetCurrentProgress() >= reachedAt.at(milestoneIndex);
}

bool MinigamesController::HasUnclaimedMilestones() const {
    return HasValidMinigame() && _minigameSaveDefinition &&
           !_minigameSaveDefinition->AreAllMilestonesClaimed(_currentMinigameDefinition.get());
}

std::vector<int> MinigamesController::GetUnclaimedMilestones() const {
    if (!HasValidMinigame() || !_minigameSaveDefinition)
        return {};
    return _minigameSaveDefinition->GetUnclaimedMilestones(_currentMinigameDefinition.get());
}

std::vector<std::string> MinigamesController::GetMinigameCurrencyTypes() {
    std::vector<std::string> names;
    for (const MinigameCurrencies currency : EnumValues<MinigameCurrencies>())
        names.push_back(EnumName(currency));
    return names;
}

// Commands

bool MinigamesController::SpendEventCurrency(int amount) {
    if (!HasValidMinigame() || !_minigameSaveDefinition) {
        Log::Warning("Trying to spend minigame currency but no active minigame found");
        return false;
    }
    const std::string& currency = _currentMinigameDefinition->EventCurrency;
    const int64_t balance = PlayerAccountData::Instance().wallet.Get(currency);
    // Refused as a whole: with 3 tokens and 5 required, nothing is taken and no progress is made.
    if (balance < amount) {
        Log::Warning("Not enough currency to spend. Required: {0}, Available: {1}", amount, balance);
        return false;
    }
    // Progress comes from spending: 5 tokens spent add 5 to the collected total, and may reach a
    // milestone before the wallet is charged in the next step.
    RecordProgress(amount);
    PlayerAccountData::Instance().Spend(currency, amount, "Minigame", "PlayMinigame",
                                        MetricsCollector::CreateMetricsBatchID());
    Log::Info("Spent {0} of {1} currency from player wallet", amount, currency);
    return true;
}

void MinigamesController::RecordProgress(int amount) {
    if (!HasValidMinigame() || !_minigameSaveDefinition || !_parentEventSchedule) {
        Log::Warning("Trying to record minigame progress but no active minigame found");
        return;
    }
    // The total has to rise first, as CheckMilestones reads it to find the tiers newly reached.
    _minigameSaveDefinition->AddCurrency(*_parentEventSchedule, amount);
    _minigameSaveDefinition->CheckMilestones(*_parentEventSchedule, _currentMinigameDefinition.get());
    Log::Info("Recorded {0} minigame progress", amount);
}

void MinigamesController::OnMinigameStarted(const MinigameEventData& data) {
    Log::Info("Minigame started: {0}", EnumName(data.Type));
}

void MinigamesController::OnMinigameEnded(const MinigameResultData& result) {
    Log::Info("Minigame ended: {0}", EnumName(result.Type));
    // The round's progress amount is passed on as its score; it adds nothing to milestone
    // progress, which comes from spent tokens.
    RecordMinigameCompletion(result.ProgressAmount, result.Rewards);
}

void MinigamesController::RecordMinigameCompletion(int score, AwardSet rewards) {
    if (!HasValidMinigame() || !_minigameSaveDefinition || !_parentEventSchedule) {
        Log::Warning("Trying to record minigame completion but no active minigame found");
        return;
    }
    _minigameSaveDefinition->MarkAsPlayed(*_parentEventSchedule, score);
    Log::Info("Recorded minigame completion with score: {0}", score);
    const AwardSet& playRewards = _currentMinigameDefinition->PlayRewards;
    // Play rewards are a fallback: a round that brought any rewards of its own keeps just those.
    // `rewards` is taken by value so that they can be added without touching the caller's set.
    if (playRewards.Count() > 0 && rewards.Count() == 0) {
        rewards.AddAwards(playRewards);
        Log::Info("Awarding play rewards: {0}", playRewards.ToString());
    }
    SaveMinigameRewards(rewards);
    bool needsFinal = false;
    // Completion is only logged. The event stays open for further rounds.
    if (_minigameSaveDefinition->IsEventCompleted(_currentMinigameDefinition.get(), needsFinal)) {
        Log::Info("Minigame event marked as completed");
        if (needsFinal)
            Log::Info("Minigame event needs final reward collection");
    }
}

void MinigamesController::SaveMinigameRewards(const AwardSet& rewards) {
    if (rewards.Count() == 0) {
        Log::Info("No rewards to save");
        return;
    }
    Log::Info("Saving minigame rewards with {0} items", rewards.Count());
    if (!_minigameSaveDefinition) {
        Log::Warning("Cannot save rewards: No active minigame save definition");
        return;
    }
    // Merged into the save and not credited: the wallet changes only once the pending rewards are
    // granted.
    _minigameSaveDefinition->AddPendingRewards(&rewards);
    if (_minigameSaveDefinition->HasPendingRewards())
        Log::Info("Minigame has {0} pending rewards ready to show",
                  _minigameSaveDefinition->GetPendingRewards()->Count());
}

// Neither pays the milestone nor marks it claimed, so a second call gives the same answer.
// QueueUnclaimedMilestoneRewards is what marks it and puts its rewards among the pending ones.
std::optional<AwardSet> MinigamesController::ClaimMilestoneReward(int milestoneIndex) {
    if (!CanClaimMilestone(milestoneIndex)) {
        Log::Warning("Cannot claim milestone {0}", milestoneIndex);
        return std::nullopt;
    }
    Log::Info("Milestone {0} reached! Letting event panel handle rewards.", milestoneIndex + 1);
    Log::Info("Milestone {0} will be automatically claimed via event panel", milestoneIndex);
    return GetMilestoneReward(milestoneIndex);
}

void MinigamesController::ConsumeCurrentProgress() {
    if (!_minigameSaveDefinition) {
        Log::Warning("Trying to consume progress but no active minigame save definition found");
        return;
    }
    const int progress = _minigameSaveDefinition->GetProgress();
    const int consumed = _minigameSaveDefinition->GetConsumedProgress();
    // Raised before the save is changed, since the difference is 0 afterwards. Progress of 40 with
    // 25 consumed reports an amount of 15 and a total of 40.
    if (progress - consumed > 0 && _parentEventSchedule)
        EventScheduleSupport::RaiseTimedEvent(
            _parentEventSchedule->GetMetricsEventTypeID(), _parentEventSchedule->GetMetricsEventStartDate(),
            "MinigameProgressConsumed", "Progress", Format("Amount: {0}, Total: {1}", progress - consumed, progress));
    _minigameSaveDefinition->ConsumeCurrentProgress();
    Log::Info("Consumed progress. Current progress: {0}, Consumed progress: {1}",
              _minigameSaveDefinition->GetProgress(), _minigameSaveDefinition->GetConsumedProgress());
}

void MinigamesController::QueueUnclaimedMilestoneRewards() {
    // The list is a copy, so marking tiers as claimed inside the loop does not disturb it. It is
    // empty without a save, which is why the loop uses the save untested.
    const std::vector<int> indexes = GetUnclaimedMilestones();
    for (const int index : indexes) {
        // Paid out of the pending rewards under the tier's once-only key: another place that plays the account may
        // claim the same tier, and the merge of their records pays it once.
        const auto tier = GetMilestoneReward(index);
        // The once-only key is built from the schedule's type and run and the tier's index.
        // Without a schedule there is no key, and the rewards join the pending ones as ordinary
        // awards.
        if (tier && tier->Count() > 0 && _parentEventSchedule)
            _minigameSaveDefinition->AddPendingMilestone(
                EventScheduleExtensions::TierOnceKey(_parentEventSchedule->GetMetricsEventTypeID(),
                                                     _parentEventSchedule->GetRunKey(), index),
                *tier);
        else if (tier)
            _minigameSaveDefinition->AddPendingRewards(&*tier);
        // Marked even when the tier has no rewards, or it would turn up as unclaimed again on the
        // next call.
        _minigameSaveDefinition->MarkMilestoneClaimed(index);
    }
}

// Settles the save and returns what the wallet is still due. If 100 coins were shown and 30 of
// them belong to a milestone paid elsewhere, all 100 leave the save and 70 are returned.
AwardSet MinigamesController::TakeOutPaidRewards(AwardSet rewards, const std::vector<std::string>& milestones) {
    AwardSet toPay = rewards.Collapse();
    if (!_minigameSaveDefinition)
        return toPay;
    const AwardSet paidElsewhere = _minigameSaveDefinition->NoteMilestonesPaid(milestones);
    // The full set is removed, as the part paid elsewhere is no longer owed either. This also
    // saves the milestone list that the step before shortened.
    _minigameSaveDefinition->RemovePaidRewards(rewards);
    MinigameSaveDefinition::Subtract(toPay.Awards, paidElsewhere);
    return toPay;
}

void MinigamesController::GrantPendingRewards() {
    if (!_minigameSaveDefinition)
        return;
    // Comes before the test for pending rewards, because dropping these can leave nothing to show,
    // and before the copy, so that the popup does not promise an amount already paid.
    _minigameSaveDefinition->DropMilestonesPaidElsewhere();
    if (!_minigameSaveDefinition->HasPendingRewards())
        return;
    // The rewards stay in the save until they are credited, so that a quit before the popup closes loses nothing;
    // meanwhile a second request would show them twice.
    if (_rewardsPopupPending) {
        Log::Info("Minigame rewards already wait for their popup");
        return;
    }
    // Copies, not the save's own awards: a round that ends while the popup is up raises the
    // amounts in the save, and the popup must go on to pay what it showed.
    AwardSet cached;
    for (const std::shared_ptr<Award>& award : _minigameSaveDefinition->GetPendingRewards()->Awards) {
        if (award)
            cached.AddAward(award->Copy());
    }
    // Taken together with the copy, so that the milestones noted as paid are those whose awards it
    // holds.
    _milestonesShown = _minigameSaveDefinition->PendingMilestoneKeys();
    if (ShowRewardsPopupAtEnd) {
        _rewardsPopupPending = true;
        // The win fields are read now, not when the popup closes, so they describe the event as it
        // was at the request even if it rolls over meanwhile.
        StartRoutine(ShowRewardsPopup(std::move(cached), WinFields()));
        return;
    }
    // The exchange empties the list of shown milestones as it is used, so that a later payment
    // does not name them again.
    const AwardSet toPay = TakeOutPaidRewards(std::move(cached), std::exchange(_milestonesShown, {}));
    _minigameSaveDefinition->ClearPendingRewards();
    toPay.GrantCombined({}, "Award", "Minigame", MetricsCollector::CreateMetricsBatchID(), WinFields());
}

// Needs a save, which it does not test for; GrantPendingRewards has done so. A missing schedule
// merely leaves its two fields empty.
MetricsFieldsPassthrough MinigamesController::WinFields() const {
    return {{"Minigame", _parentEventSchedule ? _parentEventSchedule->GetMetricsEventTypeID() : ""},
            {"EventStart", _parentEventSchedule ? _parentEventSchedule->GetMetricsEventStartDate() : ""},
            {"Plays", ToString(_minigameSaveDefinition->GetCompletedCount())},
            {"Milestones", ToString(Count(_minigameSaveDefinition->GetClaimedMilestones()))}};
}

// Both arguments are taken by value, because the routine goes on after its caller has returned.
Routine MinigamesController::ShowRewardsPopup(AwardSet cached, MetricsFieldsPassthrough win) {
    co_await Seconds(REWARDS_POPUP_DELAY);
    PersistentData& memory = PersistentData::Instance();
    // The two pending keys are for OnPurchaseConfirmationDeparture, which pays from them; the
    // last-purchase keys hold what the popup displays. They are set before the menu event that
    // opens it.
    memory.Set(PENDING_MINIGAME_WIN_KEY, std::move(win));
    memory.Set(PENDING_MINIGAME_REWARDS_KEY, cached);
    memory.Set(LAST_PURCHASE_AWARD_SET_KEY, cached);
    memory.Set(LAST_PURCHASE_TITLE_KEY, std::string(MINIGAME_REWARDS_TITLE));
    // Not the text of an earlier popup, such as the one of converted tokens.
    memory.Set(AdaptorLastPurchaseAwardSource::DescriptionKey, std::string());
    PrefabStateMachineManager::Instance().SendMenuEvent(PURCHASE_CONFIRM_MENU_EVENT, CLAIMED_REWARDS_CONTEXT, "", true);
}

void MinigamesController::OnPurchaseConfirmationDeparture() {
    PersistentData& memory = PersistentData::Instance();
    const std::vector<std::string> keys = memory.GetAllKeys();
    // The same popup also serves other purposes, such as the notice of converted tokens. Its
    // closing pays here only if the pending key is there.
    if (std::ranges::find(keys, PENDING_MINIGAME_REWARDS_KEY) == keys.end())
        return;
    const AwardSet rewards = memory.Get<AwardSet>(PENDING_MINIGAME_REWARDS_KEY);
    const auto win = memory.Get<MetricsFieldsPassthrough>(PENDING_MINIGAME_WIN_KEY);
    // Removed once read, so that the next popup to close does not pay the same rewards again.
    memory.Remove(PENDING_MINIGAME_REWARDS_KEY);
    memory.Remove(PENDING_MINIGAME_WIN_KEY);
    // Cleared before the test for an empty set: if it stayed set, GrantPendingRewards would turn
    // away later requests.
    _rewardsPopupPending = false;
    if (rewards.Count() == 0)
        return;
    // Out of the save and into the wallet in one frame: the account is never stored with both or with neither. Only
    // what the popup showed leaves: a round reported while it was up (its panel gone first) waits for the next close.
    // A milestone among them that another place paid meanwhile pays nothing here.
    TakeOutPaidRewards(rewards, std::exchange(_milestonesShown, {}))
        .GrantCombined({}, "Award", "Minigame", MetricsCollector::CreateMetricsBatchID(), win);
}

} // namespace Tarv::BQY
