#include "services/backend/social_store.h"

#include "engine/base/format.h"
#include "engine/base/random.h"
#include "services/backend/limits.h"
#include "services/backend/schema_parts.h"
#include "services/backend/stand_ins.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace Services {
namespace {

using Engine::MixBits;
using Engine::StableHash;

using Access = Database::Access;

/// Each player's change mark counts the changes to what that player sees of the friends' tables and the direct
/// messages; the row of the empty name counts changes to everyone's. The channels' lines need none: their newest id
/// tells.
constexpr Database::Sql MarksTable =
    "CREATE TABLE IF NOT EXISTS social_marks (player TEXT PRIMARY KEY, value INTEGER NOT NULL)";

/// The players' change marks since each writer's own rows: a player's mark is the sum of its rows in both tables,
/// the writer being the player whose call made the change.
constexpr Database::Sql WritersMarksTable =
    "CREATE TABLE IF NOT EXISTS social_writers_marks (player TEXT NOT NULL, writer TEXT NOT NULL, "
    "value INTEGER NOT NULL, PRIMARY KEY (player, writer))";

constexpr Database::Sql Schema = R"(
    CREATE TABLE IF NOT EXISTS social_marks (player TEXT PRIMARY KEY, value INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS friend_links (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        from_player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
        to_player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
        accepted INTEGER NOT NULL DEFAULT 0,
        since INTEGER NOT NULL,
        UNIQUE (from_player, to_player));
    CREATE INDEX IF NOT EXISTS friend_links_to ON friend_links (to_player);
    CREATE TABLE IF NOT EXISTS chat_messages (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        channel TEXT NOT NULL,
        sender TEXT NOT NULL,
        sender_name TEXT NOT NULL,
        recipient TEXT NOT NULL,
        text TEXT NOT NULL,
        sent_at INTEGER NOT NULL);
    CREATE INDEX IF NOT EXISTS chat_messages_by_channel ON chat_messages (channel, id);
    CREATE TABLE IF NOT EXISTS chat_members (
        player TEXT NOT NULL, channel TEXT NOT NULL, PRIMARY KEY (player, channel));
    CREATE TABLE IF NOT EXISTS chat_blocks (
        blocker TEXT NOT NULL, blocked TEXT NOT NULL, PRIMARY KEY (blocker, blocked));
    CREATE TABLE IF NOT EXISTS stand_in_acts (act TEXT PRIMARY KEY);
    CREATE TABLE IF NOT EXISTS presence_overrides (
        player TEXT PRIMARY KEY REFERENCES players (id) ON DELETE CASCADE, online INTEGER NOT NULL);
)";

/// Each once-only claim of a player's, by its kind and key. `taker` is the token of the game that took it;
/// `lease_until` is the second until which that game, or the one that took its payment over, alone may pay it.
constexpr Database::Sql ClaimsTable = R"(
    CREATE TABLE IF NOT EXISTS once_claims (
        player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
        kind TEXT NOT NULL,
        claim_key TEXT NOT NULL,
        taker TEXT NOT NULL,
        payment TEXT NOT NULL,
        taken_at INTEGER NOT NULL,
        lease_until INTEGER NOT NULL,
        paid INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (player, kind, claim_key));
    CREATE INDEX IF NOT EXISTS once_claims_newest ON once_claims (player, kind, taken_at);
)";

/// Takes a claim once, and gives what it pays. The game that took it, by its token, takes it again while it is unpaid
/// (its answer may have been lost on the way); for any other the claim is refused, and there is none.
std::optional<std::string> Take(Database& database, int64_t now, const std::string& player, const char* kind,
                                const std::string& key, const std::string& taker, const std::string& payment) {
    if (key.empty())
        throw RequestFailedError(ErrorCode::Invalid, "A claim needs a key");
    if (database.Execute("INSERT INTO once_claims VALUES (?, ?, ?, ?, ?, ?, ?, 0) ON CONFLICT DO NOTHING",
                         {player, kind, key, taker, payment, now, now + SocialStore::ClaimSeconds}) == 1)
        return payment;
    if (taker.empty())
        return std::nullopt;
    return database.QueryText("SELECT payment FROM once_claims WHERE player = ? AND kind = ? AND claim_key = ? AND "
                              "taker = ? AND paid = 0",
                              {player, kind, key, taker});
}

/// A value of the record that holds JSON, as text or as itself.
Engine::Json Unwrapped(const std::string& stored) {
    Engine::Json value = Engine::Json::Parse(stored);
    return value.IsString() ? Engine::Json::Parse(value.AsString()) : value;
}

