#include "services/backend/leaderboard_store.h"

#include "engine/base/text_utility.h"
#include "engine/data/content.h"
#include "services/backend/crypto.h"
#include "services/backend/limits.h"
#include "services/backend/schema_parts.h"

#include <algorithm>
#include <cmath>

namespace Services {
namespace {

using namespace Engine;
using Access = Database::Access;

// Entries are numbered in the order their scores were reached, which orders ties. A better score takes a new number.
// The counts follow every change of the scores, those of a deleted account included; `changes` is a stamp that each
// change renews, which tells a process that its copy of the order is out of date.
constexpr Database::Sql Schema = R"(
    CREATE TABLE IF NOT EXISTS leaderboard_scores (
        entry INTEGER PRIMARY KEY AUTOINCREMENT,
        board TEXT NOT NULL,
        version TEXT NOT NULL,
        player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
        score REAL NOT NULL,
        metadata TEXT,
        updated INTEGER NOT NULL,
        UNIQUE (board, version, player));
    CREATE INDEX IF NOT EXISTS leaderboard_order ON leaderboard_scores (board, version, score DESC, entry);
    -- Making or deleting a player checks its scores through this.
    CREATE INDEX IF NOT EXISTS leaderboard_player ON leaderboard_scores (player);
    CREATE TABLE IF NOT EXISTS leaderboard_counts (
        board TEXT NOT NULL,
        version TEXT NOT NULL,
        entries INTEGER NOT NULL,
        changes INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (board, version));
)";

// Files of released games: version 1 kept its counts by hand, missing the scores of deleted accounts; version 2 kept
// them by triggers of SQLite's own. Version 3 keeps them in the rules, which both stores run, and stamps them afresh.
constexpr Database::Sql DropCountTriggers = R"(
    DROP TRIGGER IF EXISTS leaderboard_entry_added;
    DROP TRIGGER IF EXISTS leaderboard_entry_removed;
)";
constexpr Database::Sql AddChangesColumn =
    "ALTER TABLE leaderboard_counts ADD COLUMN changes INTEGER NOT NULL DEFAULT 0";
constexpr Database::Sql Recount = R"(
    DELETE FROM leaderboard_counts;
    INSERT INTO leaderboard_counts (board, version, entries, changes)
        SELECT board, version, count(*), 1 FROM leaderboard_scores GROUP BY board, version;
)";

/// A stamp for a change of a version's scores, which no other change has: a rolled-back change may have left it in a
/// process's copy of the order, and only a stamp that no committed change shares sends that copy back to be read.
int64_t NewStamp() {
    return static_cast<int64_t>(std::stoull(Crypto::NewSecret().substr(0, 15), nullptr, 16)) + 1;
}

void Upgrade(Database& database, int64_t held) {
    if (held == 1) {
        database.ExecuteScript(Schema);
        database.ExecuteScript(AddChangesColumn);
    }
    if (held == 2)
        database.ExecuteScript(DropCountTriggers);
    database.ExecuteScript(Recount);
}

/// A deleted account's scores leave their versions' counts.
const bool countsFollowDeletedAccounts = [] {
    CloudStore::OnRemovingPlayer([](Database& database, const std::string& player) {
        if (!database.HasTable("leaderboard_counts"))
            return;
        database.Execute("UPDATE leaderboard_counts SET entries = entries - 1, changes = ? WHERE EXISTS "
                         "(SELECT 1 FROM leaderboard_scores s WHERE s.board = leaderboard_counts.board AND "
                         "s.version = leaderboard_counts.version AND s.player = ?)",
                         {NewStamp(), player});
    });
    return true;
}();

[[noreturn]] void Refuse(LeaderboardReason reason, const std::string& message) {
    throw LeaderboardError(reason, message);
}

int64_t FloorDivide(int64_t value, int64_t divisor) {
    return value / divisor - (value % divisor != 0 && (value < 0) != (divisor < 0));
}

