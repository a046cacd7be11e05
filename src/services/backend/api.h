#pragma once

#include "engine/data/json.h"
#include "services/backend/cloud_store.h"
#include "services/backend/leaderboard_store.h"
#include "services/backend/purchase_ledger.h"
#include "services/backend/social_store.h"
#include "services/backend/stand_ins.h"
#include "services/cloud/chat.h"
#include "services/cloud/economy.h"
#include "services/cloud/leaderboards.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Services {

/// What the back end reads of the content, once, on the main thread.
struct BackEndContent {
    std::vector<LeaderboardDefinition> leaderboards;
    StandInContent standIns;
    /// The remote configuration of each environment: content/cloud/<environment>.json.
    std::map<std::string, Engine::Json, std::less<>> remoteSettings;

    static BackEndContent Load();
    /// content/cloud/<environment>.json; nothing if there is none.
    static std::optional<Engine::Json> RemoteSettingsOf(std::string_view environment);
};

/// The stores that the back end's operations run against, over one connection to its database. One thread at a time
/// uses them.
class BackEndStores {
public:
    /// `storeArguments` make the CloudStore.
    template <class... StoreArguments>
    explicit BackEndStores(BackEndContent content, StoreArguments&&... storeArguments)
        : cloud(std::forward<StoreArguments>(storeArguments)...), leaderboards(std::move(content.leaderboards)),
          standIns(content.standIns), standInContent(std::move(content.standIns)),
          remoteSettings(std::move(content.remoteSettings)) {}

    CloudStore cloud;
    SocialStore social;
    LeaderboardStore leaderboards;
    StandIns standIns;
    const StandInContent standInContent;
    std::map<std::string, Engine::Json, std::less<>> remoteSettings;
    /// Whether the operations of Access::StandIn run here (otherwise they are unknown), and the stand-in store acts for
    /// the account a body names.
    bool offersStandIns = false;
};

} // namespace Services

/// The back end's calls, as one table of operations that take a JSON body and give a JSON result. The embedded back
/// end runs it on the game's worker thread; a server runs the same table for its requests.
///
/// An operation learns who calls only from the caller's session token, and the environment only from the caller that
/// the back end made (its own setting), never from the body. Bodies come from outside: a member that is missing or of
/// the wrong type is refused with a ValidationError naming it.
namespace Services::Api {

using Caller = CloudStore::Caller;

/// How long a token of the stand-in identity provider holds.
constexpr int64_t ProviderTokenSeconds = 60 * 24 * 3600;

/// Who may call an operation.
enum class Access {
    /// Only a signed-in player: the caller is the session token's.
    Player,
    /// Anyone, without a token: the sign-in itself, the clock, the configuration.
    Anyone,
    /// What stands in for an outside identity provider, which mints tokens. Only stores that offer them run them
    /// (BackEndStores::offersStandIns): the embedded back end does; a server that players reach over a network must
    /// not.
    StandIn,
    /// The stand-in platform store. Where the stores offer stand-ins (the embedded back end) it acts for the device's
    /// store account that the body names. Elsewhere (a server that offers it by its setting) only a signed-in player
    /// calls it, and it acts for that player's own store account whatever the body names, so that no caller reads,
    /// finishes, refunds or records in another's.
    StandInStore,
};

using Handler = Engine::Json (*)(BackEndStores& stores, const Caller& caller, const Engine::Json& body);

struct Operation {
    std::string_view name;
    Access access = Access::Player;
    Handler handler = nullptr;
};

/// Every operation, in the table's order.
const std::vector<Operation>& Operations();
/// Null for an unknown name.
const Operation* Find(std::string_view name);
/// Runs an operation. An unknown one, or a stand-in's where the stores offer none, fails with ErrorCode::NotFound; a
/// malformed body with a ValidationError.
Engine::Json Run(BackEndStores& stores, std::string_view operation, const Caller& caller, const Engine::Json& body);

/// Reads the members of an object, refusing one that is missing or of another type with a ValidationError that names
/// it. Null stands for an empty object.
class Reader {
public:
    explicit Reader(const Engine::Json& json, std::string_view place = "body");

    const Engine::Json& Whole() const { return json; }
    /// Null for a member that is absent or null.
    const Engine::Json* Optional(std::string_view name) const;
    /// Any value, even null, but present.
    const Engine::Json& Value(std::string_view name) const;
    std::string Text(std::string_view name) const;
    std::string Text(std::string_view name, std::string_view fallback) const;
    int64_t Integer(std::string_view name) const;
    int64_t Integer(std::string_view name, int64_t fallback) const;
    /// An integer that fits an int.
    int Count(std::string_view name) const;
    int Count(std::string_view name, int fallback) const;
    double Number(std::string_view name) const;
    bool Flag(std::string_view name) const;
    bool Flag(std::string_view name, bool fallback) const;
    const Engine::Json::Object& Members(std::string_view name) const;
    const Engine::Json::Array& Items(std::string_view name) const;
    std::vector<std::string> Texts(std::string_view name) const;
    /// One of the words, as its index.
    size_t Choice(std::string_view name, std::initializer_list<std::string_view> words) const;

    [[noreturn]] void Refuse(std::string_view name, const std::string& message) const;

private:
    const Engine::Json& Member(std::string_view name) const;

    const Engine::Json& json;
    std::string place;
};

// The results' forms. Each `Decode` refuses a value of another form with a ValidationError.

Engine::Json Encode(const CloudStore::Session& session);
Engine::Json Encode(const BalancesPage& page);
Engine::Json Encode(const FriendLists& lists);
Engine::Json Encode(const ChatServiceMessage& message);
Engine::Json Encode(const std::vector<ChatServiceMessage>& messages);
Engine::Json Encode(const LeaderboardEntry& entry);
Engine::Json Encode(const LeaderboardPage& page);
Engine::Json Encode(const LeaderboardScores& scores);
Engine::Json Encode(const LeaderboardScoresByIds& scores);
Engine::Json Encode(const LeaderboardVersions& versions);
Engine::Json Encode(const LeaderboardVersionEntry& entry);
Engine::Json Encode(const PurchaseLedger::Entry& entry);
Engine::Json Encode(const std::vector<PurchaseLedger::Entry>& entries);
Engine::Json Encode(const TokenClaims& claims);

template <class T>
T Decode(const Engine::Json& json);

// The words that bodies use for the interfaces' choices.
std::string_view WordOf(Visibility visibility);
std::string_view WordOf(Provider provider);
std::string_view WordOf(LinkMode mode);
std::string_view WordOf(IfUnnamed ifUnnamed);
std::string_view WordOf(ProductType type);

/// An error as a JSON object: its kind, its code where it has one, its message and what its kind carries. `Rethrow`
/// throws the same error again from one, so that a remote back end's refusals are the embedded one's.
Engine::Json EncodeError(const std::exception& error);
[[noreturn]] void Rethrow(const Engine::Json& error);

} // namespace Services::Api