/// The rewards that the back end's own mail gives the message; none when it holds no such message.
std::optional<Engine::Json> MailRewards(CloudStore& store, const std::string& player, const std::string& messageId) {
    const std::optional<std::string> stored = store.RecordOf(player, Visibility::Private, "Mailbox");
    if (!stored)
        return std::nullopt;
    Engine::Json mail;
    try {
        mail = Unwrapped(*stored);
    } catch (const std::exception&) {
        return std::nullopt; // Mail that the game cannot read either is no mail of the back end's.
    }
    if (!mail.IsArray())
        return std::nullopt;
    for (const Engine::Json& message : mail.AsArray()) {
        const Engine::Json* id = message.IsObject() ? message.Find("Id") : nullptr;
        if (id && id->IsString() && id->AsString() == messageId) {
            const Engine::Json* rewards = message.Find("Rewards");
            if (!rewards || rewards->IsNull())
                throw RequestFailedError(ErrorCode::Invalid, "The message " + messageId + " has no rewards");
            return *rewards;
        }
    }
    return std::nullopt;
}

bool HasStandIns(Database& database) {
    return database.HasTable("stand_ins");
}

constexpr int64_t StandInSpellSeconds = 600;

/// A stand-in keeps to its own hours: online in two of every three ten-minute spells.
bool StandInOnline(int64_t seed, int64_t now) {
    return MixBits(static_cast<uint64_t>(seed) + static_cast<uint64_t>(now / StandInSpellSeconds)) % 3 != 0;
}

/// The first second of the next stretch `seconds` long, the stretches starting `shift` seconds before each multiple.
int64_t NextStretch(int64_t now, int64_t seconds, int64_t shift = 0) {
    return ((now + shift) / seconds + 1) * seconds - shift;
}

struct Presence {
    bool online = false;
    int64_t changesAt = INT64_MAX; ///< By the clock alone.
};

/// A stand-in by its seed, a player by when they were last seen, unless the driver set it.
Presence PresenceOf(Database::Rows& rows, int seen, int seed, int setOnline, int64_t now) {
    if (!rows.IsNull(setOnline))
        return {rows.Integer(setOnline) != 0};
    if (!rows.IsNull(seed))
        return {StandInOnline(rows.Integer(seed), now), NextStretch(now, StandInSpellSeconds)};
    const int64_t goesAt = rows.Integer(seen) + SocialStore::OnlineSeconds + 1;
    return now < goesAt ? Presence{true, goesAt} : Presence{};
}

/// Presence is told to a couple of minutes: a time seen a few seconds ago stands, and the most frequent calls then
/// write nothing that another could conflict with.
constexpr int64_t PresenceStepSeconds = 10;

/// Moves the player's last_seen to `now` unless it is less than PresenceStepSeconds behind; goes with the call's next
/// statement or its commit.
void SeenAt(Database& database, const std::string& player, int64_t now) {
    database.ExecuteLater("UPDATE players SET last_seen = ? WHERE id = ? AND last_seen < ?",
                          {now, player, now - PresenceStepSeconds});
}

bool IsPlayer(Database& database, const std::string& player) {
    return database.QueryInteger("SELECT 1 FROM players WHERE id = ?", {player}).has_value();
}

/// The link between the two either way: its id, who asked and whether it was accepted.
struct Link {
    int64_t id = 0;
    std::string from;
    bool accepted = false;
};

std::optional<Link> LinkBetween(Database& database, const std::string& one, const std::string& other) {
    auto rows = database.Query("SELECT id, from_player, accepted FROM friend_links "
                               "WHERE (from_player = ? AND to_player = ?) OR (from_player = ? AND to_player = ?)",
                               {one, other, other, one});
    if (!rows.Next())
        return std::nullopt;
    return Link{rows.Integer(0), rows.Text(1), rows.Integer(2) != 0};
}

/// Whether the other is a player, and the link between the two either way.
struct FriendLook {
    bool found = false;
    std::optional<Link> link;
};

/// The look in one statement, kept for the call's next one: it is there once the checks were answered.
std::shared_ptr<const FriendLook> LookForFriend(Database& database, const std::string& player,
                                                const std::string& other) {
    auto look = std::make_shared<FriendLook>();
    database.CheckLater("SELECT 1, 0, '', 0 FROM players WHERE id = ? UNION ALL "
                        "SELECT 0, id, from_player, accepted FROM friend_links "
                        "WHERE (from_player = ? AND to_player = ?) OR (from_player = ? AND to_player = ?)",
                        {other, player, other, other, player}, [look](Database::Rows& rows) {
                            while (rows.Next())
                                if (rows.Integer(0) == 1)
                                    look->found = true;
                                else if (!look->link)
                                    look->link = Link{rows.Integer(1), rows.Text(2), rows.Integer(3) != 0};
                        });
    return look;
}

