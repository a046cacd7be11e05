/*
 * Defines what each kind of card pack contains and how a card's rarity is drawn. Built-in
 * definitions fill a new configuration, and Initialize repairs loaded values so that later lookups
 * find usable counts and chances. The lookups by currency share one search and log an error with a
 * fallback when it finds nothing. Rarity draws walk a list of chances against one random number,
 * so the order and total of that list matter.
 */
#include "game/cards/card_pack_config.h"

#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"

#include <cmath>

namespace Tarv::BQY {

REGISTER_CONFIG_TYPE(CardPackConfigData);

// Names here, in ToPackTier and in IsPackCurrency have to stay in step, or a tier will not survive
// the trip to a currency and back.
std::string PackCurrencyExtensions::ToPackCurrency(PackTier tier) {
    switch (tier) {
    case PackTier::Rare: return "RarePack";
    case PackTier::Normal: return "NormalPack";
    default: return "BasicPack";
    }
}

PackTier PackCurrencyExtensions::ToPackTier(std::string_view currency) {
    if (currency == "NormalPack")
        return PackTier::Normal;
    if (currency == "RarePack")
        return PackTier::Rare;
    // An unknown currency is indistinguishable from a real basic pack in the result, so a caller
    // that cares has to ask IsPackCurrency first.
    return PackTier::Basic;
}

bool PackCurrencyExtensions::IsPackCurrency(std::string_view currency) {
    return currency == "BasicPack" || currency == "NormalPack" || currency == "RarePack";
}

const CardPackConfigData* CurrentCardPackConfig() {
    using Velvorn::Game::Common::ZevodGameConfig;
    if (!ZevodGameConfig::Exists())
        return nullptr;
    const auto current = ZevodGameConfig::Instance()->CardPackConfig.Current();
    return current ? &*current : nullptr;
}

std::vector<RarityChance> DefaultRarityChances() {
    // The four chances add up to 1, so a roll below 1 lands in one of the rows, apart from float
    // rounding.
    return {{CardRarity::Common, 0.6f},
            {CardRarity::Uncommon, 0.25f},
            {CardRarity::Rare, 0.12f},
            {CardRarity::Legendary, 0.03f}};
}

// With the default chances the running sums are 0.6, 0.85, 0.97 and 1, so a roll of 0.9 gives
// Rare. The comparison is strict, so a roll of exactly 0.6 falls to the next row, and a row with
// chance 0 is not picked for a roll from 0 up.
CardRarity RollRarity(const std::vector<RarityChance>& chances, float roll) {
    float sum = 0;
    for (const RarityChance& row : chances) {
        sum += row.Chance;
        if (roll < sum)
            return row.Rarity;
    }
    // Reached when the chances total too little: with a total of 0.8, a roll of 0.9 ends here,
    // which in effect adds the missing share to Common.
    return CardRarity::Common;
}

int FallbackCardCount(std::string_view currency) {
    // These counts repeat those in DefaultDefinitions, so both need the same change.
    return currency == "RarePack" ? 8 : currency == "NormalPack" ? 4 : 2;
}

// Leaves RarityChances to its member initialiser, so a definition built this way starts with the
// default chances.
PackDefinition::PackDefinition(std::string currencyType, int cardCount, std::string displayName,
                               std::string description)
    : CurrencyType(std::move(currencyType)), CardCount(cardCount), DisplayName(std::move(displayName)),
      Description(std::move(description)) {}

CardRarity PackDefinition::GetRandomRarity() const {
    return RollRarity(RarityChances, Random::Value());
}

// Starting from the defaults makes the object usable even when no configured value replaces them.
CardPackConfigData::CardPackConfigData() : PackDefinitions(DefaultDefinitions()) {}

std::vector<PackDefinition> CardPackConfigData::DefaultDefinitions() {
    return {{"BasicPack", 2, "Basic Pack", "Contains 2 random cards"},
            {"NormalPack", 4, "Normal Pack", "Contains 4 random cards"},
            {"RarePack", 8, "Rare Pack", "Contains 8 random cards"}};
}

void CardPackConfigData::Initialize() {
    // Handled before the loop, so the defaults pass through the same checks as loaded definitions.
    if (PackDefinitions.empty()) {
        Log::Warning("[CardPackConfig] No pack definitions found. Using defaults.");
        PackDefinitions = DefaultDefinitions();
    }
    for (PackDefinition& definition : PackDefinitions) {
        // A remote value may carry anything: a pack of no cards or of thousands, or chances that are no probability.
        if (definition.CardCount < MinCardCount || definition.CardCount > MaxCardCount) {
            const int fallback = FallbackCardCount(definition.CurrencyType);
            Log::Error("[CardPackConfig] Card count {0} of {1} is outside {2} to {3}, using {4}", definition.CardCount,
                       definition.CurrencyType, MinCardCount, MaxCardCount, fallback);
            definition.CardCount = fallback;
        }
        if (definition.RarityChances.empty()) {
            Log::Warning("[CardPackConfig] No rarity chances found for {0}. Using defaults.", definition.CurrencyType);
            definition.RarityChances = DefaultRarityChances();
            // The default chances just assigned need no further check.
            continue;
        }
        // A NaN would make the running sum NaN, and every later comparison in RollRarity would
        // fail. One bad row replaces the whole list, since the other rows were weighted along with
        // it. The total is not checked here.
        const bool unusable = std::ranges::any_of(definition.RarityChances, [](const RarityChance& row) {
            return !std::isfinite(row.Chance) || row.Chance < 0;
        });
        if (unusable) {
            Log::Error("[CardPackConfig] A rarity chance of {0} is negative or not a number, using the default chances",
                       definition.CurrencyType);
            definition.RarityChances = DefaultRarityChances();
        }
    }
}

// The result points into PackDefinitions, so it must not be kept across a change to that list.
// Where a currency appears twice, the first definition wins.
const PackDefinition* CardPackConfigData::Find(std::string_view currencyType) const {
    const auto found = std::ranges::find(PackDefinitions, currencyType, &PackDefinition::CurrencyType);
    return found == PackDefinitions.end() ? nullptr : &*found;
}

int CardPackConfigData::GetCardCountForCurrency(std::string_view currencyType) const {
    if (const PackDefinition* definition = Find(currencyType))
        return definition->CardCount;
    Log::Error("[CardPackConfig] No pack definition found for {0}, using fallback count of 2", currencyType);
    return 2;
}

std::string CardPackConfigData::GetDisplayNameForCurrency(std::string_view currencyType) const {
    if (const PackDefinition* definition = Find(currencyType))
        return definition->DisplayName;
    Log::Error("[CardPackConfig] No pack definition found for {0}, using fallback display name", currencyType);
    // The currency's own name stands in, so the caller still has something to display.
    return std::string(currencyType);
}

std::string CardPackConfigData::GetDescriptionForCurrency(std::string_view currencyType) const {
    if (const PackDefinition* definition = Find(currencyType))
        return definition->Description;
    Log::Error("[CardPackConfig] No pack definition found for {0}, using fallback description", currencyType);
    return "";
}

std::vector<RarityChance> CardPackConfigData::GetRarityDistributionForCurrency(std::string_view currencyType) const {
    if (const PackDefinition* definition = Find(currencyType))
        return definition->RarityChances;
    Log::Error("[CardPackConfig] No pack definition found for {0}, using empty rarity distribution", currencyType);
    // An empty list passed to RollRarity gives Common, which agrees with the fallback in
    // GetRandomRarityForCurrency.
    return {};
}

CardRarity CardPackConfigData::GetRandomRarityForCurrency(std::string_view currencyType) const {
    if (const PackDefinition* definition = Find(currencyType))
        return definition->GetRandomRarity();
    Log::Error("[CardPackConfig] No pack definition found for {0}, using fallback rarity Common", currencyType);
    return CardRarity::Common;
}

// Asks the configured definitions, whereas the function of the same name in PackCurrencyExtensions
// knows only the three fixed names.
bool CardPackConfigData::IsPackCurrency(std::string_view currencyType) const {
    return Find(currencyType) != nullptr;
}

std::vector<std::string> CardPackConfigData::GetAllPackCurrencyTypes() const {
    return Mapped(PackDefinitions, &PackDefinition::CurrencyType);
}

// Stops at the first mismatch. A definition for "GoldPack" would map to Basic and back to
// "BasicPack", so the result is false; an empty list gives true.
bool CardPackConfigData::ValidatePackTierMappings() const {
    for (const PackDefinition& definition : PackDefinitions) {
        try {
            const PackTier tier = PackCurrencyExtensions::ToPackTier(definition.CurrencyType);
            const std::string back = PackCurrencyExtensions::ToPackCurrency(tier);
            if (back != definition.CurrencyType) {
                Log::Warning("[CardPackConfig] Currency mapping mismatch: {0} -> {1} -> {2}", definition.CurrencyType,
                             tier, back);
                return false;
            }
        } catch (const std::exception& error) {
            // An exception during the mapping counts as a failed validation and does not reach the
            // caller.
            Log::Error("[CardPackConfig] Failed to validate mapping for {0}: {1}", definition.CurrencyType,
                       error.what());
            return false;
        }
    }
    return true;
}

} // namespace Tarv::BQY
