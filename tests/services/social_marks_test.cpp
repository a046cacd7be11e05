#include "services/backend/cloud_store.h"
#include "services/backend/social_store.h"
#include "support/services_fixture.h"

#include <map>
#include <tuple>

using namespace Services;
using Access = Database::Access;

namespace {

constexpr int64_t Now = 1'800'000'000;
constexpr const char* Global = SocialStore::GlobalChannel;

class SocialMarks : public ServicesFixture {
protected:
    explicit SocialMarks(StoreKind kind) : ServicesFixture(kind) {}

    CloudStore::Caller Guest(const std::string& device) { return {store.SignInAsGuest(device, Now).accessToken, Now}; }
    std::string IdOf(const std::string& device) { return store.SignInAsGuest(device, Now).playerId; }

    CloudStore store{StoreOf("world")};
    SocialStore social;
};

class SocialMarksOnEitherStore : public SocialMarks, public testing::WithParamInterface<StoreKind> {
protected:
    SocialMarksOnEitherStore() : SocialMarks(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(Stores, SocialMarksOnEitherStore, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         NameOfStore);

/// Transactions on one connection each, side by side, as two servers' calls run.
class SocialMarksPostgres : public SocialMarks {
protected:
    SocialMarksPostgres() : SocialMarks(StoreKind::Postgres) {}
};

} // namespace

TEST_P(SocialMarksOnEitherStore, AChangeMovesTheLookOfThePlayersItConcernsAlone) {
    const auto ann = Guest("ann"), bob = Guest("bob"), cid = Guest("cid");
    const std::string annId = IdOf("ann"), bobId = IdOf("bob");
    const auto looks = [&] {
        return std::array{social.LookAtChanges(store, ann), social.LookAtChanges(store, bob),
                          social.LookAtChanges(store, cid)};
    };
    // Which of Ann, Bob and Cid saw their look move with the change.
    const auto moved = [&](const std::function<void()>& change) {
        const auto before = looks();
        change();
        const auto after = looks();
        std::array<bool, 3> moves{};
        for (size_t i = 0; i < moves.size(); ++i)
            moves[i] = !after[i].SameChanges(before[i]);
        return moves;
    };
    using Moves = std::array<bool, 3>;
    EXPECT_EQ(moved([&] { social.AddFriend(store, ann, bobId); }), (Moves{true, true, false}));
    EXPECT_EQ(moved([&] { social.AddFriend(store, bob, annId); }), (Moves{true, true, false})); // Accepted.
    EXPECT_EQ(moved([&] { social.SendDirect(store, bob, annId, "a gift"); }), (Moves{true, true, false}));
    EXPECT_EQ(moved([&] { social.Block(store, ann, bobId, true); }), (Moves{true, false, false}));
    EXPECT_EQ(moved([&] { social.DeleteFriend(store, bob, annId); }), (Moves{true, true, false}));
    EXPECT_EQ(moved([&] { social.CallIn(store, cid); }), (Moves{false, false, false}));
    // A line in a channel is for those in it; what the back end's tools change for all is everyone's.
    social.JoinChannel(store, ann, Global);
    social.JoinChannel(store, cid, Global);
    EXPECT_EQ(moved([&] { social.SendToChannel(store, cid, Global, "hello"); }), (Moves{true, false, true}));
    EXPECT_EQ(moved([&] { store.AsBackEnd(Access::Write, [](Database& db) { SocialStore::MarkChanged(db, {}); }); }),
              (Moves{true, true, true}));
    // A change that is refused moves nothing.
    EXPECT_EQ(moved([&] { EXPECT_THROW(social.DeleteFriend(store, ann, bobId), FriendsServiceError); }),
              (Moves{false, false, false}));
}

TEST_P(SocialMarksOnEitherStore, AListHoldsTheOtherPlayerOfEachLinkEitherWayOnceInTheOrderOfItsSecond) {
    std::map<std::string, std::string> ids;
    for (const char* device : {"ann", "bob", "cid", "dee", "eve", "fay"})
        ids[device] = IdOf(device);
    // Who asks whom at which second after Now; a request back accepts, and the link dates from then.
    const std::tuple<const char*, const char*, int64_t> asks[] = {
        {"ann", "eve", 1}, {"dee", "ann", 2}, {"ann", "bob", 3}, {"cid", "ann", 4},
        {"ann", "dee", 5}, {"eve", "ann", 6}, {"fay", "ann", 7}, {"bob", "cid", 8},
    };
    for (const auto& [from, to, second] : asks)
        social.AddFriend(store, {store.SignInAsGuest(from, Now).accessToken, Now + second}, ids[to]);
    const auto namesOf = [&](const std::vector<Relationship>& list) {
        std::vector<std::string> names;
        for (const Relationship& relationship : list)
            for (const auto& [name, id] : ids)
                if (relationship.member->id == id)
                    names.push_back(name);
        return names;
    };
    using Names = std::vector<std::string>;
    const FriendLists ofAnn = social.Lists(store, {store.SignInAsGuest("ann", Now).accessToken, Now + 9});
    EXPECT_EQ(namesOf(ofAnn.friends), (Names{"dee", "eve"})); // Accepted at 5 and 6, though asked at 2 and 1.
    EXPECT_EQ(namesOf(ofAnn.outgoing), (Names{"bob"}));
    EXPECT_EQ(namesOf(ofAnn.incoming), (Names{"cid", "fay"}));
    const FriendLists ofBob = social.Lists(store, {store.SignInAsGuest("bob", Now).accessToken, Now + 9});
    EXPECT_EQ(namesOf(ofBob.incoming), (Names{"ann"}));
    EXPECT_EQ(namesOf(ofBob.outgoing), (Names{"cid"}));
    EXPECT_TRUE(ofBob.friends.empty());
}

TEST_P(SocialMarksOnEitherStore, TheTablesOfTheFirstVersionAreUpgradedInPlace) {
    const auto ann = Guest("ann");
    const std::string bobId = IdOf("bob");
    social.AddFriend(store, ann, bobId);
    // As a released game left them: every change counted in one row.
    store.AsBackEnd(Access::Write, [](Database& database) {
        database.ExecuteScript("DROP TABLE social_marks;"
                               "CREATE TABLE social_version (id INTEGER PRIMARY KEY CHECK (id = 1), "
                               "value INTEGER NOT NULL);"
                               "INSERT INTO social_version VALUES (1, 7);"
                               "UPDATE schema_parts SET version = 1 WHERE name = 'social'");
    });

    CloudStore reopened{StoreOf("world")};
    SocialStore upgraded;
    const auto before = upgraded.LookAtChanges(reopened, ann);
    EXPECT_EQ(upgraded.Lists(reopened, ann).outgoing.size(), 1u);
    upgraded.DeleteOutgoing(reopened, ann, bobId);
    EXPECT_FALSE(upgraded.LookAtChanges(reopened, ann).SameChanges(before));
    reopened.AsBackEnd(Access::Read, [](Database& database) {
        EXPECT_EQ(database.QueryInteger("SELECT version FROM schema_parts WHERE name = 'social'"),
                  SocialStore::SchemaVersion);
        EXPECT_FALSE(database.HasTable("social_version"));
    });
}

TEST_F(SocialMarksPostgres, UnrelatedPlayersGiftsAndLinesCommitSideBySide) {
    for (const char* device : {"ann", "bob", "cid", "dee"})
        IdOf(device);
    const std::string ann = IdOf("ann"), bob = IdOf("bob"), cid = IdOf("cid"), dee = IdOf("dee");
    social.Open(store);
    // One change of each kind first, as players have made them before.
    for (const auto& [from, to] : {std::pair{ann, bob}, std::pair{cid, dee}})
        store.AsBackEnd(Access::Write, [&](Database& database) { social.SendAs(database, Now, from, "", to, "gift"); });

    const auto open = StoreOf("world");
    const auto one = open(), two = open();
    const auto sideBySide = [&](const std::function<void(Database&)>& first,
                                const std::function<void(Database&)>& second) {
        Database::Transaction firstTransaction(*one, Access::Write), secondTransaction(*two, Access::Write);
        // Both see the database as it was before either wrote.
        one->QueryInteger("SELECT count(*) FROM players");
        two->QueryInteger("SELECT count(*) FROM players");
        first(*one);
        firstTransaction.Commit();
        second(*two);
        secondTransaction.Commit();
    };
    EXPECT_NO_THROW(sideBySide([&](Database& database) { social.SendAs(database, Now, ann, "", bob, "gift"); },
                               [&](Database& database) { social.SendAs(database, Now, cid, "", dee, "gift"); }));
    EXPECT_NO_THROW(sideBySide([&](Database& database) { social.SendAs(database, Now, ann, Global, "", "hi"); },
                               [&](Database& database) { social.SendAs(database, Now, cid, Global, "", "hi"); }));
    EXPECT_NO_THROW(sideBySide([&](Database& database) { social.SendAs(database, Now, bob, Global, "", "hey"); },
                               [&](Database& database) { social.SendAs(database, Now, dee, "", cid, "gift"); }));
}

// A call-in and a chat line tell the player's presence to its step: one soon after the last writes nothing, a later one
// moves it on.
TEST_P(SocialMarksOnEitherStore, ACallInOrAChatLineMovesThePlayersLastSeenOnlyPastItsStep) {
    const std::string token = Guest("ann").accessToken, ann = IdOf("ann");
    social.JoinChannel(store, {token, Now}, Global);
    const std::pair<const char*, std::function<void(int64_t)>> calls[] = {
        {"call-in", [&](int64_t at) { social.CallIn(store, {token, at}); }},
        {"chat line", [&](int64_t at) { social.SendToChannel(store, {token, at}, Global, "hello"); }},
    };
    int64_t from = 0; // Each call's run begins a thousand seconds after the last's.
    for (const auto& [name, call] : calls) {
        from += 1000;
        SCOPED_TRACE(name);
        const auto seenAfter = [&](int64_t at) {
            call(from + at);
            return store.AsBackEnd(Access::Read, [&](Database& database) {
                return database.QueryInteger("SELECT last_seen FROM players WHERE id = ?", {ann}).value() - from;
            });
        };
        EXPECT_EQ(seenAfter(Now + 100), Now + 100);
        EXPECT_EQ(seenAfter(Now + 105), Now + 100);
        EXPECT_EQ(seenAfter(Now + 110), Now + 100);
        EXPECT_EQ(seenAfter(Now + 111), Now + 111);
        EXPECT_EQ(seenAfter(Now + 50), Now + 111);
    }
    // A device no longer bound is refused all the same.
    store.AsBackEnd(Access::Write,
                    [&](Database& database) { database.Execute("DELETE FROM devices WHERE player = ?", {ann}); });
    EXPECT_THROW(social.CallIn(store, {token, Now + 200}), AuthenticationError);
}

// On PostgreSQL a call-in that writes nothing sends its check alone, outside any transaction, and a due presence goes
// in a write of its own after it: the check still refuses before anything is written, and the connection serves on.
TEST_F(SocialMarksPostgres, ACallInsCheckStillRefusesBeforeItsWriteAndWritesWhenDue) {
    const auto ann = Guest("ann");
    const std::string annId = IdOf("ann"), bobId = IdOf("bob");
    const auto lastSeen = [&] {
        return store.AsBackEnd(Access::Read, [&](Database& database) {
            return database.QueryInteger("SELECT last_seen FROM players WHERE id = ?", {annId}).value();
        });
    };
    const auto bindAnnsDevice = [&](const std::string& player) {
        store.AsBackEnd(Access::Write, [&](Database& database) {
            database.Execute("UPDATE devices SET player = ? WHERE player = ? OR player = ?", {player, annId, bobId});
        });
    };
    social.CallIn(store, {ann.accessToken, Now + 100});
    EXPECT_EQ(lastSeen(), Now + 100);
    // The device bound to another player: refused, though the time seen is due, and nothing written.
    bindAnnsDevice(bobId);
    EXPECT_THROW(social.CallIn(store, {ann.accessToken, Now + 200}), AuthenticationError);
    EXPECT_EQ(lastSeen(), Now + 100);
    // Bound again: the same connection writes when due, and only then.
    bindAnnsDevice(annId);
    social.CallIn(store, {ann.accessToken, Now + 205});
    social.CallIn(store, {ann.accessToken, Now + 206});
    EXPECT_EQ(lastSeen(), Now + 205);
    EXPECT_EQ(store.AsPlayer(ann, Access::Read, [](Database&, const std::string& player) { return player; }), annId);
    // A deleted account is refused as before.
    store.DeleteAccount({ann.accessToken, Now + 210});
    EXPECT_THROW(social.CallIn(store, {ann.accessToken, Now + 300}), AuthenticationError);
}

// A player's lists hold the links either way, each list oldest first (by when it was asked or accepted, then by link),
// each with the other player and their presence.
TEST_P(SocialMarksOnEitherStore, ListsHoldTheLinksEitherWayOldestFirstWithTheOtherPlayer) {
    std::map<std::string, std::string> ids;
    for (const char* name : {"ann", "bob", "cid", "dee", "eve", "fay"})
        ids[name] = IdOf(name);
    const auto at = [&](const char* name, int64_t seconds) {
        return CloudStore::Caller{Guest(name).accessToken, Now + seconds};
    };
    social.AddFriend(store, at("eve", 1), ids["ann"]);
    social.AddFriend(store, at("fay", 1), ids["ann"]); // Asked at the same second as Eve, after her.
    social.AddFriend(store, at("ann", 2), ids["bob"]);
    social.AddFriend(store, at("ann", 3), ids["cid"]);
    social.AddFriend(store, at("dee", 4), ids["ann"]);
    social.AddFriend(store, at("ann", 5), ids["dee"]); // Accepted before Cid accepts hers.
    social.AddFriend(store, at("cid", 6), ids["ann"]);
    // Everyone was last seen long ago but Bob and Cid, who call in. Cid is a stand-in, whose seed tells when it is
    // about, whatever its last sighting (seed 43 is away in this spell); the driver set Eve online; Dee has a name.
    store.AsBackEnd(Access::Write, [&](Database& database) {
        database.Execute("UPDATE players SET last_seen = 0");
        database.Execute("UPDATE players SET name = 'Dee#1' WHERE id = ?", {ids["dee"]});
        database.ExecuteScript("CREATE TABLE stand_ins (player TEXT PRIMARY KEY, number INTEGER, seed INTEGER)");
        database.Execute("INSERT INTO stand_ins VALUES (?, 0, 43)", {ids["cid"]});
        database.Execute("INSERT INTO presence_overrides VALUES (?, 1)", {ids["eve"]});
    });
    social.CallIn(store, at("bob", 580));
    social.CallIn(store, at("cid", 580));
    // A link whose other player is gone, as a store without its keys may hold, is in no list.
    Database& connection = store.Connection();
    if (GetParam() == StoreKind::Sqlite)
        connection.ExecuteScript("PRAGMA foreign_keys = OFF");
    else
        connection.ExecuteScript("ALTER TABLE friend_links DROP CONSTRAINT friend_links_from_player_fkey");
    connection.Execute("INSERT INTO friend_links (from_player, to_player, accepted, since) VALUES ('gone', ?, 1, ?)",
                       {ids["ann"], Now + 1});
    if (GetParam() == StoreKind::Sqlite)
        connection.ExecuteScript("PRAGMA foreign_keys = ON");

    const FriendLists lists = social.Lists(store, at("ann", 590));
    EXPECT_EQ(lists.playerId, ids["ann"]);
    const auto others = [](const std::vector<Relationship>& list) {
        std::vector<std::pair<std::string, Availability>> seen;
        for (const Relationship& relationship : list)
            seen.emplace_back(relationship.member->id, relationship.member->presence->availability);
        return seen;
    };
    using Seen = std::vector<std::pair<std::string, Availability>>;
    EXPECT_EQ(others(lists.friends), (Seen{{ids["dee"], Availability::Offline}, {ids["cid"], Availability::Offline}}));
    EXPECT_EQ(others(lists.incoming), (Seen{{ids["eve"], Availability::Online}, {ids["fay"], Availability::Offline}}));
    EXPECT_EQ(others(lists.outgoing), (Seen{{ids["bob"], Availability::Online}}));
    // Bob's presence ends at 701, the stand-in's ten-minute spell at 600.
    EXPECT_EQ(lists.presenceChangesAt, Now + 600);
    EXPECT_EQ(lists.friends[0].member->profile->name, "Dee#1");
    EXPECT_EQ(lists.friends[1].member->profile->name, std::nullopt); // An unnamed account.
    // Each relationship is its link, which both sides see.
    const FriendLists dees = social.Lists(store, at("dee", 590));
    ASSERT_EQ(dees.friends.size(), 1u);
    EXPECT_EQ(dees.friends[0].id, lists.friends[0].id);
    EXPECT_EQ(dees.friends[0].member->id, ids["ann"]);
}
