#include "game/social/mailbox.h"

#include "engine/base/guard.h"
#include "engine/data/serialise.h"
#include "engine/scene/register.h"
#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/core/debug_logs.h"
#include "game/online/metrics_collector.h"
#include "game/online/server_time.h"
#include "game/social/once_claims.h"
#include "game/startup/lifetime_scopes.h"
#include "services/cloud/authentication.h"
#include "services/cloud/claims.h"
#include "services/cloud/cloud_save.h"
#include "services/device/storage.h"
#include "services/errors.h"

namespace Tarv {

AT_STARTUP(MailboxSourceManager::Declare<MailboxSourceEnum>({
    {MailboxSourceEnum::Server, {"Server Message"}},
    {MailboxSourceEnum::Event, {"Event Prize"}},
}));

REGISTER_COMPONENT(MailboxManager);

namespace {

using Services::Files;
constexpr const char* MailboxKey = "Mailbox";
constexpr const char* ConsumedKey = "ConsumedMailbox";
constexpr const char* LogName = MailboxManager::LogName;

bool claiming = false;

/// The currencies of a claim's award set.
Wallet WorthOf(const Services::TakenClaim& claim) {
    Wallet worth;
    for (const std::shared_ptr<Award>& award : FromJson<AwardSet>(claim.payment).Awards) {
        if (award->IsCurrency())
            worth.Add(award->Currency, award->Amount);
    }
    return worth;
}

/// The claimed list: what the account was paid for the mail it claimed. Its turn is one writer of the list at a time,
/// and no merge decides from it while a claim is between reading it and having its id in the cloud, on the device or
/// waiting with the account.
PaidClaims consumedList{Services::OnceClaims::Mail, ConsumedKey, LogName, WorthOf};

/// Mail that the back end took for this account, in any place, as this game last heard.
std::set<std::string> takenByTheBackEnd;

Task<> TakeConsumedTurn() {
    co_await consumedList.TakeTurn();
}

void ReleaseConsumedTurn() {
    consumedList.ReleaseTurn();
}

Json TextOrNull(const std::string& text) {
    return text.empty() ? Json() : Json(text);
}

std::string TextOf(const Json& message, std::string_view key) {
    const Json* value = message.Find(key);
    return value && value->IsString() ? value->AsString() : "";
}

Json ToJsonMessage(const MailMessage& message) {
    Json json = Json::Object{
        {"Id", TextOrNull(message.Id)},           {"Subject", TextOrNull(message.Subject)},
        {"Content", TextOrNull(message.Content)}, {"Rewards", message.HasRewards ? ToJson(message.Rewards) : Json()},
        {"Source", TextOrNull(message.Source)},   {"DataKey", TextOrNull(message.DataKey)},
        {"Score", TextOrNull(message.Score)}};
    if (!message.OncePrizes.empty())
        json["OncePrizes"] = Json(Mapped(message.OncePrizes, [](const MailMessage::OncePrize& prize) {
            return Json(Json::Object{{"OnceKey", prize.OnceKey}, {"Rewards", ToJson(prize.Awards)}});
        }));
    return json;
}

/// A message's once prizes; none in a message kept before it had them.
std::vector<MailMessage::OncePrize> OncePrizesOf(const Json& message) {
    std::vector<MailMessage::OncePrize> prizes;
    const Json* list = message.Find("OncePrizes");
    if (!list || list->IsNull())
        return prizes;
    for (const Json& item : list->AsArray()) {
        const Json* rewards = item.IsObject() ? item.Find("Rewards") : nullptr;
        const std::string key = item.IsObject() ? TextOf(item, "OnceKey") : "";
        if (key.empty() || !rewards)
            throw std::invalid_argument("A once prize of a message has no key or no rewards");
        prizes.push_back({key, FromJson<AwardSet>(*rewards)});
    }
    return prizes;
}

/// Throws for anything that is not a list of message objects; members it does not know are ignored.
std::vector<std::shared_ptr<MailMessage>> MessagesOf(const Json& list) {
    std::vector<std::shared_ptr<MailMessage>> messages;
    if (list.IsNull())
        return messages;
    for (const Json& item : list.AsArray()) {
        if (!item.IsObject())
            throw std::invalid_argument("A message is not an object");
        auto message = std::make_shared<MailMessage>();
        message->Id = TextOf(item, "Id");
        message->Subject = TextOf(item, "Subject");
        message->Content = TextOf(item, "Content");
        const Json* rewards = item.Find("Rewards");
        message->HasRewards = rewards && !rewards->IsNull();
        if (message->HasRewards)
            message->Rewards = FromJson<AwardSet>(*rewards);
        message->Source = TextOf(item, "Source");
        message->DataKey = TextOf(item, "DataKey");
        message->Score = TextOf(item, "Score");
        message->OncePrizes = OncePrizesOf(item);
        messages.push_back(std::move(message));
    }
    return messages;
}

/// A cloud value that holds JSON as text, or the JSON itself.
Json Unwrapped(const Json& value) {
    return value.IsString() ? Json::Parse(value.AsString()) : value;
}

std::vector<MailboxManager::ConsumedMessage> ConsumedOf(const Json& list) {
    return PaidClaims::EntriesOf(list);
}

Json ToJsonConsumed(const std::vector<MailboxManager::ConsumedMessage>& records) {
    return Json::Parse(PaidClaims::TextOf(records));
}

/// Claims that the cloud has not heard of yet, kept on the device.
std::vector<MailboxManager::ConsumedMessage> Pending() {
    try {
        return ConsumedOf(Json::Parse(DeviceSaving::Read(MailboxLocalData::PendingFileName).value_or("null")));
    } catch (const std::exception& error) {
        Log::Error("Claimed mail kept on this device is unreadable: {0}", error);
        return {};
    }
}

void SetPending(const std::vector<MailboxManager::ConsumedMessage>& records) {
    if (records.empty())
        DeviceSaving::Delete(MailboxLocalData::PendingFileName);
    else
        DeviceSaving::Write(MailboxLocalData::PendingFileName, ToJsonConsumed(records).Dump());
}

/// Keeps a claim on the device until the cloud has it.
void KeepPending(const MailboxManager::ConsumedMessage& claim) {
    std::vector<MailboxManager::ConsumedMessage> pending = Pending();
    if (std::ranges::none_of(pending, [&](const auto& record) { return record.Id == claim.Id; }))
        pending.push_back(claim);
    SetPending(pending);
}

bool IsIn(const std::vector<std::string>& ids, const std::string& id) {
    return std::ranges::find(ids, id) != ids.end();
}

bool Names(const std::vector<MailboxManager::ConsumedMessage>& records, const std::string& id) {
    return std::ranges::any_of(records, [&](const auto& record) { return record.Id == id; });
}

/// The claims whose mark waits in the account's next save, until a save has written it (or the account is another
/// player's).
std::vector<MailboxManager::ConsumedMessage> Waiting() {
    return consumedList.Waiting();
}

/// The claims that count as claimed before the cloud has them: those kept on the device and those waiting.
std::vector<MailboxManager::ConsumedMessage> NotYetInTheCloud() {
    std::vector<MailboxManager::ConsumedMessage> records = Pending();
    const std::vector<MailboxManager::ConsumedMessage> waiting = Waiting();
    for (const auto& record : waiting) {
        if (!Names(records, record.Id))
            records.push_back(record);
    }
    return records;
}

/// The list with the waiting claims added, as the account's next save must write it.
std::vector<MailboxManager::ConsumedMessage> WithWaiting(std::vector<MailboxManager::ConsumedMessage> records) {
    for (const auto& record : Waiting()) {
        if (!Names(records, record.Id))
            records.push_back(record);
    }
    return records;
}

/// What counts as claimed: the claims that the cloud may not have yet and the cloud's list; nothing when that cannot be
/// read. The former are taken first. A claim stops counting among them only once the cloud has it, so that one which
/// moves during the cloud's read is still in what was taken before; read the other way round, it would be in neither.
///
/// Mail that the back end took, in this place or another, counts too: it pays nothing here again.
Task<std::optional<std::vector<std::string>>> ClaimedIds() {
    std::vector<std::string> ids = Mapped(NotYetInTheCloud(), &MailboxManager::ConsumedMessage::Id);
    const std::optional<std::vector<std::string>> cloud = co_await MailboxManager::GetClaimedMessageIdsFromCloud();
    if (!cloud)
        co_return std::nullopt;
    ids.insert(ids.end(), cloud->begin(), cloud->end());
    try {
        for (const Services::TakenClaim& claim : co_await Services::Claims().Claims(Services::OnceClaims::Mail))
            takenByTheBackEnd.insert(claim.key);
    } catch (const std::exception& error) {
        Log::Warning("The mail claimed in other places cannot be read now: {0}", error);
    }
    ids.insert(ids.end(), takenByTheBackEnd.begin(), takenByTheBackEnd.end());
    std::ranges::sort(ids);
    ids.erase(std::ranges::unique(ids).begin(), ids.end());
    co_return ids;
}

/// Credits what a claim of the back end's pays: each award as the currency it names.
Task<> PayRewards(const Services::TakenClaim& claim) {
    const AwardSet rewards = FromJson<AwardSet>(claim.payment);
    // One batch for the message's rewards, which names the message to analytics.
    const std::string batchId = MetricsCollector::CreateMetricsBatchID();
    for (const std::shared_ptr<Award>& award : rewards.Awards) {
        DebugLogs::Add(LogName, "Processing reward: {0} {1}", award->Amount, award->Currency);
        bool known = true;
        try {
            co_await PlayerAccountData::Instance().AddToWallet(award->Currency, award->Amount, "Mailbox", "Claim",
                                                               batchId, false, {{"MessageId", claim.key}});
        } catch (const std::invalid_argument&) {
            known = false;
        }
        if (!known)
            Log::Warning("'{0}' is not a currency: that award of the message {1} is skipped", award->Currency,
                         claim.key);
    }
}

/// Pays the mail that the back end took for this account and whose payment the record lacks (a game killed or whose
/// saves failed before its claim was saved), then learns which mail the back end holds claimed.
Task<> PayMissingClaims() {
    const std::optional<std::vector<std::string>> taken = co_await consumedList.PayMissing(PayRewards);
    if (!taken)
        co_return;
    takenByTheBackEnd.insert(taken->begin(), taken->end());
    MailboxLocalData& store = MailboxLocalData::Instance();
    for (const auto& message :
         Filtered(store.messages, [](const auto& message) { return takenByTheBackEnd.contains(message->Id); }))
        store.RemoveMessage(message);
}

/// The cloud's consumed records, or none when they cannot be read.
Task<std::optional<std::vector<MailboxManager::ConsumedMessage>>> ConsumedFromCloud() {
    std::optional<std::vector<MailboxManager::ConsumedMessage>> records;
    try {
        const Json data = co_await Services::CloudSave().LoadAll();
        records.emplace();
        if (const Json* consumed = data.Find(ConsumedKey))
            records = ConsumedOf(Unwrapped(*consumed));
    } catch (const std::exception& error) {
        Log::Error("Error fetching claimed message IDs from cloud: {0}", error);
        records.reset();
    }
    co_return records;
}

/// A file that cannot be used is kept under another name before anything replaces it.
void SetAside(const std::string& name, const std::string& reason) {
    const std::optional<std::string> text = DeviceSaving::Read(name);
    if (!text)
        return;
    const std::string aside = name + "." + reason;
    DeviceSaving::Write(aside, *text);
    DebugLogs::Add(LogName, "Mailbox data set aside as {0}", Files().PathOf(aside));
}

} // namespace

// Sources.

std::string MailboxSourceManager::GetItemName(const MailboxSource& item) {
    if (item.Name.empty()) {
        Log::Warning("Null or empty SourceName in GetItemName. Using placeholder.");
        return InvalidSource;
    }
    return item.Name;
}

const std::type_info* MailboxSourceManager::GetEnumType(const MailboxSource& item) {
    Log::Info("GetEnumType for {0}: {1}", item.Name, item.EnumType ? SimpleTypeName(*item.EnumType) : "null");
    return item.EnumType ? item.EnumType : &typeid(MailboxSourceEnum);
}

int MailboxSourceManager::GetEnumValue(const MailboxSource& item) {
    Log::Info("GetEnumValue for {0}: {1}", item.Name, item.EnumValue);
    return item.EnumValue;
}

std::string MailboxSourceManager::SourceNameOf(MailboxSourceEnum source) {
    const auto item = Instance().GetItem(source);
    return item ? item->Name : "";
}

// The store.

void MailboxLocalData::AddMessage(std::shared_ptr<MailMessage> message) {
    messages.push_back(std::move(message));
    SaveToLocal();
}

void MailboxLocalData::RemoveMessage(const std::shared_ptr<MailMessage>& message) {
    RemoveFirst(messages, message);
    SaveToLocal();
}

std::shared_ptr<MailMessage> MailboxLocalData::GetMessageById(const std::string& id) const {
    for (const auto& message : messages) {
        if (message->Id == id)
            return message;
    }
    return nullptr;
}

void MailboxLocalData::LoadFromLocal() {
    messages.clear();
    const std::string path = Files().PathOf(MailboxFileName);
    try {
        const std::optional<std::string> text = Files().Read(MailboxFileName);
        if (!text) {
            DebugLogs::AddWarning(LogName, "Mailbox data file not found. Starting with an empty database.");
            return;
        }
        messages = MessagesOf(Json::Parse(*text));
        DebugLogs::Add(LogName, "Mailbox data loaded from {0}", path);
    } catch (const std::exception& error) {
        messages.clear();
        DebugLogs::AddError(LogName, "Failed to load mailbox data: {0}", error.what());
        // The next change would write over it.
        SetAside(MailboxFileName, "unreadable");
    }
}

void MailboxLocalData::SaveToLocal() {
    try {
        Json list = Json::Array();
        for (const auto& message : messages)
            list.Push(ToJsonMessage(*message));
        DeviceSaving::Write(MailboxFileName, list.Dump(2));
        if (Services::SignIn().IsSignedIn())
            DeviceSaving::Write(OwnerFileName, Services::SignIn().PlayerId());
    } catch (const std::exception& error) {
        DebugLogs::AddError(LogName, "Failed to save mailbox data: {0}", error.what());
    }
}

void MailboxLocalData::KeepFor(const std::string& playerId) {
    const std::optional<std::string> owner = DeviceSaving::Read(OwnerFileName);
    if (owner && *owner != playerId) {
        DebugLogs::Add(LogName, "The mailbox on this device is another player's; starting empty");
        SetAside(MailboxFileName, "previous");
        DeviceSaving::Delete(PendingFileName);
        messages.clear();
        SaveToLocal();
    }
    DeviceSaving::Write(OwnerFileName, playerId);
}

// The manager.

void MailboxManager::Awake() {
    SingletonComponent::Awake();
    MailboxLocalData::Instance().LoadFromLocal();
}

void MailboxManager::OnEnable() {
    GlobalEvents::Instance().onPlayerSaveLoaded.Add(this, &MailboxManager::OnPlayerSaveLoaded);
    GlobalEvents::Instance().onLoginComplete.Add(this, &MailboxManager::OnLoginComplete);
}

void MailboxManager::OnDisable() {
    GlobalEvents::Instance().onPlayerSaveLoaded.RemoveAll(this);
    GlobalEvents::Instance().onLoginComplete.RemoveAll(this);
}

void MailboxManager::OnPlayerSaveLoaded() {
    // A load that took in claims which this device made and the cloud never took: their mail, taken in before, leaves.
    const std::vector<std::string> kept = Mapped(NotYetInTheCloud(), &ConsumedMessage::Id);
    MailboxLocalData& store = MailboxLocalData::Instance();
    for (const auto& message : std::vector(store.messages)) {
        if (IsIn(kept, message->Id)) {
            DebugLogs::Add(LogName, "Removing claimed message: {0} (ID: {1})", message->Subject, message->Id);
            store.RemoveMessage(message);
        }
    }
    // A load that did not take in what this device kept unsaved leaves the waiting claims without their coins: their
    // mark goes too. The back end holds their claims, which are paid once again now, with any that a game killed
    // before its save left unpaid.
    consumedList.DropWaiting();
    PayMissingClaims();
}

void MailboxManager::AddMessage(std::shared_ptr<MailMessage> message) {
    DebugLogs::Add(LogName, "Adding new message: {0} (ID: {1}, Source: {2})", message->Subject, message->Id,
                   message->Source);
    MailboxLocalData::Instance().AddMessage(std::move(message));
}

std::vector<std::shared_ptr<MailMessage>> MailboxManager::GetMessagesBySource(MailboxSourceEnum source) {
    const std::string name = MailboxSourceManager::SourceNameOf(source);
    if (name.empty())
        return {};
    return Filtered(MailboxLocalData::Instance().messages,
                    [&](const auto& message) { return message->Source == name; });
}

bool MailboxManager::HasMessagesFromSource(MailboxSourceEnum source) {
    const std::string name = MailboxSourceManager::SourceNameOf(source);
    if (name.empty()) {
        Log::Warning("No source name found for enum value {0}", static_cast<int>(source));
        return false;
    }
    return std::ranges::any_of(MailboxLocalData::Instance().messages,
                               [&](const auto& message) { return message->Source == name; });
}

std::string MailboxManager::GetDump() {
    std::string dump = "=== Mailbox Messages ===\n";
    const auto& messages = MailboxLocalData::Instance().messages;
    for (const auto& message : messages) {
        dump += "\nMessage ID: " + message->Id + "\n";
        dump += "Subject: " + message->Subject + "\n";
        dump += "Message: " + message->Content + "\n";
        dump +=
            Format("Rewards: {0}\n",
                   Join(", ", Mapped(message->Rewards.Awards, [](const auto& award) { return award->ToString(); })));
        for (const MailMessage::OncePrize& prize : message->OncePrizes)
            dump +=
                Format("Once ({0}): {1}\n", prize.OnceKey,
                       Join(", ", Mapped(prize.Awards.Awards, [](const auto& award) { return award->ToString(); })));
        dump += "Source: " + message->Source + "\n";
        dump += "------------------------\n";
    }
    if (messages.empty())
        dump += "No messages in mailbox\n";
    return dump;
}

void MailboxManager::OnLoginComplete(LoginType provider) {
    DebugLogs::Add(LogName, "Login complete with provider: {0}, checking messages...", provider);
    if (Services::SignIn().IsSignedIn())
        MailboxLocalData::Instance().KeepFor(Services::SignIn().PlayerId());
    FilterLocalMessages();
    CheckForNewServerMessages();
}

Task<> MailboxManager::FilterLocalMessages() {
    DebugLogs::Add(LogName, "Starting to filter local messages...");
    const std::optional<std::vector<std::string>> claimed = co_await ClaimedIds();
    if (!claimed)
        co_return; // Nothing is known to be claimed, so nothing goes.
    const std::vector<std::string>& ids = *claimed;
    MailboxLocalData& store = MailboxLocalData::Instance();
    DebugLogs::Add(LogName, "Found {0} claimed message IDs in cloud", claimed->size());
    DebugLogs::Add(LogName, "Found {0} local messages", store.messages.size());
    const auto removed = Filtered(store.messages, [&](const auto& message) { return IsIn(ids, message->Id); });
    for (const auto& message : removed) {
        DebugLogs::Add(LogName, "Removing claimed message: {0} (ID: {1})", message->Subject, message->Id);
        store.RemoveMessage(message);
    }
    DebugLogs::Add(LogName, "Filtered to {0} unclaimed messages", store.messages.size());
    co_await SavePendingConsumedToCloud();
}

Task<> MailboxManager::CheckForNewServerMessages() {
    const std::vector<std::shared_ptr<MailMessage>> messages = co_await GetMailFromServerAsync();
    if (messages.empty()) {
        Log::Info("No new messages from the server.");
        co_return;
    }
    // A claim's id is in the cloud, on the device or waiting with the account before its message leaves the store.
    co_await TakeConsumedTurn();
    Finally release([] { ReleaseConsumedTurn(); });
    const std::optional<std::vector<std::string>> claimed = co_await ClaimedIds();
    if (!claimed)
        co_return; // Unknown which are claimed: a message claimed already would only be refused.
    const std::vector<std::string>& ids = *claimed;
    MailboxLocalData& store = MailboxLocalData::Instance();
    for (const auto& message : messages) {
        if (IsIn(ids, message->Id)) {
            Log::Info("Skipping claimed message: {0} (ID: {1})", message->Subject, message->Id);
        } else if (!store.GetMessageById(message->Id)) {
            Log::Info("Received new message from server: {0}", message->Subject);
            store.AddMessage(message);
        }
    }
}

Task<std::vector<std::shared_ptr<MailMessage>>> MailboxManager::GetMailFromServerAsync() {
    DebugLogs::Add(LogName, "Starting to fetch mail from server...");
    std::vector<std::shared_ptr<MailMessage>> messages;
    try {
        const Json data = co_await Services::CloudSave().LoadAll();
        const Json* mail = data.Find(MailboxKey);
        if (!mail) {
            DebugLogs::Add(LogName, "No mail data found in cloud save");
            co_return messages;
        }
        const Json list = Unwrapped(*mail);
        if (!list.IsArray() && !list.IsNull())
            throw std::invalid_argument("The mail is not a list of messages");
        for (auto& message : MessagesOf(list)) {
            if (message->Id.empty())
                continue; // Without an id it could never be told apart from another, nor kept from coming back.
            message->Source = MailboxSourceManager::SourceNameOf(MailboxSourceEnum::Server);
            messages.push_back(std::move(message));
        }
        DebugLogs::Add(LogName, "Successfully fetched {0} messages from server", messages.size());
    } catch (const std::exception& error) {
        DebugLogs::Add(LogName, "Error fetching mail from server: {0}", error.what());
        messages.clear();
    }
    co_return messages;
}

Task<std::optional<std::vector<std::string>>> MailboxManager::GetClaimedMessageIdsFromCloud() {
    const std::optional<std::vector<ConsumedMessage>> records = co_await ConsumedFromCloud();
    if (!records)
        co_return std::nullopt;
    co_return Mapped(*records, &ConsumedMessage::Id);
}

Task<> MailboxManager::ClaimMessage(std::string messageId) {
    while (claiming)
        co_await NextFrame();
    claiming = true;
    Finally done([] { claiming = false; });

    DebugLogs::Add(LogName, "Attempting to claim message: {0}", messageId);
    const std::shared_ptr<MailMessage> message = MailboxLocalData::Instance().GetMessageById(messageId);
    if (!message) {
        DebugLogs::Add(LogName, "Warning: Message to claim not found (ID: {0})", messageId);
        co_return;
    }
    if (!message->HasRewards)
        throw std::invalid_argument("The message " + messageId + " has no rewards");
    co_await TakeConsumedTurn();
    Finally release([] { ReleaseConsumedTurn(); });
    // The claims that the cloud may lack first, as in every read of what is claimed.
    const std::vector<ConsumedMessage> claimed = NotYetInTheCloud();
    const std::optional<std::vector<ConsumedMessage>> consumed = co_await ConsumedFromCloud();
    if (Names(claimed, messageId) || (consumed && Names(*consumed, messageId))) {
        // Paid by a claim of this game's, or by another game of the account's whose save reached the cloud first.
        DebugLogs::Add(LogName, "Message {0} was claimed already; it is removed without paying again", messageId);
        MailboxLocalData::Instance().RemoveMessage(message);
        if (!Names(claimed, messageId))
            TellAlreadyCollected(AlreadyCollectedKey);
        co_return;
    }
    // Unknown whether it was paid already, and the mark could not be written with the payment.
    if (!consumed)
        throw std::runtime_error("What is claimed cannot be read now; the message stays to be claimed later");
    // The back end decides, once for every place that this account plays in. A claim it cannot hear of fails, paying
    // nothing and keeping the message.
    const std::optional<Json> payment = co_await Services::Claims().ClaimMail(messageId, ToJson(message->Rewards));
    takenByTheBackEnd.insert(messageId);
    if (!payment) {
        DebugLogs::Add(LogName, "Message {0} is already collected in another game of this account; it pays nothing",
                       messageId);
        MailboxLocalData::Instance().RemoveMessage(message);
        TellAlreadyCollected(AlreadyCollectedKey);
        co_return;
    }

    DebugLogs::Add(LogName, "Claiming message: {0} with {1} rewards", message->Subject, message->Rewards.Count());
    // The mark goes into the cloud in the same write as what the message paid. A game that ends before that write
    // leaves the claim unpaid on the back end, and the next start pays it once.
    const bool saved = co_await consumedList.Pay({messageId, *payment}, PayRewards);
    MailboxLocalData::Instance().RemoveMessage(message);
    DebugLogs::Add(LogName, "Message removed from local database");
    if (saved) {
        Log::Info("Claimed message {0} saved to cloud as JSON.", message->Id);
        DebugLogs::Add(LogName, "Message saved to cloud as consumed");
    } else {
        DebugLogs::Add(LogName, "Message kept as consumed with the account, for its next save to write with what it "
                                "paid");
    }
}

Task<bool> MailboxManager::SaveConsumedMessageToCloudAsync(std::shared_ptr<MailMessage> message) {
    KeepPending({message->Id, ServerTime::Instance().GetServerTime().ToString("o")});
    co_return co_await SavePendingConsumedToCloud();
}

Task<bool> MailboxManager::SavePendingConsumedToCloud() {
    co_await TakeConsumedTurn();
    Finally done([] { ReleaseConsumedTurn(); });

    std::string failure = "the claimed mail kept changing in the cloud";
    for (int attempt = 1; attempt <= MaxWriteAttempts; ++attempt) {
        const std::vector<ConsumedMessage> pending = Pending();
        if (pending.empty())
            co_return true;
        bool conflict = false;
        try {
            const Json data = co_await Services::CloudSave().LoadAll();
            std::optional<Json> held;
            std::vector<ConsumedMessage> records;
            if (const Json* consumed = data.Find(ConsumedKey)) {
                held = *consumed;
                records = ConsumedOf(Unwrapped(*consumed)); // An unreadable list is never written over.
            }
            const size_t known = records.size();
            const std::vector<std::string> ids = Mapped(records, &ConsumedMessage::Id);
            for (const ConsumedMessage& record : pending) {
                if (!IsIn(ids, record.Id))
                    records.push_back(record);
            }
            // Only over the list that was read: another game of the player's may have added a claim since, on any
            // server, and it must stay.
            if (records.size() > known)
                co_await Services::CloudSave().SaveIfUnchanged(ConsumedKey, held, Json(ToJsonConsumed(records).Dump()));
            // A list that waits in the account's next save must not take these out again.
            if (!Waiting().empty())
                PlayerAccountData::Instance().SaveWithAccount(ConsumedKey, ToJsonConsumed(WithWaiting(records)).Dump());
            for (const ConsumedMessage& record : pending)
                Log::Info("Claimed message {0} saved to cloud as JSON.", record.Id);
            // Claims made meanwhile stay for the next time.
            std::vector<ConsumedMessage> left = Pending();
            std::erase_if(left, [&](const ConsumedMessage& record) { return Names(pending, record.Id); });
            SetPending(left);
            co_return true;
        } catch (const Services::RequestFailedError& error) {
            conflict = error.code == Services::ErrorCode::Conflict;
            failure = error.what();
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (!conflict)
            break;
        DebugLogs::Add(LogName, "The claimed mail changed in the cloud since it was read; reading it again");
    }
    Log::Error("Error saving claimed message: {0}", failure);
    co_return false;
}

} // namespace Tarv
