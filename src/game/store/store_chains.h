#pragma once

#include "game/core/frame_cache.h"
#include "game/store/progression_utility.h"
#include "game/store/store_databases.h"
#include "game/store/store_registries.h"

namespace Tarv {

/// An entry of a store container: the key of a store item.
struct ContainerItemBase {
    FIELDS(ItemKey)

    std::string ItemKey;
};

/// An offer of a chain, and the points that buying it adds to the chain.
struct ChainedItem : ContainerItemBase {
    DERIVED_FIELDS(ContainerItemBase, ProgressionPoints)

    int ProgressionPoints = 0;
};

/// A store container whose offers sell in a fixed relation to each other: one after another, the first opening the
/// rest, any one closing all. Buying its offers fills tiers of rewards. A chain that a token gates lives for one event
/// instance: only that instance's purchases and points count.
class StoreChainElement : public StoreContainerElementOf<ChainedItem> {
    DERIVED_FIELDS(StaticChildElement, ChainType, NextItems, ProgressTieredAwards)

public:
    NESTED_ENUM(ChainLockState, Available = 0, PreviousInChain = 1, NotAvailableYet = 2);

    const std::vector<ChainedItem>* GetItems() const override { return &NextItems; }
    int GetChainLockState(const StoreBaseItemElement& item) const override {
        return static_cast<int>(GetLockState(&item));
    }
    /// By the rule of the chain's type, for the chain's current instance.
    ChainLockState GetLockState(const StoreBaseItemElement* item) const;
    /// Every offer is bought, or closed by another that was.
    bool IsChainFullyPurchased() const;
    /// A token gates the chain, so it lives per event instance.
    bool RequiresInstanceValidation() const;
    /// The Unix seconds at which the chain's current instance began; none outside token-gated chains.
    std::optional<int64_t> GetInstanceStartTime() const;
    /// Whether the offer under the key is bought in the chain's instance.
    bool IsOfferBought(const std::string& itemKey, std::optional<int64_t> instance) const;

    std::string GetProgressionKey() const { return key + ProgressionUtility::PROGRESSION_SUFFIX; }
    int GetProgression() const;
    int GetConsumedProgression() const;
    void AddProgression(int points) const;
    void ResetProgression() const;
    void ResetConsumedProgress() const;
    void ConsumeCurrentProgress() const;
    bool HasAvailableRewards() const;
    std::optional<AwardSet> ClaimAvailableRewards(const std::string& source) const;
    ProgressionUtility::TierProgress GetNextTierProgress() const;

    /// "Progressive (5 items) | Click for more info"
    std::string GetChainShortInfo() const;
    std::string GetChainDetailedInfo() const { return ""; }

    std::string ChainType;
    std::vector<ChainedItem> NextItems;
    TieredAwards ProgressTieredAwards;

private:
    ChainLockState TraditionalLockState(const StoreBaseItemElement& item, std::optional<int64_t> instance) const;
    ChainLockState OnePlusLockState(const StoreBaseItemElement& item, std::optional<int64_t> instance,
                                    int freeUpTo) const;

    mutable FrameCache<std::optional<int64_t>> _instanceTimeCache{1};
};

/// The store's offer chains, found as containers by key.
class StoreChainDatabase : public ScriptableDatabase<StoreChainDatabase, StoreChainElement> {
public:
    using ChainLockState = StoreChainElement::ChainLockState;

    /// The chain that sells the item now, else the first chain that holds it; nulls when none does.
    static std::pair<std::shared_ptr<StoreChainElement>, const ChainedItem*>
    FindChainForItem(const StoreBaseItemElement* item);
    /// `Available` for no item, or an item in no chain.
    static ChainLockState GetChainLockState(const StoreBaseItemElement* item);
    static ChainLockState GetChainLockState(const StoreBaseItemElement* item, const StoreChainElement* chain);
    /// The first offer not yet bought; none when all are.
    static std::optional<std::string> GetNextItemInChain(const StoreChainElement* chain);
    /// A schedule entry for the chain waits for a token.
    static bool IsChainTokenFiltered(const StoreChainElement* chain);
    /// Adds the offer's points to its chain, after a finished purchase.
    static void HandleItemPurchased(const StoreBaseItemElement* item);

protected:
    void InitAfterLoad() override;
};

} // namespace Tarv
