#include "services/backend/leaderboard_store.h"

#include "engine/base/text_utility.h"
#include "engine/data/content.h"
#include "services/backend/limits.h"
#include "services/backend/schema_parts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <tuple>

namespace Services {
namespace {

using namespace Engine;
using Access = Database::Access;

// Entries are numbered in the order their scores were reached, which orders ties. A better score takes a new number.
//
// Ranks and totals come from counts of entries by score, kept in three levels of buckets: a bucket of level 0 holds
// the scores of one power of two, which level 1 splits in 64 and level 2 in 64 again (see BucketsOf). The entries
// ahead of one are those of the buckets above its own at each level, and those of its own fine bucket ahead of it,
// which the order's index counts. Each bucket's count is spread over several rows, one picked at random by each
// change, so that submissions at the same time seldom write the same row: a count is the sum of its rows, and a row
// may go below zero. The counts follow every change of the scores, those of a deleted account included.
constexpr Database::Sql Schema = R"(
    CREATE TABLE IF NOT EXISTS leaderboard_scores (
        entry INTEGER PRIMARY KEY AUTOINCREMENT,
        board TEXT NOT NULL,
        version TEXT NOT NULL,
        player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
        score REAL NOT NULL,
        metadata TEXT,
        updated INTEGER NOT NULL,
        allowance REAL,
        allowance_at INTEGER,
        UNIQUE (board, version, player));
    CREATE INDEX IF NOT EXISTS leaderboard_order ON leaderboard_scores (board, version, score DESC, entry);
    -- A player's entry is read through this, and making or deleting a player checks its scores through it. A planner
    -- that has no statistics of the table yet (a world in its first minute) costs every index that starts with the
    -- board and version alike for one player's entry, the order's too, which would read the whole version: the
    -- lookup bounds the row (player, board, version) from both sides, which only this index serves (see RowOf).
    CREATE INDEX IF NOT EXISTS leaderboard_player_entry ON leaderboard_scores (player, board, version);
    CREATE TABLE IF NOT EXISTS leaderboard_buckets (
        board TEXT NOT NULL,
        version TEXT NOT NULL,
        level INTEGER NOT NULL,
        bucket INTEGER NOT NULL,
        shard INTEGER NOT NULL,
        entries INTEGER NOT NULL,
        PRIMARY KEY (board, version, level, bucket, shard));
)";

// Files of released games: version 1 kept its counts by hand, missing the scores of deleted accounts; version 2 kept
// them by triggers of SQLite's own; version 3 kept one count a version, which every submission wrote. Version 4
// counts by buckets, made afresh from the scores. Version 5 finds a player's entry by an index of the player, board
// and version in place of the player's alone. Version 6 keeps each entry's bucket of gains (`allowance` at the second
// `allowance_at`); an entry from before it has none, and finds its bucket full as of its last score.
constexpr Database::Sql DropCountTriggers = R"(
    DROP TRIGGER IF EXISTS leaderboard_entry_added;
    DROP TRIGGER IF EXISTS leaderboard_entry_removed;
)";
constexpr Database::Sql DropCounts = "DROP TABLE IF EXISTS leaderboard_counts";
constexpr Database::Sql AddAllowances = R"(
    ALTER TABLE leaderboard_scores ADD COLUMN allowance REAL;
    ALTER TABLE leaderboard_scores ADD COLUMN allowance_at INTEGER;
)";

/// The levels of buckets, coarse to fine: how far a score's place in the order is shifted right for each, and over
/// how many rows each bucket's count is spread. The coarse ones take more submissions, so they have more rows.
constexpr int Levels = 3;
constexpr int Shifts[Levels] = {52, 46, 40};
constexpr int64_t Shards[Levels] = {16, 8, 8};
constexpr int Split = 6; // Each bucket holds 2^6 of the next level's.

/// The score's place among all doubles as a signed integer, in the order of the scores: its bits, with those of a
/// negative score turned round. A negative zero is a zero.
int64_t PlaceOf(double score) {
    score += 0.0;
    int64_t bits = 0;
    std::memcpy(&bits, &score, sizeof bits);
    return bits >= 0 ? bits : bits ^ INT64_MAX;
}

double ScoreAt(int64_t place) {
    const int64_t bits = place >= 0 ? place : place ^ INT64_MAX;
    double score = 0;
    std::memcpy(&score, &bits, sizeof score);
    return score;
}

using Buckets = std::array<int64_t, Levels>;

Buckets BucketsOf(double score) {
    const int64_t place = PlaceOf(score);
    Buckets buckets{};
    for (int level = 0; level < Levels; ++level)
        buckets[level] = place >> Shifts[level];
    return buckets;
}

std::minstd_rand& Random() {
    thread_local std::minstd_rand random{std::random_device{}()};
    return random;
}

/// A change of one bucket's count, in one of its rows.
struct Change {
    int64_t level, bucket, shard, entries;
};

/// The changes of the buckets of `buckets` from level `from`, in the rows that `shard` picks at each level.
void AddChange(std::vector<Change>& changes, const Buckets& buckets, int64_t entries, int from, uint64_t shard) {
    for (int level = from; level < Levels; ++level)
        changes.push_back(
            {level, buckets[level], static_cast<int64_t>(shard % static_cast<uint64_t>(Shards[level])), entries});
}

#define BUCKETS_ON_CONFLICT                                                                                            \
    "ON CONFLICT (board, version, level, bucket, shard) DO UPDATE SET "                                                \
    "entries = leaderboard_buckets.entries + excluded.entries"

/// Writes the changes in one statement, sent with the transaction's next one or its commit: no two of them are of the
/// same row. They go in the order of their rows, so
/// that submissions at once that share rows take them in the same order, and none waits for another in a circle.
void Count(Database& database, const std::string& board, const std::string& version, std::vector<Change> c) {
    std::ranges::sort(c, {},
                      [](const Change& change) { return std::tuple(change.level, change.bucket, change.shard); });
    switch (c.size()) {
    case 1:
        database.ExecuteLater("INSERT INTO leaderboard_buckets (board, version, level, bucket, shard, entries) VALUES "
                              "(?, ?, ?, ?, ?, ?) " BUCKETS_ON_CONFLICT,
                              {board, version, c[0].level, c[0].bucket, c[0].shard, c[0].entries});
        return;
    case 2:
        database.ExecuteLater("INSERT INTO leaderboard_buckets (board, version, level, bucket, shard, entries) VALUES "
                              "(?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?) " BUCKETS_ON_CONFLICT,
                              {board, version, c[0].level, c[0].bucket, c[0].shard, c[0].entries, board, version,
                               c[1].level, c[1].bucket, c[1].shard, c[1].entries});
        return;
    case 3:
        database.ExecuteLater("INSERT INTO leaderboard_buckets (board, version, level, bucket, shard, entries) VALUES "
                              "(?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?) " BUCKETS_ON_CONFLICT,
                              {board, version, c[0].level, c[0].bucket, c[0].shard, c[0].entries, board, version,
                               c[1].level, c[1].bucket, c[1].shard, c[1].entries, board, version, c[2].level,
                               c[2].bucket, c[2].shard, c[2].entries});
        return;
    case 4:
        database.ExecuteLater(
            "INSERT INTO leaderboard_buckets (board, version, level, bucket, shard, entries) VALUES "
            "(?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?) " BUCKETS_ON_CONFLICT,
            {board,      version,      c[0].level, c[0].bucket,  c[0].shard, c[0].entries, board,      version,
             c[1].level, c[1].bucket,  c[1].shard, c[1].entries, board,      version,      c[2].level, c[2].bucket,
             c[2].shard, c[2].entries, board,      version,      c[3].level, c[3].bucket,  c[3].shard, c[3].entries});
        return;
    case 6:
        database.ExecuteLater(
            "INSERT INTO leaderboard_buckets (board, version, level, bucket, shard, entries) VALUES "
            "(?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, "
            "?, ?), (?, ?, ?, ?, ?, ?) " BUCKETS_ON_CONFLICT,
            {board,      version,      c[0].level, c[0].bucket,  c[0].shard, c[0].entries, board,      version,
             c[1].level, c[1].bucket,  c[1].shard, c[1].entries, board,      version,      c[2].level, c[2].bucket,
             c[2].shard, c[2].entries, board,      version,      c[3].level, c[3].bucket,  c[3].shard, c[3].entries,
             board,      version,      c[4].level, c[4].bucket,  c[4].shard, c[4].entries, board,      version,
             c[5].level, c[5].bucket,  c[5].shard, c[5].entries});
        return;
    case 0: return;
    default:
        for (const Change& change : c)
            Count(database, board, version, {change});
    }
}

