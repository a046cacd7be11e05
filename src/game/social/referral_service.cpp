// The referral counters of FriendsRequestsService, the referral service and the share utility.

#include "game/account/award_visuals.h"
#include "game/account/currencies.h"
#include "game/account/player_account_data.h"
#include "game/account/wallet.h"
#include "game/binding/converters.h"
#include "game/core/debug_logs.h"
#include "game/social/friends_configs.h"
#include "game/social/friends_referral_service.h"
#include "game/social/friends_service.h"
#include "services/cloud/analytics.h"
#include "services/cloud/cloud_save.h"
#include "services/cloud/social_login.h"
#include "services/device/device.h"

#include <charconv>

namespace Tarv {
namespace {

/// The stored count, absent as 0; nullopt when the record could not be read.
Task<std::optional<int32_t>> ReadReferralCount() {
    std::string failure;
    try {
        const Json record = co_await Services::CloudSave().LoadAll();
        const Json* stored = record.Find(FriendsRequestsService::ReferralCountKey);
        // A missing or null entry is a real answer, not a failure, so the first increment can go
        // from 0 to 1.
        if (!stored || stored->IsNull())
            co_return 0;
        // SetReferralsCompletedAsync stores the count as text, but a plain number is read too: "7"
        // and 7 both give 7.
        const std::string text = stored->IsString() ? stored->AsString() : stored->Dump();
        int32_t count = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        // The parse must succeed and use up the whole text. "12" gives 12, while "12a", an empty
        // text or a number too large for int32_t gives 0.
        co_return error == std::errc() && end == text.data() + text.size() ? count : 0;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    DebugLogs::AddError(FriendsLogName(), "Failed to load referral count: {0}", failure);
    // Kept apart from 0, so that IncrementReferralsCompletedAsync does not write 1 over a good
    // record after a failed read.
    co_return std::nullopt;
}

int32_t TierCount() {
    return CurrentFriendsConfigs().TierCount();
}

bool HasInviteLink() {
    return !PlayerAccountData::Instance().inviteLink.empty();
}

std::string NameOf(const Ref<Component>& object) {
    if (!object)
        return "none";
    // typeid on a reference gives the type of the actual object, so the log names the derived
    // class rather than Component.
    const Component& component = *object.Get();
    return Format("{0} ({1})", object->sceneObject->name, typeid(component).name());
}

} // namespace

// The counters.

Task<int32_t> FriendsRequestsService::GetReferralsCompletedAsync() {
    // Here a record that could not be read counts as 0. Code that writes the count back has to use
    // ReadReferralCount, which tells the two apart.
    co_return (co_await ReadReferralCount()).value_or(0);
}

Task<> FriendsRequestsService::LoadReferralDataAsync() {
    // Refreshes the cached count that the reward checks below work on; they do not ask the cloud
    // themselves.
    _cachedReferralCount = co_await GetReferralsCompletedAsync();
}

Task<> FriendsRequestsService::SetReferralsCompletedAsync(int32_t count) {
    std::string failure;
    try {
        co_await Services::CloudSave().Save(Json::Object{{ReferralCountKey, std::to_string(count)}});
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        DebugLogs::AddError(FriendsLogName(), "Failed to set referral count: {0}", failure);
        co_return;
    }
    // Set only after the save went through, so the cache does not run ahead of the stored record.
    _cachedReferralCount = count;
    DebugLogs::Add(FriendsLogName(), "Set referral count to: {0}", count);
}

Task<> FriendsRequestsService::IncrementReferralsCompletedAsync() {
    // Starts from the stored record and not from the cache, which may be older: a stored 4 is
    // saved as 5. After a failed read nothing is written.
    const std::optional<int32_t> count = co_await ReadReferralCount();
    if (count)
        co_await SetReferralsCompletedAsync(*count + 1);
}

int32_t FriendsRequestsService::GetReferralsConsumedForRewards() {
    // The number of claims lives in the account data, while the number of completed referrals
    // lives in the cloud save.
    return PlayerAccountData::Instance().TryGetInt(ReferralsConsumedKey, 0);
}

void FriendsRequestsService::SetReferralsConsumedForRewards(int32_t count) {
    PlayerAccountData::Instance().SetInt(ReferralsConsumedKey, count);
}

void FriendsRequestsService::IncrementReferralsConsumedForRewards() {
    SetReferralsConsumedForRewards(GetReferralsConsumedForRewards() + 1);
}

bool FriendsRequestsService::GetReferralRewardClaimed(int32_t rewardIndex) {
    // With claims in order the count says it all: after two claims, tiers 0 and 1 lie below 2 and
    // are claimed, and tier 2 is not.
    if (CurrentFriendsConfigs().EnforceSequentialRewardClaiming)
        return rewardIndex < GetReferralsConsumedForRewards();
    // In any order, the count of claims cannot tell which tiers they were: each claimed tier keeps its own bit.
    const int32_t claimed = PlayerAccountData::Instance().TryGetInt(ReferralTiersClaimedKey, 0);
    // The range is tested before the shift, which would be undefined for a negative or too large
    // index, and bit 31 is left out as the sign bit. A stored 5 is binary 101: tiers 0 and 2 are
    // claimed, tier 1 is not.
    return rewardIndex >= 0 && rewardIndex < 31 && (claimed >> rewardIndex & 1) != 0;
}

// Writes the count and the bit in both claiming modes, since GetReferralRewardClaimed reads one or
// the other depending on the configuration. A repeated call for one tier raises the count again,
// so callers first check that the tier is open.
void FriendsRequestsService::RecordReferralRewardClaimed(int32_t rewardIndex) {
    IncrementReferralsConsumedForRewards();
    if (rewardIndex >= 0 && rewardIndex < 31) {
        PlayerAccountData& account = PlayerAccountData::Instance();
        // The shift binds tighter than the or, so one bit is added to the stored ones: 1 with
        // index 2 becomes 1 | 4, which is 5.
        account.SetInt(ReferralTiersClaimedKey, account.TryGetInt(ReferralTiersClaimedKey, 0) | 1 << rewardIndex);
    }
}

int32_t FriendsRequestsService::GetUnclaimedReferralRewards() {
    // The cached count can be below the number of claims, for example before the first load. Three
    // completed and five consumed then give 0, not -2.
    return std::max(0, _cachedReferralCount - GetReferralsConsumedForRewards());
}

bool FriendsRequestsService::IsReferralRewardAvailable(int32_t rewardIndex) {
    // Indices count from 0 and each tier needs one referral more than its index, so tier 2 opens
    // at the third referral.
    if (rewardIndex < 0 || rewardIndex >= TierCount() || rewardIndex >= _cachedReferralCount)
        return false;
    // In sequence just one tier is open at a time: after one claim it is tier 1, even if the
    // referrals would already reach tier 3.
    if (CurrentFriendsConfigs().EnforceSequentialRewardClaiming)
        return rewardIndex == GetReferralsConsumedForRewards();
    return !GetReferralRewardClaimed(rewardIndex);
}

// Tiers.

Task<> FriendsReferralService::InitializeReferralSystem() {
    co_await FriendsRequestsService::LoadReferralDataAsync();
}

Task<bool> FriendsReferralService::ClaimReferralReward(int32_t rewardIndex) {
    const int32_t tiers = TierCount();
    // Refused before the wait below, so a wrong index does not queue behind a running claim. With
    // no tiers configured, no index passes.
    if (rewardIndex < 0 || rewardIndex >= tiers) {
        Log::Warning("Invalid reward index {0}. Must be between 0 and {1}", rewardIndex, tiers - 1);
        co_return false;
    }
    // One claim at a time: a second one must see the count the first leaves, or one tier could pay twice.
    co_await While([] { return claiming; });
    // Follows the wait directly; an await between the two could let a second claim through.
    claiming = true;
    // Frees the flag on each way out, also when the grant throws. Left set, it would hold up each
    // later claim for good.
    const Finally done([] { claiming = false; });
    // Loaded after the wait, so the check below works on the current record and not on the state
    // from before the previous claim.
    co_await FriendsRequestsService::LoadReferralDataAsync();
    if (!FriendsRequestsService::IsReferralRewardAvailable(rewardIndex)) {
        Log::Warning("Referral reward {0} is not available to claim", rewardIndex);
        co_return false;
    }
    const AwardSet rewards = GetRewardSet(rewardIndex);
    // A tier pays once for the account, also where another place claimed it from the same record.
    if (!PlayerAccountData::Instance().NotePaidOnce(Format("referral:{0}", rewardIndex), rewards.CollapseToWallet())) {
        Log::Warning("Referral reward {0} was paid already; it is claimed", rewardIndex);
        // Nothing is granted now, but the claim is still recorded, so the tier is no longer
        // offered. In sequence this also opens the next tier, which would otherwise stay blocked.
        // The result is false because this call paid nothing.
        FriendsRequestsService::RecordReferralRewardClaimed(rewardIndex);
        co_return false;
    }
    const std::string batchId = NewGuid();
    co_await rewards.GrantCombined(Wallet(), "REFERRAL", "REWARD", batchId, {{"Referral", ::ToString(rewardIndex)}});
    // Recorded while the claiming flag is still set, so the next claim in line already finds this
    // tier taken.
    FriendsRequestsService::RecordReferralRewardClaimed(rewardIndex);
    Log::Info("Claimed referral reward {0}: {1}", rewardIndex, rewards.ToString());
    co_return true;
}

std::pair<int32_t, int32_t> FriendsReferralService::GetReferralProgress() {
    return {FriendsRequestsService::GetReferralsCompleted(), TierCount()};
}

float FriendsReferralService::GetProgressSliderValue() {
    const int32_t tiers = TierCount();
    // Without tiers the division below would be by zero.
    if (tiers <= 0)
        return 0;
    // Three referrals of five tiers give 0.6, and seven stop at 1. The casts come before the
    // division, as whole numbers would give 0 for each unfinished row of tiers.
    return std::clamp(float(FriendsRequestsService::GetReferralsCompleted()) / float(tiers), 0.0f, 1.0f);
}

std::vector<int32_t> FriendsReferralService::GetAvailableRewardIndices() {
    std::vector<int32_t> indices;
    for (int32_t index = 0; index < TierCount(); ++index) {
        if (FriendsRequestsService::IsReferralRewardAvailable(index))
            indices.push_back(index);
    }
    return indices;
}

int32_t FriendsReferralService::GetReferralsNeededForNextReward(int32_t currentRewardIndex) {
    // The tier at an index needs index + 1 referrals. For index 2 with one completed that is 2 - 1
    // + 1, so two are missing; a tier already reached gives 0.
    return std::max(0, currentRewardIndex - FriendsRequestsService::GetReferralsCompleted() + 1);
}

AwardSet FriendsReferralService::GetRewardSet(int32_t rewardIndex) {
    // One copy serves both the range check and the lookup, so they cannot work on different
    // configurations.
    const FriendsConfigs configs = CurrentFriendsConfigs();
    // An index out of range gets the default set instead of an error. Callers that must tell the
    // two apart check the index themselves, as ClaimReferralReward does.
    return rewardIndex >= 0 && rewardIndex < configs.TierCount() ? configs.RewardSetOfTier(rewardIndex)
                                                                 : configs.DefaultReferralRewardSet;
}

std::vector<AwardSet> FriendsReferralService::GetAllRewardSets() {
    std::vector<AwardSet> sets;
    for (int32_t index = 0; index < TierCount(); ++index)
        sets.push_back(GetRewardSet(index));
    return sets;
}

int32_t FriendsReferralService::GetRewardCoinAmount(int32_t rewardIndex) {
    // Counts only the coins of the set; other awards in it do not show in this number.
    return static_cast<int32_t>(GetRewardSet(rewardIndex).CollapseToWallet().Get(BQY::GameCurrencies::Coins));
}

std::vector<int32_t> FriendsReferralService::GetAllRewardCoinAmounts() {
    std::vector<int32_t> amounts;
    for (int32_t index = 0; index < TierCount(); ++index)
        amounts.push_back(GetRewardCoinAmount(index));
    return amounts;
}

AwardVisualSet FriendsReferralService::GetRewardVisuals(int32_t rewardIndex) {
    // Built from the same set that ClaimReferralReward grants, so the picture and the payment
    // agree.
    return AwardVisualSetConverter::FromAwardSet(GetRewardSet(rewardIndex));
}

std::vector<AwardVisualSet> FriendsReferralService::GetAllRewardVisuals() {
    std::vector<AwardVisualSet> visuals;
    for (int32_t index = 0; index < TierCount(); ++index)
        visuals.push_back(GetRewardVisuals(index));
    return visuals;
}

// Tells which tiers are reached, whether claimed or not: two referrals with four tiers give true,
// true, false, false. Claimed tiers are reported apart, in the group states.
std::vector<bool> FriendsReferralService::GetRewardButtonStates() {
    std::vector<bool> states;
    for (int32_t index = 0; index < TierCount(); ++index)
        states.push_back(index < FriendsRequestsService::GetReferralsCompleted());
    return states;
}

std::vector<bool> FriendsReferralService::GetRewardGroupDeactivationStates() {
    std::vector<bool> states;
    for (int32_t index = 0; index < TierCount(); ++index)
        states.push_back(FriendsRequestsService::GetReferralRewardClaimed(index));
    return states;
}

// Gathers the values at one moment and loads nothing, so LoadReferralDataAsync has to run first
// for fresh counts. Entry 0 of both lists belongs to tier 1 of the panel.
ReferralUIState FriendsReferralService::GetUIState() {
    return {.ReferralCount = FriendsRequestsService::GetReferralsCompleted(),
            .ProgressSliderValue = GetProgressSliderValue(),
            .ButtonStates = GetRewardButtonStates(),
            .GroupDeactivationStates = GetRewardGroupDeactivationStates(),
            .HasInviteLink = HasInviteLink()};
}

// Raises the player's real stored count. The reload afterwards makes the logged total come from
// the record, also when the save failed.
Task<> FriendsReferralService::SimulateCompletedReferral() {
    co_await FriendsRequestsService::IncrementReferralsCompletedAsync();
    co_await FriendsRequestsService::LoadReferralDataAsync();
    Log::Info("Simulated referral completion. Total: {0}", FriendsRequestsService::GetReferralsCompleted());
}

// The invite link.

void FriendsReferralService::GenerateReferralLink(Ref<Component> callbackObject) {
    Log::Info("Generating referral link for callback object {0}", NameOf(callbackObject));
    // Ends without calling back, so a caller that waits needs its own time limit, as
    // RunLinkGeneration has.
    if (!Services::Attribution().IsStarted()) {
        Log::Error("Cannot generate a referral link: the install attribution is not started");
        return;
    }
    const std::vector<std::pair<std::string, std::string>> parameters{
        {"channel", Channel}, {"campaign", Campaign}, {ReferrerParameter, PlayerAccountData::Instance().PlayerId()}};
    for (const auto& [key, value] : parameters)
        Log::Info("Invite link parameter {0}: {1}", key, value);
    Generate(std::move(callbackObject), parameters);
}

// Takes its arguments by value, because it goes on after GenerateReferralLink has returned and the
// locals there are gone.
Task<> FriendsReferralService::Generate(Ref<Component> callbackObject,
                                        std::vector<std::pair<std::string, std::string>> parameters) {
    std::string link, failure;
    try {
        link = co_await Services::Attribution().GenerateInviteLink(parameters);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // Looked up after the wait, since the object may have been destroyed meanwhile. The cast goes
    // from Component to an interface beside it and gives null for a component that does not
    // implement it; the answer is then dropped.
    auto* receiver = callbackObject ? dynamic_cast<InviteLinkReceiver*>(callbackObject.Get()) : nullptr;
    if (!receiver)
        co_return;
    // Called outside the try block, so an exception from the receiver is not mistaken for a failed
    // generation and answered with a second callback.
    if (failure.empty())
        receiver->onInviteLinkGenerated(link);
    else
        receiver->onInviteLinkGeneratedFailure(failure);
}

void FriendsReferralService::ShareViaDevice() {
    if (!HasInviteLink()) {
        Log::Warning("Cannot share: invite link is not generated or is empty.");
        return;
    }
    Services::Device().ShareText(PlayerAccountData::Instance().inviteLink, CurrentFriendsConfigs().NativeShareText);
}

void FriendsReferralService::ShareViaFacebook(ShareCallback callback) {
    // This check and the next one end without calling the callback, so a caller cannot count on an
    // answer to each request.
    if (!Services::Facebook().IsInitialized()) {
        Log::Warning("Cannot share to Facebook: SDK is not initialized.");
        return;
    }
    if (!HasInviteLink()) {
        Log::Warning("Cannot share to Facebook: invite link is not generated or is empty.");
        return;
    }
    Share(PlayerAccountData::Instance().inviteLink, std::move(callback));
}

// Owns its copy of the link and of the callback, as both must last until the network answers.
Task<> FriendsReferralService::Share(std::string link, ShareCallback callback) {
    const FriendsConfigs configs = CurrentFriendsConfigs();
    std::string failure;
    try {
        const Services::ShareLinkResult result = co_await Services::Facebook().ShareLink(
            link, configs.ShareTitle, configs.ShareDescription, configs.ShareImageUrl);
        // Runs inside the try block, so an exception thrown by the callback is logged like a
        // failed share. When the share itself throws, the callback is not called.
        if (callback)
            callback(result);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        Log::Error("Failed to share to Facebook: {0}", failure);
}

void FriendsReferralService::CheckAttributionStatus() {
    auto& attribution = Services::Attribution();
    // For the log only: it changes nothing, and obtainInviteLink goes on whatever the status is.
    Log::Info("Attribution status - started: {0}, SDK version: {1}, attribution id: {2}, invite link: {3}",
              attribution.IsStarted(), attribution.SdkVersion(), attribution.InstallId(),
              PlayerAccountData::Instance().inviteLink);
    if (!attribution.IsStarted())
        Log::Error("The install attribution has no instance");
}

void SocialShareUtil::ShareText(const std::string& text) {
    // Shares any given text without looking for an invite link, and passes a fixed string where
    // ShareViaDevice passes the configured one.
    Services::Device().ShareText(text, "Share via");
}

} // namespace Tarv
