#pragma once

#include "services/backend/cloud_store.h"
#include "services/cloud/chat.h"
#include "services/cloud/friends.h"

#include <set>
#include <string>
#include <vector>

namespace Services {

struct StandInContent;

/// What one player's client sees of the friends' tables at once.
struct FriendLists {
    std::string playerId;
    std::vector<Relationship> friends, incoming, outgoing;
    /// The back end's second at which one of them comes or goes by the clock alone; INT64_MAX for none.
    int64_t presenceChangesAt = INT64_MAX;
};

/// The friends' and chat's side of the back end: their tables in the one database, beside the players. Every change
/// counts up one number, so that a client learns of another process's writes by reading that number alone. Each call
/// is one transaction, and runs on the worker.
class SocialStore {
public:
    using Caller = CloudStore::Caller;
    static constexpr int SchemaVersion = 1;
    static constexpr int64_t OnlineSeconds = 120;
    static constexpr const char* GlobalChannel = "GlobalChat";

    /// The change counter; 0 before anything was written.
    int64_t Version(CloudStore& store);
    /// What the watch reads each time, in one transaction: the change counter, and the count of other connections'
    /// commits to any table (CloudStore::OthersCommits).
    struct Look {
        int64_t version = 0;
        int64_t othersCommits = 0;
    };
    Look LookAtChanges(CloudStore& store);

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
    ChatServiceMessage SendToChannel(CloudStore& store, const Caller& caller, const std::string& channel,
                                     const std::string& senderName, const std::string& text);
    ChatServiceMessage SendDirect(CloudStore& store, const Caller& caller, const std::string& recipient,
                                  const std::string& senderName, const std::string& text);
    /// The caller's channel messages after `afterId` in the channels named, without those of players it blocked.
    std::vector<ChatServiceMessage> ChannelMessagesAfter(CloudStore& store, const Caller& caller, int64_t afterId,
                                                         const std::set<std::string>& channels);
    std::vector<ChatServiceMessage> ChannelHistory(CloudStore& store, const Caller& caller, const std::string& channel,
                                                   int count);
    std::vector<ChatServiceMessage> DirectHistory(CloudStore& store, const Caller& caller, const std::string& other,
                                                  int count);
    void Block(CloudStore& store, const Caller& caller, const std::string& other, bool blocked);

    // The back end's tools, for the stand-ins and the driver: they act for the player named.
    void AddFriendAs(Database& database, int64_t now, const std::string& player, const std::string& other);
    void SendAs(Database& database, int64_t now, const std::string& player, const std::string& channel,
                const std::string& recipient, const std::string& text);
    void BlockAs(Database& database, const std::string& player, const std::string& other, bool blocked);
    /// Makes the tables if the file has none; refuses a file whose tables are newer. Inside a write transaction.
    static void Prepare(Database& database);
    static void CountChange(Database& database);

    /// What the stand-ins do by the back end's clock and their seeds: answer requests, send a new player a request
    /// or two, gift their friends, post in the global channel while anyone is there. Does nothing while they are
    /// off. Any process may run it; each act happens once. Gives the back end's second at which the clock alone
    /// brings the next act (INT64_MAX when only a write can): before it, and until something is written, a second
    /// run would do nothing.
    int64_t ActForStandIns(CloudStore& store, const StandInContent& content, int64_t now);

private:
    void EnsureTables(CloudStore& store);
    bool prepared = false; ///< Only the worker touches it.
};

/// Whether a text is longer than the chat takes.
bool IsTooLongForChat(const std::string& utf8);

} // namespace Services
