/*
 * Declares the game's currencies at startup and looks them up by name or by enum member. The
 * declarations tie members of three enums to names, and CreateItem turns such a pair into the
 * shared currency object. The manager gathers these objects into a list, which CurrencyName
 * searches to get from an enum member to its name; lookups by name go through GetItem instead.
 */
#include "game/account/currencies.h"

namespace Tarv {

using namespace BQY;

// The two LevelUsed counters are marked as LocalSession, so IsCloudCurrency is false for them.
// Entries without an economy take the attribute's default.
AT_STARTUP(CurrencyManager::Declare<GameCurrencies>({
    {GameCurrencies::Coins, {"Coins"}},
    {GameCurrencies::Moves, {"Moves"}},
    {GameCurrencies::Lives, {"Lives"}},
    {GameCurrencies::SagaLevel, {"SagaLevel"}},
    {GameCurrencies::LevelUsedMoves, {"LevelUsedMoves", EconomyType::LocalSession}},
    {GameCurrencies::LevelUsedAutoMoves, {"LevelUsedAutoMoves", EconomyType::LocalSession}},
    {GameCurrencies::Booster1, {"Booster1"}},
    {GameCurrencies::Booster2, {"Booster2"}},
    {GameCurrencies::Booster3, {"Booster3"}},
    {GameCurrencies::Booster4, {"Booster4"}},
    {GameCurrencies::PlayerXP, {"PlayerXP"}},
    {GameCurrencies::PlayerLevel, {"PlayerLevel"}},
    {GameCurrencies::Shields, {"Shields"}},
    {GameCurrencies::PlayerCommulativeXP, {"PlayerCommulativeXP"}},
    {GameCurrencies::WildCard, {"WildCard"}},
}));
AT_STARTUP(CurrencyManager::Declare<PackCurrencies>({
    {PackCurrencies::BasicPack, {"BasicPack"}},
    {PackCurrencies::NormalPack, {"NormalPack"}},
    {PackCurrencies::RarePack, {"RarePack"}},
}));
AT_STARTUP(CurrencyManager::Declare<MinigameCurrencies>({{MinigameCurrencies::PlinkoTokens, {"PlinkoTokens"}}}));

CurrencyName::CurrencyName(EnumMemberId member) {
    // Both the enum type and the value must match, since members of different enums can share a
    // number. An unregistered member only causes a warning and gets no name from here.
    const auto* currency = FindFirst(CurrencyManager::Instance().currencies, [member](const auto& item) {
        return item->EnumValue == member.value && *item->EnumType == *member.type;
    });
    if (currency)
        text = (*currency)->Name;
    else
        Log::Warning("ICurrency of type {0} and value {1} not registered.", SimpleTypeName(*member.type), member.value);
}

// Fills the list from the names known at this moment, so a currency has to be declared before then
// for this loop to pick it up.
CurrencyManager::CurrencyManager() {
    for (const std::string& name : GetAllItemNames())
        currencies.push_back(GetItem(name));
}

CurrencyManager::Item CurrencyManager::CreateItem(const CurrencyInfoAttribute& attribute, EnumMemberId member) {
    return std::make_shared<ICurrency>(ICurrency{attribute.Name, attribute.EconomyType, member.type, member.value});
}

CurrencyManager::Item CurrencyManager::GetCurrency(const CurrencyName& currency) const {
    return GetItem(currency.text);
}

std::optional<EnumMemberId> CurrencyManager::GetCurrencyType(const std::string& name) const {
    const Item item = GetItem(name);
    return item ? std::optional(EnumMemberId{item->EnumType, item->EnumValue}) : std::nullopt;
}

// A name that is not registered counts as Cloud here, whereas IsCloudCurrency answers false for
// it. The two are therefore not interchangeable for unknown names.
EconomyType CurrencyManager::GetEconomyType(const CurrencyName& currency) const {
    const Item item = GetCurrency(currency);
    return item ? item->Economy : EconomyType::Cloud;
}

bool CurrencyManager::IsCloudCurrency(const CurrencyName& currency) const {
    const Item item = GetCurrency(currency);
    return item && item->Economy == EconomyType::Cloud;
}

std::vector<std::string> CurrencyManager::GetAllCurrencyNames() const {
    return GetAllItemNames();
}

std::vector<std::string> CurrencyManager::GetAllCurrencyTypes() {
    return GetEnumNamesWithAttribute(&CurrencyInfoAttribute::Name);
}

// Only "Moves" and "Currency" are reworded; other types, such as "Coins", come back unchanged. The
// result is therefore not always a name that GetItem would know.
std::string CurrencyManager::GetCurrencyNameSingleAward(const std::string& awardType) {
    if (awardType == "Moves")
        return "Extra Moves";
    return awardType == "Currency" ? "Special Currency" : awardType;
}

} // namespace Tarv
