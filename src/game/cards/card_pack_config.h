#pragma once

#include "game/account/currencies.h"
#include "game/config/config_value.h"
#include "game/core/prelude.h"

namespace Tarv::BQY {

ENUM(CardRarity, Common, Uncommon, Rare, Legendary);
ENUM(PackTier, Basic, Normal, Rare);

/// A pack is held as a wallet currency named after its `PackCurrencies` member; one unit is one unopened pack.
namespace PackCurrencyExtensions {
/// "RarePack", "NormalPack", or "BasicPack" for anything else.
std::string ToPackCurrency(PackTier tier);
/// `Basic` for a currency that is no pack.
PackTier ToPackTier(std::string_view currency);
/// Exact and case-sensitive.
bool IsPackCurrency(std::string_view currency);
} // namespace PackCurrencyExtensions

struct RarityChance {
    FIELDS(Rarity, Chance)

    CardRarity Rarity = CardRarity::Common;
    float Chance = 0; ///< From 0 to 1.
};

/// Common 0.6, Uncommon 0.25, Rare 0.12, Legendary 0.03.
std::vector<RarityChance> DefaultRarityChances();
/// The first row whose running sum is above `roll`; `Common` when none is. The chances are not normalised.
CardRarity RollRarity(const std::vector<RarityChance>& chances, float roll);
/// The cards in a pack of that currency when nothing configures it: 2, 4 or 8, and 2 for anything else.
int FallbackCardCount(std::string_view currency);

struct PackDefinition {
    FIELDS(CurrencyType, CardCount, DisplayName, Description, RarityChances)

    PackDefinition() = default;
    PackDefinition(std::string currencyType, int cardCount, std::string displayName, std::string description);

    /// One roll of the engine's random source over `RarityChances`, in list order.
    CardRarity GetRandomRarity() const;

    std::string CurrencyType;
    int CardCount = 2;
    std::string DisplayName;
    std::string Description;
    std::vector<RarityChance> RarityChances = DefaultRarityChances();
};

/// What each kind of pack holds. A remote value replaces the authored one; `Initialize` repairs what is missing or out
/// of range.
class CardPackConfigData : public IInitializable {
    FIELDS(PackDefinitions)

public:
    static constexpr int MinCardCount = 1;
    static constexpr int MaxCardCount = 50;

    CardPackConfigData();

    void Initialize() override;

    // Each finds the first definition of exactly that currency, and logs an error and falls back without one.
    int GetCardCountForCurrency(std::string_view currencyType) const;
    std::string GetDisplayNameForCurrency(std::string_view currencyType) const;
    std::string GetDescriptionForCurrency(std::string_view currencyType) const;
    std::vector<RarityChance> GetRarityDistributionForCurrency(std::string_view currencyType) const;
    CardRarity GetRandomRarityForCurrency(std::string_view currencyType) const;

    bool IsPackCurrency(std::string_view currencyType) const;
    std::vector<std::string> GetAllPackCurrencyTypes() const;
    /// Whether every definition's currency maps to a tier and back unchanged.
    bool ValidatePackTierMappings() const;

    static std::vector<PackDefinition> DefaultDefinitions();

    std::vector<PackDefinition> PackDefinitions;

private:
    const PackDefinition* Find(std::string_view currencyType) const;
};

/// The card pack configuration in force; null while the game configuration or its section is missing.
const CardPackConfigData* CurrentCardPackConfig();

} // namespace Tarv::BQY
