// Loading the balances that the economy service keeps.

#include "game/account/player_account_data.h"
#include "game/account/vantel_utils.h"
#include "game/config/core_game_config.h"
#include "game/config/core_strings.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/menus/system_popups.h"
#include "services/cloud/economy.h"
#include "services/device/http.h"
#include "services/errors.h"

namespace Tarv {
namespace {

using Services::BalancesPage;

// The first request asks for 100 balances and each further one for 20, so 130 balances arrive as
// 100, 20 and 10 if the service fills its pages.
constexpr int FirstPageSize = 100;
constexpr int LaterPageSize = 20;
constexpr int Retries = 3;
// The delay depends on the cause: 5 seconds after an ordinary error, 15 after the offline popup,
// while a rate limit brings its own RetryAfter.
constexpr int SecondsAfterError = 5;
constexpr int SecondsAfterOffline = 15;

Task<BalancesPage> GetEconomyBalances() {
    return Services::Economy().GetBalances(FirstPageSize);
}

/// Null when it gives up.
Task<std::shared_ptr<BalancesPage>> RetryBalances(int afterSeconds) {
    // An empty result becomes a null pointer here, which LoadCloudCurrenciesFromResult answers
    // with a popup.
    const auto page =
        co_await VantelUtils::RetryEconomyFunction<BalancesPage>(&GetEconomyBalances, afterSeconds, Retries);
    co_return page ? std::make_shared<BalancesPage>(*page) : nullptr;
}

void ReportFailure(const std::string& reason) {
    GlobalEvents::Instance().onInitializationError.Invoke("LoadCurrencies_Failed", reason);
}

void LogAndReport(const std::string& line) {
    DebugLogs::Add("Startup", line, DebugLogs::ShouldLogToCrashReporter::Yes);
}

Task<> TellPlayerOffline() {
    const CompletionSource<> dismissed;
    const auto strings = CoreGameConfig::Instance()->CoreStrings.Current();
    // The returned task completes when the popup's callback runs. The callback holds its own copy
    // of the source, because the local one is gone once this function has returned.
    SystemPopups::Instance()->ShowPopupOk(strings->Services.NotConnectedToInternetMessage.GetLocalizedString(),
                                          [dismissed] { dismissed.Complete(); });
    return dismissed.GetTask();
}

/// The service's balance holds, also when it is lower.
void ApplyBalance(BroadcastingWallet& wallet, const Services::PlayerBalance& balance) {
    const auto& [currency, amount] = balance;
    Wallet::Deposit* held = wallet.Find(currency);
    if (held) {
        DebugLogs::Add("Startup", "Incoming Wallet Update {0}: {1} from {2}", currency, amount, held->Amount);
    } else {
        DebugLogs::Add("Startup", "Incoming Wallet New {0}: {1}", currency, amount);
        DebugLogs::Add("Startup", "Local wallet is currently: {0}", wallet);
    }

    // Cloud currencies are logged and left alone; otherwise a missing deposit is added or a held
    // one overwritten. With 500 held and 300 from the service, the warning is logged and 300
    // stays.
    if (CurrencyManager::Instance().IsCloudCurrency(currency)) {
        DebugLogs::Add("Startup", "Skipping Vantel load as this is a cloud currency.");
    } else if (!held) {
        wallet.Add(Wallet::Deposit(currency, amount), true, false);
    } else {
        if (amount < held->Amount) {
            Log::Warning("Server balance is less than local balance for {0}. Local: {1}, Server: {2}", currency,
                         held->Amount, amount);
        }
        held->Amount = amount;
    }
}

} // namespace

// Fetches the first page, chooses a recovery if that failed, and hands the result on. The handlers
// just record what happened, because C++ does not allow co_await inside a catch block.
Task<> PlayerAccountData::LoadCloudCurrencies() {
    std::shared_ptr<BalancesPage> page;
    std::optional<int> rateLimitSeconds;
    std::string failure;
    try {
        page = std::make_shared<BalancesPage>(co_await GetEconomyBalances());
    } catch (const Services::RateLimitedError& error) {
        rateLimitSeconds = error.RetryAfter;
        failure = error.what();
    } catch (const std::exception& error) {
        failure = error.what();
    }

    // Tested first, since a rate limit also leaves page null. With a RetryAfter of 30, the retry
    // is given 30 seconds in place of SecondsAfterError.
    if (rateLimitSeconds) {
        page = co_await RetryBalances(*rateLimitSeconds);
        LogAndReport("Economy GetEconomyBalanced is rate limited. " + failure);
        ReportFailure("Rate Limited. " + failure);
    } else if (!page && Services::Http().IsReachable()) {
        const std::string line = "Error Fetching Player Balances.\nError : " + failure;
        // Passed as an argument and not as the format, so that braces in the error text are not
        // taken for placeholders.
        Log::Error("{0}", line);
        LogAndReport(line);
        page = co_await RetryBalances(SecondsAfterError);
    } else if (!page) {
        ReportFailure("Network. " + failure);
        co_await TellPlayerOffline();
        // The offline path processes its own result, so it has to leave here; going on would hand
        // over a page that is still null.
        co_return co_await RetryGetCloudCurrencies();
    }
    DebugLogs::Add("Startup", "Processing Cloud Currencies From Result");
    co_await LoadCloudCurrenciesFromResult(page);
}

Task<> PlayerAccountData::RetryGetCloudCurrencies() {
    DebugLogs::Add("Startup", "Retrying Cloud Currencies");
    // The block spans the retry and the processing, so an exception while a later page is fetched
    // is reported here as well.
    try {
        co_await LoadCloudCurrenciesFromResult(co_await RetryBalances(SecondsAfterOffline));
    } catch (const std::exception& error) {
        ReportFailure(Format("Retry . {0}", error.what()));
        const std::string line =
            Format("Error Fetching Player Balances With Network Connectivity Issues.\nError : {0}", error.what());
        Log::Error("{0}", line);
        LogAndReport(line);
    }
}

Task<> PlayerAccountData::LoadCloudCurrenciesFromResult(std::shared_ptr<BalancesPage> page) {
    if (!page)
        co_return SystemPopups::Instance()->ShowPopupOk("Unable to fetch player wallet.");
    while (true) {
        DebugLogs::Add("Startup", "Fetching Vantel Currencies: Local wallet is currently: {0}", wallet);
        for (const Services::PlayerBalance& balance : page->Balances) {
            // Read before ApplyBalance touches the wallet, because the announcement needs the old
            // amount.
            const int64_t before = wallet.Get(balance.CurrencyId);
            ApplyBalance(wallet, balance);
            AnnounceWrittenBalance(balance.CurrencyId, before, "Economy", "Load");
        }
        // An empty page ends the loop even if HasNext is set: the next request continues from the
        // last CurrencyId, and back() on an empty vector is undefined.
        if (!page->HasNext || page->Balances.empty())
            co_return;
        *page = co_await Services::Economy().GetBalances(LaterPageSize, page->Balances.back().CurrencyId);
    }
}

} // namespace Tarv
