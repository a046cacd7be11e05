/*
 * Keeps the player's record of a minigame event: plays, tokens counted as progress, milestones
 * reached and claimed, and rewards still owed. Changes are saved as they are made, and those that
 * mark progress are then raised as timed events for the schedule. What is owed is held in two
 * forms: one merged list of awards, and an entry per queued milestone under a once-only key, so
 * that a milestone paid in another place can be subtracted from the merged list. Reset begins a
 * new run: it turns leftover tokens into moves and carries the merged list over.
 */
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/binding/account_adaptors.h"
#include "game/events/event_schedule.h"
#include "game/events/minigame_event_definition.h"
#include "game/menus/prefab_state_machine.h"
#include "game/minigames/minigames_controller.h"
#include "game/online/metrics_collector.h"

#include <cmath>

namespace Tarv::BQY {

namespace {

void RaiseProgress(IEventSchedule& schedule, const std::string& source, const std::string& data) {
    EventScheduleSupport::RaiseTimedEvent(schedule.GetMetricsEventTypeID(), schedule.GetMetricsEventStartDate(), source,
                                          "Progress", data);
}

// A missing definition and one without tiers both come out as null, so callers need a single test.
const TieredAwards* TiersOf(const MinigameEventDefinition* definition) {
    return definition && !definition->MilestoneRewards.Awards.empty() ? &definition->MilestoneRewards : nullptr;
}

/// The moves are in the wallet already; a rollover found during start-up shows them once the popups are up.
Task<> ShowConversion(AwardSet awards, int moves) {
    const auto popupsUp = [] {
        const Ref<PrefabStateMachine> machine = PrefabStateMachineManager::Instance().GetStateMachine("PopupMain");
        return machine && !machine->CurrentKey.empty();
    };
    // The outcome of the wait is not looked at: when the limit passes, the popup is asked for
    // anyway, as the moves do not depend on it.
    if (!popupsUp())
        co_await EndsWithin(AsTask(Until(popupsUp)), 30);
    PersistentData& memory = PersistentData::Instance();
    // The awards, title and description have to be in place before the menu event below opens the
    // popup that shows them.
    memory.Set(MinigamesController::LAST_PURCHASE_AWARD_SET_KEY, awards);
    memory.Set(MinigamesController::LAST_PURCHASE_TITLE_KEY, std::string("Minigame Reward"));
    memory.Set(AdaptorLastPurchaseAwardSource::DescriptionKey,
               Format("Your unused minigame currency has been converted to {0} moves!", moves));
    PrefabStateMachineManager::Instance().SendMenuEvent(MinigamesController::PURCHASE_CONFIRM_MENU_EVENT,
                                                        MinigamesController::CLAIMED_REWARDS_CONTEXT, "", true);
}

} // namespace

// Takes at most what is held: 80 coins paid against 50 held leave 0, and the entry goes; a paid
// award with no match is passed over. Amounts change through the shared pointers, so `held` must
// own its awards, or an award shared with a definition would shrink there too.
void MinigameSaveDefinition::Subtract(AwardSet::List& held, const AwardSet& paid) {
    for (const std::shared_ptr<Award>& award : paid.Awards) {
        // A negative amount would add instead: the smaller of 50 and -5 is -5, and taking that
        // away makes 55.
        if (!award || award->Amount <= 0)
            continue;
        const auto same = std::ranges::find_if(held, [&](const std::shared_ptr<Award>& pending) {
            return pending && pending->Type == award->Type && pending->Currency == award->Currency &&
                   pending->ItemKey == award->ItemKey;
        });
        if (same == held.end())
            continue;
        (*same)->Amount -= std::min((*same)->Amount, award->Amount);
        // Spent entries are erased so that an empty list can stand for nothing owed, which
        // RemovePaidRewards tests.
        if ((*same)->Amount <= 0)
            held.erase(same);
    }
}

// A tier's threshold is the step from the tier before, not a total: steps of 10, 20 and 30 are
// reached at 10, 30 and 60. A null tier adds 0 but still gets its entry, which keeps the indexes
// in line with the tiers.
std::vector<int> MinigameSaveDefinition::CumulativeThresholds(const MinigameEventDefinition& definition) {
    std::vector<int> sums;
    int sum = 0;
    for (const std::shared_ptr<TieredAward>& tier : definition.MilestoneRewards.Awards) {
        sum = SaturatingAdd(sum, tier ? tier->Threshold : 0);
        sums.push_back(sum);
    }
    return sums;
}

int MinigameSaveDefinition::CalculateMovesForUnusedCurrency(int unusedCurrency,
                                                            const MinigameEventDefinition& minigameDefinition) {
    // With a multiplier of 0.5, 5 tokens make 2.5 and give 2 moves, while 7 make 3.5 and give 4.
    const float moves = minigameDefinition.CurrencyToMovesMultiplier * static_cast<float>(unusedCurrency);
    return static_cast<int>(std::nearbyint(moves)); // The default rounding mode: half to even.
}

void MinigameSaveDefinition::Reset(const EventDefinitionBase* definition) {
    const auto* minigame = dynamic_cast<const MinigameEventDefinition*>(definition);
    // A null, foreign or invalid definition skips the conversion only; the record below is cleared
    // all the same.
    if (minigame && minigame->HasValidMinigame()) {
        PlayerAccountData& account = PlayerAccountData::Instance();
        // The 64-bit balance is clamped before it is narrowed. Above INT32_MAX only that many
        // tokens are converted, and the rest stay in the wallet.
        const auto leftover =
            static_cast<int>(std::clamp<int64_t>(account.wallet.Get(minigame->EventCurrency), INT32_MIN, INT32_MAX));
        const int moves = leftover > 0 ? CalculateMovesForUnusedCurrency(leftover, *minigame) : 0;
        // Tokens worth less than a move are not taken: at a multiplier of 0.1, 4 tokens round to 0
        // moves and stay in the wallet.
        if (moves > 0) {
            AwardSet awards;
            awards.AddAward(Award::OfCurrency(GameCurrencies::Moves, moves));
            // One batch ID ties the tokens spent to the moves gained in the metrics.
            const std::string batchId = MetricsCollector::CreateMetricsBatchID();
            account.Spend(minigame->EventCurrency, leftover, "MinigameRollover", "ConvertCurrency", batchId);
            account.AddToWallet(CurrencyName(GameCurrencies::Moves), moves, "MinigameRollover", "ConvertCurrency",
                                batchId);
            Log::Info("Converting {0} unused minigame currency to {1} moves", leftover, moves);
            // Not awaited, so the clearing and saving below do not wait for the popup. The task
            // takes its awards by value, because the local set is gone by the time it shows them.
            ShowConversion(awards, moves);
        }
    }
    // Moved out before the record is replaced and put back after it: rewards won but not yet
    // granted outlive the run that earned them.
    std::optional<AwardSet> pending = std::move(data.PendingRewards);
    data = MinigameSaveData();
    data.PendingRewards = std::move(pending);
    SaveData();
}

// The result says only that a round was played at least once. Whether rewards are left to collect
// is the separate out parameter: with 3 tiers, all 3 reached and only indexes 0 and 1 claimed, it
// is set to true.
bool MinigameSaveDefinition::IsEventCompleted(const EventDefinitionBase* definition, bool& needsFinalCollection) {
    // Cleared first, so that the early returns leave a defined value.
    needsFinalCollection = false;
    if (!definition) {
        Log::Error("MinigameSaveDefinition.IsEventCompleted: definition is null");
        return false;
    }
    const auto* minigame = dynamic_cast<const MinigameEventDefinition*>(definition);
    if (!minigame) {
        Log::Error("MinigameSaveDefinition.IsEventCompleted: definition is not a MinigameEventDefinition, got {0}",
                   SimpleTypeName(typeid(*definition)));
        return false;
    }
    const int count = Count(minigame->MilestoneRewards.Awards);
    if (count > 0 && data.HighestMilestoneReached >= count) {
        for (int index = 0; index < count; ++index)
            needsFinalCollection = needsFinalCollection || !IsMilestoneClaimed(index);
    }
    return data.HasPlayed;
}

std::string MinigameSaveDefinition::CheatGetSummary(const EventDefinitionBase* definition) {
    std::vector<std::string> claimed;
    for (const int index : data.ClaimedMilestones)
        claimed.push_back(std::to_string(index));
    const std::string name = definition ? definition->GetName() : std::string("Unknown");
    return "Event: " + name + "\n" + Format("Has Played: {0}\n", data.HasPlayed) +
           Format("Completed Count: {0}\n", data.CompletedCount) + Format("Best Score: {0}\n", data.BestScore) +
           Format("Has Collected Rewards: {0}\n", data.HasCollectedRewards) +
           Format("Currency Collected: {0}\n", data.CurrencyCollected) +
           Format("Currency Spent: {0}\n", data.CurrencySpent) +
           Format("Highest Milestone Reached: {0}\n", data.HighestMilestoneReached) +
           "Claimed Milestones: " + Join(", ", claimed) + "\n";
}

// Reports no automatic awards, whatever the state: what this event owes goes through the pending
// rewards instead.
std::shared_ptr<AwardResult> MinigameSaveDefinition::GetPendingAutoAwards(const EventDefinitionBase*) {
    auto result = std::make_shared<AwardResult>();
    result->HighestTierIndex = -1;
    return result;
}

void MinigameSaveDefinition::ConsumeCurrentProgress() {
    data.HasCollectedRewards = true;
    // The maximum keeps the consumed total from falling: 40 collected with 55 already consumed
    // stays at 55, and the log then shows -15 remaining.
    data.CurrencySpent = std::max(data.CurrencySpent, data.CurrencyCollected);
    Log::Info("Consumed minigame progress. Current: {0}, Consumed: {1}, Remaining: {2}", data.CurrencyCollected,
              data.CurrencySpent, data.CurrencyCollected - data.CurrencySpent);
    SaveData();
}

void MinigameSaveDefinition::ResetConsumedProgress() {
    data.CurrencySpent = 0;
    SaveData();
}

// Reached and claimed milestones go together with the total, so the same tiers can be reached and
// claimed again. Plays, best score and pending rewards stay.
void MinigameSaveDefinition::ResetProgress() {
    data.CurrencyCollected = 0;
    data.CurrencySpent = 0;
    data.HighestMilestoneReached = 0;
    data.ClaimedMilestones.clear();
    SaveData();
}

void MinigameSaveDefinition::MarkAsPlayed(IEventSchedule& schedule, int score) {
    data.HasPlayed = true;
    data.CompletedCount = SaturatingAdd(data.CompletedCount, 1);
    data.BestScore = std::max(data.BestScore, score);
    SaveData();
    RaiseProgress(
        schedule, "MinigameCompleted",
        Format("Score: {0}, BestScore: {1}, CompletedCount: {2}", score, data.BestScore, data.CompletedCount));
}

// The total rises here and does not fall when tokens are consumed, which is counted apart.
// Milestones are not looked at: the caller runs CheckMilestones afterwards.
void MinigameSaveDefinition::AddCurrency(IEventSchedule& schedule, int amount) {
    data.CurrencyCollected = SaturatingAdd(data.CurrencyCollected, amount);
    SaveData();
    RaiseProgress(schedule, "MinigameCurrencyCollected",
                  Format("Amount: {0}, Total: {1}", amount, data.CurrencyCollected));
}

void MinigameSaveDefinition::SpendCurrency(IEventSchedule& schedule, int amount) {
    data.CurrencySpent = SaturatingAdd(data.CurrencySpent, amount);
    SaveData();
    RaiseProgress(schedule, "MinigameCurrencySpent", Format("Amount: {0}, Total: {1}", amount, data.CurrencySpent));
}

void MinigameSaveDefinition::CheckMilestones(IEventSchedule& schedule,
                                             const MinigameEventDefinition* minigameDefinition) {
    if (!minigameDefinition || !minigameDefinition->HasValidMinigame() || !TiersOf(minigameDefinition))
        return;
    const int progress = data.CurrencyCollected;
    const std::vector<int> reachedAt = CumulativeThresholds(*minigameDefinition);
    bool reached = false;
    for (int index = 0; index < Count(reachedAt); ++index) {
        // HighestMilestoneReached is a count, so an index at or above it has not been reported
        // yet. With tiers reached at 10, 30 and 60, a jump from 0 to 35 reports milestones 1 and 2
        // and leaves the count at 2; the next report comes at 60.
        if (progress >= reachedAt[index] && index >= data.HighestMilestoneReached) {
            data.HighestMilestoneReached = index + 1;
            reached = true;
            RaiseProgress(schedule, "MinigameMilestoneReached",
                          Format("Milestone: {0}, Progress: {1}", index + 1, progress));
        }
    }
    if (!reached)
        return;
    SaveData();
    Log::Info("Reached new milestone. Highest milestone: {0}, Progress: {1}", data.HighestMilestoneReached, progress);
}

bool MinigameSaveDefinition::IsMilestoneClaimed(int milestoneIndex) const {
    return std::ranges::find(data.ClaimedMilestones, milestoneIndex) != data.ClaimedMilestones.end();
}

// An index is never listed twice, so the length of the list can serve as the number of claimed
// milestones in the win metrics.
void MinigameSaveDefinition::MarkMilestoneClaimed(int milestoneIndex) {
    if (IsMilestoneClaimed(milestoneIndex))
        return;
    data.ClaimedMilestones.push_back(milestoneIndex);
    SaveData();
}

void MinigameSaveDefinition::MarkRewardsCollected() {
    data.HasCollectedRewards = true;
    SaveData();
}

void MinigameSaveDefinition::AddPendingRewards(const AwardSet* rewards) {
    if (!rewards || rewards->Count() == 0)
        return;
    if (!data.PendingRewards)
        data.PendingRewards = AwardSet();
    for (const std::shared_ptr<Award>& incoming : rewards->Awards) {
        if (!incoming)
            continue;
        // Items are told apart by their key, so that two kinds of item never become one.
        const auto same = std::ranges::find_if(data.PendingRewards->Awards, [&](const std::shared_ptr<Award>& held) {
            return held && held->Type == incoming->Type && held->Currency == incoming->Currency &&
                   held->ItemKey == incoming->ItemKey;
        });
        if (same != data.PendingRewards->Awards.end())
            (*same)->Amount = SaturatingAdd((*same)->Amount, incoming->Amount);
        else
            data.PendingRewards->AddAward(incoming->Copy()); // Never the definition's own award, which is shared.
    }
    SaveData();
}

void MinigameSaveDefinition::ClearPendingRewards() {
    data.PendingRewards.reset();
    SaveData();
}

// Takes out just what was paid, so that rewards added in the meantime stay: 100 coins held and 60
// paid leave 40.
void MinigameSaveDefinition::RemovePaidRewards(const AwardSet& paid) {
    if (!data.PendingRewards)
        return;
    Subtract(data.PendingRewards->Awards, paid);
    if (data.PendingRewards->Awards.empty())
        data.PendingRewards.reset();
    SaveData();
}

// The milestone keeps its own copies, because the merged list cannot tell which amount came from
// which milestone.
void MinigameSaveDefinition::AddPendingMilestone(std::string onceKey, const AwardSet& awards) {
    AwardSet own;
    for (const std::shared_ptr<Award>& award : awards.Awards) {
        if (award)
            own.AddAward(award->Copy());
    }
    data.PendingMilestones.push_back({std::move(onceKey), own.Collapse()});
    // Also does the saving for the entry just pushed, and returns before it for an empty set: the
    // caller queues only milestones that have awards.
    AddPendingRewards(&awards);
}

std::vector<std::string> MinigameSaveDefinition::PendingMilestoneKeys() const {
    std::vector<std::string> keys;
    for (const PendingMilestone& milestone : data.PendingMilestones)
        keys.push_back(milestone.OnceKey);
    return keys;
}

// Both outcomes take a named milestone off the list; the result holds the awards of those that had
// been paid elsewhere, which the caller must not pay again. Nothing is saved here: the controller
// calls RemovePaidRewards straight after.
AwardSet MinigameSaveDefinition::NoteMilestonesPaid(const std::vector<std::string>& onceKeys) {
    AwardSet paidElsewhere;
    PlayerAccountData& account = PlayerAccountData::Instance();
    std::erase_if(data.PendingMilestones, [&](const PendingMilestone& milestone) {
        // A milestone not named was queued after the popup's contents were fixed, and waits for
        // the next grant.
        if (std::ranges::find(onceKeys, milestone.OnceKey) == onceKeys.end())
            return false;
        if (!account.NotePaidOnce(milestone.OnceKey, milestone.Awards.CurrenciesPaid())) {
            Log::Info("Minigame milestone {0} was paid already in another place; it pays nothing here",
                      milestone.OnceKey);
            paidElsewhere.AddAwards(milestone.Awards.Collapse());
        }
        return true;
    });
    return paidElsewhere;
}

// Only asks whether a milestone was paid and notes nothing, unlike NoteMilestonesPaid, so it can
// run before anything is shown.
void MinigameSaveDefinition::DropMilestonesPaidElsewhere() {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    AwardSet paidElsewhere;
    const auto dropped = std::erase_if(data.PendingMilestones, [&](const PendingMilestone& milestone) {
        if (!account.WasPaidOnce(milestone.OnceKey))
            return false;
        Log::Info("Minigame milestone {0} was paid in another place; it leaves the pending rewards", milestone.OnceKey);
        paidElsewhere.AddAwards(milestone.Awards.Collapse());
        return true;
    });
    // The awards were gathered while erasing; they leave the merged list here, which also saves
    // the shortened list of milestones. With nothing dropped there is no save.
    if (dropped > 0)
        RemovePaidRewards(paidElsewhere);
}

// Goes by the collected total, not by HighestMilestoneReached. With tiers reached at 10, 30 and
// 60, a total of 35 and index 0 claimed, the result is index 1 alone.
std::vector<int> MinigameSaveDefinition::GetUnclaimedMilestones(const MinigameEventDefinition* definition) const {
    std::vector<int> unclaimed;
    if (!TiersOf(definition))
        return unclaimed;
    const std::vector<int> reachedAt = CumulativeThresholds(*definition);
    for (int index = 0; index < Count(reachedAt); ++index) {
        if (!IsMilestoneClaimed(index) && reachedAt[index] <= data.CurrencyCollected)
            unclaimed.push_back(index);
    }
    return unclaimed;
}

// True means that no reached tier is left to claim; tiers not reached yet do not count against it,
// and without tiers it is true as well.
bool MinigameSaveDefinition::AreAllMilestonesClaimed(const MinigameEventDefinition* definition) const {
    return GetUnclaimedMilestones(definition).empty();
}

int64_t MinigameSaveDefinition::GetAvailableCurrency() const {
    const auto definition =
        MinigamesController::Exists() ? MinigamesController::Instance()->GetCurrentMinigameDefinition() : nullptr;
    if (!definition || !definition->HasValidMinigame()) {
        Log::Warning("GetAvailableCurrency: No valid minigame definition found");
        return 0;
    }
    // The wallet's balance is what can be spent. The difference of the collected and spent totals
    // in the record is not, since those track progress.
    return PlayerAccountData::Instance().wallet.Get(definition->EventCurrency);
}

} // namespace Tarv::BQY