/// Sends the player's request to the other, or accepts the other's; refuses one to the player, to nobody, and one
/// that is there already.
void Befriend(Database& database, int64_t now, const std::string& player, const std::string& other,
              const FriendLook& look) {
    if (other == player)
        throw FriendsServiceError(FriendsService::RefusedForOneself, "A player cannot befriend themselves");
    if (!look.found)
        throw FriendsServiceError(FriendsService::NotFound, "There is no player " + other);
    const std::optional<Link>& link = look.link;
    if (link && (link->accepted || link->from == player))
        throw FriendsServiceError(FriendsService::Conflict, link->accepted ? "Already friends" : "Already requested");
    // Nothing reads what the write changed: it goes with the transaction's next statement or its commit.
    if (link)
        database.ExecuteLater("UPDATE friend_links SET accepted = 1, since = ? WHERE id = ?", {now, link->id});
    else
        database.ExecuteLater("INSERT INTO friend_links (from_player, to_player, since) VALUES (?, ?, ?)",
                              {player, other, now});
    SocialStore::MarkChanged(database, {player, other});
}

ChatServiceMessage MessageOf(Database::Rows& rows) {
    return {.id = std::to_string(rows.Integer(0)),
            .channelName = rows.Text(1),
            .senderPlayerId = rows.Text(2),
            .senderDisplayName = rows.Text(3),
            .text = rows.Text(4),
            .sentAt = rows.Integer(5)};
}

/// Writes the sender's line to the channel or to `recipient`, under the name that the back end holds of the sender,
/// which the statement reads itself; it goes with the commit, and `message` is given the line's id and that name
/// once committed.
void WriteLine(Database& database, const std::string& recipient, ChatServiceMessage& message) {
    database.QueryAtCommit("INSERT INTO chat_messages (channel, sender, sender_name, recipient, text, sent_at) "
                           "SELECT ?, id, COALESCE(name, ''), ?, ?, ? FROM players WHERE id = ? "
                           "RETURNING id, sender_name",
                           {message.channelName, recipient, message.text, message.sentAt, message.senderPlayerId},
                           [&message](Database::Rows& rows) {
                               if (rows.Next()) {
                                   message.id = std::to_string(rows.Integer(0));
                                   message.senderDisplayName = rows.Text(1);
                               }
                           });
}

void CheckText(const std::string& text) {
    if (IsTooLongForChat(text))
        throw RequestFailedError(ErrorCode::Invalid, Engine::Format("{0}: at most {1} characters", TextChat::TooLong,
                                                                    TextChat::MaxTextLength));
}

/// The name a player's lines go out under: their full name, or none ("" for a player who never took one).
std::string SenderName(Database& database, const std::string& player) {
    return database.QueryText("SELECT COALESCE(name, '') FROM players WHERE id = ?", {player}).value_or("");
}

/// Version 1 counted every change in one row, which every player's change wrote.
void Upgrade(Database& database, int64_t held) {
    if (held == 1) {
        database.ExecuteScript(MarksTable);
        database.ExecuteScript("DROP TABLE IF EXISTS social_version");
    }
}

/// True only for the first process that gets to an act.
bool FirstTime(Database& database, const std::string& act) {
    return database.Execute("INSERT INTO stand_in_acts VALUES (?) ON CONFLICT DO NOTHING", {act}) == 1;
}

} // namespace

bool IsTooLongForChat(const std::string& utf8) {
    int units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1; // Beyond the first plane a character takes two units.
    }
    return units > TextChat::MaxTextLength;
}

namespace {
const bool partsAdded = AddSchemaParts([](Database& database) { SocialStore::Prepare(database); });
} // namespace

void SocialStore::Prepare(Database& database) {
    PrepareSchemaPart(database, "social", SchemaVersion, Schema, Upgrade);
    PrepareSchemaPart(database, "social_writers_marks", 1, WritersMarksTable);
    PrepareSchemaPart(database, "once_claims", 1, ClaimsTable);
}

void SocialStore::Open(CloudStore& store) {
    if (prepared)
        return;
    store.AsBackEnd(Access::Write, [](Database& database) { Prepare(database); });
    prepared = true;
}

