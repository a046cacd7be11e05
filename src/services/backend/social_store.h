#pragma once

#include "services/backend/cloud_store.h"
#include "services/cloud/chat.h"
#include "services/cloud/claims.h"
#include "services/cloud/friends.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Services {

struct StandInContent;

/// A once-only thing of a player's that the back end took: a mail message or a friend's gift. However many places
/// the account plays in, each is taken once, by its kind and key.
struct StoredClaim {
    std::string key;
    std::string payment; ///< JSON text of what it pays.
    int64_t takenAt = 0;
    /// The player's record holds what it paid.
    bool paid = false;
};

/// What one player's client sees of the friends' tables at once.
struct FriendLists {
    std::string playerId;
    std::vector<Relationship> friends, incoming, outgoing;
    /// The back end's second at which one of them comes or goes by the clock alone; INT64_MAX for none.
    int64_t presenceChangesAt = INT64_MAX;
};

/// The friends' and chat's side of the back end: their tables in the one database, beside the players. A change counts
/// up the change marks of the players it concerns, and tells the servers' listeners of them at its commit: a client
/// learns of another process's writes by reading its own mark and the newest channel line alone, and a change of one
/// player's never waits on, or conflicts with, an unrelated player's. Each call is one transaction, and runs on the
/// worker.
class SocialStore {
public:
    using Caller = CloudStore::Caller;
    static constexpr int SchemaVersion = 2;
    static constexpr int64_t OnlineSeconds = 120;
    static constexpr const char* GlobalChannel = "GlobalChat";

    /// Makes the tables if the store has none.
    void Open(CloudStore& store);
    /// What a player's watch reads each time, in one transaction: the caller's change mark (with everyone's), the
    /// id of the newest line in the channels the caller is in, and the count of other connections' commits to any table
    /// (CloudStore::OthersCommits). The first two stay as they are until something the caller sees of the friends and
    /// the chat changed.
    struct Look {
        int64_t mark = 0;
        int64_t newestLine = 0;
        int64_t othersCommits = 0;

        bool SameChanges(const Look& other) const { return mark == other.mark && newestLine == other.newestLine; }
    };
    Look LookAtChanges(CloudStore& store, const Caller& caller);

    FriendLists Lists(CloudStore& store, const Caller& caller);
    void AddFriend(CloudStore& store, const Caller& caller, const std::string& other);
    void DeleteFriend(CloudStore& store, const Caller& caller, const std::string& other);
    void DeleteIncoming(CloudStore& store, const Caller& caller, const std::string& other);
    void DeleteOutgoing(CloudStore& store, const Caller& caller, const std::string& other);
    /// The caller's client called in: it counts as online for OnlineSeconds.
    void CallIn(CloudStore& store, const Caller& caller);

    /// Gives the caller's id, and the newest message id, from which a new client delivers.
    std::pair<std::string, int64_t> JoinChannel(CloudStore& store, const Caller& caller, const std::string& channel);
    void LeaveChannel(CloudStore& store, const Caller& caller, const std::string& channel);
    /// A line goes out under the name that the back end holds of its sender (none for a player who never took one).
    ChatServiceMessage SendToChannel(CloudStore& store, const Caller& caller, const std::string& channel,
                                     const std::string& text);
    ChatServiceMessage SendDirect(CloudStore& store, const Caller& caller, const std::string& recipient,
                                  const std::string& text);
    /// The caller's channel messages after `afterId` in the channels named that it is in, without those of players
    /// it blocked, oldest first: of each channel at most its newest TextChat::ChannelHistoryLength.
    std::vector<ChatServiceMessage> ChannelMessagesAfter(CloudStore& store, const Caller& caller, int64_t afterId,
                                                         const std::set<std::string>& channels);
    std::vector<ChatServiceMessage> ChannelHistory(CloudStore& store, const Caller& caller, const std::string& channel,
                                                   int count);
    std::vector<ChatServiceMessage> DirectHistory(CloudStore& store, const Caller& caller, const std::string& other,
                                                  int count);
    void Block(CloudStore& store, const Caller& caller, const std::string& other, bool blocked);

