/*
 * Draws one subscription and pays out its daily claim. Each refresh runs Adapt, which reads the
 * subscription anew and takes one of two paths: one that has not started or is over shows just its
 * default award set, while a running one also gets its countdowns and its list of daily sets.
 * ClaimReward grants the day's set, records the claim, adds a point and then claims any tier
 * reached, in that order. It leaves the awards for the confirmation in PersistentData before it
 * sends the menu event.
 */
#include "game/store/subscriptions_panel.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/persistent_data.h"
#include "game/binding/account_adaptors.h"
#include "game/binding/adaptor_list.h"
#include "game/menus/button_script.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/server_time.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorSubscription);
REGISTER_CALLABLE(AdaptorSubscription, ClaimReward);

namespace {

/// "2d 3h", "2h 3m", "3m 4s" or "4s", of the whole seconds.
std::string Countdown(TimeSpan span) {
    // The cast drops the fraction, so 184.9 seconds count as 184 and read "3m 4s".
    return AdaptorBase::HelperFormatTimer(static_cast<int64_t>(span.TotalSeconds()), false, false, false);
}

/// Shows or hides a text; a text object may hold its label below it, as a pill does.
void ShowText(const Ref<SceneObject>& text, bool shown, std::string_view value = "") {
    // An unassigned text is skipped, so a panel need not have every text.
    if (!text)
        return;
    text->SetActive(shown);
    if (!shown)
        return;
    const Ref<Label> label = text->GetComponent<Label>();
    AdaptorBase::SendText(label ? label : text->GetComponentInChildren<Label>(), value);
}

} // namespace

void AdaptorSubscription::OnEnable() {
    if (UpdateOnEnable) {
        LastDynamicElementVersion = 0;
        ForceUpdate();
    }
    AdaptorDynamicBase::OnEnable();
    GlobalEvents& events = GlobalEvents::Instance();
    events.onPurchaseFinalized.Add(this, &AdaptorSubscription::OnPurchaseFinalized);
    events.onLocalPurchaseFinalized.Add(this, &AdaptorSubscription::OnLocalPurchaseFinalized);
    // The panel itself is the owner of the link, and OnDisable unlinks by the same owner.
    LinkDynamicButtonScript(ClaimButton, Ref<Object>(this), [this] { ClaimReward(); });
}

void AdaptorSubscription::OnDisable() {
    GlobalEvents& events = GlobalEvents::Instance();
    events.onPurchaseFinalized.Remove(this, &AdaptorSubscription::OnPurchaseFinalized);
    events.onLocalPurchaseFinalized.Remove(this, &AdaptorSubscription::OnLocalPurchaseFinalized);
    UnlinkDynamicButtonScript(ClaimButton, Ref<Object>(this));
}

// A purchase of anything refreshes the panel, since it may have started this subscription; the
// event itself is not looked at.
void AdaptorSubscription::OnPurchaseFinalized(const GlobalEvents::PurchaseFinalizedEvent&) {
    ForceUpdate();
}

void AdaptorSubscription::OnLocalPurchaseFinalized(std::shared_ptr<StoreBaseItemElement>) {
    ForceUpdate();
}

void AdaptorSubscription::Adapt(const DataPointer& element) {
    const auto subscription = std::dynamic_pointer_cast<StoreSubscriptionElement>(element);
    if (!subscription)
        return Log::Error("AdaptorSubscription received invalid data type");
    // Read once, so that the claim button and the countdowns below agree within one refresh.
    const bool due = subscription->NeedClaimDailyReward();
    ClaimEnabler.Update(due);
    if (!subscription->HasSubscriptionStarted() || subscription->HasExpired()) {
        UpdateDailyAwardDisplay(subscription->GetDefaultAwardSet());
        OwnedEnabler.Update(false);
        return;
    }
    if (subscription->DurationType == SubscriptionDurationType::TimeBetweenClaims) {
        ShowText(RemainingTimeText, false);
    } else {
        const std::optional<TimeSpan> remaining = subscription->GetRemainingTime();
        // No value and the endless span both hide the text. The ternary below then skips
        // Countdown, so an empty optional is never dereferenced.
        const bool shown = remaining && *remaining != TimeSpan::MaxValue;
        ShowText(RemainingTimeText, shown, shown ? Countdown(*remaining) : "");
    }
    std::optional<AwardSet> current = subscription->GetCurrentAwardSet();
    UpdateDailyAwardDisplay(current ? current : subscription->GetDefaultAwardSet());
    if (due) {
        ShowText(NextAwardTimeText, false);
        ShowText(NextResetTimeText, false);
    } else {
        UpdateTimeToNextClaim(*subscription);
    }
    if (DailyAwardsList) {
        DataList sets;
        for (const AwardSet& set : subscription->DailyAwards)
            sets.push_back(std::make_shared<AwardSet>(set));
        // Extra sets without a child of the list are left out.
        for (int index = 0; index < Count(DailyAwardsList->Elements) && index < Count(sets); ++index) {
            // An unassigned child still uses up its index, so set 3 stays with child 3. With seven
            // children and five sets, the last two children are not touched.
            if (const Ref<AdaptorDynamicBase>& child = DailyAwardsList->Elements.at(index))
                child->SetDynamicData(sets.at(index));
        }
    }
    OwnedEnabler.Update(true);
}

