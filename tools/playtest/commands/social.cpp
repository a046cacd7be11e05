// Staging and watching the friends, the chat and the other players of the back end.

#include "game/casino/player_xp_leaderboard_service.h"
#include "game/core/game_events.h"
#include "game/social/mailbox.h"
#include "playtest/driver.h"
#include "playtest/players.h"
#include "services/cloud/authentication.h"
#include "services/cloud/chat.h"
#include "services/cloud/friends.h"
#include "services/local/cloud/cloud_link.h"
#include "services/local/staging.h"

#include <deque>

namespace Playtest {
namespace {

using namespace Engine;
namespace Staging = Services::Staging;

/// The chat messages that reached this process, the latest hundred.
std::deque<Json>& Received() {
    static std::deque<Json> received;
    return received;
}

/// How many times the friends' XP was announced refreshed.
int& FriendsXPUpdates() {
    static int updates = 0;
    return updates;
}

void Listen() {
    static Tarv::BQY::GameEvents* hearingXP = nullptr;
    if (Tarv::BQY::GameEvents::Exists() && hearingXP != &Tarv::BQY::GameEvents::Instance()) {
        hearingXP = &Tarv::BQY::GameEvents::Instance();
        Tarv::BQY::GameEvents::Instance().onFriendsXPUpdated.Add(Owner::Forever(), [] { ++FriendsXPUpdates(); });
    }
    static bool listening = false;
    if (listening || !Services::IsInstalled<Services::TextChat>())
        return;
    listening = true;
    Services::Chat().channelMessageReceived.Add(Owner::Forever(), [](const Services::ChatServiceMessage& message) {
        Received().push_back(Json::Object{{"id", message.id},
                                          {"channel", message.channelName},
                                          {"from", message.senderPlayerId},
                                          {"name", message.senderDisplayName},
                                          {"text", message.text}});
        if (Received().size() > 100)
            Received().pop_front();
    });
}

/// `act LuckyLena request`, `act ReelRaf post "Hello all"`, `act Ada accept to remembered-bea`: a player of the back
/// end, a stand-in or any other, acts at once towards the signed-in player, or the one after "to".
void Act(Driver& driver, Arguments& arguments, Json&) {
    const std::string actor = PlayerNamed(driver, arguments.Word());
    const std::string act = arguments.Word();
    const bool towards = act != "post" && act != "online" && act != "offline" && act != "xp" && act != "casino";
    const std::string target = arguments.Take("to") ? PlayerNamed(driver, arguments.Word())
                               : towards            ? SignedInPlayer()
                                                    : "";
    Staging::ActAs(actor, act, target, arguments.IsEmpty() ? "" : arguments.Text());
    Listen();
}
PLAYTEST_COMMAND("act",
                 "PLAYER request|accept|decline|remove|post|message|gift|block|unblock|online|offline|xp|casino "
                 "[to PLAYER] [TEXT]",
                 Act);

/// A rival account without a device, kept as `remembered.NAME`.
void StageRivalAccount(Driver& driver, Arguments& arguments, Json& reply) {
    const std::string name = arguments.Word();
    const auto xp = static_cast<int>(arguments.Integer());
    const auto shields = static_cast<int>(arguments.Integer());
    const bool firstCasino = arguments.Word() == "true";
    const auto lastSeen = static_cast<int64_t>(arguments.Seconds());
    const std::string player = Staging::SetRivalAccount(name, xp, shields, firstCasino, lastSeen);
    driver.remembered[name] = player;
    reply["playerId"] = player;
}
PLAYTEST_COMMAND("stage rival-account", "NAME XP SHIELDS FIRST-CASINO-DONE(true|false) SECONDS-SINCE-SEEN",
                 StageRivalAccount);

/// What the back end's tools would put in the signed-in player's "Mailbox": a JSON array of messages.
void StageMailbox(Driver&, Arguments& arguments, Json&) {
    const Json messages = arguments.JsonValue();
    if (!messages.IsArray())
        throw Failure("The mailbox is a list of messages");
    Staging::SetBackEndRecord(SignedInPlayer(), "Mailbox", Json(messages.Dump()).Dump());
}
PLAYTEST_COMMAND("stage mailbox", "JSON", StageMailbox);

void StageReferralCount(Driver&, Arguments& arguments, Json&) {
    Staging::SetBackEndRecord(SignedInPlayer(), "referral_count", Json(std::to_string(arguments.Integer())).Dump());
}
PLAYTEST_COMMAND("stage referral-count", "N", StageReferralCount);

/// Names the signed-in player on the back end, as a rename does.
void SetName(Driver& driver, Arguments& arguments, Json& reply) {
    SignedInPlayer();
    Task<std::string> renamed = Services::SignIn().UpdatePlayerName(arguments.Word());
    if (!driver.RunUntil([&renamed] { return renamed.IsDone(); }, 10))
        throw Failure("The back end did not answer");
    reply["name"] = renamed.Result();
}
PLAYTEST_COMMAND("set name", "NAME", SetName);

/// Any player's direct messages, oldest first.
void Inbox(Driver& driver, Arguments& arguments, Json& reply) {
    reply["messages"] =
        Staging::InboxOf(arguments.IsEmpty() ? SignedInPlayer() : PlayerNamed(driver, arguments.Word()));
}
PLAYTEST_COMMAND("inbox", "[PLAYER]", Inbox);

Json RelationshipsOf(const std::vector<Services::Relationship>& relationships) {
    Json list = Json::Array();
    for (const auto& relationship : relationships) {
        const auto& member = *relationship.member;
        list.AsArray().push_back(
            Json::Object{{"id", member.id},
                         {"name", member.profile && member.profile->name ? Json(*member.profile->name) : Json()},
                         {"presence", EnumName(member.presence->availability)}});
    }
    return list;
}

/// `social.friends`, `.incoming` and `.outgoing` while the friends service is up, with the XP leaderboard's
/// `friendsXP` by name and the times it was announced (`friendsXPUpdates`); the chat's `signedIn`,
/// `channels` and the messages `received` here; the signed-in player's `inbox` (not on a server); the ids of the
/// device's `mailbox`.
Json SocialState(Driver&) {
    Listen();
    Json state = Json::Object();
    if (!Services::IsInstalled<Services::FriendsService>())
        return state;
    auto& friends = Services::CloudFriends();
    state["initialized"] = friends.IsInitialized();
    if (friends.IsInitialized()) {
        state["friends"] = RelationshipsOf(friends.Friends());
        state["incoming"] = RelationshipsOf(friends.IncomingRequests());
        state["outgoing"] = RelationshipsOf(friends.OutgoingRequests());
        // What the XP leaderboard knows of each friend, -1 where it knows nothing plausible.
        if (Tarv::BQY::PlayerXPLeaderboardService::Exists()) {
            Json xp = Json::Object();
            for (const auto& relationship : friends.Friends()) {
                if (!relationship.member)
                    continue;
                const auto& profile = relationship.member->profile;
                const std::string name = profile && profile->name ? *profile->name : relationship.member->id;
                xp[name.substr(0, name.find('#'))] =
                    Tarv::BQY::PlayerXPLeaderboardService::Instance().GetFriendXP(relationship.member->id);
            }
            state["friendsXP"] = xp;
        }
    }
    state["friendsXPUpdates"] = FriendsXPUpdates();
    auto& chat = Services::Chat();
    Json channels = Json::Array();
    for (const std::string& channel : chat.JoinedChannels())
        channels.AsArray().push_back(channel);
    state["chat"] = Json::Object{{"signedIn", chat.IsSignedIn()},
                                 {"channels", channels},
                                 {"received", Json::Array(Received().begin(), Received().end())}};
    // A server shows its inboxes only through the chat.
    if (Services::SignIn().IsSignedIn() && Services::IsInstalled<Services::CloudLink>())
        state["inbox"] = Staging::InboxOf(Services::SignIn().PlayerId());
    Json mailbox = Json::Array();
    if (Tarv::MailboxLocalData::Exists()) {
        for (const auto& message : Tarv::MailboxLocalData::Instance().messages)
            mailbox.Push(message->Id);
    }
    state["mailbox"] = mailbox;
    return state;
}
PLAYTEST_STATE("social", SocialState);

} // namespace
} // namespace Playtest
