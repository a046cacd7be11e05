#include "game/social/once_claims.h"

#include "engine/async/wait.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/core/debug_logs.h"
#include "game/core/localized_string.h"
#include "game/menus/system_popups.h"
#include "game/online/server_time.h"
#include "game/startup/lifetime_scopes.h"
#include "services/cloud/cloud_save.h"

namespace Tarv {
namespace {

std::string TextOf(const Json& entry, std::string_view key) {
    const Json* value = entry.Find(key);
    return value && value->IsString() ? value->AsString() : "";
}

/// A cloud value that holds JSON as text, or the JSON itself.
Json Unwrapped(const Json& value) {
    return value.IsString() ? Json::Parse(value.AsString()) : value;
}

/// Saves the account at once; false when it could not be written.
Task<bool> SaveAccountNow() {
    if (!GLifetimeScope::Instance)
        co_return false;
    co_return co_await GLifetimeScope::Resolve<SaveMonitor>().AwaitableSave();
}

} // namespace

PaidClaims::Entries PaidClaims::EntriesOf(const Json& list) {
    Entries entries;
    if (list.IsNull())
        return entries;
    for (const Json& item : list.AsArray()) {
        if (!item.IsObject())
            throw std::invalid_argument("An entry of the claims paid is not an object");
        entries.push_back({Tarv::TextOf(item, "Id"), Tarv::TextOf(item, "ClaimedAt")});
    }
    return entries;
}

std::string PaidClaims::TextOf(const Entries& entries) {
    Json list = Json::Array();
    for (const Entry& entry : entries)
        list.Push(Json::Object{{"Id", entry.Id}, {"ClaimedAt", entry.ClaimedAt}});
    return list.Dump();
}

bool PaidClaims::Names(const Entries& entries, const std::string& id) {
    return std::ranges::any_of(entries, [&](const Entry& entry) { return entry.Id == id; });
}

PaidClaims::Entry PaidClaims::EntryFor(const std::string& id) {
    return {id, ServerTime::Instance().GetServerTime().ToString("o")};
}

Task<std::optional<PaidClaims::Entries>> PaidClaims::FromCloud() const {
    std::optional<Entries> entries;
    try {
        const Json data = co_await Services::CloudSave().LoadAll();
        entries.emplace();
        if (const Json* list = data.Find(recordKey))
            entries = EntriesOf(Unwrapped(*list));
    } catch (const std::exception& error) {
        Log::Error("Error fetching {0} from cloud: {1}", recordKey, error);
        entries.reset();
    }
    co_return entries;
}

PaidClaims::Entries PaidClaims::Waiting() const {
    const std::string* text =
        PlayerAccountData::Exists() ? PlayerAccountData::Instance().WaitingToSave(recordKey) : nullptr;
    if (!text)
        return {};
    try {
        return EntriesOf(Json::Parse(*text));
    } catch (const std::exception& error) {
        Log::Warning("The {0} waiting to be saved do not read: {1}", recordKey, error.what());
        return {};
    }
}

void PaidClaims::DropWaiting() {
    if (!PlayerAccountData::Exists() || PlayerAccountData::Instance().HasUnsavedChanges())
        return; // The load took in the waiting list, with what its claims paid.
    const Entries dropped = Waiting();
    if (dropped.empty())
        return;
    DebugLogs::Add(logName, "The account was read again before {0} claims were saved; they are paid again once",
                   dropped.size());
    PlayerAccountData::Instance().DropFromAccountSave(recordKey);
}

Task<> PaidClaims::TakeTurn() {
    while (busy)
        co_await NextFrame();
    busy = true;
}

Task<bool> PaidClaims::Pay(const Services::TakenClaim& claim, Credit credit) {
    return PayInTurn({claim}, std::move(credit));
}

Task<bool> PaidClaims::PayInTurn(std::vector<Services::TakenClaim> claims, Credit credit) {
    // What the list holds now, with the waiting entries over it: the account's save writes the whole list.
    std::optional<Entries> entries = co_await FromCloud();
    if (!entries) {
        DebugLogs::Add(logName, "The list of claims paid cannot be read now; {0} claims are paid later", claims.size());
        PayMissingLater(credit, 1);
        co_return false;
    }
    for (const Entry& entry : Waiting()) {
        if (!Names(*entries, entry.Id))
            entries->push_back(entry);
    }
    PlayerAccountData& account = PlayerAccountData::Instance();
    std::vector<std::string> keys;
    // A credit that fails ends the payments there: those made before it are saved with their entries all the same.
    std::exception_ptr failure;
    for (const Services::TakenClaim& claim : claims) {
        if (Names(*entries, claim.key))
            continue; // Paid by a game of this account's whose answer this one never heard.
        // A claim whose once-only key the record holds was paid already (a launch took in what a killed game kept):
        // it lacks only its entry.
        if (account.NotePaidOnce(OnceKey(claim.key), worth(claim))) {
            try {
                co_await credit(claim);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure)
                break;
        }
        entries->push_back(EntryFor(claim.key));
        keys.push_back(claim.key);
    }
    const bool saved = keys.empty() || co_await SaveEntries(std::move(*entries), keys);
    if (failure)
        std::rethrow_exception(failure);
    co_return saved;
}

Task<bool> PaidClaims::SaveEntries(Entries entries, std::vector<std::string> keys) {
    if (kept && entries.size() > kept)
        entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(kept));
    // The entries go into the cloud in the same write as what their claims paid.
    PlayerAccountData::Instance().SaveWithAccount(recordKey, TextOf(entries));
    if (!co_await SaveAccountNow()) {
        DebugLogs::Add(logName, "Claims kept paid with the account, for its next save to write with what they paid");
        co_return false;
    }
    try {
        co_await Services::Claims().MarkPaid(kind, keys);
    } catch (const std::exception& error) {
        // The record holds the payments: the next start finds them there and says so again.
        Log::Warning("The back end did not hear that {0} claims are paid: {1}", keys.size(), error);
    }
    co_return true;
}

