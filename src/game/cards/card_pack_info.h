#pragma once

#include "game/account/awards.h"

namespace Tarv::BQY {

struct RarityChance {
    FIELDS(Rarity, Chance)

    int Rarity = 0;
    float Chance = 0;
};

// TODO: pack records are not made from the card pack configuration yet; the information popups read one only once
// something stores it under "CardPackInfo".
class CardPackInfo {
public:
    static constexpr const char* PersistentDataKey = "CardPackInfo";

    std::string GetCardCountText() const { return Format("{0}", CardCount); }

    std::string CurrencyType;
    std::string DisplayName;
    std::string Description;
    int CardCount = 0;
    std::vector<RarityChance> RarityDistribution;
    AwardSet AwardSet;
};

} // namespace Tarv::BQY
