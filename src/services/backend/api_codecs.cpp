// The forms of the operations' results.

#include "services/backend/api.h"

namespace Services::Api {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::Json;

namespace {

// Turns the results of the operations into JSON and back, with an Encode overload and a matching
// Decode specialization for most types. A decoder wraps the object in a Reader named for what it
// reads and takes the fields by the keys that the encoder wrote, so a key has to change on both
// sides together. The list helpers apply these pairs to each element, which lets pages nest
// entries. Enums travel as words, and leaderboard times as Unix seconds.
Json Seconds(const DateTime& time) {
    return time.ToUnixSeconds();
}

// Reads with no fallback, so callers with an optional time must check for it first, as the decoder
// of versions does with "nextReset". Seconds carry no time zone, hence the explicit Utc kind on
// the result.
DateTime TimeAt(const Reader& reader, std::string_view name) {
    return DateTime::FromUnixSeconds(reader.Integer(name)).WithKind(DateTimeKind::Utc);
}

template <class T>
Json List(const std::vector<T>& items) {
    Json list = Json::Array();
    for (const T& item : items)
        list.Push(Encode(item));
    return list;
}

// The inverse of List: keeps the order of the items, and an exception from one item discards the
// whole list, so callers get no partial result.
template <class T>
std::vector<T> ListOf(const Reader& reader, std::string_view name) {
    std::vector<T> items;
    for (const Json& item : reader.Items(name))
        items.push_back(Decode<T>(item));
    return items;
}

Json TextList(const std::vector<std::string>& texts) {
    Json list = Json::Array();
    for (const std::string& text : texts)
        list.Push(text);
    return list;
}

// None is written as an explicit null, not as a missing key. An empty text stays an empty string,
// so the two remain distinct.
Json OptionalText(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

// Checks for the field before reading it, because Text without a fallback is for fields that have
// to be there.
std::optional<std::string> OptionalTextOf(const Reader& reader, std::string_view name) {
    return reader.Optional(name) ? std::optional(reader.Text(name)) : std::nullopt;
}

// Needs both the member and its presence to be set, since the two pointers are dereferenced
// unchecked.
Json Encode(const Relationship& relationship) {
    const FriendMember& member = *relationship.member;
    // Two levels can be empty: a member without a profile gives "profile": null, while a profile
    // without a name gives "profile": {"name": null}. RelationshipOf keeps the two apart.
    Json profile = nullptr;
    if (member.profile)
        profile = Json::Object{{"name", OptionalText(member.profile->name)}};
    return Json::Object{{"id", relationship.id},
                        {"member", Json::Object{{"id", member.id},
                                                {"profile", profile},
                                                {"availability", Engine::EnumName(member.presence->availability)}}}};
}

Relationship RelationshipOf(const Json& json) {
    const Reader reader(json, "relationship");
    const Reader member(reader.Value("member"), "member");
    auto decoded = std::make_shared<FriendMember>();
    decoded->id = member.Text("id");
    if (const Json* profile = member.Optional("profile"))
        decoded->profile = FriendProfile{OptionalTextOf(Reader(*profile, "profile"), "name")};
    // The word is the enum's own name, as EnumName wrote it, so renaming an Availability value
    // changes the JSON too.
    const auto availability = Engine::ParseEnum<Availability>(member.Text("availability"));
    // Refuse has to leave by an exception here, because the next step dereferences the parsed
    // value.
    if (!availability)
        member.Refuse("availability", "is not an availability");
    decoded->presence = std::make_shared<FriendPresence>(*availability);
    return {reader.Text("id"), std::move(decoded)};
}

Json Relationships(const std::vector<Relationship>& relationships) {
    Json list = Json::Array();
    for (const Relationship& relationship : relationships)
        list.Push(Encode(relationship));
    return list;
}

std::vector<Relationship> RelationshipsOf(const Reader& reader, std::string_view name) {
    std::vector<Relationship> relationships;
    for (const Json& item : reader.Items(name))
        relationships.push_back(RelationshipOf(item));
    return relationships;
}

// Choice gives the position of the matching word, and the cast makes that position the enum value.
// The words must therefore stand in the order of the enum's values, counted from 0: with
// StateWords, "unfinished" is at 1 and becomes E(1).
template <class E>
E ChoiceOf(const Reader& reader, std::string_view name, std::initializer_list<std::string_view> words) {
    return E(reader.Choice(name, words));
}

} // namespace

// Words.

std::string_view WordOf(Visibility visibility) {
    return visibility == Visibility::Public ? "public" : "private";
}

// Google is the default branch, so a provider added to the enum without a case of its own would go
// out as "google".
std::string_view WordOf(Provider provider) {
    switch (provider) {
    case Provider::Facebook: return "facebook";
    case Provider::Apple: return "apple";
    default: return "google";
    }
}

std::string_view WordOf(LinkMode mode) {
    return mode == LinkMode::Force ? "force" : "onlyIfFree";
}

std::string_view WordOf(IfUnnamed ifUnnamed) {
    return ifUnnamed == IfUnnamed::Generate ? "generate" : "leaveEmpty";
}

// Encoding a ledger entry takes its type from these words, while decoding looks it up in
// TypeWords. A word changed here must change there as well.
std::string_view WordOf(ProductType type) {
    switch (type) {
    case ProductType::Consumable: return "consumable";
    case ProductType::NonConsumable: return "nonConsumable";
    default: return "subscription";
    }
}

// Sessions and claims.

Json Encode(const CloudStore::Session& session) {
    return Json::Object{{"playerId", session.playerId},
                        {"playerName", session.playerName},
                        {"accessToken", session.accessToken},
                        {"expiresAt", session.expiresAt}};
}

// The values are listed by position, so their order must follow the fields of Session. Swapping
// two texts would still compile. Only the player's name may be missing, and then reads as empty.
template <>
CloudStore::Session Decode(const Json& json) {
    const Reader reader(json, "session");
    return {reader.Text("playerId"), reader.Text("playerName", ""), reader.Text("accessToken"),
            reader.Integer("expiresAt")};
}

Json Encode(const TokenClaims& claims) {
    return Json::Object{{"issuer", claims.issuer},
                        {"subject", claims.subject},
                        {"nonce", claims.nonce},
                        {"issuedAt", claims.issuedAt},
                        {"expiresAt", claims.expiresAt}};
}

// Only the subject has no fallback. A missing time reads as 0, which can't be told from a time
// that was sent as 0.
template <>
TokenClaims Decode(const Json& json) {
    const Reader reader(json, "claims");
    return {reader.Text("issuer", ""), reader.Text("subject"), reader.Text("nonce", ""), reader.Integer("issuedAt", 0),
            reader.Integer("expiresAt", 0)};
}

// Balances.

Json Encode(const BalancesPage& page) {
    Json balances = Json::Array();
    for (const PlayerBalance& balance : page.Balances)
        balances.Push(Json::Object{{"currencyId", balance.CurrencyId}, {"balance", balance.Balance}});
    return Json::Object{{"balances", balances}, {"hasNext", page.HasNext}};
}

template <>
BalancesPage Decode(const Json& json) {
    const Reader reader(json, "balances");
    // Without "hasNext" the page counts as the last one, so a caller that pages by this flag stops
    // there.
    BalancesPage page{.HasNext = reader.Flag("hasNext", false)};
    for (const Json& item : reader.Items("balances")) {
        const Reader balance(item, "balance");
        page.Balances.push_back({balance.Text("currencyId"), balance.Integer("balance")});
    }
    return page;
}

// Friends and chat.

Json Encode(const FriendLists& lists) {
    return Json::Object{{"playerId", lists.playerId},
                        {"friends", Relationships(lists.friends)},
                        {"incoming", Relationships(lists.incoming)},
                        {"outgoing", Relationships(lists.outgoing)},
                        {"presenceChangesAt", lists.presenceChangesAt}};
}

template <>
FriendLists Decode(const Json& json) {
    const Reader reader(json, "lists");
    // A missing "presenceChangesAt" becomes the largest 64-bit value, later than any real time, so
    // it reads as no change ahead. A fallback of 0 would read as a change long past.
    return {reader.Text("playerId"), RelationshipsOf(reader, "friends"), RelationshipsOf(reader, "incoming"),
            RelationshipsOf(reader, "outgoing"), reader.Integer("presenceChangesAt", INT64_MAX)};
}

Json Encode(const ChatServiceMessage& message) {
    return Json::Object{{"id", message.id},
                        {"channelName", message.channelName},
                        {"senderPlayerId", message.senderPlayerId},
                        {"senderDisplayName", message.senderDisplayName},
                        {"text", message.text},
                        {"sentAt", message.sentAt}};
}

template <>
ChatServiceMessage Decode(const Json& json) {
    const Reader reader(json, "message");
    return {reader.Text("id"),
            reader.Text("channelName", ""),
            reader.Text("senderPlayerId"),
            reader.Text("senderDisplayName", ""),
            reader.Text("text"),
            reader.Integer("sentAt")};
}

// The result is a bare array with no object around it, which is why its decoder can't begin with a
// Reader as the others do.
Json Encode(const std::vector<ChatServiceMessage>& messages) {
    return List(messages);
}

template <>
std::vector<ChatServiceMessage> Decode(const Json& json) {
    // Checks the shape by hand before AsArray, so that a wrong result is reported under the name
    // "messages".
    if (!json.IsArray())
        throw ValidationError("messages", "must be a list");
    std::vector<ChatServiceMessage> messages;
    for (const Json& item : json.AsArray())
        messages.push_back(Decode<ChatServiceMessage>(item));
    return messages;
}

// Leaderboards.

Json Encode(const LeaderboardEntry& entry) {
    // Metadata goes out as a string that holds JSON, not as a nested object: the object {"a":1}
    // arrives as a text that the receiver has to parse itself.
    return Json::Object{{"playerId", entry.playerId},
                        {"playerName", entry.playerName},
                        {"rank", entry.rank},
                        {"score", entry.score},
                        {"tier", OptionalText(entry.tier)},
                        {"metadata", OptionalText(entry.metadata)},
                        {"updatedTime", Seconds(entry.updatedTime)}};
}

template <>
LeaderboardEntry Decode(const Json& json) {
    const Reader reader(json, "entry");
    // Tier and metadata may be none and the name may be missing, but rank, score and updated time
    // have no fallback. The order follows the fields of LeaderboardEntry.
    return {reader.Text("playerId"),      reader.Text("playerName", ""),  reader.Count("rank"),
            reader.Number("score"),       OptionalTextOf(reader, "tier"), OptionalTextOf(reader, "metadata"),
            TimeAt(reader, "updatedTime")};
}

Json Encode(const LeaderboardPage& page) {
    return Json::Object{
        {"offset", page.offset}, {"limit", page.limit}, {"total", page.total}, {"entries", List(page.entries)}};
}

template <>
LeaderboardPage Decode(const Json& json) {
    const Reader reader(json, "page");
    return {reader.Count("offset"), reader.Count("limit"), reader.Count("total"),
            ListOf<LeaderboardEntry>(reader, "entries")};
}

Json Encode(const LeaderboardScores& scores) {
    return Json::Object{{"entries", List(scores.entries)}};
}

template <>
LeaderboardScores Decode(const Json& json) {
    // The temporary Reader lives until the end of the full expression, long enough for ListOf to
    // copy the entries out of it.
    return {ListOf<LeaderboardEntry>(Reader(json, "scores"), "entries")};
}

Json Encode(const LeaderboardScoresByIds& scores) {
    return Json::Object{{"entries", List(scores.entries)}, {"entriesNotFound", TextList(scores.entriesNotFound)}};
}

template <>
LeaderboardScoresByIds Decode(const Json& json) {
    const Reader reader(json, "scores");
    return {ListOf<LeaderboardEntry>(reader, "entries"), reader.Texts("entriesNotFound")};
}

Json Encode(const LeaderboardVersions& versions) {
    Json earlier = Json::Array();
    for (const LeaderboardVersion& version : versions.versions)
        earlier.Push(
            Json::Object{{"id", version.id}, {"start", Seconds(version.start)}, {"end", Seconds(version.end)}});
    // A board without a next reset sends null there. The current version is named by its id alone,
    // apart from the list with starts and ends.
    return Json::Object{{"currentVersionId", versions.currentVersionId},
                        {"nextReset", versions.nextReset ? Seconds(*versions.nextReset) : Json(nullptr)},
                        {"versions", earlier}};
}

template <>
LeaderboardVersions Decode(const Json& json) {
    const Reader reader(json, "versions");
    // Starts with no reset and an empty list, which the steps below fill in. The reset is read
    // only if present, because TimeAt has no fallback.
    LeaderboardVersions versions{reader.Text("currentVersionId"), std::nullopt, {}};
    if (reader.Optional("nextReset"))
        versions.nextReset = TimeAt(reader, "nextReset");
    for (const Json& item : reader.Items("versions")) {
        const Reader version(item, "version");
        versions.versions.push_back({version.Text("id"), TimeAt(version, "start"), TimeAt(version, "end")});
    }
    return versions;
}

// A smaller form than LeaderboardEntry: it adds the version but has no tier, metadata or updated
// time, so the two can't be decoded as one another.
Json Encode(const LeaderboardVersionEntry& entry) {
    return Json::Object{{"version", entry.version},
                        {"playerId", entry.playerId},
                        {"playerName", entry.playerName},
                        {"rank", entry.rank},
                        {"score", entry.score}};
}

template <>
LeaderboardVersionEntry Decode(const Json& json) {
    const Reader reader(json, "entry");
    return {reader.Text("version"), reader.Text("playerId"), reader.Text("playerName", ""), reader.Count("rank"),
            reader.Number("score")};
}

// The store's ledger.

namespace {

// The order is that of PurchaseLedger::State, counted from 0, and both directions depend on it:
// encoding indexes this list by the state's number, and decoding casts the word's position back.
// State 1 goes out as "unfinished" and returns as 1. A new state needs its word at the same
// position, or encoding would read past the end.
constexpr std::initializer_list<std::string_view> StateWords = {"awaitingPayment", "unfinished", "finished"};
// Used for decoding only, in the order of ProductType's values. The spelling must match what
// WordOf gives for each type.
constexpr std::initializer_list<std::string_view> TypeWords = {"consumable", "nonConsumable", "subscription"};

} // namespace

Json Encode(const PurchaseLedger::Entry& entry) {
    return Json::Object{{"id", entry.id},
                        {"account", entry.account},
                        {"productId", entry.productId},
                        {"type", WordOf(entry.type)},
                        {"state", StateWords.begin()[int(entry.state)]},
                        {"receipt", entry.receipt},
                        {"createdAt", entry.createdAt},
                        {"refunded", entry.refunded}};
}

// A missing receipt reads as empty and a missing "refunded" as false. Type and state must be among
// the listed words, and the other fields have no fallback.
template <>
PurchaseLedger::Entry Decode(const Json& json) {
    const Reader reader(json, "transaction");
    return {reader.Text("id"),
            reader.Text("account"),
            reader.Text("productId"),
            ChoiceOf<ProductType>(reader, "type", TypeWords),
            ChoiceOf<PurchaseLedger::State>(reader, "state", StateWords),
            reader.Text("receipt", ""),
            reader.Integer("createdAt"),
            reader.Flag("refunded", false)};
}

Json Encode(const std::vector<PurchaseLedger::Entry>& entries) {
    return List(entries);
}

// Like the list of messages, a bare array checked by hand. Errors about the list name
// "transactions", and those within an item come from a Reader named "transaction".
template <>
std::vector<PurchaseLedger::Entry> Decode(const Json& json) {
    if (!json.IsArray())
        throw ValidationError("transactions", "must be a list");
    std::vector<PurchaseLedger::Entry> entries;
    for (const Json& item : json.AsArray())
        entries.push_back(Decode<PurchaseLedger::Entry>(item));
    return entries;
}

} // namespace Services::Api
