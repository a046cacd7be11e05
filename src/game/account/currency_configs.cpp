/*
 * Serves two config sections: limits, cheat thresholds and starting amounts per currency, and
 * named prices and payouts. Both are plain lists searched anew on each call, so an edit to a list
 * shows at the next look-up. A currency is found by its text, ignoring case. A cost goes from enum
 * member to key through a fixed table, then from key to entry. PopulateCosts and
 * RemoveObsoleteCosts use that same table to bring the cost list into line with the enum.
 */
#include "game/account/currency_configs.h"

#include "game/account/player_account_data.h"
#include "game/config/config_registration.h"
#include "game/online/metrics_collector.h"

namespace Tarv {

REGISTER_CONFIG_TYPE(CurrencyConfigs);
REGISTER_CONFIG_TYPE(CostConfigManager);

// The result points into Configs, so it holds only until that list changes. Null when no entry has
// the name.
const CurrencyConfig* CurrencyConfigs::Find(const CurrencyName& currency) const {
    return FindFirst(Configs, [&](const CurrencyConfig& it) { return EqualsIgnoreCase(it.Currency, currency.text); });
}

// The default stands in only for a currency without an entry. An entry whose Max is -1 gives -1,
// which means no limit, not a cap below zero.
int64_t CurrencyConfigs::GetCurrencyMax(const CurrencyName& currency, int64_t defaultMax) const {
    const CurrencyConfig* config = Find(currency);
    return config ? config->Max : defaultMax;
}

// Gives 0 without an entry, but -1 for an entry that leaves Init unset.
int64_t CurrencyConfigs::GetCurrencyInit(const CurrencyName& currency) const {
    const CurrencyConfig* config = Find(currency);
    return config ? config->Init : 0;
}

Wallet CurrencyConfigs::StartingWallet() const {
    Wallet grant;
    for (const CurrencyConfig& config : Configs) {
        // Passes over an unset -1 as well as a 0: entries with Init 500, 0 and -1 make a wallet
        // with the single deposit of 500.
        if (config.Init > 0)
            grant.Deposits.emplace_back(config.Currency, config.Init);
    }
    return grant;
}

Task<> CurrencyConfigs::InitCurrencies(PlayerAccountData& accountData) const {
    return accountData.AddToWallet(StartingWallet(), "Init", "Default", MetricsCollector::CreateMetricsBatchID());
}

// One currency at its threshold is enough. With Debug at 1000 a balance of 1000 counts and 999
// does not; a Debug of 0 or -1 turns the test off for that currency.
bool CurrencyConfigs::IsCheater(const PlayerAccountData& accountData) const {
    return std::ranges::any_of(Configs, [&](const CurrencyConfig& config) {
        return config.Debug > 0 && accountData.wallet.Get(config.Currency) >= config.Debug;
    });
}

std::string CurrencyConfigs::ToString() const {
    std::string text;
    for (const CurrencyConfig& config : Configs)
        text += Format("Currency: {0}, Max: {1}\n", config.Currency, config.Max);
    return text;
}

namespace {

// The cost keys equal the members' names.
const std::map<BQY::GameCosts, CostAttribute> CostAttributes = {
    {BQY::GameCosts::RefillLivesCost, {"RefillLivesCost"}},     {BQY::GameCosts::RefillMovesCost, {"RefillMovesCost"}},
    {BQY::GameCosts::RefillMovesPayout, {"RefillMovesPayout"}}, {BQY::GameCosts::RefillTimeCost, {"RefillTimeCost"}},
    {BQY::GameCosts::RefillTimePayout, {"RefillTimePayout"}},
};

// Cost keys must match in case too, unlike the currency names above.
const CostEntry* FindEntry(const std::vector<CostEntry>& entries, std::string_view key) {
    return FindFirst(entries, [key](const CostEntry& entry) { return entry.CostType == key; });
}

} // namespace

std::optional<CostAttribute> CostAttribute::Of(BQY::GameCosts costEnum) {
    const auto found = CostAttributes.find(costEnum);
    return found == CostAttributes.end() ? std::nullopt : std::optional(found->second);
}

std::vector<std::pair<BQY::GameCosts, CostAttribute>> CostAttribute::All() {
    std::vector<std::pair<BQY::GameCosts, CostAttribute>> all;
    for (const BQY::GameCosts member : EnumValues<BQY::GameCosts>()) {
        if (const std::optional<CostAttribute> attribute = Of(member))
            all.emplace_back(member, *attribute);
    }
    return all;
}

std::optional<Wallet::Deposit> CostConfigManager::Get(BQY::GameCosts costEnum) const {
    const std::optional<CostAttribute> attribute = CostAttribute::Of(costEnum);
    if (!attribute) {
        Log::Error("No CostAttribute found for {0}", costEnum);
        return std::nullopt;
    }
    // A blank entry made by PopulateCosts is found as well and gives a deposit of 0 with an empty
    // currency, not an empty result.
    if (const CostEntry* entry = FindEntry(CostEntries, attribute->Name))
        return Wallet::Deposit(entry->Type, entry->Amount);
    Log::Error("No matching cost entry found for {0}", costEnum);
    return std::nullopt;
}

// Entries already present keep their currency and amount, so calling this again adds nothing.
void CostConfigManager::PopulateCosts() {
    try {
        for (const auto& [member, attribute] : CostAttribute::All()) {
            if (attribute.Name.empty())
                Log::Warning("CostAttribute name is null for field: {0}", member);
            else if (!FindEntry(CostEntries, attribute.Name))
                CostEntries.push_back({attribute.Name, "", 0});
        }
    } catch (const std::exception& error) {
        Log::Error("Error populating costs: {0}", error.what());
    }
}

void CostConfigManager::RemoveObsoleteCosts() {
    const std::vector<std::string> keys =
        Mapped(CostAttribute::All(), [](const auto& pair) { return pair.second.Name; });
    // Goes by the key alone: a blank entry with a known key stays, and so do several entries that
    // share one.
    RemoveIf(CostEntries, [&](const CostEntry& entry) { return !Contains(keys, entry.CostType); });
}

} // namespace Tarv