void SocialStore::MarkChanged(Database& database, std::vector<std::string> players) {
    // The marks' upserts change a row each, whatever was there: none is counted, so they go with the call's next
    // statement or its commit.
    Engine::Json notice = Engine::Json::Object{{"changed", "social"}};
    if (players.empty()) {
        database.ExecuteLater("INSERT INTO social_marks VALUES ('', 1) "
                              "ON CONFLICT (player) DO UPDATE SET value = social_marks.value + 1");
    } else {
        // Each writer counts in rows of its own: players who change what one player sees at once never write one row.
        const std::string writer = players.front();
        std::ranges::sort(players);
        players.erase(std::unique(players.begin(), players.end()), players.end());
        // Two players' rows at a time, in one statement: the players are told apart, so no row is written twice.
        for (size_t first = 0; first < players.size(); first += 2)
            if (first + 1 < players.size())
                database.ExecuteLater(
                    "INSERT INTO social_writers_marks VALUES (?, ?, 1), (?, ?, 1) "
                    "ON CONFLICT (player, writer) DO UPDATE SET value = social_writers_marks.value + 1",
                    {players[first], writer, players[first + 1], writer});
            else
                database.ExecuteLater(
                    "INSERT INTO social_writers_marks VALUES (?, ?, 1) "
                    "ON CONFLICT (player, writer) DO UPDATE SET value = social_writers_marks.value + 1",
                    {players[first], writer});
        notice["players"] = Engine::Json::Array(players.begin(), players.end());
    }
    database.NotifyAtCommit(notice.Dump());
}

void SocialStore::MarkChannelLine(Database& database) {
    database.NotifyAtCommit(R"({"changed":"chat"})");
}

SocialStore::Look SocialStore::LookAtChanges(CloudStore& store, const Caller& caller) {
    Open(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
        return Look{
            .mark =
                database
                    .QueryInteger("SELECT (SELECT COALESCE(sum(value), 0) FROM social_marks WHERE player IN (?, '')) + "
                                  "(SELECT COALESCE(sum(value), 0) FROM social_writers_marks WHERE player = ?)",
                                  {player, player})
                    .value_or(0),
            .newestLine = database
                              .QueryInteger("SELECT COALESCE(max((SELECT max(m.id) FROM chat_messages m "
                                            "WHERE m.channel = c.channel)), 0) FROM chat_members c "
                                            "WHERE c.player = ?",
                                            {player})
                              .value_or(0),
            .othersCommits = store.OthersCommits()};
    });
}

/// The player's links one way: asked by the player, and asked of the player. The player's id is bounded from both
/// sides as well, which changes nothing that is read but keeps the plan's estimate at a row or so whatever the planner
/// knows of the table: without statistics (a world's first minute) it would expect a share of the whole table, and for
/// that many rows read the whole players' table besides. Their parameters are the player's id three times.
#define ASKED_BY "from_player = ? AND from_player >= ? AND from_player <= ?"
#define ASKED_OF "to_player = ? AND to_player >= ? AND to_player <= ?"

/// The rows of a table that most often has none, beside each member of a list: looked for only when the table holds
/// any, which the statement finds out once.
#define IF_ANY(columns, table) "(SELECT " columns " FROM " table " WHERE EXISTS (SELECT 1 FROM " table "))"

/// The player's links with the other player's row beside each, in the order they were made. Each direction is read
/// through its own index (a link to oneself, were there one, is read once). Its parameters are the player's id seven
/// times.
#define FRIENDS_LIST(seed, standInsJoin)                                                                               \
    "SELECT l.id, l.from_player, l.accepted, p.id, p.name, p.last_seen, " seed ", o.online FROM "                      \
    "(SELECT id, from_player, accepted, since, to_player AS other FROM friend_links WHERE " ASKED_BY " UNION ALL "     \
    "SELECT id, from_player, accepted, since, from_player FROM friend_links WHERE " ASKED_OF " AND from_player <> ?) " \
    "l JOIN players p ON p.id = l.other " standInsJoin                                                                 \
    "LEFT JOIN " IF_ANY("player, online", "presence_overrides") " o ON o.player = p.id ORDER BY l.since, l.id"

FriendLists SocialStore::Lists(CloudStore& store, const Caller& caller) {
    Open(store);
    // The lists are read in one statement, which stands by itself: it goes with the session's check, without a
    // transaction.
    return store.AsPlayer(caller, Access::ReadApart, [&](Database& database, const std::string& player) {
        FriendLists lists{.playerId = player};
        const bool standIns = HasStandIns(database);
        auto rows =
            standIns
                ? database.Query(
                      FRIENDS_LIST("s.seed", "LEFT JOIN " IF_ANY("player, seed", "stand_ins") " s ON s.player = p.id "),
                      {player, player, player, player, player, player, player})
                : database.Query(FRIENDS_LIST("NULL", ""), {player, player, player, player, player, player, player});
        while (rows.Next()) {
            auto member = std::make_shared<FriendMember>();
            member->id = rows.Text(3);
            member->profile = FriendProfile{};
            if (!rows.IsNull(4))
                member->profile->name = rows.Text(4);
            const Presence presence = PresenceOf(rows, 5, 6, 7, caller.now);
            lists.presenceChangesAt = std::min(lists.presenceChangesAt, presence.changesAt);
            member->presence =
                std::make_shared<FriendPresence>(presence.online ? Availability::Online : Availability::Offline);
            Relationship relationship{std::to_string(rows.Integer(0)), std::move(member)};
            if (rows.Integer(2) != 0)
                lists.friends.push_back(std::move(relationship));
            else if (rows.Text(1) == player)
                lists.outgoing.push_back(std::move(relationship));
            else
                lists.incoming.push_back(std::move(relationship));
        }
        // Others' requests come however many others send: the list holds the newest of them, which come last.
        if (const int64_t listed = Limits::Held()->requestsListed; std::ssize(lists.incoming) > listed)
            lists.incoming.erase(lists.incoming.begin(), lists.incoming.end() - listed);
        return lists;
    });
}

