/*
 * Adds to or takes from currencies in the player's wallet as server time passes. Init makes
 * chargers for the currencies of the base configuration; Update then gives them their definitions
 * for the current tier and starts, resets or advances their timers. Once a full interval has
 * passed, ProcessCycle works out the amount with Earnings, moves the cycle's start and sends the
 * amount to the wallet. GetCharger skips a charger whose definition is not filled in, so queries
 * that use it give 0 or full until Update or GetMax has done so.
 */
#include "game/account/chargers.h"

#include "game/account/player_account_data.h"
#include "game/config/config_registration.h"
#include "game/config/core_game_config.h"
#include "game/core/debug_logs.h"
#include "game/online/metrics_collector.h"
#include "game/online/server_time.h"

namespace Tarv {
namespace {

/// What the wallet holds of a charger's currency, read by its name as it stands: every fixed step asks.
int64_t Held(const Wallet& wallet, std::string_view currency) {
    const Wallet::Deposit* held = wallet.Find(currency);
    return held ? held->Amount : 0;
}

constexpr std::string_view TimePattern = "yyyy-MM-dd HH:mm:ss";

bool HasServerTime() {
    return ServerTime::Instance().HasServerTime();
}

DateTime Now() {
    return ServerTime::Instance().GetServerTime();
}

DateTime NextChargeTime(const ChargerData::Charger& charger) {
    // Needs a charger with its config filled in, as the optional is read unchecked.
    const auto seconds = static_cast<double>(charger.config->SecondsPerCycle());
    return DateTime::FromTicks(charger.LastCycleStartTicksGMT).AddSeconds(seconds);
}

const ChargerConfig* FindConfig(const std::vector<ChargerConfig>& configs, std::string_view currency) {
    return FindFirst(configs, [currency](const ChargerConfig& config) { return config.Currency == currency; });
}

/// What the time since a cycle's start has earned.
struct Earnings {
    // `IntervalAmount` must not be 0, which Configure sees to. At an interval of 3 and 5 per
    // charge, 7 units make 2 cycles, a remainder of 1 and 10 earned. With a balance of 12 and a
    // maximum of 20 only 8 fit, so the limit is hit and the amount is 8.
    Earnings(const ChargerConfig& config, int64_t passedUnits, int64_t balance)
        : config(config), passedUnits(passedUnits), balance(balance), cycles(passedUnits / config.IntervalAmount),
          remainder(passedUnits % config.IntervalAmount), earned(SaturatingMultiply(cycles, config.AmountPerCharge)) {
        const bool countsDown = config.AmountPerCharge < 0;
        // A negative charge counts down towards 0, so the comparison turns round: -10 earned
        // against a balance of 8 is cut to -8.
        const int64_t toLimit = SaturatingSubtract(countsDown ? 0 : config.MaxToCharge, balance);
        hitLimit = countsDown ? earned <= toLimit : earned >= toLimit;
        amount = hitLimit ? toLimit : earned;
    }

    std::string Summary(int tier) const {
        return Format("ChargerData.ProcessCycle() - BATTERY CHARGER SUMMARY:\n  Currency: {0}\n  Current Tier: {1}\n",
                      config.Currency, tier) +
               Format("  Time Analysis:\n    - Passed Units: {1} {0}\n    - Interval Units: {2} {0}\n"
                      "    - Calculated Cycles: {3}\n    - Remainder: {4} {0}\n",
                      ToLower(EnumName(config.Interval)), passedUnits, config.IntervalAmount, cycles, remainder) +
               Format("  Charge Configuration:\n    - Amount Per Charge: {0}\n    - Max To Charge (Threshold): {1}\n"
                      "    - Interval: {2} {3}\n",
                      config.AmountPerCharge, config.MaxToCharge, config.IntervalAmount, config.Interval) +
               Format("  Amount Calculation:\n    - Original Amount to Add: {0} ({1} cycles × {2})\n"
                      "    - Current Amount: {3}\n    - Final Amount to Add: {4}\n    - New Total: {5}\n"
                      "    - Hit Threshold Limit: {6}\n    - Timer Reset: {6}",
                      earned, cycles, config.AmountPerCharge, balance, amount, balance + amount, hitLimit);
    }

