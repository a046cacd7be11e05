#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/converters.h"
#include "game/binding/list_enabler.h"
#include "game/core/localized_string.h"
#include "game/store/subscriptions.h"

namespace Tarv {

class AdaptorFixedList;
class DynamicButtonScript;

/// One day's entry of a subscription's list of daily awards.
class DailyAwardData : public IDynamicData {
public:
    DailyAwardData() = default;
    DailyAwardData(int dayNumber, AwardSet awardSet, std::string key)
        : DayNumber(dayNumber), Set(std::move(awardSet)), key(std::move(key)) {}

    std::string Key() const override { return key; }
    void SetKey(std::string newKey) override { key = std::move(newKey); }

    int DayNumber = 0;
    AwardSet Set;
    std::string key;
};

/// A subscription in the store: whether it is owned, its time left, the award of the day with a button that claims it
/// together with any tier reached, the times to the next claim and the next day boundary, and every day's awards.
class AdaptorSubscription : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, OwnedEnabler, RemainingTimeText, ClaimButton, ClaimEnabler, DailyAwardDisplay,
                   NextAwardTimeText, NextResetTimeText, DailyAwardsList, ClaimTitle)

public:
    void Adapt(const DataPointer& element) override;
    void ClaimReward();
    void OnPurchaseFinalized(const GlobalEvents::PurchaseFinalizedEvent& event);
    void OnLocalPurchaseFinalized(std::shared_ptr<StoreBaseItemElement> item);

    void OnEnable() override;
    void OnDisable() override;

    AdaptorHelperListEnabler OwnedEnabler;
    Ref<SceneObject> RemainingTimeText;
    Ref<DynamicButtonScript> ClaimButton;
    AdaptorHelperListEnabler ClaimEnabler;
    std::optional<AwardVisualSetConverter> DailyAwardDisplay;
    Ref<SceneObject> NextAwardTimeText;
    Ref<SceneObject> NextResetTimeText;
    Ref<AdaptorFixedList> DailyAwardsList;
    /// Heads the confirmation that lists a claim's awards.
    SerializableLocalizedString ClaimTitle;

private:
    void UpdateTimeToNextClaim(const StoreSubscriptionElement& subscription) const;
    void UpdateDailyAwardDisplay(const std::optional<AwardSet>& awardSet);
};

} // namespace Tarv
