// The leaderboards. Each call is the caller's, after the stand-ins had their chance to fill a young back end.

#include "engine/base/format.h"
#include "services/backend/api_parts.h"

namespace Services::Api {
namespace {

using Engine::Json;

/// The text that the back end keeps: a flat object, small enough; nothing for none.
std::optional<std::string> MetadataText(const Json& metadata) {
    // Comes first because null is not an object either, and would be refused by the next check
    // instead of meaning none.
    if (metadata.IsNull())
        return std::nullopt;
    if (!metadata.IsObject())
        throw LeaderboardError(LeaderboardReason::InvalidArgument, "Metadata must be an object");
    // One level is enough to prove the object flat: {"a":1} passes, while {"a":[1]} is refused
    // with "a" named. An empty object passes and is kept as text, unlike null.
    for (const auto& [key, value] : metadata.AsObject()) {
        if (value.IsObject() || value.IsArray())
            throw LeaderboardError(LeaderboardReason::InvalidArgument, "Metadata must be flat: " + key + " is not");
    }
    // The limit applies to the text as it will be kept, so keys, quotes and braces count too. It
    // counts bytes, not characters, and a text of exactly the limit is accepted.
    std::string text = metadata.Dump();
    if (std::ssize(text) > Leaderboards::MaxMetadataBytes)
        throw LeaderboardError(LeaderboardReason::InvalidArgument,
                               Engine::Format("Metadata must not exceed {0} bytes", Leaderboards::MaxMetadataBytes));
    return text;
}

/// The leaderboard a body names, once the stand-ins had their chance.
std::string Board(BackEndStores& stores, const Caller& caller, const Reader& body) {
    // Read before the filling, so that a body whose id is refused does not set it off.
    const std::string board = body.Text("leaderboardId");
    stores.standIns.Fill(stores.cloud, stores.leaderboards, caller.now);
    return board;
}

// Each handler calls Board before it asks the leaderboards for anything, so that even the first
// call meets a filled store. A new row should keep that order.
const Operation Table[] = {
    // Keeps the better of the two scores, and gives the caller's entry as it now stands.
    {"leaderboards.addScore", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const std::string board = Board(stores, caller, body);
         const double score = body.Number("score");
         const std::string version = body.Text("versionId", "");
         // The metadata is checked while the arguments are evaluated, so a refusal is thrown
         // before AddScore starts and no score is stored. A missing field is passed on as a
         // default Json.
         return Encode(stores.leaderboards.AddScore(
             stores.cloud, caller, board, score,
             MetadataText(body.Optional("metadata") ? *body.Optional("metadata") : Json()), version));
     }},
    {"leaderboards.playerScore", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         // Board may stand inside the call because arguments are evaluated before the function's
         // body runs, so the filling is still done first.
         return Encode(stores.leaderboards.PlayerScore(stores.cloud, caller, Board(stores, caller, body)));
     }},
    {"leaderboards.page", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const std::string board = Board(stores, caller, body);
         // Only the offset and the flag may be left out: a body with just a limit asks for the
         // first entries, without metadata.
         return Encode(stores.leaderboards.Page(stores.cloud, caller, board, body.Count("offset", 0),
                                                body.Count("limit"), body.Flag("includeMetadata", false)));
     }},
    {"leaderboards.range", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const std::string board = Board(stores, caller, body);
         return Encode(stores.leaderboards.Range(stores.cloud, caller, board, body.Count("rangeLimit"),
                                                 body.Flag("includeMetadata", false)));
     }},
    {"leaderboards.byPlayerIds", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const std::string board = Board(stores, caller, body);
         return Encode(stores.leaderboards.ByIds(stores.cloud, caller, board, body.Texts("playerIds"),
                                                 body.Flag("includeMetadata", false)));
     }},
    {"leaderboards.versions", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const std::string board = Board(stores, caller, body);
         return Encode(stores.leaderboards.Versions(stores.cloud, caller, board, body.Count("limit")));
     }},
    {"leaderboards.versionPlayerScore", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const std::string board = Board(stores, caller, body);
         // The version has no fallback here, whereas addScore lets it be missing and passes an
         // empty text.
         return Encode(stores.leaderboards.VersionPlayerScore(stores.cloud, caller, board, body.Text("versionId")));
     }},
    // The first entries of a version, current or earlier, as they stood at its end.
    {"leaderboards.versionScores", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const std::string board = Board(stores, caller, body);
         return Encode(stores.leaderboards.VersionScores(stores.cloud, caller, board, body.Text("versionId")));
     }},
};

} // namespace

// Appends copies of the rows and leaves what is already in the list. It does not look for
// duplicates, so a second call on the same list would add each name again.
void AddLeaderboardOperations(std::vector<Operation>& operations) {
    operations.insert(operations.end(), std::begin(Table), std::end(Table));
}

} // namespace Services::Api