    ChargerConfig config;
    // Members are initialised in the order of declaration, so `cycles` must stand before `earned`,
    // which is computed from it.
    int64_t passedUnits, balance, cycles, remainder, earned;
    int64_t amount = 0; ///< What was earned, cut at the limit.
    bool hitLimit = false;
};

} // namespace

REGISTER_CONFIG_TYPE(ChargerConfigs);

int64_t ChargerConfig::GetSecondsPerUnit() const {
    // Indexed by the value of `Interval`, so the order must match that enum; `at` throws for a
    // value past the end.
    static constexpr std::array<int64_t, 3> SecondsPerUnit = {1, 3600, 86400};
    return SecondsPerUnit.at(static_cast<size_t>(Interval));
}

std::optional<ChargerConfig> ChargerConfigs::GetChargerDefinition(std::string_view currencyName,
                                                                  int currentTier) const {
    // Tiers count from 1 and fall back downwards: tier 3 with two tiers defined looks in index 1,
    // then 0, then the base data. Tier 0 goes straight to the base data.
    for (int tier = std::min(currentTier, Count(Tiers)) - 1; tier >= 0; --tier) {
        if (const ChargerConfig* config = FindConfig(Tiers[tier].Chargers, currencyName))
            return *config;
    }
    const ChargerConfig* base = FindConfig(Data, currencyName);
    return base ? std::optional(*base) : std::nullopt;
}

std::optional<EnumMemberId> ChargerData::Charger::GetCurrencyType() const {
    return CurrencyManager::Instance().GetCurrencyType(CurrencyTypeName);
}

std::string ChargerData::Charger::NextChargeTimeText() const {
    const bool isKnown = config && HasStarted() && HasServerTime();
    return "Next charge time: " + (isKnown ? NextChargeTime(*this).ToString(TimePattern) : "Not available");
}

void ChargerData::SetCurrentTier(int tier) {
    if (std::exchange(currentTier, tier) == tier)
        return;
    // The cached definitions belong to the old tier; once emptied, they are looked up anew by
    // Configure.
    for (Charger& charger : chargers)
        charger.config.reset();
}

bool ChargerData::Init() {
    if (!CoreGameConfig::Exists()) {
        Log::Error("Trying to add new Chargers before GlobalGameConfig loaded");
        return false;
    }
    const size_t before = chargers.size();
    for (const ChargerConfig& config : CoreGameConfig::Instance()->Chargers.Current()->Data) {
        // Chargers that exist keep their timers and totals, so a repeated call adds just the
        // missing ones. A currency defined only in a tier gets no charger here.
        if (!FindFirst(chargers, [&](const Charger& it) { return it.CurrencyTypeName == config.Currency; }))
            AddCharger(config);
    }
    return chargers.size() > before;
}

void ChargerData::AddCharger(const ChargerConfig& definition) {
    Log::Info("Adding charger for {0}", definition.Currency);
    // Without server time the start is 0, the same value that ProcessCycle writes when a limit is
    // hit.
    chargers.push_back({definition.Currency, HasServerTime() ? Now().Ticks() : 0, 0, std::nullopt});
}

bool ChargerData::Update(PlayerAccountData& account) {
    if (!HasServerTime()) {
        Log::Error("No server time. Unable to run Chargers.");
        return false;
    }
    bool changed = false;
    for (Charger& charger : chargers) {
        // `|=` still calls Charge when `changed` is already true, so one charger's change does not
        // hold up the rest.
        if (Configure(charger))
            changed |= Charge(account, charger);
    }
    return changed;
}

bool ChargerData::Configure(Charger& charger) const {
    // A definition is kept until the tier changes; one that was not found is looked up again on
    // the next call. Intervals of 0 or less are refused, because Earnings divides by them.
    if (!charger.config)
        charger.config = GetChargerDefinition(charger.CurrencyTypeName);
    return charger.config && charger.config->IntervalAmount > 0;
}

bool ChargerData::Charge(PlayerAccountData& account, Charger& charger) const {
    return charger.config->AmountPerCharge < 0 ? CountDown(account, charger) : ChargeUp(account, charger);
}

bool ChargerData::ChargeUp(PlayerAccountData& account, Charger& charger) const {
    if (Held(account.wallet, charger.CurrencyTypeName) >= charger.config->MaxToCharge)
        return charger.ResetTimer();
    return charger.HasStarted() ? ProcessChargeCycle(account, charger) : StartTimer(charger);
}

bool ChargerData::CountDown(PlayerAccountData& account, Charger& charger) const {
    if (Held(account.wallet, charger.CurrencyTypeName) < 1)
        return charger.ResetTimer();
    return charger.HasStarted() ? ProcessCycle(account, charger) : StartTimer(charger);
}

bool ChargerData::StartTimer(Charger& charger) const {
    Log::Info("Starting Charger {0}", charger.CurrencyTypeName);
    charger.LastCycleStartTicksGMT = Now().Ticks();
    // The new start time is itself a change for Update to report.
    return true;
}

bool ChargerData::ProcessCycle(PlayerAccountData& account, Charger& charger) const {
    const int64_t secondsPerUnit = charger.config->GetSecondsPerUnit();
    const TimeSpan elapsed = Now() - DateTime::FromTicks(charger.LastCycleStartTicksGMT);
    // With an interval of 2 hours, 19800 seconds give 5 whole hours, so 2 cycles and 1 hour left
    // over. A start that lies ahead gives 0 or less, and the method stops below.
    const int64_t passedUnits = RoundToLong(elapsed.TotalSeconds()) / secondsPerUnit;
    if (passedUnits < charger.config->IntervalAmount)
        return false;

    // Whole units carry over into the next cycle; a unit that was only begun is dropped.
    const std::string& currency = charger.CurrencyTypeName;
    const Earnings earnings(*charger.config, passedUnits, account.wallet.Get(currency));
    const int64_t carriedTicks = earnings.remainder * secondsPerUnit * TimeSpan::TicksPerSecond;
    // Set before the credit, so whatever AddToWallet sets off finds the new cycle. With 1 hour
    // left over, the start is put 3600 seconds before now, and that hour counts towards the next
    // cycle.
    charger.LastCycleStartTicksGMT = earnings.hitLimit ? 0 : Now().Ticks() - carriedTicks;

    DebugLogs::Add("BatteryCharger", "{0}", earnings.Summary(currentTier));
    Log::Info("Trying to charge {0} {1}", currency, earnings.amount);
    // Counts gains only; what a countdown takes away is not subtracted.
    if (earnings.amount > 0)
        charger.Charged = SaturatingAdd(charger.Charged, earnings.amount);
    account.AddToWallet(currency, earnings.amount, "BatteryCharger", "Charge", MetricsCollector::CreateMetricsBatchID(),
                        true);
    return true;
}

std::optional<ChargerConfig> ChargerData::GetChargerDefinition(const CurrencyName& currency) const {
    if (!CoreGameConfig::Exists())
        return std::nullopt;
    return CoreGameConfig::Instance()->Chargers.Current()->GetChargerDefinition(currency.text, currentTier);
}

const ChargerData::Charger* ChargerData::GetCharger(const CurrencyName& currency) const {
    const Charger* found = FindFirst(chargers, [&](const Charger& it) { return it.CurrencyTypeName == currency.text; });
    return found && found->config && found->config->IntervalAmount > 0 ? found : nullptr;
}

int64_t ChargerData::GetMax(const CurrencyName& currency) {
    // Unlike GetCharger, this fills in a missing definition, so the maximum can be known before
    // the first Update.
    Charger* found = FindFirst(chargers, [&](const Charger& it) { return it.CurrencyTypeName == currency.text; });
    return found && Configure(*found) ? found->config->MaxToCharge : 0;
}

bool ChargerData::IsFull(const PlayerAccountData& account, const CurrencyName& currency) const {
    const Charger* charger = GetCharger(currency);
    // Having no usable charger counts as full, which lets GetSecondsToFull rely on a charger once
    // it is past this check.
    return !charger || account.wallet.Get(currency) >= charger->config->MaxToCharge;
}

int ChargerData::GetSecondsForEachCycle(const CurrencyName& currency) const {
    const Charger* charger = GetCharger(currency);
    return charger ? Saturate<int>(charger->config->SecondsPerCycle()) : 0;
}

int ChargerData::GetSecondsToNextCycle(const CurrencyName& currency) const {
    const Charger* charger = GetCharger(currency);
    if (!charger || !HasServerTime())
        return 0;
    const int64_t seconds = (NextChargeTime(*charger) - Now()).Ticks() / TimeSpan::TicksPerSecond;
    const int64_t cycle = charger->config->SecondsPerCycle();
    // An overdue charge gives 0. A start that lies ahead can give more than a cycle, so whole
    // cycles are taken off: 150 seconds at a cycle of 60 become 30.
    return Saturate<int>(seconds > cycle ? seconds % cycle : std::max<int64_t>(seconds, 0));
}

int64_t ChargerData::GetSecondsToFull(const PlayerAccountData& account, const CurrencyName& currency) const {
    if (IsFull(account, currency) || !HasServerTime())
        return 0;
    const ChargerConfig& config = *GetCharger(currency)->config;
    const int64_t missing = SaturatingSubtract(config.MaxToCharge, account.wallet.Get(currency));
    // The next cycle is covered by GetSecondsToNextCycle, so only those after it are counted. With
    // 8 missing at 5 per charge that is (8 - 1) / 5 = 1; with 5 missing it is 0.
    const int64_t laterCycles = config.AmountPerCharge > 0 ? (missing - 1) / config.AmountPerCharge : 0;
    return SaturatingAdd(GetSecondsToNextCycle(currency), SaturatingMultiply(laterCycles, config.SecondsPerCycle()));
}

void ChargerData::DeserializeFrom(std::string_view chargerData) {
    // Replaces the whole list instead of merging into it.
    chargers = FromJsonText<std::vector<Charger>>(chargerData, JsonForm::Mapped);
}

std::string ChargerData::GetChargerSummary() const {
    std::string text = Format("Current Charger Tier: {0}\nActive Chargers:\n", currentTier);
    for (const Charger& charger : chargers) {
        // Looked up afresh, since a charger's own config may still be empty and this const method
        // cannot fill it in.
        const std::optional<ChargerConfig> config = GetChargerDefinition(charger.CurrencyTypeName);
        if (!config)
            continue;
        text += Format("- {0}:\n  Max: {1}\n  Amount Per Charge: {2}\n  Interval: {3} ({4})\n", config->Currency,
                       config->MaxToCharge, config->AmountPerCharge, config->Interval, config->IntervalAmount);
        const DateTime start = DateTime::FromTicks(charger.LastCycleStartTicksGMT);
        text += charger.HasStarted() ? Format("  Last Cycle: {0}\n", start.ToString(TimePattern)) : "  Not Started\n";
    }
    return text;
}

} // namespace Tarv
