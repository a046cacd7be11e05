/*
 * Drives the rows of the friends pages: friends with their gifts and XP, leaderboard places,
 * incoming and outgoing requests, suggestions, plus a referral reward button and a request alert.
 * A press on a row starts a coroutine that calls a cloud service, and on success the row takes
 * itself out of its owner panel's list and is destroyed. Since a row can vanish while such a call
 * is pending, the coroutines work on copied ids and test a Ref to the row before touching it
 * again. A row's player id has to be set before Start, which uses it for stored gift times, chat
 * history and XP. The time of the last gift to each friend lives in the device preferences, so it
 * outlasts the row.
 */
#include "game/social/friends_rows.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/currencies.h"
#include "game/account/device_saving.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/casino/player_xp_leaderboard_service.h"
#include "game/core/game_events.h"
#include "game/core/localized_string.h"
#include "game/events/leaderboard_elements.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/metrics_collector.h"
#include "game/online/server_time.h"
#include "game/social/avatar_manager.h"
#include "game/social/friends_panel.h"
#include "game/social/friends_referral_service.h"
#include "game/social/friends_service.h"
#include "game/social/gift_collection.h"
#include "game/social/once_claims.h"
#include "game/social/player_profile_view.h"
#include "services/cloud/authentication.h"
#include "services/cloud/chat.h"
#include "services/cloud/friends.h"
#include "services/cloud/leaderboards.h"
#include "services/device/storage.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorFriendsElementBase);
REGISTER_CALLABLE(AdaptorFriendsElementBase, OnMoreInfoButtonPressed);
REGISTER_COMPONENT(AdaptorFriendsListElement);
REGISTER_CALLABLE(AdaptorFriendsListElement, SendGift);
REGISTER_CALLABLE(AdaptorFriendsListElement, CollectGift);
REGISTER_CALLABLE(AdaptorFriendsListElement, RemoveThisFriend);
REGISTER_CALLABLE(AdaptorFriendsListElement, SetButtonToDisabled);
REGISTER_COMPONENT(AdaptorFriendsLeaderboardElement);
REGISTER_CALLABLE(AdaptorFriendsLeaderboardElement, OnProfileButtonPressed);
REGISTER_COMPONENT(AdaptorFriendsLeaderboardElementDynamic);
REGISTER_CALLABLE(AdaptorFriendsLeaderboardElementDynamic, OnProfileButtonPressed);
REGISTER_COMPONENT(AdaptorIncomingRequestListElement);
REGISTER_CALLABLE(AdaptorIncomingRequestListElement, AcceptRequest);
REGISTER_CALLABLE(AdaptorIncomingRequestListElement, DeclineRequest);
REGISTER_CALLABLE(AdaptorIncomingRequestListElement, CancellOutgoingRequest);
REGISTER_COMPONENT(AdaptorSuggestedFriendsElement);
REGISTER_CALLABLE(AdaptorSuggestedFriendsElement, AddSuggestedFriend);
REGISTER_CALLABLE(AdaptorSuggestedFriendsElement, removeSuggestion);
REGISTER_COMPONENT(AdaptorGiftButton);
REGISTER_CALLABLE(AdaptorGiftButton, OnGiftButton);
REGISTER_COMPONENT(CheckFriendRequests);
REGISTER_CALLABLE(CheckFriendRequests, CheckRequests);
REGISTER_COMPONENT(TimeFreezer);

namespace {

using Services::CloudFriends;
using Services::FriendsServiceError;

// Callbacks are optional throughout the base row, so an empty one is simply skipped.
void ReportError(const AdaptorFriendsElementBase::ErrorCallback& onError, const std::exception& error) {
    if (onError)
        onError(error);
}

/// Another player's name, shown as written. A player who has not chosen one yet reads as "You" on their own row.
void ShowName(const Ref<Label>& label, std::string_view name, bool isLocalPlayer = false) {
    if (!label)
        return;
    // Names come from other players. With rich text off, markup typed into a name is drawn as
    // plain characters instead of restyling the row.
    label->richText = false;
    // An empty name never leaves the label blank: the local player's row gets the localized
    // "friends_you" text, any other row gets UnknownPlayer.
    if (name.empty())
        label->SetText(isLocalPlayer ? SerializableLocalizedString::GetStringFromStringKey("friends_you")
                                     : std::string(FriendsRequestsService::UnknownPlayer));
    else
        label->SetText(name);
}

using Services::LeaderboardEntry;

} // namespace

// The base row

