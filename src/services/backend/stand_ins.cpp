/*
 * Tops a sparsely populated store up with generated players, then moves their saves and event
 * scores along by arithmetic on a stored seed and the clock. Fill adds the rows; Play reads the
 * seeds back from `stand_ins` and works out afresh what each player has reached by now. Because
 * every draw is a hash of fixed inputs, a repeated run, in this process or another, reaches the
 * same values. Both do their work in one write transaction and do nothing while the process-wide
 * switch is off. StandInChatLine stands apart: it needs only the content and a minute.
 */
#include "services/backend/stand_ins.h"

#include "engine/base/random.h"
#include "engine/data/content.h"
#include "engine/data/json.h"
#include "services/backend/leaderboard_store.h"
#include "services/backend/schema_parts.h"

namespace Services {
namespace {

using namespace Engine;
using Access = Database::Access;

constexpr int SchemaVersion = 1;
// Fill inserts by position, so the order of the columns must match its list of values.
constexpr Database::Sql Schema = R"(
    CREATE TABLE IF NOT EXISTS stand_ins (
        player TEXT PRIMARY KEY REFERENCES players (id) ON DELETE CASCADE,
        number INTEGER NOT NULL,
        seed INTEGER NOT NULL,
        avatar TEXT NOT NULL,
        casino TEXT NOT NULL);
)";
constexpr const char* ScoredLeaderboards[] = {"PlayerXP_Global", "friendsLeaderboard"};
// XP divided by this gives the index into StatusTiers, capped at the last: 100 XP gives 100 / 48 =
// 2, Gold, and 192 or more gives Diamond.
constexpr int XpPerStatusTier = 48;
constexpr const char* StatusTiers[] = {"Bronze", "Silver", "Gold", "Platinum", "Diamond"};
constexpr int64_t PlaySpellSeconds = 3600;

// Fill and Play read this once, on entry, so a change during a run counts from the next call.
std::atomic<bool> wanted = false;

std::vector<std::string> Texts(const Json& list) {
    std::vector<std::string> texts;
    for (const Json& text : list.AsArray())
        texts.push_back(text.AsString());
    return texts;
}

void Prepare(Database& database) {
    PrepareSchemaPart(database, "stand_ins", SchemaVersion, Schema);
}

// The initialiser is what matters: it registers Prepare with the schema parts during static
// initialisation.
const bool partAdded = AddSchemaParts(Prepare);

// Each value is stored as JSON text, so a string keeps its quotes in the column. Code that reads
// or updates these rows directly, as Play does, has to use the same form. A key already there is
// overwritten.
void SaveRecord(Database& database, const std::string& player, const Json::Object& record) {
    for (const auto& [key, value] : record)
        database.Execute("INSERT INTO records VALUES (?, 1, ?, ?) "
                         "ON CONFLICT (player, is_public, key) DO UPDATE SET value = excluded.value",
                         {player, key, value.Dump()});
}

/// The second that a record's "LastSaveTimestamp" holds, a number in a JSON text; 0 for anything else.
int64_t SavedAt(const std::string& jsonText) {
    try {
        const Json value = Json::Parse(jsonText);
        // Fill and Play write the time as a string of digits; std::stoll throws when no number
        // leads the text or it is out of range, which ends in the 0 below.
        if (value.IsString())
            return std::stoll(value.AsString());
        if (value.IsNumber())
            return static_cast<int64_t>(value.AsDouble());
    } catch (const std::exception&) {
    }
    return 0;
}

/// What a stand-in has earned in an event's version after `spells` spells of it, the one under way included: it
/// plays two spells in three, each worth a rate of its own. Three stand-ins in four take part at all.
int64_t EventScore(uint64_t seed, uint64_t version, int64_t spells) {
    const uint64_t mood = MixBits(seed ^ version);
    if (mood % 4 == 0)
        return 0;
    // From 6 to 35 points a spell. At a rate of 10, five spells of which three are played come to
    // 30.
    const int64_t rate = 6 + static_cast<int64_t>(MixBits(mood) % 30);
    // Summed from the first spell on every call. A spell's draw does not depend on how many
    // follow, so a larger `spells` never gives a smaller score.
    int64_t score = 0;
    for (int64_t spell = 0; spell < spells; ++spell)
        score += MixBits(mood + static_cast<uint64_t>(spell)) % 3 != 0 ? rate : 0;
    return score;
}

/// When a stand-in last saved: at the start of the latest spell it played, within the last two days.
std::optional<int64_t> LatestSave(uint64_t seed, int64_t now) {
    constexpr int64_t SpellsLookedAt = 48;
    // Spells here are hours counted from the epoch. With `now` at 7300 the search starts at spell
    // 2, and if that one was played the save is at 7200. When none of the 48 was played there is
    // no save to give.
    for (int64_t spell = now / PlaySpellSeconds; spell > now / PlaySpellSeconds - SpellsLookedAt; --spell) {
        if (MixBits(seed + static_cast<uint64_t>(spell)) % 3 != 0)
            return spell * PlaySpellSeconds;
    }
    return std::nullopt;
}

/// The order of a round of `size` lines: a shuffle seeded by the round.
std::vector<size_t> RoundOrder(uint64_t seed, int64_t round, size_t size) {
    std::vector<size_t> order(size);
    for (size_t i = 0; i < size; ++i)
        order[i] = i;
    // A Fisher-Yates shuffle: each step draws one of the first `i` places and settles place `i -
    // 1`. The same seed and round give the same order in any process.
    uint64_t state = MixBits(seed ^ MixBits(static_cast<uint64_t>(round)));
    for (size_t i = size; i > 1; --i) {
        state = MixBits(state + i);
        std::swap(order[i - 1], order[state % i]);
    }
    return order;
}

} // namespace

