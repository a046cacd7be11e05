#pragma once

#include "game/account/awards.h"
#include "game/cards/card_pack_config.h"

namespace Tarv::BQY {

/// What the pack information popups show of one kind of pack. They find it under `PersistentDataKey`.
class CardPackInfo {
public:
    static constexpr const char* PersistentDataKey = "CardPackInfo";

    CardPackInfo() = default;
    CardPackInfo(std::string currencyType, std::string displayName, std::string description, int cardCount,
                 std::vector<RarityChance> rarityDistribution = {}, Tarv::AwardSet awardSet = {});

    /// From the card pack configuration in force, or the fallback without one.
    static std::shared_ptr<CardPackInfo> CreateFromCurrency(const std::string& currencyType,
                                                            const Tarv::AwardSet& awardSet);
    static std::shared_ptr<CardPackInfo> CreateFallbackInfo(const std::string& currencyType,
                                                            const Tarv::AwardSet& awardSet);

    std::string GetCardCountText() const { return Format("{0}", CardCount); }
    /// One line a rarity, as "Rare: 12.0%".
    std::string GetRarityChancesText() const;
    static std::string GetRarityDisplayName(CardRarity rarity);

    std::string CurrencyType;
    std::string DisplayName;
    std::string Description;
    int CardCount = 0;
    std::vector<RarityChance> RarityDistribution;
    Tarv::AwardSet AwardSet;
};

} // namespace Tarv::BQY