std::string IsoOf(int64_t unixSeconds) {
    return DateTime::FromUnixSeconds(unixSeconds).WithKind(DateTimeKind::Utc).ToIso();
}

struct Row {
    int64_t entry = 0;
    std::string player;
    std::string name;
    double score = 0;
    std::optional<std::string> metadata;
    int64_t updated = 0;
};

Row ReadRow(const Database::Rows& rows) {
    Row row{rows.Integer(0), rows.Text(1), rows.Text(2), rows.Real(3), std::nullopt, rows.Integer(5)};
    if (!rows.IsNull(4))
        row.metadata = rows.Text(4);
    return row;
}

LeaderboardEntry EntryOf(const Row& row, int rank, bool withMetadata) {
    LeaderboardEntry entry{row.player, row.name, rank, row.score};
    if (withMetadata)
        entry.metadata = row.metadata.value_or("{}");
    entry.updatedTime = DateTime::FromUnixSeconds(row.updated).WithKind(DateTimeKind::Utc);
    return entry;
}

std::optional<Row> RowOf(Database& database, const std::string& board, const std::string& version,
                         const std::string& player) {
    auto rows = database.Query("SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, s.updated "
                               "FROM leaderboard_scores s JOIN players p ON p.id = s.player "
                               "WHERE s.board = ? AND s.version = ? AND s.player = ?",
                               {board, version, player});
    if (!rows.Next())
        return std::nullopt;
    return ReadRow(rows);
}

int64_t ChangesOf(Database& database, const std::string& board, const std::string& version) {
    return database
        .QueryInteger("SELECT changes FROM leaderboard_counts WHERE board = ? AND version = ?", {board, version})
        .value_or(0);
}

using OrderKey = std::pair<double, int64_t>; ///< Score and entry number.

/// Whether `left` ranks ahead of `right`: a better score, or the same reached earlier.
bool IsAhead(const OrderKey& left, const OrderKey& right) {
    return left.first > right.first || (left.first == right.first && left.second < right.second);
}

/// This process's copy of a version's order, read again whenever any process changed it.
LeaderboardStore::RankOrder& FreshOrder(Database& database, LeaderboardStore::RankOrders& orders,
                                        const std::string& board, const std::string& version) {
    LeaderboardStore::RankOrder& order = orders[board + '\n' + version];
    const int64_t changes = ChangesOf(database, board, version);
    if (order.changes != changes) {
        order.keys.clear();
        auto rows = database.Query("SELECT score, entry FROM leaderboard_scores WHERE board = ? AND version = ? "
                                   "ORDER BY score DESC, entry",
                                   {board, version});
        while (rows.Next())
            order.keys.emplace_back(rows.Real(0), rows.Integer(1));
        order.changes = changes;
    }
    return order;
}

/// The number of entries ahead of this one: better scores, and equal ones reached earlier.
int RankOf(Database& database, LeaderboardStore::RankOrders& orders, const std::string& board,
           const std::string& version, const Row& row) {
    const auto& keys = FreshOrder(database, orders, board, version).keys;
    return static_cast<int>(std::ranges::lower_bound(keys, OrderKey{row.score, row.entry}, IsAhead) - keys.begin());
}

int CountOf(Database& database, const std::string& board, const std::string& version) {
    return static_cast<int>(
        database
            .QueryInteger("SELECT entries FROM leaderboard_counts WHERE board = ? AND version = ?", {board, version})
            .value_or(0));
}

/// From `offset`, in rank order.
std::vector<LeaderboardEntry> EntriesFrom(Database& database, const std::string& board, const std::string& version,
                                          int offset, int limit, bool withMetadata) {
    auto rows = database.Query("SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, s.updated "
                               "FROM leaderboard_scores s JOIN players p ON p.id = s.player "
                               "WHERE s.board = ? AND s.version = ? ORDER BY s.score DESC, s.entry LIMIT ? OFFSET ?",
                               {board, version, int64_t{limit}, int64_t{offset}});
    std::vector<LeaderboardEntry> entries;
    while (rows.Next())
        entries.push_back(EntryOf(ReadRow(rows), offset + static_cast<int>(entries.size()), withMetadata));
    return entries;
}