#undef BUCKETS_ON_CONFLICT

/// Counts every version's buckets again from its scores, in one row a bucket.
void Recount(Database& database) {
    database.Execute("DELETE FROM leaderboard_buckets");
    std::map<std::tuple<std::string, std::string, int64_t, int64_t>, int64_t> counts;
    auto rows = database.Query("SELECT board, version, score FROM leaderboard_scores");
    while (rows.Next()) {
        const Buckets buckets = BucketsOf(rows.Real(2));
        for (int level = 0; level < Levels; ++level)
            ++counts[{rows.Text(0), rows.Text(1), level, buckets[level]}];
    }
    for (const auto& [key, entries] : counts) {
        const auto& [board, version, level, bucket] = key;
        database.Execute("INSERT INTO leaderboard_buckets (board, version, level, bucket, shard, entries) "
                         "VALUES (?, ?, ?, ?, 0, ?)",
                         {board, version, level, bucket, entries});
    }
}

void Upgrade(Database& database, int64_t held) {
    if (held < 6)
        database.ExecuteScript(AddAllowances);
    if (held == 2)
        database.ExecuteScript(DropCountTriggers);
    database.ExecuteScript(DropCounts);
    database.ExecuteScript("DROP INDEX IF EXISTS leaderboard_player");
    database.ExecuteScript(Schema);
    if (held < 4)
        Recount(database);
}

const bool partAdded = AddSchemaParts([](Database& database) { LeaderboardStore::Prepare(database); });

/// A deleted account's scores leave their versions' counts.
const bool countsFollowDeletedAccounts = [] {
    CloudStore::OnRemovingPlayer([](Database& database, const std::string& player) {
        if (!database.HasTable("leaderboard_buckets"))
            return;
        std::vector<std::tuple<std::string, std::string, double>> scores;
        auto rows = database.Query("SELECT board, version, score FROM leaderboard_scores WHERE player = ?", {player});
        while (rows.Next())
            scores.emplace_back(rows.Text(0), rows.Text(1), rows.Real(2));
        for (const auto& [board, version, score] : scores) {
            std::vector<Change> changes;
            AddChange(changes, BucketsOf(score), -1, 0, Random()());
            Count(database, board, version, changes);
            // The servers' copies of the board lose the entry.
            database.NotifyServersAtCommit(LeaderboardCache::NoticeOf(board, LeaderboardCache::Part::Top));
            database.NotifyServersAtCommit(LeaderboardCache::NoticeOf(board, LeaderboardCache::Part::Counts));
        }
    });
    return true;
}();

