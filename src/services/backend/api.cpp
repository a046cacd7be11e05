/*
 * Gathers the back end's operations into one table, runs them by name on JSON bodies, and carries
 * errors through JSON and back. A call goes from Run through Find to a handler, and Reader checks
 * the members that the handler asks for, refusing bad ones with a ValidationError. EncodeError and
 * Rethrow are the two halves of one format, so a member changed in one must change in the other.
 * The table and the empty object are built once, on first use, and only read afterwards.
 */
#include "services/backend/api.h"

#include "engine/async/task.h"
#include "engine/base/format.h"
#include "engine/data/content.h"
#include "services/backend/api_parts.h"

#include <climits>

namespace Services {

using namespace Engine;

BackEndContent BackEndContent::Load() {
    BackEndContent content{LoadLeaderboardDefinitions(), StandIns::Load(), {}};
    for (const char* environment : {"production", "dev"}) {
        // An environment without a file is left out of the map rather than stored empty, so
        // config.settings fails for it instead of answering with no settings.
        if (auto settings = RemoteSettingsOf(environment))
            content.remoteSettings.emplace(environment, std::move(*settings));
    }
    return content;
}

std::optional<Json> BackEndContent::RemoteSettingsOf(std::string_view environment) {
    const std::string path = Format("cloud/{0}.json", environment);
    if (!Content::Exists(path))
        return std::nullopt;
    return Content::ReadJson(path);
}

} // namespace Services