void OpenPlayerProfile(const std::string& playerId, const Ref<Image>& avatar, bool& isDataLoading) {
    // The flag belongs to the calling row and is taken by reference, so a second press that
    // arrives while the profile is still being opened does nothing.
    if (isDataLoading)
        return;
    isDataLoading = true;
    try {
        PlayerProfileView::OpenOther(playerId, avatar ? avatar->GetRect() : nullptr, "Friends");
        Log::Info("Opening player profile for player: {0}", playerId);
    } catch (const std::exception& error) {
        Log::Error("Error opening player profile: {0}", error);
    }
    // Reached after a logged failure as well, because the handler above does not rethrow. Leaving
    // the flag set would make the row ignore further presses.
    isDataLoading = false;
}

void AdaptorFriendsElementBase::OnMoreInfoButtonPressed() {
    OpenPlayerProfile(playerId, Avatar, isDataLoading);
}

// A failed refresh is logged and swallowed, so a caller that awaits this carries on with whatever
// lists the service already holds.
Task<> AdaptorFriendsElementBase::RefreshFriendsData() {
    try {
        co_await CloudFriends().ForceRefresh();
        Log::Info("Friends data refreshed successfully.");
    } catch (const std::exception& error) {
        Log::Error("Failed to refresh friends data: {0}", error);
    }
}

// Sends a friend request, or completes a friendship, in three steps: refresh the lists, stop if
// the player is already in them, then call the service. A conflict answer from the service is
// treated as success, since the wanted state is already there.
Task<> AdaptorFriendsElementBase::AddFriend(TargetId targetPlayerId, SuccessCallback onSuccess, ErrorCallback onError) {
    // The row's own id stands in only when no target is given. A target that is present but empty
    // is not replaced and is rejected below. The copy is taken before the first co_await, while
    // the row surely exists.
    const std::string id = targetPlayerId.value_or(playerId);
    if (id.empty()) {
        Log::Error("Player ID is null or empty. Cannot add friend.");
        ReportError(onError, std::invalid_argument(EmptyIdMessage));
        co_return;
    }
    co_await RefreshFriendsData();
    // Nothing of the row is used from here on: it may be gone by the time the call ends.
    try {
        // A relationship may come without a member, so the pointer is tested before its id is
        // compared.
        const auto holds = [&](const std::vector<Services::Relationship>& list) {
            return std::ranges::any_of(list, [&](const auto& r) { return r.member && r.member->id == id; });
        };
        if (holds(CloudFriends().Friends()) || holds(CloudFriends().OutgoingRequests())) {
            Log::Warning("Friendship already exists or there is a pending request.");
            co_return;
        }
    } catch (const std::exception& error) {
        // An unreadable list does not stop the request. The service still answers with a conflict
        // if the relationship exists.
        Log::Warning("Failed to read the friends lists: {0}", error);
    }
    // The result is carried out of the try block so that the callbacks run after it. An exception
    // thrown by onSuccess is then not mistaken for a failed request.
    std::optional<std::string> failure;
    bool conflict = false, ofService = false;
    std::exception_ptr caught;
    try {
        // The more specific FriendsServiceError handler has to come first. It is a std::exception
        // too, so in the other order the conflict status would never be read.
        co_await CloudFriends().AddFriend(id);
    } catch (const FriendsServiceError& error) {
        ofService = true;
        conflict = error.httpStatus == Services::FriendsService::Conflict;
        failure = error.what();
        caught = std::current_exception();
    } catch (const std::exception& error) {
        failure = error.what();
        caught = std::current_exception();
    }
    if (!failure) {
        Log::Info("Friend added successfully: {0}", id);
        if (onSuccess)
            onSuccess();
    } else if (conflict) {
        // The request or friendship is in place already.
        Log::Warning("Friendship already exists or there is a pending request.");
        if (onSuccess)
            onSuccess();
    } else {
        Log::Error(ofService ? "Failed to add friend: {0}" : "Unexpected error adding friend: {0}", *failure);
        if (onError) {
            // Rethrowing hands the callback the original exception object with its real type, so
            // it can cast to FriendsServiceError and read the HTTP status.
            try {
                std::rethrow_exception(caught);
            } catch (const std::exception& error) {
                onError(error);
            }
        }
    }
}

