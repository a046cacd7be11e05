/*
 * Joins a casino's authored buildings and prices with the levels and unlock flag that the player's
 * account stores. Progress is not cached here: level queries read the account through keys built
 * from CasinoIndex. The affordability checks all start from RemainingPrices, which lists the
 * priced upgrades still ahead of the saved level, and then walk that list with the balance. OnInit
 * trims saved levels to the authored upgrades, which lets other code use a level as an index once
 * it is known to be below MaxLevel. Preloading is separate and fills in the view and the building
 * pictures.
 */
#include "game/casino/casino_data.h"

#include "engine/render/sprite.h"
#include "game/account/player_account_data.h"
#include "game/online/metrics_collector.h"

namespace Tarv::BQY {
namespace {

// For casino 2 and building 1 the keys are "Casino_2_Unlocked" and "Casino_2_Building_1_Level".
// Changing a format, a CasinoIndex or the order of Buildings detaches existing saves from their
// progress.
constexpr std::string_view UNLOCK_KEY_FORMAT = "Casino_{0}_Unlocked";
constexpr std::string_view LEVEL_KEY_FORMAT = "Casino_{0}_Building_{1}_Level";

// The result points into the given vector, and is null when the type is not listed.
const CasinoStat* FindStat(const std::vector<CasinoStat>& stats, StatType type) {
    return FindFirst(stats, [type](const CasinoStat& stat) { return stat.Type == type; });
}

/// How many of the prices, taken in order, the balance pays for.
int CountAffordable(const std::vector<int64_t>& prices, int64_t balance) {
    int count = 0;
    for (const int64_t price : prices) {
        // Stops at the first price out of reach, even if a later one is cheaper, so the caller's
        // order matters. For 350 coins, the order 100, 300, 50 gives 1, while 50, 100, 300 gives
        // 2.
        if (balance < price)
            break;
        balance -= price;
        ++count;
    }
    return count;
}

bool PaysForAll(const std::vector<int64_t>& prices, int64_t balance) {
    // An empty list means nothing is left to buy, and it counts as not payable so that a finished
    // building does not raise the arrow.
    return !prices.empty() && CountAffordable(prices, balance) == Count(prices);
}

} // namespace

int CasinoStat::GetCurrentValue(int upgradeLevel) const {
    // With a base of 10 and an increment of 5, levels 0 and 1 both give 10 and level 3 gives 20.
    return BaseValue + std::max(upgradeLevel - 1, 0) * IncrementValue;
}

std::string CasinoStat::GetMaxValue(int upgradeLevel, int maxUpgrades) const {
    // Equals GetCurrentValue for the next level: with base 10 and increment 5, level 3 gives "25",
    // as level 4 would.
    return upgradeLevel >= maxUpgrades ? "MAX" : std::to_string(BaseValue + upgradeLevel * IncrementValue);
}

int CasinoUpgradeStats::GetCurrentStatValue(StatType type, int upgradeLevel) const {
    const CasinoStat* stat = FindStat(Stats, type);
    return stat ? stat->GetCurrentValue(upgradeLevel) : 0;
}

std::string CasinoUpgradeStats::GetMaxStatValue(StatType type, int upgradeLevel, int maxUpgrades) const {
    const CasinoStat* stat = FindStat(Stats, type);
    return stat ? stat->GetMaxValue(upgradeLevel, maxUpgrades) : "0";
}

int CasinoUpgrade::MovesToGrant() const {
    // Takes the first Moves reward; further ones in the list are not added to it.
    const auto* moves =
        FindFirst(Rewards, [](const auto& reward) { return reward.Currency == ToString(GameCurrencies::Moves); });
    return moves ? moves->Amount : 0;
}

void CasinoUpgrade::ApplyRewards() const {
    // One id is shared by all rewards of the upgrade, so metrics can tie the wallet changes
    // together.
    const std::string batchId = MetricsCollector::CreateMetricsBatchID();
    for (const CasinoUpgradeReward& reward : Rewards) {
        PlayerAccountData::Instance().AddToWallet(reward.Currency, reward.Amount,
                                                  Format("CasinoUpgrade_Level_{0}", Level), "Upgrade", batchId);
    }
}

int CasinoDataElement::GetBuildingLevel(int buildingIndex) const {
    // A level below 0 in a damaged save counts as none bought.
    return std::max(0, PlayerAccountData::Instance().GetInt(Format(LEVEL_KEY_FORMAT, CasinoIndex, buildingIndex)));
}

void CasinoDataElement::SetBuildingLevel(int buildingIndex, int level) {
    PlayerAccountData::Instance().SetInt(Format(LEVEL_KEY_FORMAT, CasinoIndex, buildingIndex), level);
}

bool CasinoDataElement::IsUnlocked() const {
    // Without a saved flag, casino 0 counts as unlocked and the others as locked.
    return PlayerAccountData::Instance().TryGetBool(Format(UNLOCK_KEY_FORMAT, CasinoIndex), CasinoIndex == 0);
}

void CasinoDataElement::SetIsUnlocked(bool unlocked) {
    PlayerAccountData::Instance().SetBool(Format(UNLOCK_KEY_FORMAT, CasinoIndex), unlocked);
}

void CasinoDataElement::Reset() {
    for (int building = 0; building < Count(Buildings); ++building)
        SetBuildingLevel(building, 0);
    SetIsUnlocked(CasinoIndex == 0);
}

// A building may have lost upgrades since the level was saved.
void CasinoDataElement::OnInit() {
    for (int building = 0; building < Count(Buildings); ++building) {
        if (GetBuildingLevel(building) > Buildings[building].MaxLevel())
            SetBuildingLevel(building, Buildings[building].MaxLevel());
    }
}

// A casino without buildings counts as completed, in line with PercentageCompleted, which returns
// 1 for it.
bool CasinoDataElement::IsCompleted() const {
    for (int building = 0; building < Count(Buildings); ++building) {
        if (GetBuildingLevel(building) < Buildings[building].MaxLevel())
            return false;
    }
    return true;
}

int CasinoDataElement::CurrentLevels() const {
    int levels = 0;
    for (int building = 0; building < Count(Buildings); ++building)
        levels += GetBuildingLevel(building);
    return levels;
}

float CasinoDataElement::PercentageCompleted() const {
    int upgrades = 0;
    for (const CasinoBuildingData& building : Buildings)
        upgrades += building.MaxLevel();
    // The zero case avoids a division by zero. With 3 of 12 upgrades bought the result is 0.25.
    return upgrades == 0 ? 1 : static_cast<float>(CurrentLevels()) / static_cast<float>(upgrades);
}

int64_t CasinoDataElement::GetUpgradeCost(int buildingIndex, int level) const {
    return GetUpgradeCostWallet(buildingIndex, level).Get(GameCurrencies::Coins);
}

Wallet CasinoDataElement::GetUpgradeCostWallet(int buildingIndex, int level) const {
    // The level is the one the building has now, from 0 to MaxLevel() - 1; at() throws for
    // anything beyond. The cost is copied, so the multiplier never alters the authored price.
    Wallet cost = Buildings.at(buildingIndex).Upgrades.at(level).Cost;
    cost.Multiply(casinoPriceMultiplier);
    return cost;
}

std::vector<int64_t> CasinoDataElement::RemainingPrices(int buildingIndex) const {
    std::vector<int64_t> prices;
    const int maxLevel = Buildings.at(buildingIndex).MaxLevel();
    for (int level = GetBuildingLevel(buildingIndex); level < maxLevel; ++level) {
        // Levels that are given rather than sold are left out. A building at level 1 of 4 whose
        // last upgrade has no price yields the prices of Upgrades[1] and Upgrades[2]; once just
        // the given level remains, the list is empty.
        if (Buildings[buildingIndex].Upgrades[level].IsForSale())
            prices.push_back(GetUpgradeCost(buildingIndex, level));
    }
    return prices;
}

std::vector<int64_t> CasinoDataElement::AllRemainingPrices() const {
    std::vector<int64_t> prices;
    for (int building = 0; building < Count(Buildings); ++building)
        AppendAll(prices, RemainingPrices(building));
    return prices;
}

bool CasinoDataElement::GetEnoughBalanceForBuildingComplete(int64_t coinBalance, int buildingIndex) const {
    return PaysForAll(RemainingPrices(buildingIndex), coinBalance);
}

bool CasinoDataElement::GetEnoughBalanceForAnyBuildingComplete(int64_t coinBalance) const {
    for (int building = 0; building < Count(Buildings); ++building) {
        if (GetEnoughBalanceForBuildingComplete(coinBalance, building))
            return true;
    }
    return false;
}

bool CasinoDataElement::GetEnoughBalanceForCasinoComplete(int64_t coinBalance) const {
    // The whole casino is paid from one balance, unlike the building checks, which test the full
    // balance against one building at a time.
    return PaysForAll(AllRemainingPrices(), coinBalance);
}

int CasinoDataElement::GetBuildCountAvailable(int64_t coinBalance, bool countActualPossible) const {
    if (countActualPossible) {
        std::vector<int64_t> prices = AllRemainingPrices();
        // Sorting across buildings gives the largest number of prices the balance can cover. With
        // 300 coins and remaining prices of 100 and 200 in one building and 150 in another, this
        // finds 2 (100 and 150).
        std::ranges::sort(prices);
        return CountAffordable(prices, coinBalance);
    }
    int count = 0;
    // Each building gets the full balance anew, so the same coins count more than once: the
    // example above gives 2 + 1 = 3.
    for (int building = 0; building < Count(Buildings); ++building)
        count += CountAffordable(RemainingPrices(building), coinBalance);
    return count;
}

Task<> CasinoDataElement::PreloadCasinoAssets() {
    if (isPreloaded)
        co_return;
    if (AddressableGroupName.empty())
        co_return Log::Warning("Casino {0} has no AddressableGroupName specified.", casinoName);

    co_await NextFrame();
    try {
        LoadView();
        LoadBuildingImages();
        // Reached even if the prefab or a sprite was missing, since those failures are logged
        // further down. An exception that gets this far leaves the flag false, and a later call
        // tries again.
        isPreloaded = true;
    } catch (const std::exception& error) {
        Log::Error("Error preloading casino assets for {0}: {1}", casinoName, error.what());
    }
}

void CasinoDataElement::LoadView() {
    // A prefab that is already set is kept, and a casino without an address has nothing to load.
    if (CasinoViewPrefab || CasinoViewPrefabReference.empty())
        return;
    Log::Info("Starting preload of casino prefab for {0}", casinoName);
    try {
        CasinoViewPrefab = Assets::Load<Template>(CasinoViewPrefabReference);
        Log::Info("Preloaded casino prefab: {0}", CasinoViewPrefab->name);
    } catch (const std::exception& error) {
        Log::Error("Failed to preload casino prefab: {0}", error.what());
    }
}

void CasinoDataElement::LoadBuildingImages() {
    for (int building = 0; building < Count(Buildings); ++building) {
        for (int level = 0; level < Buildings[building].MaxLevel(); ++level) {
            // Taken by reference, because the loaded picture is stored in the upgrade itself.
            CasinoUpgrade& upgrade = Buildings[building].Upgrades[level];
            if (upgrade.BuildingStateImage || upgrade.BuildingStateSpriteReference.empty())
                continue;
            upgrade.BuildingStateImage = Assets::Find<Sprite>(upgrade.BuildingStateSpriteReference);
            if (!upgrade.BuildingStateImage)
                Log::Error("Failed to load sprite for casino {0}, building {1}, upgrade {2}", casinoName, building,
                           level);
        }
    }
}

} // namespace Tarv::BQY