    // Once-only claims. A claim is taken once: the second place's claim, or any after it, pays nothing; only the game
    // that took it, by the token it gave (`taker`, random and its own), takes it again while it is unpaid. What a claim
    // pays reaches the player's record in the claiming game's next save, which then says so (MarkPaid); until then the
    // claim is unpaid, and a game that finds its payment missing from the record takes the payment over
    // (TakePayment) and pays it.
    static constexpr const char* MailClaims = OnceClaims::Mail;
    static constexpr const char* GiftClaims = OnceClaims::Gift;
    /// How long the game that took a claim has to save what it paid before another may pay it in its place.
    static constexpr int64_t ClaimSeconds = 10;
    /// How long a game that took a payment over has to save it before another may.
    static constexpr int64_t PaymentSeconds = 60;
    /// The most claims that Claims gives, the newest.
    static constexpr int ClaimsListed = static_cast<int>(OnceClaims::Listed);

    /// The caller claims the mail message `messageId`. It pays the rewards that the back end's own mail (the
    /// record's "Mailbox") gives that message, or, for a message that the game wrote itself, `rewards` (JSON text).
    /// Nothing when the message was claimed already.
    std::optional<std::string> ClaimMail(CloudStore& store, const Caller& caller, const std::string& messageId,
                                         const std::string& rewards, const std::string& taker = "");
    /// The caller collects the gift that `sender` sent it as the direct message `messageId`, whose text is the gift's
    /// (OnceClaims::GiftText); false when it was collected already. Refuses any other message, and one from the caller.
    bool ClaimGift(CloudStore& store, const Caller& caller, const std::string& sender, const std::string& messageId,
                   const std::string& taker = "");
    /// The caller's claims of a kind: the unpaid ones, then the newest paid, each newest first.
    std::vector<StoredClaim> Claims(CloudStore& store, const Caller& caller, const std::string& kind);
    /// The caller's game takes over the payment of an unpaid claim whose game did not save it in time; false while
    /// another game has it, or once it is paid.
    bool TakePayment(CloudStore& store, const Caller& caller, const std::string& kind, const std::string& key);
    /// The caller's record holds what these claims paid.
    void MarkPaid(CloudStore& store, const Caller& caller, const std::string& kind,
                  const std::vector<std::string>& keys);

    // The back end's tools, for the stand-ins and the driver: they act for the player named.
    void AddFriendAs(Database& database, int64_t now, const std::string& player, const std::string& other);
    void SendAs(Database& database, int64_t now, const std::string& player, const std::string& channel,
                const std::string& recipient, const std::string& text);
    void BlockAs(Database& database, const std::string& player, const std::string& other, bool blocked);
    /// Makes the tables if the file has none; refuses a file whose tables are newer. Inside a write transaction.
    static void Prepare(Database& database);
    /// Inside a write transaction: what the players named see of the friends, the requests and the direct messages
    /// (gifts among them) changed; with nobody named, what everyone sees. The first named is the one whose call made
    /// the change.
    static void MarkChanged(Database& database, std::vector<std::string> players);
    /// Inside a write transaction: a channel got a line, which every player in the chat is told of.
    static void MarkChannelLine(Database& database);

    /// What the stand-ins do by the back end's clock and their seeds: answer requests, send a new player a request
    /// or two, gift their friends, post in the global channel while anyone is there. Does nothing while they are
    /// off. Any process may run it; each act happens once. Gives the back end's second at which the clock alone
    /// brings the next act (INT64_MAX when only a write can): before it, and until something is written, a second
    /// run would do nothing.
    int64_t ActForStandIns(CloudStore& store, const StandInContent& content, int64_t now);

private:
    bool prepared = false; ///< Only the worker touches it.
};

/// Whether a text is longer than the chat takes.
bool IsTooLongForChat(const std::string& utf8);

} // namespace Services
