#include "game/social/gift_collection.h"

#include "game/account/currencies.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/online/metrics_collector.h"
#include "game/social/once_claims.h"
#include "services/cloud/claims.h"

namespace Tarv {
namespace {

Wallet OneMove(const Services::TakenClaim&) {
    return {{CurrencyManager::Instance().GetCurrencyName(BQY::GameCurrencies::Moves), 1}};
}

PaidClaims collectedList{Services::OnceClaims::Gift, GiftCollection::RecordKey, GiftCollection::LogName, OneMove,
                         Services::OnceClaims::Listed};

/// The gifts that the back end holds collected, as it last told or this game collected since, and when it last told.
std::set<std::string> known;
std::optional<double> knownAt;
bool reading = false;

/// One Move, as a friend's gift pays it.
Task<> PayMove(const Services::TakenClaim& claim) {
    const Json* from = claim.payment.IsObject() ? claim.payment.Find("from") : nullptr;
    const std::string friendId = from && from->IsString() ? from->AsString() : "";
    co_await PlayerAccountData::Instance().AddToWallet(
        CurrencyManager::Instance().GetCurrencyName(BQY::GameCurrencies::Moves), 1, "AWARD", "REFERRAL",
        MetricsCollector::CreateMetricsBatchID(), false, {{"GiftId", friendId + "/" + claim.key}});
}

} // namespace

void GiftCollection::Start() {
    static bool listening = false;
    if (std::exchange(listening, true))
        return;
    GlobalEvents::Instance().onPlayerSaveLoaded.Add(Owner::Forever(), &GiftCollection::OnPlayerSaveLoaded);
}

void GiftCollection::OnPlayerSaveLoaded() {
    // The account is the cloud's again: a gift whose entry waited went with its Move, and is paid once again.
    collectedList.DropWaiting();
    known.clear();
    knownAt.reset();
    PayMissing();
}

Task<> GiftCollection::PayMissing() {
    const std::optional<std::vector<std::string>> taken = co_await collectedList.PayMissing(PayMove);
    if (taken) {
        known.insert(taken->begin(), taken->end());
        knownAt = Time::Real();
    }
}

Task<std::set<std::string>> GiftCollection::Collected() {
    while (reading)
        co_await NextFrame();
    if (knownAt && Time::Real() - *knownAt < KnownSeconds)
        co_return known;
    reading = true;
    Finally done([] { reading = false; });
    try {
        for (const Services::TakenClaim& claim : co_await Services::Claims().Claims(Services::OnceClaims::Gift))
            known.insert(claim.key);
        knownAt = Time::Real();
    } catch (const std::exception& error) {
        Log::Warning("The gifts collected cannot be read now: {0}", error);
    }
    co_return known;
}

Task<GiftCollection::Outcome> GiftCollection::Collect(std::string friendId, std::string giftId) {
    co_await collectedList.TakeTurn();
    Finally release([] { collectedList.ReleaseTurn(); });
    if (PaidClaims::Names(collectedList.Waiting(), giftId))
        co_return Outcome::AlreadyCollected;
    // The back end decides, once for every place that this account plays in.
    const bool taken = co_await Services::Claims().ClaimGift(friendId, giftId);
    known.insert(giftId);
    if (!taken) {
        DebugLogs::Add(LogName, "The gift {0} from {1} is already collected in another game of this account", giftId,
                       friendId);
        co_return Outcome::AlreadyCollected;
    }
    // The Move and the gift's entry reach the cloud in one write; a game that ends before it leaves the gift unpaid
    // on the back end, and the next start pays it.
    const bool saved = co_await collectedList.Pay({giftId, Json::Object{{"from", friendId}}}, PayMove);
    DebugLogs::Add(LogName,
                   saved ? "The gift {0} from {1} is collected and saved"
                         : "The gift {0} from {1} is collected; it is saved with the account's next save",
                   giftId, friendId);
    co_return Outcome::Collected;
}

} // namespace Tarv
