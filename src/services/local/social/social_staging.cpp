// The driver's and the tests' hold on the friends, the chat and the other players.

#include "services/local/cloud/cloud_link.h"
#include "services/local/staging.h"

namespace Services {
namespace {

using namespace Engine;
using Access = Database::Access;

CloudLink& Link(std::string_view what) {
    return EmbeddedBackEnd(what);
}

// Accepts an id, a full name or the part of a name before '#'. For "Mia" the first four characters
// must be "Mia#", so "Mia#1234" matches and "Miabel#1" does not. When several players match, the
// one with the lowest number is taken, and when none does this throws.
std::string PlayerCalled(Database& database, const std::string& name) {
    const auto player = database.QueryText("SELECT id FROM players WHERE id = ? OR name = ? OR "
                                           "substr(name, 1, length(?) + 1) = ? || '#' ORDER BY number LIMIT 1",
                                           {name, name, name, name});
    if (!player)
        throw std::invalid_argument("There is no player " + name);
    return *player;
}

// Removes one direction only; a link from `to` back to `from` stays. Nothing happens if there is
// no such link.
void Delete(Database& database, const std::string& from, const std::string& to) {
    database.Execute("DELETE FROM friend_links WHERE from_player = ? AND to_player = ?", {from, to});
}

} // namespace

// Runs one act as the named player, whoever is signed in on this device. `playerId` is whom the
// act is aimed at and may be a name as well. `text` is the message, or the value for "xp" and
// "casino": "1200" for "xp" is stored as the number 1200 and text that does not start as a number
// throws, while "casino" stores the text as a JSON string.
void Staging::ActAs(const std::string& name, const std::string& act, const std::string& playerId,
                    const std::string& text) {
    Link("Another player's act").CallNow([&](BackEndStores& stores, int64_t now) {
        CloudStore& store = stores.cloud;
        stores.social.Open(store);
        store.AsBackEnd(Access::Write, [&](Database& database) {
            const std::string actor = PlayerCalled(database, name);
            // These acts have no other player, so `playerId` is not looked up for them. An unknown
            // word counts as aimed at someone, so a `playerId` that matches nobody is reported
            // before the word is.
            const bool towards = act != "post" && act != "online" && act != "offline" && act != "xp" && act != "casino";
            const std::string other = towards && !playerId.empty() ? PlayerCalled(database, playerId) : "";
            SocialStore& social = stores.social;
            if (act == "request" || act == "accept")
                social.AddFriendAs(database, now, actor, other);
            else if (act == "decline")
                Delete(database, other, actor);
            else if (act == "remove") {
                // Ending a friendship clears both directions, whereas "decline" above clears only
                // the link from the other player to the actor.
                Delete(database, actor, other);
                Delete(database, other, actor);
            } else if (act == "post")
                social.SendAs(database, now, actor, SocialStore::GlobalChannel, "", text);
            else if (act == "message")
                social.SendAs(database, now, actor, "", other, text);
            else if (act == "gift")
                social.SendAs(database, now, actor, "", other, text.empty() ? stores.standInContent.giftText : text);
            else if (act == "block" || act == "unblock")
                social.BlockAs(database, actor, other, act == "block");
            else if (act == "online" || act == "offline")
                database.Execute("INSERT INTO presence_overrides VALUES (?, ?) "
                                 "ON CONFLICT (player) DO UPDATE SET online = excluded.online",
                                 {actor, int64_t{act == "online"}});
            else if (act == "xp")
                store.WriteRecord(actor, Visibility::Public, "playerXP", Json(std::stoll(text)).Dump());
            else if (act == "casino")
                store.WriteRecord(actor, Visibility::Public, "latestCasino", Json(text).Dump());
            else
                throw std::invalid_argument("Acts: request, accept, decline, remove, post, message, gift, block, "
                                            "unblock, online, offline, xp, casino");
            // Comes after the whole chain, so an unknown word or player throws before anything is
            // marked as changed.
            SocialStore::MarkChanged(database, {}); // What anyone sees may have moved.
        });
    });
}

// Makes or updates a rival and returns its id. A second call with the same name finds the same
// account and writes its values over the old ones. The result is filled in by reference inside the
// call, which has finished by the time it is returned.
std::string Staging::SetRivalAccount(const std::string& name, int xp, int shields, bool firstCasinoDone,
                                     int64_t lastSeenSecondsAgo) {
    std::string rival;
    Link("A rival account").CallNow([&](BackEndStores& stores, int64_t now) {
        CloudStore& store = stores.cloud;
        store.AsBackEnd(Access::Write, [&](Database& database) {
            // Players that have a device are left out, so an account somebody plays on is not
            // overwritten by a rival of the same name. An empty result means no account fits, and
            // one is added.
            rival = database
                        .QueryText("SELECT id FROM players WHERE substr(name, 1, length(?) + 1) = ? || '#' "
                                   "AND id NOT IN (SELECT player FROM devices) ORDER BY number LIMIT 1",
                                   {name, name})
                        .value_or("");
            if (rival.empty())
                rival = store.AddNamedPlayer(name);
            // With `now` at 10000 and 3600 seconds ago, the rival was last seen at 6400. The
            // record below carries the same second as text in "LastSaveTimestamp", so the two
            // agree.
            const int64_t seen = now - lastSeenSecondsAgo;
            database.Execute("UPDATE players SET last_seen = ? WHERE id = ?", {seen, rival});
        });
        // `name` may be only the part before '#', so the full name is read back from the player's
        // row, which exists by now in either case.
        const std::string fullName = store.AsBackEnd(Access::Read, [&](Database& database) {
            return database.QueryText("SELECT name FROM players WHERE id = ?", {rival}).value_or("");
        });
        const Json wallet =
            Json::Object{{"Deposits", Json::Array{Json::Object{{"Type", "Shields"}, {"Amount", shields}}}}};
        // The wallet is dumped here and again when the record is written, so "CloudWallet" holds a
        // JSON string whose text is itself JSON. A reader has to parse it twice to get at the
        // amount of shields, while "playerXP" stays a plain number.
        const Json::Object record{{"playerName", fullName},
                                  {"playerID", rival},
                                  {"playerXP", xp},
                                  {"LastSaveTimestamp", std::to_string(now - lastSeenSecondsAgo)},
                                  {"CloudWallet", wallet.Dump()},
                                  {"ftue-first-casino-completed", firstCasinoDone}};
        store.AsBackEnd(Access::Write, [&](Database&) {
            // Each entry becomes a public record of its own under its key, not one record holding
            // the whole object.
            for (const auto& [key, value] : record)
                store.WriteRecord(rival, Visibility::Public, key, value.Dump());
        });
    });
    return rival;
}

// Lists the direct messages a player has received, in order of id, as an empty array when there
// are none. The argument may be a name, and an unknown player throws. Direct messages are the ones
// with an empty channel, which is how "message" and "gift" send them in ActAs.
Json Staging::InboxOf(const std::string& playerId) {
    Json inbox = Json::Array();
    Link("Another player's inbox").CallNow([&](BackEndStores& stores, int64_t) {
        CloudStore& store = stores.cloud;
        stores.social.Open(store);
        store.AsBackEnd(Access::Read, [&](Database& database) {
            const std::string player = PlayerCalled(database, playerId);
            for (auto rows = database.Query("SELECT id, sender, sender_name, text FROM chat_messages "
                                            "WHERE channel = '' AND recipient = ? ORDER BY id",
                                            {player});
                 rows.Next();)
                inbox.AsArray().push_back(Json::Object{{"id", std::to_string(rows.Integer(0))},
                                                       {"from", rows.Text(1)},
                                                       {"name", rows.Text(2)},
                                                       {"text", rows.Text(3)}});
        });
    });
    return inbox;
}

void Staging::SetBackEndRecord(const std::string& playerId, const std::string& key, const std::string& jsonText) {
    // Parsed before the back end is reached, so malformed text changes nothing there. What is
    // stored is the parsed value dumped again, not the caller's own spelling of it.
    const Json value = Json::Parse(jsonText); // Only JSON goes into a record.
    Link("A record of the back end's own").CallNow([&](BackEndStores& stores, int64_t) {
        CloudStore& store = stores.cloud;
        store.AsBackEnd(Access::Write, [&](Database& database) {
            // Written as a private record, unlike the public ones that ActAs and SetRivalAccount
            // write.
            store.WriteRecord(PlayerCalled(database, playerId), Visibility::Private, key, value.Dump());
        });
    });
}

} // namespace Services