#undef FRIENDS_LIST
#undef IF_ANY
#undef ASKED_OF
#undef ASKED_BY

void SocialStore::AddFriendAs(Database& database, int64_t now, const std::string& player, const std::string& other) {
    const std::shared_ptr<const FriendLook> look = LookForFriend(database, player, other);
    database.AnswerChecks();
    Befriend(database, now, player, other, *look);
}

void SocialStore::AddFriend(CloudStore& store, const Caller& caller, const std::string& other) {
    Open(store);
    store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        // The look goes with the count of the caller's requests, whose refusal comes first.
        const std::shared_ptr<const FriendLook> look = LookForFriend(database, player, other);
        Limits::Count(database, player, Limits::Action::FriendRequest, caller.now);
        database.AnswerChecks();
        Befriend(database, caller.now, player, other, *look);
    });
}

void SocialStore::DeleteFriend(CloudStore& store, const Caller& caller, const std::string& other) {
    Open(store);
    store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        if (database.Execute("DELETE FROM friend_links WHERE accepted = 1 AND ((from_player = ? AND to_player = ?) "
                             "OR (from_player = ? AND to_player = ?))",
                             {player, other, other, player}) == 0)
            throw FriendsServiceError(FriendsService::NotFound, "Not friends with " + other);
        MarkChanged(database, {player, other});
    });
}

void SocialStore::DeleteIncoming(CloudStore& store, const Caller& caller, const std::string& other) {
    Open(store);
    store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        if (database.Execute("DELETE FROM friend_links WHERE accepted = 0 AND from_player = ? AND to_player = ?",
                             {other, player}) == 0)
            throw FriendsServiceError(FriendsService::NotFound, "No request from " + other);
        MarkChanged(database, {player, other});
    });
}

void SocialStore::DeleteOutgoing(CloudStore& store, const Caller& caller, const std::string& other) {
    Open(store);
    store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        if (database.Execute("DELETE FROM friend_links WHERE accepted = 0 AND from_player = ? AND to_player = ?",
                             {player, other}) == 0)
            throw FriendsServiceError(FriendsService::NotFound, "No request to " + other);
        MarkChanged(database, {player, other});
    });
}

void SocialStore::CallIn(CloudStore& store, const Caller& caller) {
    // The session's check reads the time seen, so that such a call sends nothing but its check, without a transaction.
    store.AsPlayerSeen(caller, [&](Database& database, const std::string& player, const auto& lastSeen) {
        if (const std::optional<int64_t> seen = lastSeen(); !seen || *seen < caller.now - PresenceStepSeconds)
            SeenAt(database, player, caller.now);
    });
}

std::pair<std::string, int64_t> SocialStore::JoinChannel(CloudStore& store, const Caller& caller,
                                                         const std::string& channel) {
    Open(store);
    return store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        if (channel.empty())
            throw RequestFailedError(ErrorCode::Invalid, "A channel needs a name");
        // The two writes go with the read of the newest line, in the call's first round trip.
        database.ExecuteLater("INSERT INTO chat_members VALUES (?, ?) ON CONFLICT DO NOTHING", {player, channel});
        database.ExecuteLater("UPDATE players SET last_seen = ? WHERE id = ?", {caller.now, player});
        return std::pair{player, database.QueryInteger("SELECT max(id) FROM chat_messages").value_or(0)};
    });
}

void SocialStore::LeaveChannel(CloudStore& store, const Caller& caller, const std::string& channel) {
    Open(store);
    store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        database.Execute("DELETE FROM chat_members WHERE player = ? AND channel = ?", {player, channel});
    });
}

void SocialStore::SendAs(Database& database, int64_t now, const std::string& player, const std::string& channel,
                         const std::string& recipient, const std::string& text) {
    database.Execute("INSERT INTO chat_messages (channel, sender, sender_name, recipient, text, sent_at) "
                     "VALUES (?, ?, ?, ?, ?, ?)",
                     {channel, player, SenderName(database, player), recipient, text, now});
    if (channel.empty())
        MarkChanged(database, {player, recipient});
    else
        MarkChannelLine(database);
}