void AdaptorSubscription::UpdateTimeToNextClaim(const StoreSubscriptionElement& subscription) const {
    const TimeSpan untilClaim = subscription.GetTimeUntilNextClaim();
    // The text is built even when it is hidden, and ShowText then ignores it. A wait of zero hides
    // the line.
    ShowText(NextAwardTimeText, untilClaim > TimeSpan::Zero, "Next Claim: " + Countdown(untilClaim));
    if (subscription.ResetType != DailyResetType::FixedTimeDaily)
        return ShowText(NextResetTimeText, false);
    // Measured against the server clock, on which subscriptions run, so a wrong device clock does
    // not shift the countdown.
    const TimeSpan untilReset = subscription.GetNextDayResetTime() - ServerTime::Instance().GetServerTime();
    ShowText(NextResetTimeText, untilReset > TimeSpan::Zero, "Next Reset: " + Countdown(untilReset));
}

void AdaptorSubscription::UpdateDailyAwardDisplay(const std::optional<AwardSet>& awardSet) {
    // A missing or empty set changes nothing, so the display keeps the awards it last showed.
    if (DailyAwardDisplay && awardSet && awardSet->Count() > 0)
        DailyAwardDisplay->Convert(*awardSet);
}

void AdaptorSubscription::ClaimReward() {
    const auto subscription = std::dynamic_pointer_cast<StoreSubscriptionElement>(GetElement());
    if (!subscription)
        return Log::Error("AdaptorSubscription received invalid data type");
    // The button may be pressed again before the panel has changed; once the claim is recorded,
    // the second press ends here.
    if (!subscription->NeedClaimDailyReward())
        return;
    const std::optional<AwardSet> daily = subscription->GetCurrentAwardSet();
    if (!daily)
        return;
    // The set and ClaimFields are both read before SetAwardClaimed, which replaces the last claim
    // time and index that they depend on.
    Task<bool> grant =
        daily->GrantCombined({}, "ClaimSubscriptionDay", subscription->key, "", subscription->ClaimFields());
    (void)grant;
    subscription->SetAwardClaimed();
    // The point comes before the tier check, so the claim that completes a tier also pays it: with
    // 6 of 7 points gathered, this press makes 7 and claims the tier.
    subscription->AddProgression(1);
    AwardSet shown = *daily;
    if (subscription->HasAvailableRewards()) {
        if (const std::optional<AwardSet> tiers = subscription->ClaimAvailableRewards("SubscriptionProgression")) {
            // This merged set is for display only; the daily set and the tiers have each been
            // granted by their own call.
            shown = AwardSet();
            shown.AddAwards(daily->Awards);
            shown.AddAwards(tiers->Awards);
        }
    }
    PersistentData& memory = PersistentData::Instance();
    // Stored before the menu event at the end, so the confirmation finds this claim's awards and
    // not those of an earlier purchase.
    memory.Set(AdaptorLastPurchaseAwardSource::AwardSetKey, std::move(shown));
    memory.Set(AdaptorLastPurchaseAwardSource::TitleKey,
               ClaimTitle.IsEmpty() ? std::string() : ClaimTitle.GetLocalizedString());
    memory.Set(AdaptorLastPurchaseAwardSource::DescriptionKey, std::string());
    ForceUpdate();
    PrefabStateMachineManager::Instance().SendMenuEvent("PurchaseConfirm", "ClaimedRewards", "", true);
}

} // namespace Tarv
