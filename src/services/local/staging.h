#pragma once

#include "engine/base/date_time.h"
#include "engine/data/json.h"
#include "services/cloud/authentication.h"
#include "services/device/team_chat.h"

#include <deque>
#include <string>
#include <string_view>

/// How tests and the playtest driver steer and watch the local services. Nothing here outlasts the process.
namespace Services::Staging {

/// Makes every later call of a service misbehave. Throws std::invalid_argument for an unknown name.
///   service: init signin save load economy functions config time facebook http network ads review crash
///            analytics files leaderboards purchasing notifications attribution friends chat
///   mode:    error, timeout, lag, cancel (the player backs out of a login), once (only the next call fails),
///            lost (the next save of the records is written and its answer lost), off (works again)
/// "network" takes the device offline, and every remote service with it.
void SetFault(std::string_view service, std::string_view mode);

/// Gives a feature this value for everyone, whatever its rules say.
void SetFlag(const std::string& feature, Engine::Json value);
/// Serves this value under a remote-configuration key, over what the content's document says.
void SetRemoteSetting(const std::string& key, Engine::Json value);
/// How far the back end's clock is ahead of the device's.
void SetServerClockOffset(Engine::TimeSpan offset);

/// Whether stand-in players fill a back end that has fewer than 20 players. Turned on, the next leaderboard call fills.
void SetStandIns(bool on);
/// Gives a rival of this name (the back end adds its "#" tag) this score on a leaderboard's current version, better
/// or worse; the first call for a name makes the rival. Gives the rival's player id.
std::string SetRivalScore(const std::string& leaderboardId, const std::string& name, double score);
/// Sets the signed-in player's own score on a leaderboard's current version, better or worse.
void SetOwnScore(const std::string& leaderboardId, double score);

/// A player of the back end, a stand-in or any other, named by id, by name#tag or by the name before its tag, acts
/// at once towards `playerId`: request, accept, decline, remove, post (TEXT in "GlobalChat"), message (TEXT),
/// gift, block or unblock; or by itself: online or offline (over its own schedule), xp (TEXT, a number) or casino
/// (TEXT, its latest casino). Throws std::invalid_argument for an unknown act or player.
void ActAs(const std::string& name, const std::string& act, const std::string& playerId, const std::string& text = "");
/// A rival account without a device, made on the first call for a name: its public record and its last sighting.
/// Gives its player id.
std::string SetRivalAccount(const std::string& name, int xp, int shields, bool firstCasinoDone,
                            int64_t lastSeenSecondsAgo);
/// The direct messages that a player got, oldest first, each with "id", "from", "name" and "text".
Engine::Json InboxOf(const std::string& playerId);
/// Writes a key that only the back end's tools write, such as "Mailbox" or "referral_count", to a private record.
void SetBackEndRecord(const std::string& playerId, const std::string& key, const std::string& jsonText);

/// A player of the back end, a stand-in or any other, named by id, by name#tag or by the name before its tag, attacks
/// `playerId` at once, `secondsAgo` by the back end's clock: one record in that player's "incomingAttacks", as
/// "SocialAttackPlayer" writes it. `featureType` is "VaultHeist" or "RaidMinigame". Gives the attacker's id.
std::string StageAttack(const std::string& attacker, const std::string& playerId, int64_t coinsStolen,
                        const std::string& featureType, bool shieldUsed, int64_t secondsAgo = 0);
/// The records of any player's "incomingAttacks", oldest first; an empty list for none.
Engine::Json AttacksOn(const std::string& playerId);

/// Sends bug reports to this team chat from now on, in place of what the launch read.
void SetTeamChat(TeamChatSettings settings);

/// Who the next social login is. By default each device has a user of its own.
void SetSocialUser(const std::string& userId);
/// A token such as the provider's own login would hand to the game.
Engine::Task<std::string> IssueProviderToken(Provider provider, std::string userId);

enum class Channel {
    AppAnalytics,
    CloudAnalytics,
    Attribution,
    Crash,
    Haptics,
    Clipboard,
    Share,
    Link,
    Review,
    Social,
    Notification
};

/// Something the game handed to the outside world.
struct Activity {
    Channel channel;
    std::string name; ///< The event, the preset, the text or the address.
    Engine::Json details;
};

/// From now on the latest few thousand are kept for `RecentActivity`. Until a reader asks for them, only the counts
/// below and the last copied text are: a long session would otherwise hold thousands that nobody reads.
void KeepRecentActivity();
/// The latest few thousand since `KeepRecentActivity`, oldest first.
const std::deque<Activity>& RecentActivity();
/// What the game last copied for the player; empty before the first copy.
const std::string& LastCopiedText();
/// These two cover the whole run.
int CountOf(Channel channel, const std::string& name);
/// Whether either analytics sink or attribution got an event of this name.
bool WasSent(const std::string& eventName);

} // namespace Services::Staging