ChatServiceMessage SocialStore::SendToChannel(CloudStore& store, const Caller& caller, const std::string& channel,
                                              const std::string& text) {
    CheckText(text);
    Open(store);
    ChatServiceMessage message{.channelName = channel, .text = text, .sentAt = caller.now};
    store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        // The membership goes with the count of the caller's lines, and refuses before it. The player is there: the
        // session's check, answered first, found them.
        database.CheckLater("SELECT 1 FROM chat_members WHERE player = ? AND channel = ?", {player, channel},
                            [channel](Database::Rows& rows) {
                                if (!rows.Next())
                                    throw RequestFailedError(ErrorCode::Invalid, "Not in the channel " + channel);
                            });
        Limits::Count(database, player, Limits::Action::ChatLine, caller.now);
        message.senderPlayerId = player;
        WriteLine(database, "", message);
        SeenAt(database, player, caller.now);
        MarkChannelLine(database);
    });
    return message;
}

ChatServiceMessage SocialStore::SendDirect(CloudStore& store, const Caller& caller, const std::string& recipient,
                                           const std::string& text) {
    CheckText(text);
    Open(store);
    ChatServiceMessage message{.text = text, .sentAt = caller.now};
    store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        // Whether there is such a player goes with the count of the caller's messages, and refuses before it.
        database.CheckLater("SELECT 1 FROM players WHERE id = ?", {recipient}, [recipient](Database::Rows& rows) {
            if (!rows.Next())
                throw RequestFailedError(ErrorCode::NotFound, "There is no player " + recipient);
        });
        Limits::Count(database, player, Limits::Action::DirectMessage, caller.now);
        message.senderPlayerId = player;
        WriteLine(database, recipient, message);
        MarkChanged(database, {player, recipient});
    });
    return message;
}

std::optional<std::string> SocialStore::ClaimMail(CloudStore& store, const Caller& caller, const std::string& messageId,
                                                  const std::string& rewards, const std::string& taker) {
    Open(store);
    return store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        std::string payment;
        if (const std::optional<Engine::Json> own = MailRewards(store, player, messageId)) {
            payment = own->Dump();
        } else {
            Engine::Json given;
            try {
                given = Engine::Json::Parse(rewards);
            } catch (const std::exception&) {
            }
            if (!given.IsObject())
                throw RequestFailedError(ErrorCode::Invalid, "The rewards of " + messageId + " are not an award set");
            payment = given.Dump();
        }
        return Take(database, caller.now, player, MailClaims, messageId, taker, payment);
    });
}

bool SocialStore::ClaimGift(CloudStore& store, const Caller& caller, const std::string& sender,
                            const std::string& messageId, const std::string& taker) {
    Open(store);
    int64_t id = 0;
    if (const auto [end, error] = std::from_chars(messageId.data(), messageId.data() + messageId.size(), id);
        error != std::errc() || end != messageId.data() + messageId.size())
        throw RequestFailedError(ErrorCode::Invalid, "There is no gift " + messageId);
    return store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        // Only a gift pays, and only one from another player: any other line of the sender's to the player is chat.
        if (sender == player ||
            !database.QueryInteger("SELECT 1 FROM chat_messages WHERE id = ? AND channel = '' AND sender = ? AND "
                                   "recipient = ? AND text = ?",
                                   {id, sender, player, std::string(OnceClaims::GiftText)}))
            throw RequestFailedError(ErrorCode::NotFound, "There is no gift " + messageId + " from " + sender);
        return Take(database, caller.now, player, GiftClaims, messageId, taker,
                    Engine::Json(Engine::Json::Object{{"from", sender}}).Dump())
            .has_value();
    });
}

std::vector<StoredClaim> SocialStore::Claims(CloudStore& store, const Caller& caller, const std::string& kind) {
    Open(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
        // The unpaid first, however old: a claim left out of the list would never be paid.
        auto rows = database.Query("SELECT claim_key, payment, taken_at, paid FROM once_claims "
                                   "WHERE player = ? AND kind = ? ORDER BY paid, taken_at DESC, claim_key LIMIT ?",
                                   {player, kind, int64_t{ClaimsListed}});
        std::vector<StoredClaim> claims;
        while (rows.Next())
            claims.push_back({rows.Text(0), rows.Text(1), rows.Integer(2), rows.Integer(3) != 0});
        return claims;
    });
}

bool SocialStore::TakePayment(CloudStore& store, const Caller& caller, const std::string& kind,
                              const std::string& key) {
    Open(store);
    return store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        return database.Execute("UPDATE once_claims SET lease_until = ? WHERE player = ? AND kind = ? AND "
                                "claim_key = ? AND paid = 0 AND lease_until <= ?",
                                {caller.now + PaymentSeconds, player, kind, key, caller.now}) == 1;
    });
}

