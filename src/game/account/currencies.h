#pragma once

#include "game/core/enum_manager.h"

namespace Tarv {

/// Where a currency's balance lives: in the account's cloud record, with the economy service, or in this session only.
ENUM(EconomyType, Cloud, Economy, LocalSession);

namespace BQY {
// The names are stored in saved games, spelling included.
ENUM(GameCurrencies, Coins, Moves, Lives, SagaLevel, LevelUsedMoves, LevelUsedAutoMoves, Booster1, Booster2, Booster3,
     Booster4, PlayerXP, PlayerLevel, Shields, PlayerCommulativeXP, WildCard);
ENUM(PackCurrencies, BasicPack, NormalPack, RarePack);
ENUM(MinigameCurrencies, PlinkoTokens);
} // namespace BQY

struct CurrencyInfoAttribute {
    std::string Name;
    Tarv::EconomyType EconomyType = Tarv::EconomyType::Cloud;
};

/// A registered currency.
struct ICurrency {
    /// Empty if the currency is a member of another enumeration.
    template <NamedEnum E>
    std::optional<E> ToEnum() const {
        return *EnumType == typeid(E) ? std::optional(static_cast<E>(EnumValue)) : std::nullopt;
    }

    std::string Name;
    EconomyType Economy = EconomyType::Cloud;
    const std::type_info* EnumType = nullptr;
    int EnumValue = 0;
};

/// A parameter that takes a currency by name or by member: `wallet.Get("Coins")`, `wallet.Get(GameCurrencies::Coins)`.
struct CurrencyName {
    CurrencyName(std::string name) : text(std::move(name)) {}
    CurrencyName(const char* name) : text(name) {}
    CurrencyName(std::string_view name) : text(name) {}
    /// The empty name for a member that is not registered.
    template <NamedEnum E>
    CurrencyName(E member) : CurrencyName(EnumMemberId{&typeid(E), static_cast<int>(member)}) {}
    explicit CurrencyName(EnumMemberId member);

    std::string text;
};

/// Every currency that the code declares. Looking up any other logs a warning.
class CurrencyManager : public EnumManagerBase<CurrencyManager, ICurrency, CurrencyInfoAttribute> {
public:
    CurrencyManager();
    static Item CreateItem(const CurrencyInfoAttribute& attribute, EnumMemberId member);

    /// Null when it is not registered.
    Item GetCurrency(const CurrencyName& currency) const;
    std::optional<EnumMemberId> GetCurrencyType(const std::string& name) const;
    std::string GetCurrencyName(const CurrencyName& currency) const { return currency.text; }
    /// `Cloud` for one that is not registered.
    EconomyType GetEconomyType(const CurrencyName& currency) const;
    bool IsCloudCurrency(const CurrencyName& currency) const;
    std::vector<std::string> GetAllCurrencyNames() const;

    static std::vector<std::string> GetAllCurrencyTypes();
    /// The label of an award type on screen.
    static std::string GetCurrencyNameSingleAward(const std::string& awardType);

private:
    friend CurrencyName;
    std::vector<Item> currencies;
};

} // namespace Tarv