/// Up to `count` entries next to `row` in rank order, nearest first: those ahead of it, or those behind.
std::vector<Row> Neighbours(Database& database, const std::string& board, const std::string& version, const Row& row,
                            int count, bool ahead) {
    std::vector<Row> found;
    const auto take = [&](Database::Rows rows) {
        while (std::ssize(found) < count && rows.Next())
            found.push_back(ReadRow(rows));
    };
    if (ahead) {
        take(database.Query("SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, s.updated "
                            "FROM leaderboard_scores s JOIN players p ON p.id = s.player "
                            "WHERE s.board = ? AND s.version = ? AND s.score = ? AND s.entry < ? "
                            "ORDER BY s.entry DESC LIMIT ?",
                            {board, version, row.score, row.entry, int64_t{count}}));
        take(database.Query("SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, s.updated "
                            "FROM leaderboard_scores s JOIN players p ON p.id = s.player "
                            "WHERE s.board = ? AND s.version = ? AND s.score > ? "
                            "ORDER BY s.score, s.entry DESC LIMIT ?",
                            {board, version, row.score, int64_t{count}}));
    } else {
        take(database.Query("SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, s.updated "
                            "FROM leaderboard_scores s JOIN players p ON p.id = s.player "
                            "WHERE s.board = ? AND s.version = ? AND s.score = ? AND s.entry > ? "
                            "ORDER BY s.entry LIMIT ?",
                            {board, version, row.score, row.entry, int64_t{count}}));
        take(database.Query("SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, s.updated "
                            "FROM leaderboard_scores s JOIN players p ON p.id = s.player "
                            "WHERE s.board = ? AND s.version = ? AND s.score < ? "
                            "ORDER BY s.score DESC, s.entry LIMIT ?",
                            {board, version, row.score, int64_t{count}}));
    }
    return found;
}

/// Keeps the row as given: a new entry number puts it behind the ties already reached.
void WriteRow(Database& database, LeaderboardStore::RankOrders& orders, const std::string& board,
              const std::string& version, const std::string& player, double score,
              const std::optional<std::string>& metadata, int64_t now, const std::optional<Row>& old) {
    LeaderboardStore::RankOrder& order = orders[board + '\n' + version];
    // What this transaction read stays as it was until it commits, or the commit fails.
    const bool current = order.changes == ChangesOf(database, board, version);
    const int64_t stamp = NewStamp();
    if (old) {
        database.Execute("DELETE FROM leaderboard_scores WHERE board = ? AND version = ? AND player = ?",
                         {board, version, player});
        database.Execute("UPDATE leaderboard_counts SET changes = ? WHERE board = ? AND version = ?",
                         {stamp, board, version});
    } else {
        database.Execute("INSERT INTO leaderboard_counts (board, version, entries, changes) VALUES (?, ?, 1, ?) "
                         "ON CONFLICT (board, version) DO UPDATE SET entries = leaderboard_counts.entries + 1, "
                         "changes = excluded.changes",
                         {board, version, stamp});
    }
    const int64_t entry =
        metadata
            ? database
                  .QueryInteger("INSERT INTO leaderboard_scores (board, version, player, score, metadata, updated) "
                                "VALUES (?, ?, ?, ?, ?, ?) RETURNING entry",
                                {board, version, player, score, *metadata, now})
                  .value()
            : database
                  .QueryInteger("INSERT INTO leaderboard_scores (board, version, player, score, updated) "
                                "VALUES (?, ?, ?, ?, ?) RETURNING entry",
                                {board, version, player, score, now})
                  .value();
    if (!current) {
        order.changes = -1;
        return;
    }
    auto& keys = order.keys;
    if (old) {
        const auto place = std::ranges::lower_bound(keys, OrderKey{old->score, old->entry}, IsAhead);
        if (place != keys.end() && *place == OrderKey{old->score, old->entry})
            keys.erase(place);
    }
    const OrderKey added{score, entry};
    keys.insert(std::ranges::lower_bound(keys, added, IsAhead), added);
    order.changes = stamp;
}

} // namespace

