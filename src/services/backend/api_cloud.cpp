// Accounts, records, balances, functions, the clock, the configuration and the stand-in identity provider.

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "services/backend/api_parts.h"
#include "services/backend/condition.h"

#include <algorithm>

namespace Services::Api {
namespace {

using Engine::Json;

Visibility VisibilityOf(const Reader& body) {
    return Visibility(body.Choice("visibility", {"private", "public"}));
}

Provider ProviderOf(const Reader& body) {
    return Provider(body.Choice("provider", {"facebook", "apple", "google"}));
}

/// The device's secret, which alone proves a guest's account: an empty one would be every empty one's account.
std::string DeviceSecretOf(const Reader& body) {
    std::string secret = body.Text("deviceSecret");
    if (secret.empty())
        body.Refuse("deviceSecret", "must not be empty");
    return secret;
}

/// The text that a conditional write's caller read: none where "lastRead" is absent, for a key that was absent. Null
/// is a value that was read.
std::optional<std::string> LastReadOf(const Reader& body) {
    if (const Json* read = body.Whole().Find("lastRead"))
        return read->Dump();
    return std::nullopt;
}

/// Of a save's conditions.
constexpr size_t MaxConditions = 64;

/// A value that the store holds damaged (no JSON) goes out as its text, which the game keeps aside as unreadable: one
/// damaged key must not keep the player from the rest of the record.
Json RecordOf(const CloudStore::Items& items) {
    Json::Object record;
    for (const auto& [key, text] : items) {
        try {
            record.emplace_back(key, Json::Parse(text));
        } catch (const std::exception& error) {
            Engine::Log::Warning("The stored value of {0} is damaged, and goes out as text: {1}", key, error.what());
            record.emplace_back(key, text);
        }
    }
    return record;
}

void Overlay(Json& target, const Json& members) {
    if (members.IsNull())
        return;
    for (const auto& [key, value] : members.AsObject())
        target[key] = value;
}

/// The configuration for a client with these attributes: the settings, and the overrides whose condition they meet.
Json SettingsFor(const Json& document, const Json& attributes, const std::vector<std::string>& keys) {
    Json settings = Json::Object();
    Overlay(settings, document["settings"]);
    if (const Json* overrides = document.Find("overrides")) {
        for (const Json& rule : overrides->AsArray()) {
            if (Satisfies(attributes, rule["condition"]))
                Overlay(settings, rule["settings"]);
        }
    }
    if (!keys.empty()) {
        std::erase_if(settings.AsObject(),
                      [&](const auto& setting) { return std::ranges::count(keys, setting.first) == 0; });
    }
    return settings;
}

Json ChangeBalance(BackEndStores& stores, const Caller& caller, const Json& json, int sign) {
    const Reader body(json);
    const std::string currency = body.Text("currencyId");
    const int64_t amount = body.Integer("amount");
    if (amount < 0)
        throw ValidationError("amount", "must not be negative");
    return stores.cloud.ChangeBalance(caller, currency, sign * amount);
}

const Operation Table[] = {
    // The sign-in. A device proves itself by its secret.
    {"signIn.guest", Access::Anyone,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         return Encode(stores.cloud.SignInAsGuest(DeviceSecretOf(Reader(json)), caller.now, caller.guestOrigin));
     }},
    {"signIn.provider", Access::Anyone,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return Encode(stores.cloud.SignInWith(ProviderOf(body), body.Text("token"), DeviceSecretOf(body), caller.now));
     }},
    {"signIn.renew", Access::Anyone,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const auto session = stores.cloud.Renew(DeviceSecretOf(body), body.Text("playerId"), caller.now);
         return session ? Encode(*session) : Json(nullptr);
     }},

    // The account.
    {"account.link", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         stores.cloud.Link(caller, ProviderOf(body), body.Text("token"),
                           LinkMode(body.Choice("mode", {"onlyIfFree", "force"})));
         return nullptr;
     }},
    {"account.unlink", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         stores.cloud.Unlink(caller, ProviderOf(Reader(json)));
         return nullptr;
     }},
    {"account.delete", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         Reader{json};
         stores.cloud.DeleteAccount(caller);
         return nullptr;
     }},
    {"account.name", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return stores.cloud.PlayerName(caller, IfUnnamed(body.Choice("ifUnnamed", {"leaveEmpty", "generate"})));
     }},
    {"account.rename", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         return stores.cloud.Rename(caller, Reader(json).Text("name"));
     }},

    // Records: the caller's own, and others' public ones.
    // Given "unchanged" ({"key", "lastRead"}, or a list of them), the whole batch is written only while each of those
    // keys holds what was read.
    {"records.save", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         CloudStore::Items items;
         for (const auto& [key, value] : body.Members("items"))
             items.emplace_back(key, value.Dump());
         std::vector<CloudStore::Unchanged> unchanged;
         if (const Json* given = body.Optional("unchanged")) {
             if (given->IsArray() && given->AsArray().size() > MaxConditions)
                 throw ValidationError("unchanged", "must hold at most " + std::to_string(MaxConditions) + " keys");
             for (const Json& each : given->IsArray() ? given->AsArray() : Json::Array{*given}) {
                 const Reader condition(each, "unchanged");
                 unchanged.push_back({condition.Text("key"), LastReadOf(condition)});
             }
         }
         stores.cloud.Save(caller, VisibilityOf(body), items, unchanged);
         return nullptr;
     }},
    {"records.load", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         return RecordOf(stores.cloud.Load(caller, VisibilityOf(Reader(json))));
     }},
    {"records.loadPublic", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         return RecordOf(stores.cloud.LoadPublic(caller, Reader(json).Text("playerId")));
     }},
    {"records.delete", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         stores.cloud.Delete(caller, VisibilityOf(body), body.Text("key"));
         return nullptr;
     }},
    // Writes one private key only while it holds what the caller read: "lastRead", absent for a key that was absent.
    {"records.saveIfUnchanged", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         stores.cloud.SaveIfUnchanged(caller, body.Text("key"), LastReadOf(body), body.Value("value").Dump());
         return nullptr;
     }},

    // Balances.
    {"economy.balances", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return Encode(stores.cloud.Balances(caller, body.Count("itemsPerPage"), body.Text("after", "")));
     }},
    {"economy.increment", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) {
         return ChangeBalance(stores, caller, json, +1);
     }},
    {"economy.decrement", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) {
         return ChangeBalance(stores, caller, json, -1);
     }},

    // The functions by name; each gives a text.
    {"functions.call", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const Json& parameters = body.Optional("parameters") ? *body.Optional("parameters") : Json();
         if (!parameters.IsObject() && !parameters.IsNull())
             throw ValidationError("parameters", "must be an object");
         return stores.cloud.CallFunction(caller, body.Text("name"), parameters);
     }},

    // Contact, the clock and the configuration.
    {"backEnd.open", Access::Anyone,
     [](BackEndStores& stores, const Caller&, const Json& json) -> Json {
         Reader{json};
         stores.cloud.Open();
         return nullptr;
     }},
    {"backEnd.time", Access::Anyone,
     [](BackEndStores&, const Caller& caller, const Json& json) -> Json {
         Reader{json};
         return caller.now;
     }},
    // The environment's configuration for a client with these attributes; only the keys named, if any are.
    {"config.settings", Access::Anyone,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const auto document = stores.remoteSettings.find(caller.environment);
         if (document == stores.remoteSettings.end())
             throw ServiceError(ErrorKind::Other, "No configuration for the environment " + caller.environment);
         Json attributes;
         if (const Json* given = body.Optional("attributes")) {
             if (!given->IsObject())
                 throw ValidationError("attributes", "must be an object");
             attributes = *given;
         }
         return SettingsFor(document->second, attributes,
                            body.Optional("keys") ? body.Texts("keys") : std::vector<std::string>());
     }},

    // The identity provider that stands in for the outside ones.
    {"provider.issueToken", Access::StandIn,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return stores.cloud.IssueProviderToken(ProviderOf(body), {.subject = body.Text("userId"),
                                                                   .nonce = body.Text("nonce", ""),
                                                                   .issuedAt = caller.now,
                                                                   .expiresAt = caller.now + ProviderTokenSeconds});
     }},
    {"provider.verifyToken", Access::StandIn,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return Encode(stores.cloud.VerifyProviderToken(ProviderOf(body), body.Text("token"), caller.now));
     }},
};

} // namespace

void AddCloudOperations(std::vector<Operation>& operations) {
    operations.insert(operations.end(), std::begin(Table), std::end(Table));
}

} // namespace Services::Api