// Shared path of remove, accept, decline and cancel. The Change supplies the service call and the
// log texts, while this supplies the id check, the error capture and the callbacks. The parameters
// are taken by value because the coroutine outlives the caller's statement, and ownId is a copy so
// that the row itself is not needed after the wait.
Task<> AdaptorFriendsElementBase::RunChange(Change change, TargetId target, std::string ownId,
                                            SuccessCallback onSuccess, ErrorCallback onError) {
    const std::string id = target.value_or(ownId);
    if (id.empty()) {
        // Only the log level depends on the flag: removing a friend logs an error for an empty id,
        // the three request actions log a warning. Either way the service is not called and
        // onError receives an invalid_argument.
        if (change.emptyIdIsError)
            Log::Error("{0}", change.emptyId);
        else
            Log::Warning("{0}", change.emptyId);
        ReportError(onError, std::invalid_argument(EmptyIdMessage));
        co_return;
    }
    std::exception_ptr caught;
    try {
        co_await change.call(id);
    } catch (const std::exception&) {
        caught = std::current_exception();
    }
    // Success is handled outside the try block, so an exception from onSuccess reaches neither the
    // failure log nor onError.
    if (!caught) {
        Log::Info("{0}{1}", change.success, id);
        if (onSuccess)
            onSuccess();
        co_return;
    }
    try {
        std::rethrow_exception(caught);
    } catch (const std::exception& error) {
        Log::Error("{0}", change.failure(id, error.what()));
        ReportError(onError, error);
    }
}

Task<> AdaptorFriendsElementBase::RemoveFriend(TargetId targetPlayerId, SuccessCallback onSuccess,
                                               ErrorCallback onError) {
    // Not a coroutine itself: it passes on the task of RunChange. The row's playerId is copied
    // into that call, so the row may be destroyed while the deletion is pending.
    return RunChange(
        {[](std::string id) { return CloudFriends().DeleteFriend(std::move(id)); },
         "Player ID is null or empty. Cannot remove friend.", true, "Friend removed successfully: ",
         [](const std::string&, const std::string& message) { return "Failed to remove friend: " + message; }},
        std::move(targetPlayerId), playerId, std::move(onSuccess), std::move(onError));
}

Task<> AdaptorFriendsElementBase::AcceptFriendRequest(TargetId targetPlayerId, SuccessCallback onSuccess,
                                                      ErrorCallback onError) {
    // Accepting uses the same service call as sending a request, AddFriend with the other player's
    // id. There is no separate accept call.
    return RunChange({[](std::string id) { return CloudFriends().AddFriend(std::move(id)); },
                      "Player ID is null or empty. Cannot accept friend request.", false,
                      "Accepted friend request from ",
                      [](const std::string& id, const std::string& message) {
                          return "Failed to accept friend request from " + id + ": " + message;
                      }},
                     std::move(targetPlayerId), playerId, std::move(onSuccess), std::move(onError));
}

Task<> AdaptorFriendsElementBase::DeclineFriendRequest(TargetId targetPlayerId, SuccessCallback onSuccess,
                                                       ErrorCallback onError) {
    return RunChange({[](std::string id) { return CloudFriends().DeleteIncomingFriendRequest(std::move(id)); },
                      "Player ID is null or empty. Cannot decline friend request.", false,
                      "Declined friend request from ",
                      [](const std::string& id, const std::string& message) {
                          return "Failed to decline friend request from " + id + ": " + message;
                      }},
                     std::move(targetPlayerId), playerId, std::move(onSuccess), std::move(onError));
}

Task<> AdaptorFriendsElementBase::CancelOutgoingRequest(TargetId targetPlayerId, SuccessCallback onSuccess,
                                                        ErrorCallback onError) {
    return RunChange({[](std::string id) { return CloudFriends().DeleteOutgoingFriendRequest(std::move(id)); },
                      "Player ID is null or empty. Cannot cancel outgoing friend request.", false,
                      "Cancelled outgoing request to ",
                      [](const std::string& id, const std::string& message) {
                          return "Failed to cancel friend request to " + id + ": " + message;
                      }},
                     std::move(targetPlayerId), playerId, std::move(onSuccess), std::move(onError));
}

// Both a missing name and an empty one end up as UnknownPlayer: the first is replaced here, the
// second inside ShowName.
void AdaptorFriendsElementBase::SetPlayerName(const std::optional<std::string>& name) {
    ShowName(playerName, name ? *name : FriendsRequestsService::UnknownPlayer);
}