LeaderboardError::LeaderboardError(LeaderboardReason reason, const std::string& message)
    : RequestFailedError(reason == LeaderboardReason::InvalidArgument ? ErrorCode::Invalid : ErrorCode::NotFound,
                         EnumName(reason) + ": " + message),
      reason(reason) {}

std::vector<LeaderboardDefinition> LoadLeaderboardDefinitions() {
    const Json document = Content::ReadJson("cloud/leaderboards.json");
    std::vector<LeaderboardDefinition> definitions;
    for (const Json& board : document["leaderboards"].AsArray()) {
        LeaderboardDefinition definition{board["id"].AsString()};
        if (board.Contains("reset")) {
            const Json& reset = board["reset"];
            const auto origin = DateTime::Parse(reset["origin"].AsString());
            if (!origin)
                throw std::runtime_error("The leaderboard " + definition.id + " has an unreadable reset origin");
            definition.resetOrigin = origin->ToUnixSeconds();
            definition.resetSeconds = static_cast<int64_t>(reset["days"].AsDouble() * 24 * 3600);
            if (definition.resetSeconds <= 0)
                throw std::runtime_error("The leaderboard " + definition.id + " resets every " +
                                         std::to_string(definition.resetSeconds) + " seconds");
        }
        definitions.push_back(std::move(definition));
    }
    return definitions;
}

void LeaderboardStore::Prepare(Database& database) {
    PrepareSchemaPart(database, "leaderboards", SchemaVersion, Schema, Upgrade);
}

void LeaderboardStore::EnsureTables(CloudStore& store) {
    if (prepared)
        return;
    store.AsBackEnd(Access::Write, [](Database& database) { Prepare(database); });
    prepared = true;
}

const LeaderboardDefinition& LeaderboardStore::Definition(const std::string& board) const {
    const auto found = std::ranges::find(definitions, board, &LeaderboardDefinition::id);
    if (found == definitions.end())
        Refuse(LeaderboardReason::LeaderboardNotFound, "There is no leaderboard " + board);
    return *found;
}

std::string LeaderboardStore::CurrentVersion(const std::string& board, int64_t now) const {
    const LeaderboardDefinition& definition = Definition(board);
    if (!definition.Resets())
        return NeverResetVersion;
    const int64_t period = FloorDivide(now - definition.resetOrigin, definition.resetSeconds);
    return IsoOf(definition.resetOrigin + period * definition.resetSeconds);
}

int64_t LeaderboardStore::NextReset(const std::string& board, int64_t now) const {
    const LeaderboardDefinition& definition = Definition(board);
    if (!definition.Resets())
        return INT64_MAX;
    const int64_t period = FloorDivide(now - definition.resetOrigin, definition.resetSeconds);
    return definition.resetOrigin + (period + 1) * definition.resetSeconds;
}

std::string LeaderboardStore::VersionOf(const LeaderboardDefinition& definition, const std::string& versionId,
                                        int64_t now, bool currentOnly) const {
    const std::string current = CurrentVersion(definition.id, now);
    if (versionId.empty() || versionId == current)
        return current;
    if (!currentOnly && definition.Resets()) {
        const auto start = DateTime::Parse(versionId);
        if (start && IsoOf(start->ToUnixSeconds()) == versionId && start->ToUnixSeconds() >= definition.resetOrigin &&
            (start->ToUnixSeconds() - definition.resetOrigin) % definition.resetSeconds == 0 && versionId < current)
            return versionId;
    }
    Refuse(LeaderboardReason::VersionNotFound, "The leaderboard " + definition.id + " has no version " + versionId);
}

