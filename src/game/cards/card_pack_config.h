#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

ENUM(PackTier, Basic, Normal, Rare);

namespace PackCurrencyExtensions {
bool IsPackCurrency(std::string_view currency);
}

// TODO: packs cannot be opened yet, so a definition has no odds for the rarities.
struct PackDefinition {
    FIELDS(CurrencyType, CardCount)

    std::string CurrencyType;
    int CardCount = 0;
};

class CardPackConfigData {
    FIELDS(PackDefinitions)

public:
    int GetCardCountForCurrency(std::string_view currencyType) const;

    std::vector<PackDefinition> PackDefinitions;
};

} // namespace Tarv::BQY
