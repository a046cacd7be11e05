// Friends, presence and the chat.

#include "services/backend/api_parts.h"

namespace Services::Api {
namespace {

using Engine::Json;

using Change = void (SocialStore::*)(CloudStore&, const Caller&, const std::string&);

template <Change change>
Json ChangeFriends(BackEndStores& stores, const Caller& caller, const Json& json) {
    (stores.social.*change)(stores.cloud, caller, Reader(json).Text("playerId"));
    return nullptr;
}

/// The kinds of once-only claims, as the calls name them.
const char* ClaimKind(const Reader& body) {
    return body.Choice("kind", {SocialStore::MailClaims, SocialStore::GiftClaims}) == 0 ? SocialStore::MailClaims
                                                                                        : SocialStore::GiftClaims;
}

/// A claim's answer: whether it was taken now, and if so what it pays; a refused one was taken before.
Json ClaimAnswer(const std::optional<std::string>& payment) {
    if (!payment)
        return Json::Object{{"taken", false}, {"reason", OnceClaims::AlreadyCollected}};
    return Json::Object{{"taken", true}, {"payment", Json::Parse(*payment)}};
}

const Operation Table[] = {
    // The client called in: the caller counts as online for a while.
    {"social.callIn", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         Reader{json};
         stores.social.CallIn(stores.cloud, caller);
         return nullptr;
     }},

    // Friends. A client that starts calls in, and gets the lists.
    {"friends.start", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         Reader{json};
         stores.social.CallIn(stores.cloud, caller);
         return Encode(stores.social.Lists(stores.cloud, caller));
     }},
    {"friends.lists", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         Reader{json};
         return Encode(stores.social.Lists(stores.cloud, caller));
     }},
    // Sends a request, or accepts the other player's.
    {"friends.add", Access::Player, ChangeFriends<&SocialStore::AddFriend>},
    {"friends.delete", Access::Player, ChangeFriends<&SocialStore::DeleteFriend>},
    {"friends.deleteIncoming", Access::Player, ChangeFriends<&SocialStore::DeleteIncoming>},
    {"friends.deleteOutgoing", Access::Player, ChangeFriends<&SocialStore::DeleteOutgoing>},

    // The chat. Its sign-in calls in, and gives whom it signed in as.
    {"chat.signIn", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         Reader{json};
         stores.social.CallIn(stores.cloud, caller);
         return Json::Object{{"playerId", stores.social.Lists(stores.cloud, caller).playerId}};
     }},
    // Gives the caller's id, and the newest message's id, from which a new client delivers.
    {"chat.join", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const auto [player, newest] = stores.social.JoinChannel(stores.cloud, caller, Reader(json).Text("channel"));
         return Json::Object{{"playerId", player}, {"newestId", newest}};
     }},
    {"chat.leave", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         stores.social.LeaveChannel(stores.cloud, caller, Reader(json).Text("channel"));
         return nullptr;
     }},
    // A line goes out under the name that the back end holds of the caller; a "senderName" in the body is left unread.
    {"chat.send", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return Encode(stores.social.SendToChannel(stores.cloud, caller, body.Text("channel"), body.Text("text")));
     }},
    {"chat.sendDirect", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return Encode(stores.social.SendDirect(stores.cloud, caller, body.Text("playerId"), body.Text("text")));
     }},
    // The caller's messages after "afterId" in the channels named that it joined, at most the newest of each that a
    // channel's history holds, without those of players it blocked.
    {"chat.messagesAfter", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const std::vector<std::string> channels = body.Texts("channels");
         return Encode(stores.social.ChannelMessagesAfter(stores.cloud, caller, body.Integer("afterId"),
                                                          {channels.begin(), channels.end()}));
     }},
    {"chat.channelHistory", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return Encode(stores.social.ChannelHistory(stores.cloud, caller, body.Text("channel"), body.Count("count")));
     }},
    {"chat.directHistory", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return Encode(stores.social.DirectHistory(stores.cloud, caller, body.Text("playerId"), body.Count("count")));
     }},
    {"chat.block", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         stores.social.Block(stores.cloud, caller, body.Text("playerId"), body.Flag("blocked"));
         return nullptr;
     }},

    // Once-only claims: the first claim takes it, and any later one, from any place, is refused and pays nothing; the
    // game that took it, by its "taker" token, takes it again while it is unpaid, as when its answer was lost.
    {"mail.claim", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return ClaimAnswer(stores.social.ClaimMail(stores.cloud, caller, body.Text("messageId"),
                                                    body.Value("rewards").Dump(), body.Text("taker", "")));
     }},
    {"gifts.claim", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const std::string sender = body.Text("playerId");
         const bool taken =
             stores.social.ClaimGift(stores.cloud, caller, sender, body.Text("messageId"), body.Text("taker", ""));
         return ClaimAnswer(taken ? std::optional(Json(Json::Object{{"from", sender}}).Dump()) : std::nullopt);
     }},
    // The caller's claims of a kind: the unpaid ones, then the newest paid.
    {"claims.list", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         Json::Array claims;
         for (const StoredClaim& claim : stores.social.Claims(stores.cloud, caller, ClaimKind(Reader(json))))
             claims.push_back(Json::Object{{"key", claim.key},
                                           {"payment", Json::Parse(claim.payment)},
                                           {"takenAt", claim.takenAt},
                                           {"paid", claim.paid}});
         return claims;
     }},
    // Takes over the payment of a claim that its game did not save in time.
    {"claims.takePayment", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return Json::Object{
             {"granted", stores.social.TakePayment(stores.cloud, caller, ClaimKind(body), body.Text("key"))}};
     }},
    {"claims.paid", Access::Player,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const std::vector<std::string> keys = body.Texts("keys");
         // A game has no more unpaid claims than it lists.
         if (keys.size() > OnceClaims::Listed)
             body.Refuse("keys", "at most " + std::to_string(OnceClaims::Listed));
         stores.social.MarkPaid(stores.cloud, caller, ClaimKind(body), keys);
         return nullptr;
     }},
};

} // namespace

void AddSocialOperations(std::vector<Operation>& operations) {
    operations.insert(operations.end(), std::begin(Table), std::end(Table));
}

} // namespace Services::Api
