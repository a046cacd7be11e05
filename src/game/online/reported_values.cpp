/*
 * Reads a wallet amount and clamps it to int instead of wrapping.
 */
#include "game/online/reported_values.h"

#include "game/account/player_account_data.h"

namespace Tarv {

int ReportedBalance(const std::string& currency) {
    return Saturate<int>(PlayerAccountData::Instance().wallet.Get(currency));
}

} // namespace Tarv