/// A player's new name shows in the servers' copies of the first entries of the boards where they have an entry.
const bool copiesFollowNames = [] {
    CloudStore::OnNamingPlayer([](Database& database, const std::string& player) {
        if (!database.HasTable("leaderboard_scores"))
            return;
        std::vector<std::string> boards;
        auto rows = database.Query("SELECT DISTINCT board FROM leaderboard_scores WHERE player = ?", {player});
        while (rows.Next())
            boards.push_back(rows.Text(0));
        for (const std::string& board : boards)
            database.NotifyServersAtCommit(LeaderboardCache::NoticeOf(board, LeaderboardCache::Part::Top));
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
    std::optional<Limits::Bucket::Level> gains; ///< Read by RowOf alone.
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

/// Where the player's entry in the version is, for the statements that read it: the row (player, board, version)
/// bounded from both sides, a condition that no index but the player's can serve, so that the plan does not hang on
/// a tie of costs (without statistics every index that starts with the board and version costs the same for one
/// row). Its parameters are ENTRY_OF_PARAMETERS.
#define ENTRY_OF(table)                                                                                                \
    table "player = ? AND (" table "player, " table "board, " table "version) >= (?, ?, ?) AND (" table                \
          "player, " table "board, " table "version) <= (?, ?, ?)"
#define ENTRY_OF_PARAMETERS player, player, board, version, player, board, version

/// The player's entry in the version, with the player's name unless not `named` (then "": for a caller that holds
/// the player's row and reads the name elsewhere).
std::optional<Row> RowOf(Database& database, const std::string& board, const std::string& version,
                         const std::string& player, bool named = true) {
    auto rows = named ? database.Query("SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, "
                                       "s.updated, s.allowance, s.allowance_at "
                                       "FROM leaderboard_scores s JOIN players p ON p.id = s.player "
                                       "WHERE " ENTRY_OF("s."),
                                       {ENTRY_OF_PARAMETERS})
                      : database.Query("SELECT entry, player, '', score, metadata, updated, allowance, allowance_at "
                                       "FROM leaderboard_scores WHERE " ENTRY_OF(""),
                                       {ENTRY_OF_PARAMETERS});
    if (!rows.Next())
        return std::nullopt;
    Row row = ReadRow(rows);
    if (!rows.IsNull(6) && !rows.IsNull(7))
        row.gains = Limits::Bucket::Level{rows.Real(6), rows.Integer(7)};
    return row;
}

/// Takes a score's gain over the player's score that stands (none: over 0) from the entry's bucket of gains, and gives
/// what the bucket then holds; refuses a score that rises past what honest play could have earned by now. A first
/// score's bucket holds the most of one submission as the version began or the account was made, whichever came later
/// (an account of no known age, made before the back end kept births, counts from the version's start), and has filled
/// since. An entry kept before buckets were finds its bucket full as of its last score.
Limits::Bucket::Level TakeGain(Database& database, const LeaderboardDefinition& definition, const std::string& player,
                               double score, const std::optional<Row>& standing, int64_t now) {
    const Limits::Bucket bucket = definition.Gains();
    double from = 0;
    Limits::Bucket::Level held;
    if (standing) {
        from = std::max(0.0, standing->score);
        held = standing->gains.value_or(Limits::Bucket::Level{bucket.capacity, standing->updated});
    } else {
        int64_t since = definition.resetOrigin; // A board that never resets began with the clock.
        if (definition.Resets())
            since += FloorDivide(now - definition.resetOrigin, definition.resetSeconds) * definition.resetSeconds;
        if (const auto born = Limits::BornAt(database, player))
            since = std::max(since, *born);
        held = {definition.mostPerSubmission, since};
    }
    const double level = bucket.LevelAt(held, now);
    const double gain = std::max(0.0, score - from);
    if (!Limits::Bucket::Holds(level, gain))
        throw ValidationError("score", Format("is more than play could have earned by now: at most {0}",
                                              static_cast<int64_t>(std::floor(from + level))));
    return {std::max(0.0, level - gain), std::max(held.at, now)};
}

/// The number of entries ahead of this one: better scores, and equal ones reached earlier. They are those of the
/// buckets above its own at each level, then those of its own fine bucket with a better score, then its ties. The same
/// statement reads the player's name, into `name` if given ("" for a player that is gone).
int RankOf(Database& database, const std::string& board, const std::string& version, const Row& row,
           std::string* name = nullptr) {
    const Buckets buckets = BucketsOf(row.score);
    const int64_t lastInCoarse = (buckets[0] << Split) | ((int64_t{1} << Split) - 1);
    const int64_t lastInMiddle = (buckets[1] << Split) | ((int64_t{1} << Split) - 1);
    const double above = ScoreAt((buckets[2] + 1) << Shifts[2]); // The first score of the next fine bucket.
    const bool top = std::isinf(above);
    const double below = top ? std::numeric_limits<double>::max() : above;
    auto rows = database.Query(
        "SELECT (SELECT coalesce(sum(entries), 0) FROM leaderboard_buckets WHERE board = ? AND version = ? "
        "AND level = 0 AND bucket > ?) + "
        "(SELECT coalesce(sum(entries), 0) FROM leaderboard_buckets WHERE board = ? AND version = ? "
        "AND level = 1 AND bucket > ? AND bucket <= ?) + "
        "(SELECT coalesce(sum(entries), 0) FROM leaderboard_buckets WHERE board = ? AND version = ? "
        "AND level = 2 AND bucket > ? AND bucket <= ?) + "
        "(SELECT count(*) FROM leaderboard_scores WHERE board = ? AND version = ? AND score > ? AND score < ?) + "
        "(SELECT count(*) FROM leaderboard_scores WHERE board = ? AND version = ? AND score = ? AND entry < ?), "
        "coalesce((SELECT name FROM players WHERE id = ?), '')",
        {board, version, buckets[0], board,        version,   buckets[1], lastInCoarse,
         board, version, buckets[2], lastInMiddle, board,     version,    row.score,
         below, board,   version,    row.score,    row.entry, row.player});
    const bool read = rows.Next();
    const int64_t counted = read ? rows.Integer(0) : 0;
    if (name)
        *name = read ? rows.Text(1) : "";
    // The greatest double is the one score that the fine bucket's bound leaves out at the top.
    const int64_t greatest =
        top && row.score < std::numeric_limits<double>::max()
            ? database
                  .QueryInteger("SELECT count(*) FROM leaderboard_scores WHERE board = ? AND version = ? AND score = ?",
                                {board, version, std::numeric_limits<double>::max()})
                  .value_or(0)
            : 0;
    return static_cast<int>(counted + greatest);
}

/// The version's counts of the two coarser levels that `cache` keeps, read anew when they are due in the transaction
/// begun at `begun`, before it wrote anything (a copy must not hold what may yet roll back).
std::shared_ptr<const LeaderboardCache::Counts> KeptCountsOf(Database& database, LeaderboardCache& cache,
                                                             LeaderboardCache::Clock::time_point begun,
                                                             const std::string& board, const std::string& version) {
    return cache.GetCounts(board, version, begun, [&] {
        auto read = std::make_shared<LeaderboardCache::Counts>();
        auto rows = database.Query("SELECT level, bucket, sum(entries) FROM leaderboard_buckets "
                                   "WHERE board = ? AND version = ? AND level < 2 GROUP BY level, bucket",
                                   {board, version});
        while (rows.Next())
            read->entries.emplace(std::pair{rows.Integer(0), rows.Integer(1)}, rows.Integer(2));
        return std::shared_ptr<const LeaderboardCache::Counts>(std::move(read));
    });
}

/// What a rank from kept counts comes to: the entries ahead, and whether the entry ranked was there to be ranked.
struct KeptRank {
    int rank = 0;
    bool found = false;
};

/// The entry that a kept rank counts for: its number, or none for the entry that the transaction itself just wrote,
/// which is the last of its score (numbers are handed out in turn, and no entry written by a transaction that commits
/// after this one began is seen).
using RankedEntry = std::optional<int64_t>;

/// The same from kept counts of the two coarser levels, and the entries within the fine levels as they stand: the
/// entries ahead of it in other coarse and middle buckets may be counted as they stood up to about a second before.
/// Unless `held` (an entry of known number that the transaction holds with its player's row), the statement also reads
/// whether an entry of known number is still there: it is one of the ties up to it (a player's entries are never
/// changed but deleted and written anew with a new number). It gives `take` what it counted: at once, or with the
/// commit if `atCommit` (see Database::QueryAtCommit).
///
/// The statement starts as few scans as it can, since each costs the database to start at every call: the ties ahead
/// are counted with the entry's own, and those of an entry just written with the better scores of its fine bucket.
/// Only the top fine bucket, whose bound leaves out the greatest double, counts that score apart.
void KeptRankOf(Database& database, const std::shared_ptr<const LeaderboardCache::Counts>& counts,
                const std::string& board, const std::string& version, double score, RankedEntry entry, bool held,
                bool atCommit, std::function<void(KeptRank)> take) {
    const Buckets buckets = BucketsOf(score);
    const int64_t lastInCoarse = (buckets[0] << Split) | ((int64_t{1} << Split) - 1);
    const int64_t lastInMiddle = (buckets[1] << Split) | ((int64_t{1} << Split) - 1);
    int64_t counted = 0;
    const auto sum = [&](int64_t level, int64_t after, int64_t last) {
        for (auto at = counts->entries.upper_bound({level, after});
             at != counts->entries.end() && at->first.first == level && at->first.second <= last; ++at)
            counted += at->second;
    };
    sum(0, buckets[0], INT64_MAX);
    sum(1, buckets[1], lastInCoarse);
    const double above = ScoreAt((buckets[2] + 1) << Shifts[2]); // The first score of the next fine bucket.
    const bool top = std::isinf(above);
    const double below = top ? std::numeric_limits<double>::max() : above;
    const double greatest = std::numeric_limits<double>::max();
    const int64_t countGreatest = top && score < greatest;
    // The statement gives the entries ahead that it counted, and whether the entry was found.
    const Database::Take read = [counted, take = std::move(take)](Database::Rows& rows) {
        KeptRank ranked;
        if (rows.Next())
            ranked = {static_cast<int>(counted + rows.Integer(0)), rows.Integer(1) != 0};
        take(ranked);
    };
    const auto run = [&](Database::Sql sql, Database::Parameters parameters) {
        if (atCommit) {
            database.QueryAtCommit(sql, std::move(parameters), read);
        } else {
            auto rows = database.Query(sql, std::move(parameters));
            read(rows);
        }
    };
#define FINE_BUCKETS                                                                                                   \
    "(SELECT coalesce(sum(entries), 0) FROM leaderboard_buckets WHERE board = ? "                                      \
    "AND version = ? AND level = 2 AND bucket > ? AND bucket <= ?)"
#define SCORES "SELECT count(*) FROM leaderboard_scores WHERE board = ? AND version = ? AND "
    if (top) {
#define TOP_RANK(ties, found)                                                                                          \
    "SELECT " FINE_BUCKETS " + (" SCORES "score > ? AND score < ?) + (" SCORES "score = ?" ties " + "                  \
    "(" SCORES "score = ? AND ? > 0), " found
#define FOUND "EXISTS (SELECT 1 FROM leaderboard_scores WHERE entry = ?)"
        if (entry && !held)
            run(TOP_RANK(" AND entry < ?)", FOUND),
                {board, version, buckets[2], lastInMiddle, board, version, score, below, board, version, score, *entry,
                 board, version, greatest, countGreatest, *entry});
        else if (entry)
            run(TOP_RANK(" AND entry < ?)", "1"),
                {board, version, buckets[2], lastInMiddle, board, version, score, below, board, version, score, *entry,
                 board, version, greatest, countGreatest});
        else
            run(TOP_RANK(") - 1", "1"), {board, version, buckets[2], lastInMiddle, board, version, score, below, board,
                                         version, score, board, version, greatest, countGreatest});
#undef FOUND
#undef TOP_RANK
    } else if (entry && !held) {
        // The ties ahead of the entry and the entry itself are found in one reading of its score's.
        run("SELECT " FINE_BUCKETS " + (" SCORES "score > ? AND score < ?) + t.ahead, t.found FROM "
            "(SELECT coalesce(sum(CASE WHEN entry = ? THEN 0 ELSE 1 END), 0) AS ahead, "
            "coalesce(sum(CASE WHEN entry = ? THEN 1 ELSE 0 END), 0) AS found FROM leaderboard_scores "
            "WHERE board = ? AND version = ? AND score = ? AND entry <= ?) t",
            {board, version, buckets[2], lastInMiddle, board, version, score, below, *entry, *entry, board, version,
             score, *entry});
    } else if (entry) {
        run("SELECT " FINE_BUCKETS " + (" SCORES "score > ? AND score < ?) + (" SCORES "score = ? AND entry < ?), 1",
            {board, version, buckets[2], lastInMiddle, board, version, score, below, board, version, score, *entry});
    } else { // An entry just written is the last of its score's, and counts itself.
        run("SELECT " FINE_BUCKETS " + (" SCORES "score >= ? AND score < ?) - 1, 1",
            {board, version, buckets[2], lastInMiddle, board, version, score, below});
    }
#undef SCORES
#undef FINE_BUCKETS
}

/// Whether `player` has an entry in the version, for the statements that read it beside what a page needs.
#define HAS_ENTRY                                                                                                      \
    "EXISTS (SELECT 1 FROM leaderboard_scores s JOIN players p ON p.id = s.player "                                    \
    "WHERE " ENTRY_OF("s.") ")"

/// What a page far down the order reads before its rows: the version's count of entries, whether the reader has one,
/// and the fine bucket that holds the entry at the page's offset, with how many entries of that bucket are ahead of
/// it. No bucket when the version has no more than `offset` entries.
struct PageStart {
    int64_t total = 0;
    bool readerHasEntry = false;
    std::optional<std::pair<int64_t, int64_t>> bucket;
};

/// The version's count of entries, read with the transaction's next statement as a check of Database::CheckLater that
/// refuses a `reader` (none: empty) without an entry in the version: the count is there once that statement was
/// answered.
std::shared_ptr<const int64_t> TotalLater(Database& database, const std::string& board, const std::string& version,
                                          const std::string& reader) {
    auto total = std::make_shared<int64_t>(0);
    database.CheckLater("SELECT (SELECT coalesce(sum(entries), 0) FROM leaderboard_buckets "
                        "WHERE board = ? AND version = ? AND level = 0), " HAS_ENTRY,
                        {board, version, reader, reader, board, version, reader, board, version},
                        [total, board, refuses = !reader.empty()](Database::Rows& rows) {
                            rows.Next();
                            if (refuses && rows.Integer(1) == 0)
                                Refuse(LeaderboardReason::ScoreSubmissionRequired,
                                       "Submit a score to see the scores of " + board);
                            *total = rows.Integer(0);
                        });
    return total;
}

/// The same with the bucket, read down the levels by their counts in one statement: at each level, within the bucket
/// chosen at the level above (at the first, among all the version's), the first bucket from the top whose running sum
/// of entries passes the entries still ahead, which then lose those of the buckets above it. A bucket's count is the
/// sum of its rows; one that comes below zero counts as none. The finer levels' buckets are summed from the top down,
/// in the order of their running sums, so that the reading stops at the bucket sought and those below it are not read.
PageStart BucketAt(Database& database, const std::string& board, const std::string& version, int64_t offset,
                   const std::string& reader) {
    static_assert(Levels == 3 && Split == 6, "The statement reads three levels of 64 buckets each");
    auto rows = database.Query(
        "WITH coarse AS (SELECT bucket, sum(entries) AS entries FROM leaderboard_buckets "
        "WHERE board = ? AND version = ? AND level = 0 GROUP BY bucket), "
        "coarse_run AS (SELECT bucket, counted, sum(counted) OVER (ORDER BY bucket DESC ROWS UNBOUNDED PRECEDING) "
        "AS run FROM (SELECT bucket, CASE WHEN entries > 0 THEN entries ELSE 0 END AS counted FROM coarse) c), "
        "coarse_at AS (SELECT c.bucket, a.ahead - (c.run - c.counted) AS ahead FROM coarse_run c, (SELECT ? AS ahead) "
        "a WHERE c.run > a.ahead ORDER BY c.bucket DESC LIMIT 1), "
        "middle_run AS (SELECT bucket, counted, sum(counted) OVER (ORDER BY bucket DESC ROWS UNBOUNDED PRECEDING) "
        "AS run FROM (SELECT bucket, CASE WHEN sum(entries) > 0 THEN sum(entries) ELSE 0 END AS counted "
        "FROM leaderboard_buckets WHERE board = ? AND version = ? AND level = 1 "
        "AND bucket >= (SELECT bucket * 64 FROM coarse_at) AND bucket <= (SELECT bucket * 64 + 63 FROM coarse_at) "
        "GROUP BY bucket ORDER BY bucket DESC) m), "
        "middle_at AS (SELECT m.bucket, a.ahead - (m.run - m.counted) AS ahead FROM middle_run m, coarse_at a "
        "WHERE m.run > a.ahead ORDER BY m.bucket DESC LIMIT 1), "
        "fine_run AS (SELECT bucket, counted, sum(counted) OVER (ORDER BY bucket DESC ROWS UNBOUNDED PRECEDING) "
        "AS run FROM (SELECT bucket, CASE WHEN sum(entries) > 0 THEN sum(entries) ELSE 0 END AS counted "
        "FROM leaderboard_buckets WHERE board = ? AND version = ? AND level = 2 "
        "AND bucket >= (SELECT bucket * 64 FROM middle_at) AND bucket <= (SELECT bucket * 64 + 63 FROM middle_at) "
        "GROUP BY bucket ORDER BY bucket DESC) f), "
        "fine_at AS (SELECT f.bucket, a.ahead - (f.run - f.counted) AS ahead FROM fine_run f, middle_at a "
        "WHERE f.run > a.ahead ORDER BY f.bucket DESC LIMIT 1) "
        "SELECT (SELECT coalesce(sum(entries), 0) FROM coarse), " HAS_ENTRY
        ", (SELECT bucket FROM fine_at), (SELECT ahead FROM fine_at)",
        {board, version, offset, board, version, board, version, reader, reader, board, version, reader, board,
         version});
    rows.Next();
    PageStart start{rows.Integer(0), rows.Integer(1) != 0, std::nullopt};
    if (!rows.IsNull(2))
        start.bucket = std::pair{rows.Integer(2), rows.Integer(3)};
    return start;
}

/// From `offset`, in rank order. Far down the order, the counts find the fine bucket where the page starts, so that
/// the entries ahead of it are not read one by one. A `reader` (none: empty) must have an entry in the version to see
/// it: the statement of the counts looks, which near the top goes with the page's own.
LeaderboardPage PageOf(Database& database, const std::string& board, const std::string& version, int offset, int limit,
                       bool withMetadata, const std::string& reader) {
    LeaderboardPage page{offset, limit};
    // The entries are found along the order's index before their players are.
    const auto take = [&](Database::Rows rows) {
        while (rows.Next())
            page.entries.push_back(
                EntryOf(ReadRow(rows), offset + static_cast<int>(page.entries.size()), withMetadata));
    };
    constexpr int FarDown = 200;
    if (offset < FarDown) {
        const auto total = TotalLater(database, board, version, reader);
        take(database.Query("SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, s.updated "
                            "FROM (SELECT entry, player, score, metadata, updated FROM leaderboard_scores "
                            "WHERE board = ? AND version = ? ORDER BY score DESC, entry LIMIT ? OFFSET ?) s "
                            "JOIN players p ON p.id = s.player ORDER BY s.score DESC, s.entry",
                            {board, version, int64_t{limit}, int64_t{offset}}));
        page.total = static_cast<int>(*total);
        return page;
    }
    const PageStart start = BucketAt(database, board, version, offset, reader);
    if (!reader.empty() && !start.readerHasEntry)
        Refuse(LeaderboardReason::ScoreSubmissionRequired, "Submit a score to see the scores of " + board);
    page.total = static_cast<int>(start.total);
    if (!start.bucket)
        return page;
    const double above = ScoreAt((start.bucket->first + 1) << Shifts[Levels - 1]);
    // The top fine bucket has none above it.
    if (std::isinf(above))
        take(database.Query("SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, s.updated "
                            "FROM (SELECT entry, player, score, metadata, updated FROM leaderboard_scores "
                            "WHERE board = ? AND version = ? ORDER BY score DESC, entry LIMIT ? OFFSET ?) s "
                            "JOIN players p ON p.id = s.player ORDER BY s.score DESC, s.entry",
                            {board, version, int64_t{limit}, int64_t{offset}}));
    else
        take(database.Query("SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, s.updated "
                            "FROM (SELECT entry, player, score, metadata, updated FROM leaderboard_scores "
                            "WHERE board = ? AND version = ? AND score < ? ORDER BY score DESC, entry "
                            "LIMIT ? OFFSET ?) s JOIN players p ON p.id = s.player "
                            "ORDER BY s.score DESC, s.entry",
                            {board, version, above, int64_t{limit}, start.bucket->second}));
    return page;
}

/// Where the kept counts put the entry at `offset`: its middle bucket and how many of that bucket's entries are ahead
/// of it. Each level is walked down from its top bucket, within the bucket chosen at the level above, as BucketAt's
/// statement walks them; a bucket whose count came below zero counts as none. None past the counted entries.
struct KeptStart {
    int64_t middle = 0;
    int64_t ahead = 0;
};

std::optional<KeptStart> KeptStartOf(const LeaderboardCache::Counts& counts, int64_t offset) {
    int64_t ahead = offset;
    const auto pick = [&](int64_t level, int64_t first, int64_t last) -> std::optional<int64_t> {
        const auto begin = counts.entries.lower_bound({level, first});
        for (auto at = counts.entries.upper_bound({level, last}); at != begin;) {
            --at;
            const int64_t counted = std::max<int64_t>(at->second, 0);
            if (counted > ahead)
                return at->first.second;
            ahead -= counted;
        }
        return std::nullopt;
    };
    const auto coarse = pick(0, INT64_MIN, INT64_MAX);
    if (!coarse)
        return std::nullopt;
    const auto middle = pick(1, *coarse << Split, (*coarse << Split) | ((int64_t{1} << Split) - 1));
    if (!middle)
        return std::nullopt;
    return KeptStart{*middle, ahead};
}

/// A page past the kept first entries, as a rank is counted: the kept counts of the two coarser levels find the middle
/// bucket where it starts and the entries ahead of it (so that entries of other coarse and middle buckets may be
/// counted as they stood up to about a second before), and one statement then reads that bucket's fine counts as they
/// stand, the page's rows from the fine bucket where it starts, and with each row whether the reader has an entry. Its
/// total is the kept count of entries. Nothing when the kept counts cannot tell the page (past their entries, or in the
/// top middle bucket, whose bound is no double) or the page has no entries, whose reader the statement cannot tell.
///
/// The statement needs the first score below each fine bucket of the middle one, which it cannot make from a bucket's
/// number: within a middle bucket, those of all but its last fine bucket lie evenly apart (one binade, whose mantissas
/// they step through), so it is given the first bound, the step, the last one and the one of the bucket below.
std::optional<LeaderboardPage> KeptFarPageOf(Database& database, const LeaderboardCache::Counts& counts,
                                             const std::string& board, const std::string& version, int offset,
                                             int limit, bool withMetadata, const std::string& reader) {
    static_assert(Levels == 3 && Shifts[1] - Shifts[2] == Split, "A middle bucket holds 64 fine ones");
    const auto start = KeptStartOf(counts, offset);
    if (!start)
        return std::nullopt;
    const int64_t firstFine = start->middle << Split, lastFine = firstFine + (int64_t{1} << Split) - 1;
    const double below = ScoreAt(start->middle << Shifts[1]); // The first score of the middle bucket.
    const double last = ScoreAt((start->middle + 1) << Shifts[1]);
    if (std::isinf(last))
        return std::nullopt;
    const double first = ScoreAt((firstFine + 1) << Shifts[2]);
    const double step = ScoreAt((firstFine + 2) << Shifts[2]) - first;
    // A fine bucket's bound is the first score of the next one; past the counted entries of the middle bucket, the
    // page starts below it, as many entries down as remain.
    auto rows = database.Query(
        "WITH fine_run AS (SELECT bucket, counted, sum(counted) OVER (ORDER BY bucket DESC ROWS UNBOUNDED PRECEDING) "
        "AS run FROM (SELECT bucket, CASE WHEN sum(entries) > 0 THEN sum(entries) ELSE 0 END AS counted "
        "FROM leaderboard_buckets WHERE board = ? AND version = ? AND level = 2 AND bucket >= ? AND bucket <= ? "
        "GROUP BY bucket ORDER BY bucket DESC) f), "
        "fine_at AS (SELECT bucket, ? - (run - counted) AS skip FROM fine_run WHERE run > ? "
        "ORDER BY bucket DESC LIMIT 1), "
        "start AS (SELECT coalesce((SELECT CASE WHEN bucket = ? THEN ? ELSE ? + (bucket - ?) * ? END FROM fine_at), ?) "
        "AS below, CAST(coalesce((SELECT skip FROM fine_at), ? - (SELECT coalesce(sum(entries), 0) "
        "FROM leaderboard_buckets WHERE board = ? AND version = ? AND level = 2 AND bucket >= ? AND bucket <= ?)) "
        "AS INTEGER) AS skip) "
        "SELECT " HAS_ENTRY ", f.entry, f.player, coalesce(p.name, ''), f.score, f.metadata, f.updated "
        "FROM (SELECT entry, player, score, metadata, updated FROM leaderboard_scores "
        "WHERE board = ? AND version = ? AND score < (SELECT below FROM start) ORDER BY score DESC, entry "
        "LIMIT ? OFFSET (SELECT skip FROM start)) f JOIN players p ON p.id = f.player ORDER BY f.score DESC, f.entry",
        {board,     version, firstFine, lastFine,     start->ahead, start->ahead, lastFine,  last,     first,
         firstFine, step,    below,     start->ahead, board,        version,      firstFine, lastFine, reader,
         reader,    board,   version,   reader,       board,        version,      board,     version,  int64_t{limit}});
    if (!rows.Next())
        return std::nullopt;
    if (rows.Integer(0) == 0)
        Refuse(LeaderboardReason::ScoreSubmissionRequired, "Submit a score to see the scores of " + board);
    LeaderboardPage page{offset, limit};
    do {
        Row row{rows.Integer(1), rows.Text(2), rows.Text(3), rows.Real(4), std::nullopt, rows.Integer(6)};
        if (!rows.IsNull(5))
            row.metadata = rows.Text(5);
        page.entries.push_back(EntryOf(row, offset + static_cast<int>(page.entries.size()), withMetadata));
    } while (rows.Next());
    int64_t total = 0;
    for (auto at = counts.entries.begin(); at != counts.entries.end() && at->first.first == 0; ++at)
        total += at->second;
    page.total = static_cast<int>(std::max<int64_t>(total, offset + std::ssize(page.entries)));
    return page;
}

#undef HAS_ENTRY

/// The version's first entries as they stand, for the cache: one statement, so that the count of entries and the
/// entries agree also where the store runs each statement by itself.
std::shared_ptr<const LeaderboardCache::Top> TopOf(Database& database, const std::string& board,
                                                   const std::string& version) {
    auto top = std::make_shared<LeaderboardCache::Top>();
    auto rows =
        database.Query("SELECT t.total, s.entry, s.player, s.name, s.score, s.metadata, s.updated "
                       "FROM (SELECT coalesce(sum(entries), 0) AS total FROM leaderboard_buckets "
                       "WHERE board = ? AND version = ? AND level = 0) t LEFT JOIN "
                       "(SELECT f.entry, f.player, coalesce(p.name, '') AS name, f.score, f.metadata, f.updated "
                       "FROM (SELECT entry, player, score, metadata, updated FROM leaderboard_scores "
                       "WHERE board = ? AND version = ? ORDER BY score DESC, entry LIMIT ?) f "
                       "JOIN players p ON p.id = f.player) s ON 1 = 1 ORDER BY s.score DESC, s.entry",
                       {board, version, board, version, int64_t{LeaderboardCache::KeptEntries + 1}});
    while (rows.Next()) {
        top->total = rows.Integer(0);
        if (rows.IsNull(1))
            continue; // A version without entries.
        LeaderboardCache::Entry& entry = top->entries.emplace_back(rows.Integer(1), rows.Text(2), rows.Text(3),
                                                                   rows.Real(4), std::nullopt, rows.Integer(6));
        if (!rows.IsNull(5))
            entry.metadata = rows.Text(5);
    }
    top->whole = std::ssize(top->entries) <= LeaderboardCache::KeptEntries;
    if (!top->whole)
        top->entries.pop_back();
    return top;
}

/// A page that ends within the first entries, from what `cache` keeps of them (read anew, in the transaction begun at
/// `begun`, when they are due), with the reader's own entry as it stands at its place among them: nothing when the
/// kept entries cannot tell the page (the reader left their place, and the page reaches their end).
std::optional<LeaderboardPage> KeptPageOf(Database& database, LeaderboardCache& cache,
                                          LeaderboardCache::Clock::time_point begun, const std::string& board,
                                          const std::string& version, int offset, int limit, bool withMetadata,
                                          const std::string& reader) {
    const auto own = RowOf(database, board, version, reader);
    if (!own)
        Refuse(LeaderboardReason::ScoreSubmissionRequired, "Submit a score to see the scores of " + board);
    const auto top = cache.GetTop(board, version, begun, [&] { return TopOf(database, board, version); });
    const LeaderboardCache::Entry reading{own->entry, own->player, own->name, own->score, own->metadata, own->updated};
    const auto ahead = [&](const LeaderboardCache::Entry& kept) {
        return kept.score > reading.score || (kept.score == reading.score && kept.entry < reading.entry);
    };
    LeaderboardPage page{offset, limit};
    const int end = offset + limit;
    int place = 0;
    const auto take = [&](const LeaderboardCache::Entry& entry) {
        if (place >= offset && place < end) {
            LeaderboardEntry& taken = page.entries.emplace_back(entry.player, entry.name, place, entry.score);
            if (withMetadata)
                taken.metadata = entry.metadata.value_or("{}");
            taken.updatedTime = DateTime::FromUnixSeconds(entry.updated).WithKind(DateTimeKind::Utc);
        }
        ++place;
    };
    bool placed = false;
    for (const LeaderboardCache::Entry& kept : top->entries) {
        // Past a full page of some of the entries the rest change neither the page nor its total, the version's count.
        if (!top->whole && place >= end)
            break;
        if (kept.player == reading.player)
            continue;
        if (!placed && !ahead(kept)) {
            take(reading);
            placed = true;
        }
        take(kept);
    }
    // Behind every kept entry, the reader's place is known only when those are all there are.
    if (!placed && top->whole)
        take(reading);
    if (!top->whole && place < end)
        return std::nullopt;
    page.total = static_cast<int>(std::max<int64_t>(top->total, place));
    return page;
}

/// The rows of a version's entries with their players' names, for the conditions that follow.
#define NEIGHBOURS                                                                                                     \
    "SELECT s.entry, s.player, coalesce(p.name, ''), s.score, s.metadata, s.updated "                                  \
    "FROM leaderboard_scores s JOIN players p ON p.id = s.player WHERE s.board = ? AND s.version = ? AND "

/// Up to `count` entries next to `row` in rank order, nearest first: those ahead of it, or those behind.
std::vector<Row> Neighbours(Database& database, const std::string& board, const std::string& version, const Row& row,
                            int count, bool ahead) {
    std::vector<Row> found;
    // Each part is asked for only while those before it leave room: the scores past the ties, and nothing at all
    // for a count of none.
    const auto take = [&](const auto& query) {
        if (std::ssize(found) >= count)
            return;
        Database::Rows rows = query();
        while (std::ssize(found) < count && rows.Next())
            found.push_back(ReadRow(rows));
    };
    // Ahead: the ties reached earlier, nearest first, then the better scores from the nearest up; behind, the other
    // way.
    const Database::Sql ties =
        ahead ? Database::Sql(NEIGHBOURS "s.score = ? AND s.entry < ? ORDER BY s.entry DESC LIMIT ?")
              : Database::Sql(NEIGHBOURS "s.score = ? AND s.entry > ? ORDER BY s.entry LIMIT ?");
    const Database::Sql beyond = ahead ? Database::Sql(NEIGHBOURS "s.score > ? ORDER BY s.score, s.entry DESC LIMIT ?")
                                       : Database::Sql(NEIGHBOURS "s.score < ? ORDER BY s.score DESC, s.entry LIMIT ?");
    take([&] { return database.Query(ties, {board, version, row.score, row.entry, int64_t{count}}); });
    take([&] { return database.Query(beyond, {board, version, row.score, int64_t{count}}); });
    return found;
}

#undef NEIGHBOURS

/// Takes the player's row until the transaction ends: a player's scores change only while it is held. False when there
/// is no such player.
bool HoldPlayer(Database& database, const std::string& player) {
    return database.QueryInteger("SELECT 1 FROM players WHERE id = ? FOR UPDATE", {player}).has_value();
}

/// The same as a check of Database::CheckLater, sent with the transaction's next statement: refuses the call when
/// there is no such player (an account deleted since its session was checked). Gives the player's name once the check
/// passed: it stays as it is while the row is held.
std::shared_ptr<const std::string> HoldPlayerLater(Database& database, const std::string& player) {
    auto name = std::make_shared<std::string>();
    database.CheckLater("SELECT coalesce(name, '') FROM players WHERE id = ? FOR UPDATE", {player},
                        [name](Database::Rows& rows) {
                            if (!rows.Next())
                                throw AuthenticationError(ErrorCode::Unauthorized, "The account no longer exists");
                            *name = rows.Text(0);
                        });
    return name;
}

/// The number that a new entry takes, once the transaction committed (see Database::QueryAtCommit).
using EntryNumber = std::shared_ptr<const int64_t>;

/// Inserts the entry, with what its bucket of gains holds on a bounded board. The statement may go with the
/// transaction's next one or its commit; the entry's number comes with its answer.
EntryNumber InsertEntry(Database& database, const std::string& board, const std::string& version,
                        const std::string& player, double score, const std::optional<std::string>& metadata,
                        int64_t now, const std::optional<Limits::Bucket::Level>& gains) {
    auto entry = std::make_shared<int64_t>(0);
    const Database::Take take = [entry](Database::Rows& rows) {
        if (rows.Next())
            *entry = rows.Integer(0);
    };
#define INSERT_ENTRY(columns, values)                                                                                  \
    "INSERT INTO leaderboard_scores (board, version, player, score, updated" columns ") VALUES (?, ?, ?, ?, ?" values  \
    ") RETURNING entry"
    if (metadata && gains)
        database.QueryAtCommit(INSERT_ENTRY(", metadata, allowance, allowance_at", ", ?, ?, ?"),
                               {board, version, player, score, now, *metadata, gains->level, gains->at}, take);
    else if (metadata)
        database.QueryAtCommit(INSERT_ENTRY(", metadata", ", ?"), {board, version, player, score, now, *metadata},
                               take);
    else if (gains)
        database.QueryAtCommit(INSERT_ENTRY(", allowance, allowance_at", ", ?, ?"),
                               {board, version, player, score, now, gains->level, gains->at}, take);
    else
        database.QueryAtCommit(INSERT_ENTRY("", ""), {board, version, player, score, now}, take);
#undef INSERT_ENTRY
    return entry;
}

/// Keeps the row as given and gives its entry number, once the transaction committed: a new number puts it behind the
/// ties already reached. The counts are written last, so that their rows are held for as short a time as can be. All
/// of it may go with the transaction's next statement or its commit.
EntryNumber WriteRow(Database& database, const std::string& board, const std::string& version,
                     const std::string& player, double score, const std::optional<std::string>& metadata, int64_t now,
                     const std::optional<Row>& old, uint64_t shard, const std::optional<Limits::Bucket::Level>& gains) {
    // The old row goes with the new one's statement, in one round trip.
    if (old)
        database.ExecuteLater("DELETE FROM leaderboard_scores WHERE " ENTRY_OF(""), {ENTRY_OF_PARAMETERS});
    EntryNumber entry = InsertEntry(database, board, version, player, score, metadata, now, gains);
    const Buckets buckets = BucketsOf(score);
    std::vector<Change> changes;
    if (old) {
        // Only the levels from the first whose bucket differs change.
        const Buckets before = BucketsOf(old->score);
        const int from = static_cast<int>(std::ranges::mismatch(before, buckets).in1 - before.begin());
        AddChange(changes, before, -1, from, shard);
        AddChange(changes, buckets, 1, from, shard);
    } else {
        AddChange(changes, buckets, 1, 0, shard);
    }
    Count(database, board, version, changes);
    return entry;
}

#undef ENTRY_OF_PARAMETERS
#undef ENTRY_OF

} // namespace

LeaderboardStore::LeaderboardStore(std::vector<LeaderboardDefinition> definitions)
    : definitions(std::move(definitions)) {
    // One after another from a place of this process's own, which other processes are unlikely to share.
    static const uint64_t first = std::random_device{}();
    static std::atomic<uint64_t> made = 0;
    shard = first + made++;
}

LeaderboardError::LeaderboardError(LeaderboardReason reason, const std::string& message, int retryAfter)
    : RequestFailedError(reason == LeaderboardReason::InvalidArgument   ? ErrorCode::Invalid
                         : reason == LeaderboardReason::TooManyRequests ? ErrorCode::TooManyRequests
                                                                        : ErrorCode::NotFound,
                         EnumName(reason) + ": " + message,
                         reason == LeaderboardReason::TooManyRequests ? ErrorKind::RateLimited
                                                                      : ErrorKind::RequestFailed),
      reason(reason), retryAfter(reason == LeaderboardReason::TooManyRequests ? retryAfter : 0) {}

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
        if (board.Contains("mostPerSubmission")) {
            definition.mostPerSubmission = board["mostPerSubmission"].AsDouble();
            definition.mostPerHour = board["mostPerHour"].AsDouble();
            if (!(definition.mostPerSubmission >= 0) || !(definition.mostPerHour >= 0))
                throw std::runtime_error("The leaderboard " + definition.id + " has a bound below 0");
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
    // A submission, a locking write, counts in the rate counters' table and may read the account's birth: those tables
    // are made here as well.
    store.AsBackEnd(Access::Write, [](Database& database) {
        Prepare(database);
        Limits::PrepareCounters(database);
        Limits::PrepareBirths(database);
    });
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
    if (definition.Bounded() && score < 0)
        throw ValidationError("score", "must not be below 0: the points of " + board + " only grow");
    const std::string version = VersionOf(definition, versionId, caller.now, true);
    EnsureTables(store);
    struct Written {
        Row row;           ///< The entry as it stands, without its player's name.
        EntryNumber entry; ///< The number of the entry written, if one was, once the transaction committed.
    };
    // With the kept counts, the rank comes with the commit, with the player's name.
    const auto ranked = tops ? std::make_shared<KeptRank>() : nullptr;
    // Its rules stand on the player's row, held to the end, and on upserts; other players' submissions at once never
    // stand in its way. The row's hold, the rate's count and the reading of the entry go together, and the writes and
    // the rank with the commit.
    const Written written =
        store.AsPlayer(caller, Access::LockingWrite, [&](Database& database, const std::string& player) {
            const auto counts =
                tops ? KeptCountsOf(database, *tops, LeaderboardCache::Clock::now(), board, version) : nullptr;
            // The player's own submissions at once take their turns, each seeing the scores of those before it, and an
            // account deleted meanwhile is seen to be gone.
            const auto name = HoldPlayerLater(database, player);
            // The hold and the rate's count go with the reading of the entry, whose answer comes once they passed.
            const std::optional<Row> standing = [&] {
                try {
                    Limits::Count(database, player, Limits::Action::ScoreSubmission, caller.now);
                    return RowOf(database, board, version, player, false);
                } catch (const RateLimitedError& error) {
                    throw LeaderboardError(LeaderboardReason::TooManyRequests, error.what(), error.RetryAfter);
                }
            }();
            Written done{standing.value_or(Row{}), nullptr};
            done.row.name = *name;
            // The best score stands: a lower one changes nothing, and an equal one keeps its place among the ties.
            if (!standing || score > standing->score) {
                // A bounded board's gain is taken from the entry's bucket.
                std::optional<Limits::Bucket::Level> gains;
                if (definition.Bounded())
                    gains = TakeGain(database, definition, player, score, standing, caller.now);
                done = {
                    {0, player, *name, score, metadata, caller.now},
                    WriteRow(database, board, version, player, score, metadata, caller.now, standing, shard, gains)};
                TellChange(database, board, version, standing ? std::optional(standing->score) : std::nullopt, score);
            }
            // The entry that stands is held with the player's row; one just written is the last of its score.
            if (counts)
                KeptRankOf(database, counts, board, version, done.row.score,
                           done.entry ? RankedEntry() : RankedEntry(done.row.entry), true, true,
                           [ranked](KeptRank rank) { *ranked = rank; });
            return done;
        });
    Row row = written.row;
    if (written.entry)
        row.entry = *written.entry;
    if (ranked)
        return EntryOf(row, ranked->rank, false);
    // Without kept counts, the rank is read once the score is in, for the caller that the write found, on a snapshot
    // of its own: the player's row is let go as soon as it can be, and the counts that every submission writes are not
    // held.
    return store.AsBackEnd(Access::Read, [&](Database& database) {
        const int rank = RankOf(database, board, version, row, &row.name);
        return EntryOf(row, rank, false);
    });
}

void LeaderboardStore::TellChange(Database& database, const std::string& board, const std::string& version,
                                  std::optional<double> before, double after) const {
    // The coarser counts change with an entry's coming or going, and with a score that leaves its middle bucket.
    const Buckets buckets = BucketsOf(after);
    const auto firstChanged = [&] {
        const Buckets old = BucketsOf(*before);
        return std::ranges::mismatch(old, buckets).in1 - old.begin();
    };
    if (!before || firstChanged() < Levels - 1)
        database.NotifyServersAtCommit(LeaderboardCache::NoticeOf(board, LeaderboardCache::Part::Counts));
    // The first entries, with the count of all, change with a new entry, and with one that was or comes among them,
    // as far as this server's copy tells.
    const auto top = tops ? tops->LastTop(board, version) : nullptr;
    if (!before || !top || top->whole || top->entries.empty() || std::max(*before, after) >= top->entries.back().score)
        database.NotifyServersAtCommit(LeaderboardCache::NoticeOf(board, LeaderboardCache::Part::Top));
}

LeaderboardEntry LeaderboardStore::PlayerScore(CloudStore& store, const Caller& caller, const std::string& board) {
    const std::string version = CurrentVersion(board, caller.now);
    EnsureTables(store);
    if (!tops)
        return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
            const auto row = RowOf(database, board, version, player);
            if (!row)
                Refuse(LeaderboardReason::EntryNotFound, "Leaderboard entry could not be found");
            return EntryOf(*row, RankOf(database, board, version, *row), false);
        });
    // The statement of the rank says whether the entry read before it is still there: the rank holds for it as long
    // as it is, and each statement may stand alone. An entry that changed in between (the player's own submission
    // elsewhere) is read again.
    return store.AsPlayer(caller, Access::ReadApart, [&](Database& database, const std::string& player) {
        const auto begun = LeaderboardCache::Clock::now();
        for (int reading = 1;; ++reading) {
            const auto row = RowOf(database, board, version, player);
            if (!row)
                Refuse(LeaderboardReason::EntryNotFound, "Leaderboard entry could not be found");
            KeptRank ranked;
            KeptRankOf(database, KeptCountsOf(database, *tops, begun, board, version), board, version, row->score,
                       row->entry, false, false, [&ranked](KeptRank rank) { ranked = rank; });
            if (ranked.found)
                return EntryOf(*row, ranked.rank, false);
            if (reading == 3)
                throw RetryableConflict("The leaderboard entry kept changing while its rank was counted");
        }
    });
}