std::string_view StandInChatLine(const StandInContent& content, int64_t minute) {
    const size_t size = content.chatLines.size();
    // Also keeps the divisions by `count` below from dividing by zero.
    if (size == 0)
        return {};
    const auto count = static_cast<int64_t>(size);
    // Rounds down for negative minutes too, so that `place` stays within 0 to count - 1. With five
    // lines, minute -1 gives round -1 and place 4; plain division would give round 0 and a
    // negative place.
    const int64_t round = minute >= 0 ? minute / count : (minute + 1) / count - 1;
    const auto place = static_cast<size_t>(minute - round * count);
    // The swap below needs at least three lines: with two it would move the round's last line,
    // which the next round compares with as RoundOrder gives it.
    std::vector<size_t> order = RoundOrder(content.seed, round, size);
    // A round does not begin with the line that ended the one before; its own last line stays where it is, for the
    // next round to look at.
    if (size > 2 && order.front() == RoundOrder(content.seed, round - 1, size).back())
        std::swap(order[0], order[1]);
    // The view points into `content`, which must outlive it.
    return content.chatLines[order[place]];
}

StandInContent StandIns::Load() {
    const Json document = Content::ReadJson("cloud/stand_ins.json");
    StandInContent content;
    content.seed = static_cast<uint64_t>(document["seed"].AsInt());
    content.names = Texts(document["names"]);
    content.avatars = Texts(document["avatars"]);
    content.casinos = Texts(document["casinos"]);
    content.chatLines = Texts(document["chatLines"]);
    content.giftText = document["giftText"].AsString();
    content.maxXp = static_cast<int>(document["maxXp"].AsInt());
    // Fill takes remainders by the sizes of the first two lists and the last index of the third,
    // so none may be empty. Chat lines may be missing.
    if (content.names.empty() || content.avatars.empty() || content.casinos.empty())
        throw std::runtime_error("The stand-ins need names, avatars and casinos");
    for (const LeaderboardDefinition& board : LoadLeaderboardDefinitions()) {
        if (board.Resets())
            content.eventLeaderboards.push_back(board.id);
    }
    return content;
}

void StandIns::SetWanted(bool isWanted) {
    wanted = isWanted;
}

bool StandIns::IsWanted() {
    return wanted;
}

void StandIns::Fill(CloudStore& store, LeaderboardStore& boards, int64_t now, bool again) {
    if (!wanted || (looked && !again))
        return;
    // Set before the work, so a Fill that throws counts as the look too; `again` or LookAgain
    // brings another.
    looked = true;
    boards.EnsureTables(store);
    store.AsBackEnd(Access::Write, [&](Database& database) {
        Prepare(database);
        int64_t players = database.QueryInteger("SELECT count(*) FROM players").value_or(0);
        int64_t number = database.QueryInteger("SELECT count(*) FROM stand_ins").value_or(0);
        for (; players < MinimumPlayers; ++players, ++number) {
            const uint64_t seed = MixBits(content.seed + static_cast<uint64_t>(number));
            // Each trait uses a salt of its own (1 for XP, 2 for the avatar, 3 for the shields),
            // so that one draw does not decide another.
            const auto pick = [&](const std::vector<std::string>& from, uint64_t salt) -> const std::string& {
                return from.at(MixBits(seed + salt) % from.size());
            };
            const std::string& baseName = content.names.at(static_cast<size_t>(number) % content.names.size());
            const std::string player = store.AddNamedPlayer(baseName);
            // Read back because the stored name carries the tag added to `baseName`, and the
            // public record must show the same name.
            const std::string name = database.QueryText("SELECT name FROM players WHERE id = ?", {player}).value();
            const int xp = static_cast<int>(MixBits(seed + 1) % static_cast<uint64_t>(content.maxXp + 1));
            // The more XP, the farther along: spread over the first casinos.
            const size_t casinoIndex =
                std::min(content.casinos.size() - 1,
                         static_cast<size_t>(xp) * content.casinos.size() / static_cast<size_t>(content.maxXp + 1));
            const std::string& casino = content.casinos[casinoIndex];
            const std::string& avatar = pick(content.avatars, 2);
            const int shields = static_cast<int>(MixBits(seed + 3) % 4);
            // The shift clears the top bit, so the seed fits the signed column without turning
            // negative. Play works from this halved value, not from the `seed` used here.
            database.Execute("INSERT INTO stand_ins VALUES (?, ?, ?, ?, ?)",
                             {player, number, static_cast<int64_t>(seed >> 1), avatar, casino});
            database.Execute("UPDATE players SET last_seen = ? WHERE id = ?", {now, player});

            // Dumped to text here and again by SaveRecord, so the column holds a JSON string that
            // itself contains JSON.
            const Json wallet =
                Json::Object{{"Deposits", Json::Array{Json::Object{{"Type", "Shields"}, {"Amount", shields}}}}};
            SaveRecord(database, player,
                       {{"playerName", name},
                        {"playerID", player},
                        {"playerXP", xp},
                        {"latestCasino", casino},
                        {"status", StatusTiers[std::min<size_t>(xp / XpPerStatusTier, std::size(StatusTiers) - 1)]},
                        {"LastSaveTimestamp", std::to_string(now)},
                        {"profileImageUrl", ""},
                        {"avatarFilename", avatar},
                        {"CloudWallet", wallet.Dump()},
                        {"shieldsUsedInSocialAttacks", 0},
                        {"ftue-first-casino-completed", casinoIndex > 0}});
            for (const char* board : ScoredLeaderboards)
                boards.SetScoreIn(database, now, player, board, xp);
        }
    });
}

