#include "game/cards/card_pack_config.h"

#include "game/config/config_registration.h"

namespace Tarv::BQY {

REGISTER_CONFIG_TYPE(CardPackConfigData);

bool PackCurrencyExtensions::IsPackCurrency(std::string_view currency) {
    return currency == "BasicPack" || currency == "NormalPack" || currency == "RarePack";
}

int CardPackConfigData::GetCardCountForCurrency(std::string_view currencyType) const {
    constexpr int FallbackCount = 2;
    const auto definition = std::ranges::find(PackDefinitions, currencyType, &PackDefinition::CurrencyType);
    if (definition != PackDefinitions.end())
        return definition->CardCount;
    Log::Error("[CardPackConfig] No pack definition found for {0}, using fallback count of {1}", currencyType,
               FallbackCount);
    return FallbackCount;
}

} // namespace Tarv::BQY