LeaderboardPage LeaderboardStore::Page(CloudStore& store, const Caller& caller, const std::string& board, int offset,
                                       int limit, bool withMetadata) {
    const std::string version = CurrentVersion(board, caller.now);
    if (offset < 0 || limit < 1 || limit > Leaderboards::MaxLimit)
        Refuse(LeaderboardReason::InvalidArgument,
               Format("The offset must not be negative, and the limit from 1 to {0}", Leaderboards::MaxLimit));
    EnsureTables(store);
    // From the kept copy, the reader's own entry and any reading of the copy each stand alone, as the copy may be up
    // to a second old anyway.
    if (tops && offset + limit <= LeaderboardCache::KeptEntries) {
        auto kept = store.AsPlayer(caller, Access::ReadApart, [&](Database& database, const std::string& player) {
            return KeptPageOf(database, *tops, LeaderboardCache::Clock::now(), board, version, offset, limit,
                              withMetadata, player);
        });
        if (kept)
            return std::move(*kept);
    } else if (tops) {
        // Past them, a page starts where the kept counts put it, in one statement that stands alone and checks the
        // reader itself.
        auto kept = store.AsPlayer(caller, Access::ReadApart, [&](Database& database, const std::string& player) {
            const auto counts = KeptCountsOf(database, *tops, LeaderboardCache::Clock::now(), board, version);
            return KeptFarPageOf(database, *counts, board, version, offset, limit, withMetadata, player);
        });
        if (kept)
            return std::move(*kept);
    }
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
        return PageOf(database, board, version, offset, limit, withMetadata, player);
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
        const int rank = RankOf(database, board, version, *row);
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
                found.entries.push_back(EntryOf(*row, RankOf(database, board, version, *row), withMetadata));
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
        return LeaderboardVersionEntry{version, row->player, row->name, RankOf(database, board, version, *row),
                                       row->score};
    });
}

LeaderboardPage LeaderboardStore::VersionScores(CloudStore& store, const Caller& caller, const std::string& board,
                                                const std::string& versionId) {
    const std::string version = VersionOf(Definition(board), versionId, caller.now, false);
    EnsureTables(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string&) {
        return PageOf(database, board, version, 0, Leaderboards::MaxLimit, false, "");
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
    if (!HoldPlayer(database, playerId))
        Refuse(LeaderboardReason::PlayerIdMissing, "There is no player " + playerId);
    const auto row = RowOf(database, board, version, playerId, false);
    WriteRow(database, board, version, playerId, score, row ? row->metadata : std::nullopt, now, row, shard,
             row ? row->gains : std::nullopt);
    TellChange(database, board, version, row ? std::optional(row->score) : std::nullopt, score);
}

} // namespace Services