namespace Services::Api {

using Engine::Format;
using Engine::Json;

// The table.

const std::vector<Operation>& Operations() {
    // A local static is initialized once even when threads race to the first call. The vector does
    // not change afterwards, so the pointers that Find gives stay valid.
    static const std::vector<Operation> operations = [] {
        std::vector<Operation> all;
        AddCloudOperations(all);
        AddSocialOperations(all);
        AddLeaderboardOperations(all);
        AddStoreOperations(all);
        return all;
    }();
    return operations;
}

const Operation* Find(std::string_view name) {
    for (const Operation& operation : Operations()) {
        if (operation.name == name)
            return &operation;
    }
    return nullptr;
}

Json Run(BackEndStores& stores, std::string_view name, const Caller& caller, const Json& body) {
    const Operation* operation = Find(name);
    if (!operation || (operation->access == Access::StandIn && !stores.offersStandIns))
        throw RequestFailedError(ErrorCode::NotFound, Format("There is no operation {0}", name));
    return operation->handler(stores, caller, body);
}

// Reading bodies.

namespace {

// Static because Reader keeps a reference to what it reads; a temporary object would be gone once
// the constructor returned.
const Json& EmptyObject() {
    static const Json empty = Json::Object();
    return empty;
}

} // namespace

// Nothing is copied, so the JSON passed in must outlive the Reader and the references it hands
// out. The parameter hides the member of the same name, hence this-> in the body.
Reader::Reader(const Json& json, std::string_view place) : json(json.IsNull() ? EmptyObject() : json), place(place) {
    if (!this->json.IsObject())
        throw ValidationError(this->place, "must be an object");
}

void Reader::Refuse(std::string_view name, const std::string& message) const {
    // At the top level the field is the bare name, such as "amount"; a Reader made with the place
    // "unchanged" reports "unchanged.key".
    throw ValidationError(place == "body" ? std::string(name) : Format("{0}.{1}", place, name), message);
}

const Json* Reader::Optional(std::string_view name) const {
    const Json* member = json.Find(name);
    return member && !member->IsNull() ? member : nullptr;
}

const Json& Reader::Member(std::string_view name) const {
    const Json* member = Optional(name);
    if (!member)
        Refuse(name, "is required");
    return *member;
}

const Json& Reader::Value(std::string_view name) const {
    // Looks the member up directly, not through Optional, which would take a null for an absent
    // member. records.saveIfUnchanged relies on this to store a null.
    const Json* member = json.Find(name);
    if (!member)
        Refuse(name, "is required");
    return *member;
}

std::string Reader::Text(std::string_view name) const {
    const Json& member = Member(name);
    if (!member.IsString())
        Refuse(name, "must be a string");
    // No store can keep a NUL: it is bad input, refused before anything is stored.
    if (member.AsString().find('\0') != std::string::npos)
        Refuse(name, "must not hold a NUL character");
    return member.AsString();
}

std::string Reader::Text(std::string_view name, std::string_view fallback) const {
    // The fallback stands in only for an absent or null member. One of the wrong type is still
    // refused, here and in the other overloads with a fallback.
    return Optional(name) ? Text(name) : std::string(fallback);
}

int64_t Reader::Integer(std::string_view name) const {
    const Json& member = Member(name);
    if (!member.IsInteger())
        Refuse(name, "must be an integer");
    return member.AsInt();
}

int64_t Reader::Integer(std::string_view name, int64_t fallback) const {
    return Optional(name) ? Integer(name) : fallback;
}

int Reader::Count(std::string_view name) const {
    const int64_t value = Integer(name);
    // Checked before narrowing: 2147483648 is refused here, where the cast would otherwise change
    // its value.
    if (value < INT_MIN || value > INT_MAX)
        Refuse(name, "is out of range");
    return int(value);
}

int Reader::Count(std::string_view name, int fallback) const {
    return Optional(name) ? Count(name) : fallback;
}

double Reader::Number(std::string_view name) const {
    const Json& member = Member(name);
    if (!member.IsNumber())
        Refuse(name, "must be a number");
    return member.AsDouble();
}

bool Reader::Flag(std::string_view name) const {
    const Json& member = Member(name);
    if (!member.IsBool())
        Refuse(name, "must be true or false");
    return member.AsBool();
}

bool Reader::Flag(std::string_view name, bool fallback) const {
    return Optional(name) ? Flag(name) : fallback;
}

const Json::Object& Reader::Members(std::string_view name) const {
    const Json& member = Member(name);
    if (!member.IsObject())
        Refuse(name, "must be an object");
    return member.AsObject();
}

const Json::Array& Reader::Items(std::string_view name) const {
    const Json& member = Member(name);
    if (!member.IsArray())
        Refuse(name, "must be a list");
    return member.AsArray();
}

std::vector<std::string> Reader::Texts(std::string_view name) const {
    std::vector<std::string> texts;
    for (const Json& item : Items(name)) {
        if (!item.IsString())
            Refuse(name, "must be a list of strings");
        if (item.AsString().find('\0') != std::string::npos)
            Refuse(name, "must not hold a NUL character");
        texts.push_back(item.AsString());
    }
    return texts;
}

// Callers cast the index to an enum, so the words must stand in the order of its values: with
// {"private", "public"}, "public" gives 1. The list for the message is complete by the time it is
// used, as the loop has then passed all the words.
size_t Reader::Choice(std::string_view name, std::initializer_list<std::string_view> words) const {
    const std::string word = Text(name);
    size_t index = 0;
    std::string list;
    for (std::string_view each : words) {
        if (each == word)
            return index;
        list += (index++ ? ", " : "") + std::string(each);
    }
    Refuse(name, "must be one of " + list);
}

// Errors.

namespace {

// In the order of TransportStatus: EncodeError indexes it by the status, and Rethrow casts the
// word's index back.
constexpr std::string_view TransportWords[] = {"connectionClosed", "nameResolutionFailure"};

} // namespace

Json EncodeError(const std::exception& error) {
    const ErrorKind kind = KindOf(error);
    Json encoded = Json::Object{{"kind", Engine::EnumName(kind)}, {"message", error.what()}};
    const auto* service = dynamic_cast<const ServiceError*>(&error);
    if (service && service->httpStatus)
        encoded["httpStatus"] = *service->httpStatus;
    if (const auto* refusal = dynamic_cast<const RequestFailedError*>(&error))
        encoded["code"] = refusal->code;
    if (const auto* web = dynamic_cast<const WebError*>(&error))
        encoded["transport"] = TransportWords[int(web->status)];
    if (const auto* limited = dynamic_cast<const RateLimitedError*>(&error))
        encoded["retryAfter"] = limited->RetryAfter;
    if (const auto* board = dynamic_cast<const LeaderboardError*>(&error)) {
        // Its message begins with the reason's name, which it is made with again.
        const std::string prefix = Engine::EnumName(board->reason) + ": ";
        const std::string_view message = error.what();
        encoded["reason"] = Engine::EnumName(board->reason);
        if (board->reason == LeaderboardReason::TooManyRequests)
            encoded["retryAfter"] = board->retryAfter;
        encoded["message"] = message.starts_with(prefix) ? message.substr(prefix.size()) : message;
    }
    if (dynamic_cast<const FriendsServiceError*>(&error))
        encoded["friends"] = true;
    if (const auto* invalid = dynamic_cast<const ValidationError*>(&error)) {
        Json details = Json::Array();
        for (const auto& detail : invalid->details) {
            Json messages = Json::Array();
            for (const std::string& message : detail.messages)
                messages.Push(message);
            details.Push(Json::Object{{"field", detail.field}, {"messages", messages}});
        }
        encoded["details"] = details;
    }
    return encoded;
}

// The reason and the friends mark are looked at before the kind, because the kind alone would not
// bring back those types. An unknown kind becomes Other and an unknown reason Unknown, but JSON of
// the wrong form makes Reader throw its own ValidationError instead of the encoded error.
void Rethrow(const Json& encoded) {
    const Reader error(encoded, "error");
    const auto kind = Engine::ParseEnum<ErrorKind>(error.Text("kind")).value_or(ErrorKind::Other);
    const std::string message = error.Text("message", "");
    const std::optional<int> httpStatus =
        error.Optional("httpStatus") ? std::optional(error.Count("httpStatus")) : std::nullopt;
    const int code = error.Count("code", ErrorCode::Invalid);
    if (error.Optional("reason")) {
        const auto reason =
            Engine::ParseEnum<LeaderboardReason>(error.Text("reason")).value_or(LeaderboardReason::Unknown);
        throw LeaderboardError(reason, message, error.Count("retryAfter", 0));
    }
    if (error.Flag("friends", false))
        throw FriendsServiceError(code, message);
    switch (kind) {
    case ErrorKind::Web: {
        // Without a transport word the status is 0, the first of TransportWords.
        const size_t status =
            error.Optional("transport") ? error.Choice("transport", {TransportWords[0], TransportWords[1]}) : 0;
        throw WebError(message, TransportStatus(status), httpStatus);
    }
    case ErrorKind::RequestFailed: throw RequestFailedError(code, message);
    case ErrorKind::Authentication: throw AuthenticationError(code, message);
    case ErrorKind::RateLimited: throw RateLimitedError(error.Count("retryAfter", 0), message);
    case ErrorKind::Validation: {
        // Named so that the reference below has an empty list to bind to that lives as long as it
        // does.
        const Json::Array none;
        const Json::Array& details = error.Optional("details") ? error.Items("details") : none;
        if (details.empty())
            throw ValidationError("body", message);
        const Reader first(details.front(), "details");
        const auto messages = first.Texts("messages");
        // The constructor takes one field and one message, so the error is made from the first
        // detail, and its details are then replaced by the whole list, in which a field may have
        // several messages.
        ValidationError refusal(first.Text("field"), messages.empty() ? "" : messages.front());
        refusal.details.clear();
        for (const Json& each : details) {
            const Reader detail(each, "details");
            refusal.details.push_back({detail.Text("field"), detail.Texts("messages")});
        }
        throw refusal;
    }
    // Takes the kinds without a case above, Database and Other among them, and keeps the kind, so
    // a check such as IsUnreachable still works on the rethrown error.
    default: throw ServiceError(kind, message, httpStatus);
    }
}

} // namespace Services::Api