// Uses the row's own id unless a target is given. Without an image or an id there is nothing to
// load, and an exception is logged so that the rest of the row can still be filled.
void AdaptorFriendsElementBase::LoadAvatar(TargetId targetPlayerId) {
    const std::string id = targetPlayerId.value_or(playerId);
    if (!Avatar || id.empty())
        return;
    try {
        AvatarManager::Instance().LoadAvatarForImage(id, Avatar, nullptr);
    } catch (const std::exception& error) {
        Log::Error("Failed to load avatar for player {0}: {1}", id, error);
    }
}

// The friend row and its gifts

void AdaptorFriendsListElement::Start() {
    // The stored time has to be loaded first, because CheckGiftCooldown decides the button's state
    // from lastGiftSentTime.
    LoadLastGiftSentTime();
    CheckGiftCooldown();
    OnGiftReceived();
    UpdateXPDisplay();
    BQY::GameEvents::Instance().onFriendsXPUpdated.Add(this, &AdaptorFriendsListElement::OnFriendsXPUpdated);
    // A gift sent while the row shows appears on it as soon as the back end tells of it.
    if (Services::IsInstalled<Services::TextChat>())
        Services::Chat().directMessagesChanged.Add(this, &AdaptorFriendsListElement::OnDirectMessagesChanged);
}

void AdaptorFriendsListElement::OnDestroy() {
    // The events object may already be gone when the row is torn down, so its existence is checked
    // first. The subscription must be dropped here, or a later XP update would call into a
    // destroyed row.
    if (BQY::GameEvents::Exists())
        BQY::GameEvents::Instance().onFriendsXPUpdated.RemoveAll(this);
    if (Services::IsInstalled<Services::TextChat>())
        Services::Chat().directMessagesChanged.RemoveAll(this);
}

// A set messageId means a gift is already on offer in this row, so further messages start no new
// search until that gift has been collected.
void AdaptorFriendsListElement::OnDirectMessagesChanged() {
    // A hidden page looks again when it next shows, with rows of its own.
    if (sceneObject->IsActive() && messageId.empty())
        OnGiftReceived();
}

void AdaptorFriendsListElement::LoadLastGiftSentTime() {
    // The key ends with the friend's id, so the wait is kept separately for each friend.
    // SendGiftTo writes the same key.
    const std::string stored = Services::Prefs().GetString(LastGiftSentTimeKey + playerId);
    // A time this device cannot read back counts as never.
    lastGiftSentTime = stored.empty() ? DateTime::MinValue : DateTime::Parse(stored).value_or(DateTime::MinValue);
}

void AdaptorFriendsListElement::SaveLastGiftSentTime() {
    // The ISO form is the text that LoadLastGiftSentTime parses back. Changing the format on one
    // side only would make stored times read as never and end running waits early.
    Services::Prefs().SetString(LastGiftSentTimeKey + playerId, lastGiftSentTime.ToIso());
    DeviceSaving::SavePreferences();
}

void AdaptorFriendsListElement::CheckGiftCooldown() {
    if (!sendGiftButton) {
        Log::Error("sendGiftButton is not assigned.");
        return;
    }
    // The wait ends exactly 24 hours after the last gift: one sent on Monday at 10:00 enables the
    // button again from Tuesday 10:00 on. With no stored time the base is DateTime::MinValue, so
    // the button is enabled at once. This is evaluated only when called; no timer runs here.
    sendGiftButton->SetInteractable(ServerTime::Instance().GetServerTime() >= lastGiftSentTime.AddHours(24));
}

void AdaptorFriendsListElement::SendGift() {
    // The same limit as in CheckGiftCooldown, tested again at the press because the button's state
    // reflects the time of the last check. Server time is used, so changing the device clock does
    // not shorten the wait.
    if (ServerTime::Instance().GetServerTime() < lastGiftSentTime.AddHours(24)) {
        Log::Error("You can only send one gift every 24 hours.");
        return;
    }
    // The task is not awaited, so SendGiftTo catches and logs a failed send itself.
    SendGiftTo(this, playerId);
}