LeaderboardEntry LeaderboardStore::AddScore(CloudStore& store, const Caller& caller, const std::string& board,
                                            double score, const std::optional<std::string>& metadata,
                                            const std::string& versionId) {
    const LeaderboardDefinition& definition = Definition(board);
    if (!std::isfinite(score))
        Refuse(LeaderboardReason::InvalidArgument, "A score must be a finite number");
    const std::string version = VersionOf(definition, versionId, caller.now, true);
    EnsureTables(store);
    return store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        try {
            Limits::Count(database, player, Limits::Action::ScoreSubmission, caller.now);
        } catch (const RateLimitedError& error) {
            Refuse(LeaderboardReason::TooManyRequests, error.what());
        }
        auto row = RowOf(database, board, version, player);
        // The best score stands: a lower one changes nothing, and an equal one keeps its place among the ties.
        if (!row || score > row->score) {
            WriteRow(database, *orders, board, version, player, score, metadata, caller.now, row);
            row = RowOf(database, board, version, player);
        }
        return EntryOf(*row, RankOf(database, *orders, board, version, *row), false);
    });
}

LeaderboardEntry LeaderboardStore::PlayerScore(CloudStore& store, const Caller& caller, const std::string& board) {
    const std::string version = CurrentVersion(board, caller.now);
    EnsureTables(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
        const auto row = RowOf(database, board, version, player);
        if (!row)
            Refuse(LeaderboardReason::EntryNotFound, "Leaderboard entry could not be found");
        return EntryOf(*row, RankOf(database, *orders, board, version, *row), false);
    });
}

LeaderboardPage LeaderboardStore::Page(CloudStore& store, const Caller& caller, const std::string& board, int offset,
                                       int limit, bool withMetadata) {
    const std::string version = CurrentVersion(board, caller.now);
    if (offset < 0 || limit < 1 || limit > Leaderboards::MaxLimit)
        Refuse(LeaderboardReason::InvalidArgument,
               Format("The offset must not be negative, and the limit from 1 to {0}", Leaderboards::MaxLimit));
    EnsureTables(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
        if (!RowOf(database, board, version, player))
            Refuse(LeaderboardReason::ScoreSubmissionRequired, "Submit a score to see the scores of " + board);
        return LeaderboardPage{offset, limit, CountOf(database, board, version),
                               EntriesFrom(database, board, version, offset, limit, withMetadata)};
    });
}

LeaderboardScores LeaderboardStore::Range(CloudStore& store, const Caller& caller, const std::string& board,
                                          int rangeLimit, bool withMetadata) {
    const std::string version = CurrentVersion(board, caller.now);
    if (rangeLimit < 0 || rangeLimit > Leaderboards::MaxLimit / 2)
        Refuse(LeaderboardReason::InvalidArgument,
               Format("The range limit must be from 0 to {0}", Leaderboards::MaxLimit / 2));
    EnsureTables(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
        const auto row = RowOf(database, board, version, player);
        if (!row)
            Refuse(LeaderboardReason::ScoreSubmissionRequired, "Submit a score to see the scores of " + board);
        const int rank = RankOf(database, *orders, board, version, *row);
        // Read outwards from the player's place along the order, not from the top.
        std::vector<Row> above = Neighbours(database, board, version, *row, rangeLimit, true);
        const std::vector<Row> below = Neighbours(database, board, version, *row, rangeLimit, false);
        std::ranges::reverse(above);
        LeaderboardScores range;
        int place = rank - static_cast<int>(above.size());
        for (const Row& neighbour : above)
            range.entries.push_back(EntryOf(neighbour, place++, withMetadata));
        range.entries.push_back(EntryOf(*row, place++, withMetadata));
        for (const Row& neighbour : below)
            range.entries.push_back(EntryOf(neighbour, place++, withMetadata));
        return range;
    });
}

