#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/converters.h"
#include "game/binding/enum_enablers.h"
#include "game/core/store_flags.h"

namespace Tarv {

class StoreButtonScript;
class StoreBaseItemElement;
class StoreLookupRecord;

/// One row of a store placement: the item's title, payouts and cost, whether it is free or can be had now, and the
/// badges and timer of the schedule entry that offers it. It shows its row again after any purchase.
class AdaptorStoreItem : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, StoreButton, TitleText, DescriptionText, Payouts, Cost, VisualFlagsCondenser,
                   VisualFlagsEnabler, AvailableEnabler, FreeEnabler, NewBadgeText, SaleBadgeText, TimerText)

public:
    using VisualFlags = StoreVisualFlags;
    using ItemAvailabilityState = StoreItemAvailabilityState;

    void Adapt(const DataPointer& element) override;
    virtual ItemAvailabilityState GetItemAvailabilityState(const StoreLookupRecord& record) const;

    void OnEnable() override;
    void OnDisable() override;

    Ref<StoreButtonScript> StoreButton;
    Ref<SceneObject> TitleText;
    Ref<SceneObject> DescriptionText;
    std::optional<AwardVisualSetConverter> Payouts;
    std::optional<AwardVisualSetConverter> Cost;
    GroupedEnumFlagCondenser<VisualFlags> VisualFlagsCondenser;
    std::optional<AdaptorHelperEnumFlagStateEnabler<VisualFlags>> VisualFlagsEnabler;
    AdaptorHelperEnumStateEnabler<ItemAvailabilityState> AvailableEnabler;
    AdaptorHelperListEnabler FreeEnabler;
    Ref<SceneObject> NewBadgeText;
    Ref<SceneObject> SaleBadgeText;
    Ref<SceneObject> TimerText;

private:
    void OnPurchaseFinalized(const GlobalEvents::PurchaseFinalizedEvent& purchase);
    void OnLocalPurchaseFinalized(std::shared_ptr<StoreBaseItemElement> item);
};

} // namespace Tarv