void SocialStore::MarkPaid(CloudStore& store, const Caller& caller, const std::string& kind,
                           const std::vector<std::string>& keys) {
    Open(store);
    store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        for (const std::string& key : keys)
            database.ExecuteLater("UPDATE once_claims SET paid = 1 WHERE player = ? AND kind = ? AND claim_key = ?",
                                  {player, kind, key});
    });
}

std::vector<ChatServiceMessage> SocialStore::ChannelMessagesAfter(CloudStore& store, const Caller& caller,
                                                                  int64_t afterId,
                                                                  const std::set<std::string>& channels) {
    Open(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
        // A channel's newest lines, as many as its history holds: each channel's floor is the id of the newest line
        // beyond that many, so the store reads no more than it gives, whatever `afterId` says.
        auto rows = database.Query(
            "SELECT m.id, m.channel, m.sender, m.sender_name, m.text, m.sent_at FROM (SELECT c.channel, COALESCE(("
            "SELECT n.id FROM chat_messages n WHERE n.channel = c.channel AND n.sender NOT IN "
            "(SELECT blocked FROM chat_blocks WHERE blocker = ?) ORDER BY n.id DESC LIMIT 1 OFFSET ?), 0) AS floor "
            "FROM chat_members c WHERE c.player = ? AND c.channel <> '') f "
            "JOIN chat_messages m ON m.channel = f.channel AND m.id > f.floor AND m.id > ? "
            "WHERE m.sender NOT IN (SELECT blocked FROM chat_blocks WHERE blocker = ?) ORDER BY m.id",
            {player, int64_t{TextChat::ChannelHistoryLength}, player, afterId, player});
        std::vector<ChatServiceMessage> messages;
        while (rows.Next()) {
            ChatServiceMessage message = MessageOf(rows);
            if (channels.contains(message.channelName))
                messages.push_back(std::move(message));
        }
        return messages;
    });
}

std::vector<ChatServiceMessage> SocialStore::ChannelHistory(CloudStore& store, const Caller& caller,
                                                            const std::string& channel, int count) {
    Open(store);
    count = std::clamp(count, 0, TextChat::ChannelHistoryLength);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
        auto rows = database.Query("SELECT id, channel, sender, sender_name, text, sent_at FROM chat_messages "
                                   "WHERE channel = ? AND sender NOT IN "
                                   "(SELECT blocked FROM chat_blocks WHERE blocker = ?) ORDER BY id DESC LIMIT ?",
                                   {channel, player, int64_t{count}});
        std::vector<ChatServiceMessage> messages;
        while (rows.Next())
            messages.insert(messages.begin(), MessageOf(rows));
        return messages;
    });
}

std::vector<ChatServiceMessage> SocialStore::DirectHistory(CloudStore& store, const Caller& caller,
                                                           const std::string& other, int count) {
    Open(store);
    return store.AsPlayer(caller, Access::Read, [&](Database& database, const std::string& player) {
        // What the other sent stays out while the player blocks them; what the player sent stays in.
        auto rows = database.Query("SELECT id, channel, sender, sender_name, text, sent_at FROM chat_messages "
                                   "WHERE channel = '' AND ((sender = ? AND recipient = ?) OR (sender = ? AND "
                                   "recipient = ? AND NOT EXISTS (SELECT 1 FROM chat_blocks WHERE blocker = ? AND "
                                   "blocked = ?))) ORDER BY id DESC LIMIT ?",
                                   {player, other, other, player, player, other, int64_t{std::max(count, 0)}});
        std::vector<ChatServiceMessage> messages;
        while (rows.Next())
            messages.insert(messages.begin(), MessageOf(rows));
        return messages;
    });
}

void SocialStore::BlockAs(Database& database, const std::string& player, const std::string& other, bool blocked) {
    if (blocked)
        database.Execute("INSERT INTO chat_blocks VALUES (?, ?) ON CONFLICT DO NOTHING", {player, other});
    else
        database.Execute("DELETE FROM chat_blocks WHERE blocker = ? AND blocked = ?", {player, other});
    MarkChanged(database, {player}); // What the blocked player sees stays as it was.
}

void SocialStore::Block(CloudStore& store, const Caller& caller, const std::string& other, bool blocked) {
    Open(store);
    store.AsPlayer(caller, Access::Write, [&](Database& database, const std::string& player) {
        if (other == player)
            throw RequestFailedError(ErrorCode::Invalid, "A player cannot block themselves");
        if (!IsPlayer(database, other))
            throw RequestFailedError(ErrorCode::NotFound, "There is no player " + other);
        BlockAs(database, player, other, blocked);
    });
}