int64_t StandIns::Play(CloudStore& store, LeaderboardStore& boards, int64_t now) {
    // No moment of the clock brings anything while the switch is off.
    if (!wanted)
        return INT64_MAX;
    boards.EnsureTables(store);
    return store.AsBackEnd(Access::Write, [&](Database& database) {
        // Saves and spells begin on the hour; an event's spells count from its start, and its next version starts
        // with one.
        int64_t nextSpell = (now / PlaySpellSeconds + 1) * PlaySpellSeconds;
        Prepare(database); // A file whose stand-ins are newer than this game is left alone.
        // Collected first, so the query is finished before the writes begin, and the list serves
        // every leaderboard below.
        std::vector<std::pair<std::string, int64_t>> standIns;
        for (auto rows = database.Query("SELECT player, seed FROM stand_ins ORDER BY number"); rows.Next();)
            standIns.emplace_back(rows.Text(0), rows.Integer(1));
        for (const auto& [player, seed] : standIns) {
            const std::optional<int64_t> saved = LatestSave(static_cast<uint64_t>(seed), now);
            if (!saved)
                continue;
            // Only ever later: the fill's own save, or one that another process wrote, may be newer.
            const auto held = database.QueryText("SELECT value FROM records WHERE player = ? AND is_public = 1 AND "
                                                 "key = 'LastSaveTimestamp'",
                                                 {player});
            // Only an existing timestamp is moved on; a record without one gets none. An
            // unreadable one counts as 0 and is replaced.
            if (held && SavedAt(*held) < *saved)
                database.Execute("UPDATE records SET value = ? WHERE player = ? AND is_public = 1 AND "
                                 "key = 'LastSaveTimestamp'",
                                 {Json(std::to_string(*saved)).Dump(), player});
            database.Execute("UPDATE players SET last_seen = ? WHERE id = ? AND last_seen < ?",
                             {*saved, player, *saved});
        }
        for (const std::string& board : content.eventLeaderboards) {
            const std::string version = boards.CurrentVersion(board, now);
            const auto start = DateTime::Parse(version);
            // The version's text doubles as its start time; a board whose version is no date is
            // passed over.
            if (!start)
                continue;
            // The spell under way counts: 9000 seconds after the start this is 9000 / 3600 + 1 =
            // 3, and the fourth begins at 10800.
            const int64_t spells = (now - start->ToUnixSeconds()) / PlaySpellSeconds + 1;
            // The earliest of the next hour, each event's next spell and each reset wins, so that
            // a caller waiting for it misses none.
            nextSpell =
                std::min({nextSpell, start->ToUnixSeconds() + spells * PlaySpellSeconds, boards.NextReset(board, now)});
            const uint64_t salt = StableHash(board + '\n' + version);
            for (const auto& [player, seed] : standIns) {
                const int64_t earned = EventScore(static_cast<uint64_t>(seed), salt, spells);
                if (earned == 0)
                    continue;
                // The lambda ends the query before SetScoreIn writes.
                const std::optional<double> held = [&]() -> std::optional<double> {
                    auto rows = database.Query("SELECT score FROM leaderboard_scores "
                                               "WHERE board = ? AND version = ? AND player = ?",
                                               {board, version, player});
                    return rows.Next() ? std::optional(rows.Real(0)) : std::nullopt;
                }();
                // A score only grows; whichever process gets here first writes it.
                if (!held || *held < static_cast<double>(earned))
                    boards.SetScoreIn(database, now, player, board, static_cast<double>(earned));
            }
        }
        return nextSpell;
    });
}

} // namespace Services