// Works from copies: the Ref tells whether the row still exists after the wait, and friendId keeps
// the preference key available even if it does not.
Task<> AdaptorFriendsListElement::SendGiftTo(Ref<AdaptorFriendsListElement> row, std::string friendId) {
    std::optional<std::string> failure;
    try {
        co_await Services::Chat().SendDirectTextMessage(friendId, GiftText);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // Leaves before any time is stored, so a failed send starts no wait and the player may try
    // again.
    if (failure) {
        Log::Error("Failed to send message to player {0}: {1}", friendId, *failure);
        co_return;
    }
    Log::Info("Message sent to player {0}", friendId);
    const DateTime now = ServerTime::Instance().GetServerTime();
    // The row may be gone; the wait belongs to the friend, so it is kept either way.
    // The gift is sent: a device that cannot save it now keeps it in play and saves it later.
    Services::Prefs().SetString(LastGiftSentTimeKey + friendId, now.ToIso());
    DeviceSaving::SavePreferences();
    if (row) {
        row->lastGiftSentTime = now;
        row->CheckGiftCooldown();
    }
}

void AdaptorFriendsListElement::OnGiftReceived() {
    LookForGift(this, playerId);
}

// Looks for an uncollected gift from this friend and, if there is one, remembers its message id
// and enables the collect button. It only ever switches the button on; Collect and
// SetButtonToDisabled switch it off.
Task<> AdaptorFriendsListElement::LookForGift(Ref<AdaptorFriendsListElement> row, std::string friendId) {
    std::vector<Services::ChatServiceMessage> history;
    try {
        // Only the last GiftHistoryLength messages are requested, so a gift buried deeper in the
        // conversation is not found.
        history = co_await Services::Chat().FetchDirectMessageHistory(friendId, GiftHistoryLength);
    } catch (const std::exception& error) {
        Log::Warning("Failed to look for a gift from {0}: {1}", friendId, error);
        co_return;
    }
    // Collected in any place of the account's, the gift is not offered again.
    const std::set<std::string> collected = co_await GiftCollection::Collected();
    // Only the friend's own newest message may be a gift: the player's own gift neither counts nor hides one.
    for (auto message = history.rbegin(); message != history.rend(); ++message) {
        if (message->senderPlayerId != friendId)
            continue;
        Log::Info("{0}: {1} ID {2}", message->senderDisplayName, message->text, message->id);
        if (message->text == GiftText && !collected.contains(message->id) && row) {
            row->messageId = message->id;
            Log::Info("Gift Resieved {0}", message->text);
            if (row->receiveGiftButton)
                row->receiveGiftButton->SetInteractable(true);
        }
        // Stops at the friend's newest message whether or not it was a gift.
        break;
    }
}

void AdaptorFriendsListElement::CollectGift() {
    if (Clock::UtcNow() < lastGiftSentTime.ToUniversalTime().AddHours(24)) {
        Log::Error("You can only collect a gift every 24 hours.");
        return;
    }
    // Only a gift that arrived and was not collected pays.
    if (messageId.empty() || collecting)
        return;
    // Set before the call starts and cleared in Collect once the answer is in, so repeated presses
    // cannot start a second collection from this row.
    collecting = true;
    Collect(this, playerId, messageId);
}

// Collects the gift through GiftCollection and then updates the row if it is still there. The gift
// id is passed by value, so the call keeps its own id even if the row's messageId changes
// meanwhile.
Task<> AdaptorFriendsListElement::Collect(Ref<AdaptorFriendsListElement> row, std::string friendId,
                                          std::string giftId) {
    std::optional<std::string> failure;
    std::optional<GiftCollection::Outcome> outcome;
    try {
        outcome = co_await GiftCollection::Collect(friendId, giftId);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // Comes before the row check, so the player is told even if the row has gone. After a failure
    // the optional is empty and compares unequal, so no message appears.
    if (outcome == GiftCollection::Outcome::AlreadyCollected)
        TellAlreadyCollected(GiftCollection::AlreadyCollectedKey);
    if (!row)
        co_return;
    // Cleared before the failure is examined, otherwise one failed attempt would block the row for
    // good.
    row->collecting = false;
    // messageId and the button stay as they are, so the same gift can be collected with another
    // press.
    if (failure) {
        Log::Error("Failed to collect the gift from {0}: {1}", friendId, *failure);
        co_return;
    }
    // Both remaining outcomes, collected now and collected earlier, use the gift up. An empty
    // messageId makes CollectGift do nothing and lets OnDirectMessagesChanged search again.
    row->messageId.clear();
    if (row->receiveGiftButton)
        row->receiveGiftButton->SetInteractable(false);
}

void AdaptorFriendsListElement::RemoveThisFriend() {
    // The callback runs once the service has answered, when the row may already be destroyed.
    // Capturing a Ref instead of a bare this lets it notice that. On failure the row stays, since
    // no error callback is given and RunChange logs the reason.
    const Ref<AdaptorFriendsListElement> self = this;
    RemoveFriend(std::nullopt, [self] {
        if (self)
            self->RemoveFromListAndDestroy(self->owner ? &self->owner->friendsListOutside : nullptr);
    });
}

void AdaptorFriendsListElement::SetButtonToDisabled() {
    if (receiveGiftButton)
        receiveGiftButton->SetInteractable(false);
}

void AdaptorFriendsListElement::UpdateXPDisplay() {
    if (!xpText)
        return;
    if (playerId.empty()) {
        xpText->SetText("");
        return;
    }
    const auto& xp = BQY::PlayerXPLeaderboardService::Instance();
    // Any negative value means the XP is not known, which includes a service that is not
    // initialized yet. Zero is a real value: 0 shows "XP: 0" while -1 shows "XP: --".
    const int64_t value = xp.IsInitialized() ? xp.GetFriendXP(playerId) : -1;
    xpText->SetText(value >= 0 ? Format("XP: {0:N0}", value) : "XP: --");
    xpText->sceneObject->SetActive(true);
}

// The friends leaderboard's rows

void AdaptorFriendsLeaderboardElement::Start() {
    if (profileButton) {
        // Clearing the listeners first makes this handler the sole one, so one press opens the
        // profile once.
        profileButton->onClick.RemoveAll();
        profileButton->onClick.Add(this, &AdaptorFriendsLeaderboardElement::OnProfileButtonPressed);
    }
    BQY::GameEvents::Instance().onFriendsXPUpdated.Add(this, &AdaptorFriendsLeaderboardElement::OnFriendsXPUpdated);
}

void AdaptorFriendsLeaderboardElement::OnDestroy() {
    if (BQY::GameEvents::Exists())
        BQY::GameEvents::Instance().onFriendsXPUpdated.RemoveAll(this);
}

// Must run before SetScoreText and the background tint in both Initialize overloads, because it
// sets isLocalPlayer, on which they depend.
void AdaptorFriendsLeaderboardElement::Fill(std::string id, std::optional<std::string> name, int32_t newRank,
                                            Ref<AdaptorFriendsPanel> panel) {
    owner = panel;
    playerId = std::move(id);
    rank = newRank;
    isLocalPlayer = IsSignedInPlayerId(playerId);
    if (isLocalPlayer)
        ShowName(playerName, name.value_or(""), true);
    else
        SetPlayerName(name);
}

void AdaptorFriendsLeaderboardElement::Initialize(const LeaderboardEntry& entry, Ref<AdaptorFriendsPanel> panel) {
    Fill(entry.playerId, entry.playerName, entry.rank, panel);
    // The score is looked up by player id in the XP service; the leaderboard entry supplies only
    // the id, name and rank.
    SetScoreText(BQY::PlayerXPLeaderboardService::Instance().GetFriendXP(playerId));
    if (rankText)
        rankText->SetText(Format("{0}", rank));
    ShowRankIcon(rank);
    LoadAvatar();
    if (isLocalPlayer && rankBackground)
        rankBackground->color = LocalPlayerTint;
    Log::Info("Initialized leaderboard element for {0} (Rank: {1}, Score: {2})",
              playerName ? playerName->Text() : std::string(), rank, score);
}

// For callers that already have the score. It is passed in rather than looked up, and the rank
// label gets a leading "#".
void AdaptorFriendsLeaderboardElement::Initialize(std::string id, std::optional<std::string> name, int64_t newScore,
                                                  int32_t newRank, Ref<AdaptorFriendsPanel> panel) {
    Fill(std::move(id), name, newRank, panel);
    SetScoreText(newScore);
    if (rankText)
        rankText->SetText(Format("#{0}", rank));
    ShowRankIcon(rank);
    LoadAvatar();
    if (isLocalPlayer && rankBackground)
        rankBackground->color = LocalPlayerTint;
    Log::Info("Initialized leaderboard element for {0} (Rank: {1}, Score: {2})", name.value_or(""), rank, score);
}

void AdaptorFriendsLeaderboardElement::UpdateScoreAndRank(int64_t newScore, int32_t newRank) {
    rank = newRank;
    SetScoreText(newScore);
    if (rankText)
        rankText->SetText(Format("#{0}", rank));
    ShowRankIcon(rank);
    Log::Info("Updated leaderboard element for {0} (New Rank: {1}, New Score: {2})",
              playerName ? playerName->Text() : std::string(), rank, score);
}

void AdaptorFriendsLeaderboardElement::SetScoreText(int64_t newScore) {
    // The local player's row ignores the given score and shows the XP of the account itself.
    // UpdateScoreAndRank with 500 on that row therefore changes the rank but still displays the
    // account's total.
    if (isLocalPlayer)
        newScore = PlayerAccountData::Instance().GetPlayerCommulativeXP();
    score = newScore;
    // A negative score stands for unknown and leaves the label blank, while zero is printed.
    if (scoreText)
        scoreText->SetText(score < 0 ? "" : Format("{0:N0}", score));
}

void AdaptorFriendsLeaderboardElement::UpdateScoreFromService() {
    if (playerId.empty()) {
        Log::Warning("Cannot update score: playerId is null or empty");
        return;
    }
    const auto& xp = BQY::PlayerXPLeaderboardService::Instance();
    // Returning here keeps the score already displayed instead of overwriting it with an unknown
    // one.
    if (!xp.IsInitialized()) {
        Log::Warning("PlayerXPLeaderboardService not available for score update");
        return;
    }
    SetScoreText(xp.GetFriendXP(playerId));
    Log::Info("Updated score for {0}: {1}", playerId, score);
}

namespace {

// Shows a medal in place of the rank number for ranks 1 to 3. The list must hold at least three
// entries, ordered from first place to third; an entry may be null.
void ShowMedal(int32_t shownRank, const Ref<Label>& rankText, std::initializer_list<Ref<Image>> medals) {
    // Everything is reset before a medal is chosen, so a row that drops from rank 1 to rank 5
    // loses its medal and gets its number back.
    for (const Ref<Image>& medal : medals)
        if (medal)
            medal->sceneObject->SetActive(false);
    if (rankText)
        rankText->sceneObject->SetActive(true);
    if (shownRank < 1 || shownRank > 3)
        return;
    // Rank 2 picks offset 1, the second medal, and hides the number. If that medal is null, the
    // number stays visible, so the place is always marked by one or the other where a label
    // exists.
    if (const Ref<Image>& medal = *(medals.begin() + (shownRank - 1))) {
        medal->sceneObject->SetActive(true);
        if (rankText)
            rankText->sceneObject->SetActive(false);
    }
}

} // namespace

void AdaptorFriendsLeaderboardElement::ShowRankIcon(int32_t shownRank) {
    ShowMedal(shownRank, rankText, {rank1Icon, rank2Icon, rank3Icon});
}

void AdaptorFriendsLeaderboardElementDynamic::Start() {
    AdaptorDynamicBase::Start();
    if (profileButton) {
        profileButton->onClick.RemoveAll();
        profileButton->onClick.Add(this, &AdaptorFriendsLeaderboardElementDynamic::OnProfileButtonPressed);
    }
}

void AdaptorFriendsLeaderboardElementDynamic::ShowRankIcon(int32_t shownRank) {
    ShowMedal(shownRank, rankText, {rank1Icon, rank2Icon, rank3Icon});
}

// Fills the row from one list element. An element of another type is logged and leaves the row
// untouched.
void AdaptorFriendsLeaderboardElementDynamic::Adapt(const DataPointer& element) {
    const auto row = std::dynamic_pointer_cast<LeaderboardElementBase<BaseLeaderboardMetadata>>(element);
    if (!row) {
        Log::Error("AdaptorFriendsLeaderboardElementDynamic: Element is not a LeaderboardElementBase");
        return;
    }
    currentPlayerId = row->PlayerId;
    ShowName(playerName, row->Name, row->IsLocalPlayer);
    if (scoreText)
        scoreText->SetText(Format("{0:N0}", row->Score));
    // The element counts ranks from 0 while the label and medals count from 1: Rank 0 is shown as
    // 1 and receives the first medal.
    const int32_t shownRank = row->Rank + 1;
    if (rankText)
        rankText->SetText(Format("{0}", shownRank));
    ShowRankIcon(shownRank);
    if (Avatar && !currentPlayerId.empty()) {
        // A failed avatar load is contained here, so the tint below is still applied.
        try {
            AvatarManager::Instance().LoadAvatarForImage(currentPlayerId, Avatar, nullptr);
        } catch (const std::exception& error) {
            Log::Error("Failed to load avatar for player {0}: {1}", currentPlayerId, error);
        }
    }
    if (row->IsLocalPlayer && rankBackground)
        rankBackground->color = AdaptorFriendsLeaderboardElement::LocalPlayerTint;
    Log::Info("Adapted leaderboard element for {0} (Rank: {1}, Score: {2})", row->Name, shownRank, row->Score);
}

// Requests and suggestions

void AdaptorIncomingRequestListElement::AcceptRequest() {
    const Ref<AdaptorIncomingRequestListElement> self = this;
    AcceptFriendRequest(std::nullopt, [self] {
        if (!self)
            return;
        // The panel is copied out before the row is destroyed, because it is still needed
        // afterwards to catch up with the service.
        const Ref<AdaptorFriendsPanel> panel = self->owner;
        self->RemoveFromListAndDestroy(panel ? &panel->incommingRequestsoutside : nullptr);
        if (panel)
            panel->CatchUpWithService();
    });
}

// The note and the removal of suggestions happen at once, before the service answers. The row
// itself goes only after the decline has succeeded.
void AdaptorIncomingRequestListElement::DeclineRequest() {
    // Not suggested from the moment the player declines.
    FriendsRequestsService::NoteDeclined(playerId);
    if (owner)
        owner->DropSuggestionsOf({playerId});
    const Ref<AdaptorIncomingRequestListElement> self = this;
    DeclineFriendRequest(std::nullopt, [self] {
        if (self)
            self->RemoveFromListAndDestroy(self->owner ? &self->owner->incommingRequestsoutside : nullptr);
    });
}

void AdaptorIncomingRequestListElement::CancellOutgoingRequest() {
    const Ref<AdaptorIncomingRequestListElement> self = this;
    CancelOutgoingRequest(std::nullopt, [self] {
        if (self)
            self->RemoveFromListAndDestroy(self->owner ? &self->owner->pendingRequestsoutside : nullptr);
    });
}

void AdaptorSuggestedFriendsElement::AddSuggestedFriend() {
    const Ref<AdaptorSuggestedFriendsElement> self = this;
    // One removal step serves both callbacks. It holds a Ref, so it does nothing if the row was
    // destroyed during the request, and passes a null list when there is no owner panel.
    const auto remove = [self] {
        if (self)
            self->RemoveFromListAndDestroy(self->owner ? &self->owner->suggestedPlayeroutside : nullptr);
    };
    AddFriend(std::nullopt, remove, [remove](const std::exception& error) {
        const auto* refusal = dynamic_cast<const FriendsServiceError*>(&error);
        if (refusal && refusal->httpStatus == Services::FriendsService::Conflict)
            remove();
        else
            Log::Error("Failed to add friend: {0}", error);
    });
}

// Takes away only the row and its list entry. No service is called, and nothing is recorded here
// about the dismissal.
void AdaptorSuggestedFriendsElement::removeSuggestion() {
    RemoveFromListAndDestroy(owner ? &owner->suggestedPlayeroutside : nullptr);
}

// The referral tier's button and the request alert

void AdaptorGiftButton::OnEnable() {
    // Paired with the removal in OnDisable, so hiding and showing the button repeatedly does not
    // pile up listeners and fire several claims for one press.
    if (GiftButton)
        GiftButton->onClick.Add(this, &AdaptorGiftButton::OnGiftButton);
}

void AdaptorGiftButton::OnDisable() {
    if (GiftButton)
        GiftButton->onClick.Remove(this, &AdaptorGiftButton::OnGiftButton);
}

void AdaptorGiftButton::OnGiftButton() {
    if (claiming)
        return;
    // Guards this button alone until Claim finishes. It is set before the task starts so that a
    // quick second press finds it set.
    claiming = true;
    Claim(this, rewardIndex);
}

// Claims the reward tier and hides the button on success. A refused claim and one that throws both
// leave claimed false, so in either case the button stays and can be pressed again.
Task<> AdaptorGiftButton::Claim(Ref<AdaptorGiftButton> button, int32_t index) {
    bool claimed = false;
    try {
        claimed = co_await FriendsReferralService::ClaimReferralReward(index);
    } catch (const std::exception& error) {
        Log::Error("Failed to claim referral reward {0}: {1}", index, error);
    }
    // The claim has run to its end by now; only the display is skipped when the button no longer
    // exists.
    if (!button)
        co_return;
    button->claiming = false;
    if (!claimed) {
        Log::Warning("Failed to claim referral reward {0}", index);
        co_return;
    }
    if (button->GiftButton)
        button->GiftButton->SetInteractable(false);
    button->sceneObject->SetActive(false);
}

void CheckFriendRequests::CheckRequests() {
    const int32_t count = FriendsRequestsService::GetIncomingRequestsCount();
    Log::Info("INCOMING REQUESTS COUNT: {0}", count);
    // The alert follows the count in both directions, so calling this after the last request is
    // handled hides it again.
    if (Alert)
        Alert->SetActive(count > 0);
}

} // namespace Tarv
