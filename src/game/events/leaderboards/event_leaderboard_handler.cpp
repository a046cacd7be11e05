/*
 * Gives the leaderboard handler template its access to the account's saved properties, the server
 * clock and the mailbox, through plain functions that keep no state of their own.
 */
#include "game/events/leaderboards/event_leaderboard_handler.h"

#include "game/account/player_account_data.h"
#include "game/core/global_events.h"
#include "game/online/server_time.h"
#include "game/social/mailbox.h"

namespace Tarv::EventLeaderboardSupport {

// A key that was not saved reads as an empty string, which the handler takes to mean that no
// version or end date is known yet.
std::string ReadProperty(const std::string& key) {
    return PlayerAccountData::Instance().TryGetString(key, "");
}

void WriteProperty(const std::string& key, std::string value) {
    PlayerAccountData::Instance().SetString(key, std::move(value));
}

int64_t ServerUtcTicks() {
    return ServerTime::Instance().GetServerTimeUTC().Ticks();
}

bool MailboxHolds(const std::string& messageId) {
    return MailboxLocalData::Instance().GetMessageById(messageId) != nullptr;
}

void PostPlacementMail(const std::string& eventTypeId, int displayedRank, std::string id, std::string subject,
                       std::string content, AwardSet awards, std::string themeKey, int64_t score) {
    // The event carries the rank as players read it, counted from 1, and is raised before the
    // message reaches the mailbox.
    GlobalEvents::Instance().onUIEvent.Invoke(
        {"EventLeaderboardRollover", eventTypeId, "", std::to_string(displayedRank)});
    auto message = std::make_shared<MailMessage>();
    message->Id = std::move(id);
    message->Subject = std::move(subject);
    message->Content = std::move(content);
    message->Source = MailboxSourceManager::SourceNameOf(MailboxSourceEnum::Event);
    message->Rewards = std::move(awards);
    message->DataKey = std::move(themeKey);
    message->Score = std::to_string(score);
    MailboxManager::AddMessage(std::move(message));
}

} // namespace Tarv::EventLeaderboardSupport
