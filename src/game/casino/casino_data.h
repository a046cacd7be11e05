#pragma once

#include "game/account/wallet.h"
#include "game/casino/experiment_variants.h"
#include "game/core/dynamic_data.h"

namespace Tarv::BQY {

ENUM(StatType, Rooms, Pools, Slots, Restaurants, Shows, Income);

struct CasinoStat {
    FIELDS(Type, BaseValue, IncrementValue)

    int GetCurrentValue(int upgradeLevel) const;
    /// The value one level up, or "MAX".
    std::string GetMaxValue(int upgradeLevel, int maxUpgrades) const;

    StatType Type = StatType::Rooms;
    int BaseValue = 0;      ///< At levels 0 and 1.
    int IncrementValue = 0; ///< For each level above.
};

/// A statistic that is not in the list is 0.
struct CasinoUpgradeStats {
    FIELDS(Stats)

    int GetCurrentStatValue(StatType type, int upgradeLevel) const;
    std::string GetMaxStatValue(StatType type, int upgradeLevel, int maxUpgrades) const;

    std::vector<CasinoStat> Stats;
};

struct CasinoUpgradeReward {
    FIELDS(Currency, Amount)

    std::string Currency = "Coins"; ///< Any currency's name: packs are rewards too.
    int Amount = 0;
};

/// One level of a building.
struct CasinoUpgrade {
    FIELDS(Level, Cost, BuildingStateImage, BuildingStateSpriteReference, Rewards)

    int MovesToGrant() const;
    void ApplyRewards() const;
    /// A level without a price is not sold: it is given (the tutorial casino's last level, which the host hands over).
    bool IsForSale() const { return !Cost.Empty(); }

    int Level = 0;
    Wallet Cost; ///< Before the casino's multiplier.
    Ref<Sprite> BuildingStateImage;
    std::string BuildingStateSpriteReference; ///< The address that preloading fills the image from.
    std::vector<CasinoUpgradeReward> Rewards;
};

struct CasinoBuildingData {
    FIELDS(BuildingDisplayName, Upgrades)

    int MaxLevel() const { return Count(Upgrades); }

    std::string BuildingDisplayName;
    std::vector<CasinoUpgrade> Upgrades;
};

/// One casino: its authored buildings, joined with the player's progress in the account. At level n, a building's next
/// upgrade is `Upgrades[n]`.
class CasinoDataElement : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, CasinoIndex, AddressableGroupName, Buildings, CommonRewardsForEachUpgrade,
                   CommonUnlocksForEachUpgradeVariants, Stats, casinoIcon, casinoName, casinoPriceMultiplier,
                   CasinoViewPrefab, CasinoViewPrefabReference, Order)

public:
    struct CasinoUnlocksData : ExperimentVariant {
        DERIVED_FIELDS(ExperimentVariant, unlocks)

        std::vector<std::string> unlocks;
    };

    struct CasinoUnlocksVariants {
        FIELDS(variants)

        std::shared_ptr<CasinoUnlocksData> GetActiveVariant() const { return ActiveVariantOf(variants); }

        std::vector<std::shared_ptr<CasinoUnlocksData>> variants;
    };

    int GetBuildingLevel(int buildingIndex) const;
    void SetBuildingLevel(int buildingIndex, int level);
    bool IsUnlocked() const;
    void SetIsUnlocked(bool unlocked);
    void Reset();

    bool IsCompleted() const;
    /// The upgrades bought in all buildings.
    int CurrentLevels() const;
    /// From 0 to 1.
    float PercentageCompleted() const;

    /// The coins that are charged for the upgrade from `level`.
    int64_t GetUpgradeCost(int buildingIndex, int level) const;
    Wallet GetUpgradeCostWallet(int buildingIndex, int level) const;
    // False for what is complete already.
    bool GetEnoughBalanceForBuildingComplete(int64_t coinBalance, int buildingIndex) const;
    bool GetEnoughBalanceForAnyBuildingComplete(int64_t coinBalance) const;
    bool GetEnoughBalanceForCasinoComplete(int64_t coinBalance) const;
    /// How many upgrades the balance buys, cheapest first; or else the sum of what it would buy in each building alone.
    int GetBuildCountAvailable(int64_t coinBalance, bool countActualPossible = true) const;

    /// Loads the view and the buildings' pictures. What fails is logged and left out.
    Task<> PreloadCasinoAssets();

    int CasinoIndex = 0; ///< Its place in the casino order; part of the account's keys.
    std::string AddressableGroupName;
    std::vector<CasinoBuildingData> Buildings;
    Wallet CommonRewardsForEachUpgrade;
    std::vector<CasinoUnlocksVariants> CommonUnlocksForEachUpgradeVariants; ///< Unlocked when it is completed.
    CasinoUpgradeStats Stats;
    Ref<Sprite> casinoIcon;
    std::string casinoName;
    float casinoPriceMultiplier = 1;
    Ref<Template> CasinoViewPrefab;
    std::string CasinoViewPrefabReference; ///< The address that preloading fills the view from.
    int Order = 0;

private:
    void OnInit() override;
    std::vector<int64_t> RemainingPrices(int buildingIndex) const;
    std::vector<int64_t> AllRemainingPrices() const;
    void LoadView();
    void LoadBuildingImages();

    bool isPreloaded = false;
};

} // namespace Tarv::BQY
