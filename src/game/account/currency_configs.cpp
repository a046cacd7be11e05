#include "game/account/currency_configs.h"

#include "game/account/player_account_data.h"
#include "game/config/config_registration.h"
#include "game/online/metrics_collector.h"

namespace Tarv {

REGISTER_CONFIG_TYPE(CurrencyConfigs);
REGISTER_CONFIG_TYPE(CostConfigManager);

const CurrencyConfig* CurrencyConfigs::Find(const CurrencyName& currency) const {
    return FindFirst(Configs, [&](const CurrencyConfig& it) { return EqualsIgnoreCase(it.Currency, currency.text); });
}

int64_t CurrencyConfigs::GetCurrencyMax(const CurrencyName& currency, int64_t defaultMax) const {
    const CurrencyConfig* config = Find(currency);
    return config ? config->Max : defaultMax;
}

int64_t CurrencyConfigs::GetCurrencyInit(const CurrencyName& currency) const {
    const CurrencyConfig* config = Find(currency);
    return config ? config->Init : 0;
}

Task<> CurrencyConfigs::InitCurrencies(PlayerAccountData& accountData) const {
    Wallet grant;
    for (const CurrencyConfig& config : Configs) {
        if (config.Init > 0)
            grant.Deposits.emplace_back(config.Currency, config.Init);
    }
    return accountData.AddToWallet(grant, "Init", "Default", MetricsCollector::CreateMetricsBatchID());
}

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

static const CostEntry* FindEntry(const std::vector<CostEntry>& entries, BQY::GameCosts cost) {
    return FindFirst(entries, [key = EnumName(cost)](const CostEntry& entry) { return entry.CostType == key; });
}

std::optional<Wallet::Deposit> CostConfigManager::Get(BQY::GameCosts cost) const {
    if (const CostEntry* entry = FindEntry(CostEntries, cost))
        return Wallet::Deposit(entry->Type, entry->Amount);
    Log::Error("No matching cost entry found for {0}", cost);
    return std::nullopt;
}

void CostConfigManager::PopulateCosts() {
    for (const BQY::GameCosts cost : EnumValues<BQY::GameCosts>()) {
        if (!FindEntry(CostEntries, cost))
            CostEntries.push_back({EnumName(cost), "", 0});
    }
}

void CostConfigManager::RemoveObsoleteCosts() {
    const std::vector<std::string> keys = Mapped(EnumValues<BQY::GameCosts>(), &EnumName<BQY::GameCosts>);
    RemoveIf(CostEntries, [&](const CostEntry& entry) { return !Contains(keys, entry.CostType); });
}

} // namespace Tarv