LeaderboardScoresByIds LeaderboardStore::ByIds(CloudStore& store, const Caller& caller, const std::string& board,
                                               const std::vector<std::string>& playerIds, bool withMetadata) {
    const std::string version = CurrentVersion(board, caller.now);
    if (playerIds.size() > static_cast<size_t>(Leaderboards::MaxLimit))
        Refuse(LeaderboardReason::InvalidArgument, Format("At most {0} players at once", Leaderboards::MaxLimit));
    EnsureTables(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string&) {
        LeaderboardScoresByIds found;
        for (const std::string& id : playerIds) {
            if (const auto row = RowOf(database, board, version, id))
                found.entries.push_back(EntryOf(*row, RankOf(database, *orders, board, version, *row), withMetadata));
            else
                found.entriesNotFound.push_back(id);
        }
        std::ranges::stable_sort(found.entries, {}, &LeaderboardEntry::rank);
        return found;
    });
}

LeaderboardVersions LeaderboardStore::Versions(CloudStore& store, const Caller& caller, const std::string& board,
                                               int limit) {
    const LeaderboardDefinition& definition = Definition(board);
    if (limit < 0 || limit > MaxEarlierVersions)
        Refuse(LeaderboardReason::InvalidArgument, Format("The limit must be from 0 to {0}", MaxEarlierVersions));
    EnsureTables(store);
    // Only a signed-in player may ask.
    store.AsPlayer(caller, Access::Read, [](Database&, const std::string&) {});

    LeaderboardVersions versions{CurrentVersion(board, caller.now)};
    if (!definition.Resets())
        return versions;
    const int64_t start = DateTime::Parse(versions.currentVersionId)->ToUnixSeconds();
    versions.nextReset = DateTime::FromUnixSeconds(start + definition.resetSeconds).WithKind(DateTimeKind::Utc);
    for (int64_t earlier = start - definition.resetSeconds;
         earlier >= definition.resetOrigin && std::ssize(versions.versions) < limit;
         earlier -= definition.resetSeconds) {
        versions.versions.push_back(
            {IsoOf(earlier), DateTime::FromUnixSeconds(earlier).WithKind(DateTimeKind::Utc),
             DateTime::FromUnixSeconds(earlier + definition.resetSeconds).WithKind(DateTimeKind::Utc)});
    }
    return versions;
}

LeaderboardVersionEntry LeaderboardStore::VersionPlayerScore(CloudStore& store, const Caller& caller,
                                                             const std::string& board, const std::string& versionId) {
    const std::string version = VersionOf(Definition(board), versionId, caller.now, false);
    EnsureTables(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
        const auto row = RowOf(database, board, version, player);
        if (!row)
            Refuse(LeaderboardReason::EntryNotFound, "Leaderboard entry could not be found in version " + version);
        return LeaderboardVersionEntry{version, row->player, row->name, RankOf(database, *orders, board, version, *row),
                                       row->score};
    });
}

LeaderboardPage LeaderboardStore::VersionScores(CloudStore& store, const Caller& caller, const std::string& board,
                                                const std::string& versionId) {
    const std::string version = VersionOf(Definition(board), versionId, caller.now, false);
    EnsureTables(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string&) {
        return LeaderboardPage{0, Leaderboards::MaxLimit, CountOf(database, board, version),
                               EntriesFrom(database, board, version, 0, Leaderboards::MaxLimit, false)};
    });
}

void LeaderboardStore::SetScore(CloudStore& store, int64_t now, const std::string& playerId, const std::string& board,
                                double score) {
    EnsureTables(store);
    store.AsBackEnd(Access::Write, [&](Database& database) { SetScoreIn(database, now, playerId, board, score); });
}

void LeaderboardStore::SetScoreIn(Database& database, int64_t now, const std::string& playerId,
                                  const std::string& board, double score) {
    const std::string version = CurrentVersion(board, now);
    if (!std::isfinite(score))
        Refuse(LeaderboardReason::InvalidArgument, "A score must be a finite number");
    if (!database.QueryInteger("SELECT 1 FROM players WHERE id = ?", {playerId}))
        Refuse(LeaderboardReason::PlayerIdMissing, "There is no player " + playerId);
    const auto row = RowOf(database, board, version, playerId);
    WriteRow(database, *orders, board, version, playerId, score, row ? row->metadata : std::nullopt, now, row);
}

} // namespace Services
