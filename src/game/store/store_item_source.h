#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/converters.h"
#include "game/binding/list_enabler.h"
#include "game/store/store_databases.h"

namespace Engine {
class Slider;
class Button;
class Label;
} // namespace Engine

namespace Tarv {

class AdaptorStoreItem;
class UnifiedPopupBehaviour;

/// Fills the store rows of one placement with the offers that run now, shows the time left until the soonest ends,
/// and closes its popup once every offer is sold out.
class AdaptorStoreItemSource : public Component {
    FIELDS(Placement, ApplySameItem, AdditionalAdaptorStoreItems, ActiveEnabler, DisableWhenPurchaseLimitReached,
           TimerEnabler, timerText, EnablePeriodicRefresh, RefreshInterval, unifiedPopupBehaviour, EnableAutoClose)

public:
    void RefreshStoreItems();
    void UpdateActiveState(bool active) const { ActiveEnabler.Update(active); }
    /// Every record is limited and bought up to its limit.
    static bool CheckIfAllItemsPurchasedToLimit(const DataList& records);
    bool AreAllItemsPurchasedToLimit() const;
    void CheckAndTriggerAutoClose(const std::string& triggerSource);
    void TriggerAutoCloseCheck() { CheckAndTriggerAutoClose("Manual"); }
    bool HasTriggeredAutoClose() const { return hasTriggeredAutoClose; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::string Placement;
    bool ApplySameItem = false;
    std::vector<Ref<AdaptorStoreItem>> AdditionalAdaptorStoreItems;
    AdaptorHelperListEnabler ActiveEnabler;
    bool DisableWhenPurchaseLimitReached = false;
    AdaptorHelperListEnabler TimerEnabler;
    Ref<Engine::Label> timerText;
    bool EnablePeriodicRefresh = false;
    float RefreshInterval = 5;
    Ref<UnifiedPopupBehaviour> unifiedPopupBehaviour;
    bool EnableAutoClose = false;

private:
    DataList QueryPlacement() const;
    /// Closes the popup once no other popup lies over it, such as the confirmation of the purchase just made.
    Routine CloseWhenOnTop();
    void OnPurchaseGranted(const AwardSet&, const std::string& sku, const std::string&);
    void OnLocalPurchaseFinalized(std::shared_ptr<StoreBaseItemElement> item);

    float _nextRefreshTime = 0;
    bool hasTriggeredAutoClose = false;
    RoutineHandle closing;
};

/// Shows whether a placement has an offer running, and its time left.
class AdaptorStorePlacementTimer : public Component {
    FIELDS(Placement, CheckIntervalSeconds, timeRemainingText, ActiveEnabler)

public:
    void CheckPlacement();
    void UpdateTimeRemainingText(const StoreScheduleItem& entry) const;

    void OnEnable() override;
    void Update() override;

    std::string Placement;
    float CheckIntervalSeconds = 1;
    Ref<Engine::Label> timeRemainingText;
    AdaptorHelperListEnabler ActiveEnabler;

private:
    float _lastCheckTime = -1;
};

/// A subscription's way to its next reward tier, with a button that claims the rewards reached.
class AdaptorStoreSubscriptionProgression : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, ProgressBar, ProgressText, ClaimButton, RewardsAvailableIndicator,
                   NextRewardDisplay)

public:
    void Adapt(const DataPointer& element) override;
    void UpdateProgressDisplay();
    void SetVisibility(bool visible) const;
    void ClaimRewards();

    void OnEnable() override;
    void OnDisable() override;

    Ref<Engine::Slider> ProgressBar;
    Ref<SceneObject> ProgressText;
    Ref<Engine::Button> ClaimButton;
    Ref<SceneObject> RewardsAvailableIndicator;
    std::optional<AwardVisualSetConverter> NextRewardDisplay;

private:
    std::shared_ptr<StoreSubscriptionElement> _subscription;
};

/// Binds the subscription panel on its object to the subscription of a key.
class AdaptorSubscriptionSource : public Component {
    FIELDS(SubscriptionKey)

public:
    void Awake() override;
    void OnEnable() override;

    std::string SubscriptionKey;

private:
    Ref<AdaptorDynamicBase> _adaptorSubscription;
};

} // namespace Tarv
