// "Profile": the player's currencies and level, through the same wallet operations as in play.

#include "game/debug/game_cheats_commands.h"

#if BRISQUAY_DEBUG

#include "game/account/currencies.h"
#include "game/account/currency_configs.h"
#include "game/account/player_account_data.h"
#include "game/casino/player_account_levels.h"
#include "game/config/core_game_config.h"
#include "game/config/zevod_game_config.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

// Adding and spending both pass this context, so the two kinds of change carry the same label. Set
// passes none.
constexpr const char* CheatContext = "Cheat";

// Replaces the balance with the amount, whatever it was before, while Add and Spend change it by
// the amount.
void Set(const CurrencyName& currency, int amount) {
    PlayerAccountData::Instance().wallet.CheatSet(currency, amount);
}

// Permission for a negative change is given only when the amount is one: -100 passes true, 100
// passes false.
void Add(const CurrencyName& currency, int64_t amount) {
    PlayerAccountData::Instance().AddToWallet(currency, amount, CheatContext, "", "", /*allowNegative=*/amount < 0);
}

void Spend(const CurrencyName& currency, int64_t amount) {
    PlayerAccountData::Instance().Spend(currency, amount, CheatContext, "", "");
}

std::string Signed(int64_t amount) {
    return Format("{0}{1}", amount > 0 ? "+" : "", amount);
}

void AddRows(DebugCommandCatalog& catalog, const CurrencyName& currency, std::initializer_list<int64_t> amounts) {
    // Each row keeps its own copy of the currency and amount, because the list and the loop
    // variable end long before the row is pressed.
    for (const int64_t amount : amounts)
        catalog.AddSimpleCommand(Signed(amount), [currency, amount] { Add(currency, amount); });
}

void SpendRows(DebugCommandCatalog& catalog, const CurrencyName& currency, std::initializer_list<int64_t> amounts) {
    // Amounts are listed as positive costs and only the label is negated: 1000 is shown as "-1000"
    // and passed to Spend as 1000.
    for (const int64_t amount : amounts)
        catalog.AddSimpleCommand(Signed(-amount), [currency, amount] { Spend(currency, amount); });
}

void SetRow(DebugCommandCatalog& catalog, std::string name, const CurrencyName& currency, int amount) {
    catalog.AddSimpleCommand(std::move(name), [currency, amount] { Set(currency, amount); });
}

/// Player level `level` with the XP that reaching it took; nothing for a level that the table lacks.
void JumpToLevel(int level) {
    // The table and the level's record are both checked before the first write, so a level that
    // cannot be found leaves the profile untouched.
    const auto levels = ZevodGameConfig::Instance()->PlayerLevels.Current();
    if (!levels)
        return;
    const PlayerAccountLevels::Level data = levels->GetLevelForPlayerLevel(level);
    if (!data)
        return;
    // The table leaves a record's cumulative requirement unfilled; the sum of the requirements up to it is the same.
    const int cumulativeXp =
        data->cumulativeXpReq > 0 ? data->cumulativeXpReq : levels->CalculateTotalXpForLevel(level);
    // The level, the total XP and the XP counter are written together so that they agree. Setting
    // the level alone would leave the XP values of the old level behind.
    Set(GameCurrencies::PlayerLevel, level);
    Set(GameCurrencies::PlayerCommulativeXP, cumulativeXp);
    Set(GameCurrencies::PlayerXP, 0);
}

} // namespace

void Zevod3DebugCommands::AddProfileCheats(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Profile");

    catalog.StartFolder("Coins");
    SetRow(catalog, "Set to 0", GameCurrencies::Coins, 0);
    AddRows(catalog, GameCurrencies::Coins, {10000, 100000, 1000000, 10000000, 100000000});
    SpendRows(catalog, GameCurrencies::Coins, {100, 1000, 10000});
    catalog.EndFolder();

    catalog.StartFolder("Moves");
    // Negative amounts here go through Add with its negative permission, unlike the coin rows,
    // which lower the balance through Spend.
    AddRows(catalog, GameCurrencies::Moves, {-1000, -100, -10, 1, 100, 1000});
    catalog.EndFolder();

    catalog.StartFolder("Plinko Token");
    SetRow(catalog, "Set to 0", MinigameCurrencies::PlinkoTokens, 0);
    AddRows(catalog, MinigameCurrencies::PlinkoTokens, {1, 10, 100, 1000});
    SpendRows(catalog, MinigameCurrencies::PlinkoTokens, {1, 10, 100, 1000});
    catalog.EndFolder();

    catalog.StartFolder("Player Level");
    // These rows write only the level and leave both XP values alone; the "Set Level via XP" rows
    // below change all three.
    SetRow(catalog, "Set to 1", GameCurrencies::PlayerLevel, 1);
    SetRow(catalog, "Set to 10", GameCurrencies::PlayerLevel, 10);
    AddRows(catalog, GameCurrencies::PlayerLevel, {1, 5, 10, -1, -5});
    catalog.StartFolder("Set Level via XP");
    for (int level = 1; level <= 10; ++level)
        catalog.AddSimpleCommand(Format("Level {0}", level), [level] { JumpToLevel(level); });
    catalog.EndFolder();
    catalog.EndFolder();

    catalog.StartFolder("Wild Card");
    SetRow(catalog, "Set to 1", GameCurrencies::WildCard, 1);
    SetRow(catalog, "Set to 10", GameCurrencies::WildCard, 10);
    AddRows(catalog, GameCurrencies::WildCard, {1, 5, 10, -1, -5});
    catalog.EndFolder();

    catalog.StartFolder("Shields");
    SetRow(catalog, "0", GameCurrencies::Shields, 0);
    catalog.AddSimpleCommand("Max", [] {
        const auto currencies = CoreGameConfig::Instance()->Currencies.Current();
        // The limit is looked up on each press. The number 3 stands in twice, when there is no
        // currency configuration and as the default given to GetCurrencyMax, so change both
        // together.
        const int64_t max = currencies ? currencies->GetCurrencyMax(GameCurrencies::Shields, 3) : 3;
        Set(GameCurrencies::Shields, static_cast<int>(max));
    });
    catalog.EndFolder();

    catalog.EndFolder(); // "Profile"
}

} // namespace Velvorn::Game::Common

#endif
