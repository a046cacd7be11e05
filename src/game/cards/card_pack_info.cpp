/*
 * Turns a pack's currency name into the record that an information popup shows, and turns its
 * rarity odds into text. CreateFromCurrency asks the card pack configuration for each part and
 * hands over to CreateFallbackInfo when there is no configuration, so a caller gets a record
 * either way. The award set is passed through unread in both cases.
 */
#include "game/cards/card_pack_info.h"

namespace Tarv::BQY {

CardPackInfo::CardPackInfo(std::string currencyType, std::string displayName, std::string description, int cardCount,
                           std::vector<RarityChance> rarityDistribution, Tarv::AwardSet awardSet)
    : CurrencyType(std::move(currencyType)), DisplayName(std::move(displayName)), Description(std::move(description)),
      CardCount(cardCount), RarityDistribution(std::move(rarityDistribution)), AwardSet(std::move(awardSet)) {}

std::shared_ptr<CardPackInfo> CardPackInfo::CreateFromCurrency(const std::string& currencyType,
                                                               const Tarv::AwardSet& awardSet) {
    const CardPackConfigData* config = CurrentCardPackConfig();
    if (!config) {
        Log::Error("[CardPackInfo] No CardPackConfig available for {0}", currencyType);
        return CreateFallbackInfo(currencyType, awardSet);
    }
    return std::make_shared<CardPackInfo>(currencyType, config->GetDisplayNameForCurrency(currencyType),
                                          config->GetDescriptionForCurrency(currencyType),
                                          config->GetCardCountForCurrency(currencyType),
                                          config->GetRarityDistributionForCurrency(currencyType), awardSet);
}

// Needs no configuration. The currency name doubles as the display name, so BasicPack is shown as
// "BasicPack" with the text "Contains cards from the BasicPack".
std::shared_ptr<CardPackInfo> CardPackInfo::CreateFallbackInfo(const std::string& currencyType,
                                                               const Tarv::AwardSet& awardSet) {
    return std::make_shared<CardPackInfo>(currencyType, currencyType, "Contains cards from the " + currencyType,
                                          FallbackCardCount(currencyType), DefaultRarityChances(), awardSet);
}

std::string CardPackInfo::GetRarityChancesText() const {
    if (RarityDistribution.empty())
        return "No rarity information available";
    // Chance is a fraction of one, so 0.055 becomes 5.5 and prints as 5.5%. Rows keep the order of
    // RarityDistribution, and the newline goes between them, with none after the last.
    return Join("\n", Mapped(RarityDistribution, [](const RarityChance& row) {
                    return Format("{0}: {1:F1}%", GetRarityDisplayName(row.Rarity), row.Chance * 100);
                }));
}

std::string CardPackInfo::GetRarityDisplayName(CardRarity rarity) {
    switch (rarity) {
    case CardRarity::Common: return "Common";
    case CardRarity::Uncommon: return "Uncommon";
    case CardRarity::Rare: return "Rare";
    case CardRarity::Legendary: return "Legendary";
    default: return "Unknown";
    }
}

} // namespace Tarv::BQY
