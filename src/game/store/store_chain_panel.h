#pragma once

#include "engine/tween/tweens.h"
#include "game/binding/converters.h"
#include "game/binding/list_enabler.h"
#include "game/binding/store_item_adaptor.h"
#include "game/store/store_chains.h"

namespace Engine {
class Image;
class RectTransform;
} // namespace Engine

namespace Tarv {

class AdaptorList;
class DynamicButtonScript;
class UnifiedPopupBehaviour;

/// The panel of one offer chain: its offers, a bar of its points against the current reward tier, and that tier's
/// rewards. After a purchase the reward icons fly from the bought offer to the bar once the confirmation has closed;
/// a filled tier is claimed and shown, and a finished chain closes its popup.
class AdaptorStoreChain : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, stripFirstPurchasedItems, sortType, itemsPerRow, storeItemList, fixedStoreItems,
                   progressionText, progressRatioText, progressBarFill, dooberTarget, progressCurrentTierAwards,
                   progressBarRectTransform, progressBarEndCapRectTransform, AutoClaimRewards, FirstItemFreeEnabler,
                   HasItemsToSellEnabler, AutoCloseButton, unifiedPopupBehaviour, fullBarDuration, enableDebugLogs)

public:
    NESTED_ENUM(ChainSortType, None, TwoColumnSnake);

    /// A progression update that waits for the purchase confirmation to close.
    struct StoredProgressionData {
        std::shared_ptr<StoreChainElement> chain;
        Ref<SceneObject> originGameObject;
        bool isValid = false;
    };

    static constexpr const char* ClaimTitle = "Store Chain Rewards";
    static constexpr const char* ClaimMessage = "Congratulations! You've earned these rewards!";

    void Adapt(const DataPointer& element) override;
    /// Claims the reached tiers of the chain shown.
    void ClaimRewards();
    /// Only one claim of a chain runs at a time; it carries on when the panel closes meanwhile.
    void ClaimRewards(std::shared_ptr<StoreChainElement> chain);
    /// As above, showing the rewards only once this panel's popup has gone, so that the two popups' closings cannot
    /// cross.
    void ClaimRewardsAfterClose();
    void UpdateProgression(std::shared_ptr<StoreChainElement> chain, Ref<SceneObject> origin);
    void UpdateProgressionImmediate(std::shared_ptr<StoreChainElement> chain, Ref<SceneObject> origin);
    void EnableCloseButtonAfterRewards();
    void CheckAndTriggerAutoClose(const std::string& trigger);

    /// The offers from the next unbought one on.
    std::vector<ChainedItem> FilterPurchasedItems(const StoreChainElement& chain) const;
    /// Rows of `itemsPerRow`, every second one reversed, so that the offers wind down the panel.
    static DataList ApplySort(const DataList& records, ChainSortType sort, int itemsPerRow);
    /// Which marks of the trail a cell of the winding rows shows, so that the rows read in the chain's order: a mark
    /// on its left edge pointing right or left, from or to the offer beside it, and one on its top edge pointing down,
    /// from the offer above it. Each link is marked on the cell drawn later, so that the other does not cover it.
    struct TrailMarks {
        bool right = false, left = false, down = false;
        bool operator==(const TrailMarks&) const = default;
    };
    static TrailMarks SnakeTrailMarks(int cell, int offers, int itemsPerRow);
    /// Shows the marks on the list's cells, which hold `offers` offers and perhaps a spacer.
    static void ShowSnakeTrail(const AdaptorList& list, int offers, int itemsPerRow);
    static bool IsClaiming(const std::string& chainKey);
    const StoredProgressionData& GetStoredProgression() const { return _storedProgression; }
    std::shared_ptr<StoreChainElement> GetChain() const { return _storeChainElement; }

    void OnEnable() override;
    void OnDisable() override;

    bool stripFirstPurchasedItems = false;
    ChainSortType sortType = ChainSortType::None;
    int itemsPerRow = 2;
    Ref<AdaptorList> storeItemList;
    std::vector<Ref<AdaptorStoreItem>> fixedStoreItems;
    Ref<SceneObject> progressionText;
    Ref<SceneObject> progressRatioText;
    Ref<Engine::Image> progressBarFill;
    Ref<Engine::Image> dooberTarget;
    std::optional<AwardVisualSetConverter> progressCurrentTierAwards;
    Ref<Engine::RectTransform> progressBarRectTransform;
    Ref<Engine::RectTransform> progressBarEndCapRectTransform;
    bool hasTriggeredAutoClose = false;
    bool AutoClaimRewards = true;
    AdaptorHelperListEnabler FirstItemFreeEnabler;
    AdaptorHelperListEnabler HasItemsToSellEnabler;
    Ref<DynamicButtonScript> AutoCloseButton;
    Ref<UnifiedPopupBehaviour> unifiedPopupBehaviour;
    float fullBarDuration = 1;
    bool enableDebugLogs = false;

private:
    static Task<> RunClaim(Ref<AdaptorStoreChain> panel, std::shared_ptr<StoreChainElement> chain,
                           bool afterPanelCloses);

    void Console(const std::string& line) const;
    void UpdateEvent();
    void UpdateProgressionUI(int points, int consumed, std::function<void()> onComplete);
    void AnimateSimple(int points, int tierStart, int threshold, std::function<void()> onComplete);
    void AnimateTierTransition(int points, int oldThreshold, int newStart, int newThreshold,
                               std::function<void()> onComplete);
    void ShowTierAwards(const TieredAward& tier);
    void TweenFill(float to, float seconds, std::function<void()> onComplete);
    void PlaceEndCap(float fill) const;
    void AfterFlyIn(int points, int consumed);
    void AfterProgression(bool withAutoClose);
    Routine SpawnAfterCardPacks(int delta, Ref<SceneObject> origin, std::function<void()> onComplete);
    void SpawnDoobers(int delta, Ref<SceneObject> origin, std::function<void()> onComplete);
    void PressAutoClose();
    void BlockClose(bool forAutoClose) const;
    void ReleaseClose() const;
    void OnPropertyChanged(const std::string& propertyName);
    void OnConfirmationDeparture();
    void OnPrePurchaseGranted() { CheckAndTriggerAutoClose("pre-purchase granted"); }
    void OnLocalPurchaseFinalized() { CheckAndTriggerAutoClose("local purchase finalized"); }

    StoredProgressionData _storedProgression;
    std::shared_ptr<StoreChainElement> _storeChainElement;
    std::string _progressionKey;
    int _cachedProgression = 0;
    Ref<Sprite> _cachedEventDooberSprite;
    bool _isFirstUpdate = true;
    Tween fillTween;
    RoutineHandle waitingForCardPacks;
};

/// A row of a chain panel: the offer, its lock state in the chain, and the points it adds.
class AdaptorStoreChainItem : public AdaptorStoreItem {
    DERIVED_FIELDS(AdaptorStoreItem, progressionPointsText, progressionObject)

public:
    static constexpr const char* PERSISTENT_CHAIN_KEY = "CurrentStoreChainItem";

    void Adapt(const DataPointer& element) override;
    ItemAvailabilityState GetItemAvailabilityState(const StoreLookupRecord& record) const override;

    Ref<SceneObject> progressionPointsText;
    Ref<SceneObject> progressionObject;

private:
    void ShowPoints() const;

    std::string _stringKey;
};

} // namespace Tarv