int64_t SocialStore::ActForStandIns(CloudStore& store, const StandInContent& content, int64_t now) {
    if (!StandIns::IsWanted())
        return INT64_MAX;
    Open(store);
    return store.AsBackEnd(Access::Write, [&](Database& database) {
        int64_t nextAct = INT64_MAX;
        if (!HasStandIns(database))
            return nextAct;
        std::vector<std::pair<std::string, int64_t>> standIns;
        for (auto rows = database.Query("SELECT player, seed FROM stand_ins ORDER BY number"); rows.Next();)
            standIns.emplace_back(rows.Text(0), rows.Integer(1));
        if (standIns.empty())
            return nextAct;

        // Most requests are accepted a few seconds after they came.
        struct Request {
            int64_t id;
            std::string from;
            int64_t since, seed;
            std::string to;
        };
        std::vector<Request> requests;
        for (auto rows =
                 database.Query("SELECT l.id, l.from_player, l.since, s.seed, s.player FROM friend_links l "
                                "JOIN stand_ins s ON s.player = l.to_player WHERE l.accepted = 0 ORDER BY l.id");
             rows.Next();)
            requests.push_back({rows.Integer(0), rows.Text(1), rows.Integer(2), rows.Integer(3), rows.Text(4)});
        for (const Request& request : requests) {
            const uint64_t mood = MixBits(static_cast<uint64_t>(request.seed) ^ StableHash(request.from));
            const int64_t answerAt = request.since + 2 + static_cast<int64_t>(mood % 7);
            if (mood % 10 >= 8) // Left unanswered.
                continue;
            if (now < answerAt) {
                nextAct = std::min(nextAct, answerAt);
                continue;
            }
            database.Execute("UPDATE friend_links SET accepted = 1, since = ? WHERE id = ?", {now, request.id});
            MarkChanged(database, {request.to, request.from});
        }

        // A player who is about for the first time hears from one or two of them.
        std::vector<std::string> around;
        for (auto rows = database.Query(
                 "SELECT id FROM players WHERE last_seen >= ? AND id IN "
                 "(SELECT player FROM devices) AND id NOT IN (SELECT player FROM stand_ins) ORDER BY number",
                 {now - OnlineSeconds});
             rows.Next();)
            around.push_back(rows.Text(0));
        for (const std::string& player : around) {
            if (!FirstTime(database, "welcome " + player))
                continue;
            const uint64_t pick = MixBits(content.seed ^ StableHash(player));
            for (uint64_t k = 0; k <= pick % 2; ++k) {
                const std::string& standIn = standIns.at(MixBits(pick + k) % standIns.size()).first;
                if (!LinkBetween(database, standIn, player))
                    AddFriendAs(database, now, standIn, player);
            }
        }

        // Each gives each friend a gift a day.
        std::vector<std::tuple<std::string, int64_t, std::string>> friendships;
        for (auto rows = database.Query(
                 "SELECT s.player, s.seed, CASE WHEN l.from_player = s.player THEN l.to_player ELSE l.from_player END "
                 "FROM friend_links l JOIN stand_ins s ON s.player IN (l.from_player, l.to_player) "
                 "WHERE l.accepted = 1 ORDER BY l.id, CASE WHEN s.player = l.from_player THEN 0 ELSE 1 END");
             rows.Next();)
            friendships.emplace_back(rows.Text(0), rows.Integer(1), rows.Text(2));
        for (const auto& [standIn, seed, other] : friendships) {
            constexpr int64_t Day = 86400;
            const auto shift = static_cast<int64_t>(MixBits(static_cast<uint64_t>(seed)) % Day);
            const int64_t day = (now + shift) / Day;
            if (content.giftText.empty())
                continue;
            if (FirstTime(database, "gift " + standIn + " " + other + " " + std::to_string(day)))
                SendAs(database, now, standIn, "", other, content.giftText);
            nextAct = std::min(nextAct, NextStretch(now, Day, shift));
        }

        // About once a minute one of them says something in the global channel, while a player is there.
        const bool anyoneThere = database
                                     .QueryInteger("SELECT 1 FROM chat_members m JOIN players p ON p.id = m.player "
                                                   "WHERE m.channel = ? AND p.last_seen >= ? AND m.player NOT IN "
                                                   "(SELECT player FROM stand_ins) LIMIT 1",
                                                   {GlobalChannel, now - OnlineSeconds})
                                     .has_value();
        const int64_t minute = now / 60;
        if (anyoneThere && !content.chatLines.empty()) {
            if (FirstTime(database, "post " + std::to_string(minute))) {
                const uint64_t pick = MixBits(content.seed + static_cast<uint64_t>(minute));
                SendAs(database, now, standIns.at(pick % standIns.size()).first, GlobalChannel, "",
                       std::string(StandInChatLine(content, minute)));
            }
            nextAct = std::min(nextAct, NextStretch(now, 60));
        }
        return nextAct;
    });
}

} // namespace Services