Task<std::optional<std::vector<std::string>>> PaidClaims::PayMissing(Credit credit) {
    return PayMissingOnce(std::move(credit), 1);
}

Task<> PaidClaims::PayMissingLater(Credit credit, int attempt) {
    // The game that took a claim may still be saving what it paid; once its time is up, this one pays it.
    co_await RealSeconds(TakerSeconds);
    co_await PayMissingOnce(std::move(credit), attempt);
}

Task<std::optional<std::vector<std::string>>> PaidClaims::PayMissingOnce(Credit credit, int attempt) {
    std::vector<Services::TakenClaim> claims;
    try {
        claims = co_await Services::Claims().Claims(kind);
    } catch (const std::exception& error) {
        Log::Warning("The {0} claims cannot be read now: {1}", kind, error);
        co_return std::nullopt;
    }
    std::vector<std::string> keys = Mapped(claims, &Services::TakenClaim::key);
    const Entries waiting = Waiting();
    std::erase_if(claims, [&](const Services::TakenClaim& claim) { return claim.paid || Names(waiting, claim.key); });
    if (claims.empty())
        co_return keys;

    co_await TakeTurn();
    Finally release([this] { ReleaseTurn(); });
    const std::optional<Entries> entries = co_await FromCloud();
    if (!entries) {
        if (attempt < MissingPaymentAttempts)
            PayMissingLater(credit, attempt + 1);
        co_return keys;
    }
    // Paid already, and the back end was not told.
    // Paid here already, lacking only its entry: nobody else pays it.
    std::vector<std::string> inRecord;
    std::vector<Services::TakenClaim> missing, granted;
    for (Services::TakenClaim& claim : claims) {
        if (Names(*entries, claim.key))
            inRecord.push_back(claim.key);
        else if (PlayerAccountData::Instance().WasPaidOnce(OnceKey(claim.key)))
            granted.push_back(std::move(claim));
        else if (!Names(Waiting(), claim.key))
            missing.push_back(std::move(claim));
    }
    if (!inRecord.empty()) {
        try {
            co_await Services::Claims().MarkPaid(kind, inRecord);
        } catch (const std::exception& error) {
            Log::Warning("The back end did not hear that {0} claims are paid: {1}", inRecord.size(), error);
        }
    }
    // Only the place that takes a payment over pays it.
    bool waitingForAnother = false;
    for (Services::TakenClaim& claim : missing) {
        bool mine = false;
        try {
            mine = co_await Services::Claims().TakePayment(kind, claim.key);
        } catch (const std::exception& error) {
            Log::Warning("The payment of the {0} claim {1} cannot be taken over now: {2}", kind, claim.key, error);
        }
        if (mine)
            granted.push_back(std::move(claim));
        else
            waitingForAnother = true;
    }
    if (!granted.empty()) {
        DebugLogs::Add(logName, "Paying {0} {1} claims that the back end took and the record lacks", granted.size(),
                       kind);
        co_await PayInTurn(granted, credit);
    }
    if (waitingForAnother) {
        DebugLogs::Add(logName, "Some of {0} claims that the record lacks may still be paid by the game that took them",
                       missing.size());
        if (attempt < MissingPaymentAttempts)
            PayMissingLater(credit, attempt + 1);
    }
    co_return keys;
}

void TellAlreadyCollected(const std::string& textKey) {
    if (!SystemPopups::Exists())
        return;
    SystemPopups::Instance()->ShowPopupOk(SerializableLocalizedString::GetStringFromStringKey(textKey));
}

} // namespace Tarv
