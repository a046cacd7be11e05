#pragma once

#include "game/account/currencies.h"

namespace Tarv {

class PlayerAccountData;

ENUM(ChargeInterval, Seconds, Hours, Days);

struct ChargerConfig {
    FIELDS(Currency, AmountPerCharge, MaxToCharge, Interval, IntervalAmount)

    /// Throws std::out_of_range for an interval that does not exist.
    int64_t GetSecondsPerUnit() const;
    int64_t SecondsPerCycle() const { return GetSecondsPerUnit() * IntervalAmount; }

    std::string Currency;
    int AmountPerCharge = 0; ///< A negative one counts the balance down to 0.
    int64_t MaxToCharge = 0;
    ChargeInterval Interval = ChargeInterval::Seconds;
    int IntervalAmount = 0; ///< Units of `Interval` in a cycle. A charger with fewer than 1 does not run.
};

struct ChargerTier {
    FIELDS(Chargers)

    std::vector<ChargerConfig> Chargers;
};

/// A section of CoreGameConfig. Tier n lays the first n of `Tiers` over `Data`.
class ChargerConfigs {
    FIELDS(Tiers, Data)

public:
    std::optional<ChargerConfig> GetChargerDefinition(std::string_view currencyName, int currentTier) const;

    std::vector<ChargerTier> Tiers;
    std::vector<ChargerConfig> Data;
};

/// Refills currencies as time passes on the server's clock, also while the game is closed.
class ChargerData {
    FIELDS(chargers)

public:
    struct Charger {
        FIELDS(CurrencyTypeName, LastCycleStartTicksGMT, Charged)

        bool HasStarted() const { return LastCycleStartTicksGMT != 0; }
        /// Stops the timer; true if it was running.
        bool ResetTimer() { return std::exchange(LastCycleStartTicksGMT, 0) != 0; }
        std::optional<EnumMemberId> GetCurrencyType() const;
        std::string NextChargeTimeText() const;

        std::string CurrencyTypeName;
        int64_t LastCycleStartTicksGMT = 0;
        /// All that it has refilled, which tells two places' refills over the same hours apart from their other gains.
        int64_t Charged = 0;
        std::optional<ChargerConfig> config; ///< That of the current tier, once looked up.
    };

    int CurrentTier() const { return currentTier; }
    void SetCurrentTier(int tier);

    // Each of these two answers whether something changed that must be saved.
    bool Init();
    bool Update(PlayerAccountData& account);

    std::optional<ChargerConfig> GetChargerDefinition(const CurrencyName& currency) const;
    // A currency that is not charged is full, and all of its numbers are 0.
    int64_t GetMax(const CurrencyName& currency);
    bool IsFull(const PlayerAccountData& account, const CurrencyName& currency) const;
    int GetSecondsForEachCycle(const CurrencyName& currency) const;
    int GetSecondsToNextCycle(const CurrencyName& currency) const;
    int64_t GetSecondsToFull(const PlayerAccountData& account, const CurrencyName& currency) const;

    void ForceClear() { chargers.clear(); }
    /// From a JSON array of chargers.
    void DeserializeFrom(std::string_view chargerData);
    std::string GetChargerSummary() const;

    std::vector<Charger> chargers;

private:
    /// Null unless the currency has a charger whose configuration has been looked up.
    const Charger* GetCharger(const CurrencyName& currency) const;
    bool Configure(Charger& charger) const;
    void AddCharger(const ChargerConfig& definition);
    /// True when the charger or the balance changed. A negative amount per charge counts down to 0.
    bool Charge(PlayerAccountData& account, Charger& charger) const;
    bool ChargeUp(PlayerAccountData& account, Charger& charger) const;
    bool CountDown(PlayerAccountData& account, Charger& charger) const;
    bool StartTimer(Charger& charger) const;
    bool ProcessChargeCycle(PlayerAccountData& account, Charger& charger) const {
        return ProcessCycle(account, charger);
    }
    bool ProcessCycle(PlayerAccountData& account, Charger& charger) const;

    int currentTier = 0;
};

} // namespace Tarv
