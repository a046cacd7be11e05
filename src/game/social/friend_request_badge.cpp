/*
 * Keeps a badge with the number of incoming friend requests current by polling the friends
 * service. Enabling or StartNotificationUpdates refreshes the badge at once and starts the Poll
 * routine, which repeats the refresh after each interval; disabling or StopNotificationUpdates
 * ends it. The badge is hidden when the service is not ready, when reading fails and when the
 * count is zero.
 */
#include "game/social/friend_request_badge.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/social/friends_service.h"

namespace Tarv {

REGISTER_COMPONENT(FriendRequestNotificationUpdater);
REGISTER_CALLABLE(FriendRequestNotificationUpdater, StartNotificationUpdates);
REGISTER_CALLABLE(FriendRequestNotificationUpdater, StopNotificationUpdates);
REGISTER_CALLABLE(FriendRequestNotificationUpdater, CheckNotificationNow);

namespace {
constexpr const char* Prefix = "[FriendRequestNotificationUpdater] ";
}

// The switch covers the informational lines only; errors caught in UpdateNotification are logged
// regardless.
void FriendRequestNotificationUpdater::Info(const std::string& line) const {
    if (enableDebugLogs)
        Log::Info("{0}{1}", Prefix, line);
}

void FriendRequestNotificationUpdater::OnEnable() {
    StartNotificationUpdates();
    Info(Format("Started notification updates with {0}s interval", Interval()));
}

void FriendRequestNotificationUpdater::OnDisable() {
    polling.Stop();
    Info("Stopped notification updates");
}

void FriendRequestNotificationUpdater::StartNotificationUpdates() {
    polling.Stop();
    // Refreshed here because Poll waits a full interval before its first update.
    UpdateNotification();
    RestartRoutine(polling, Poll());
    Info(Format("Started notification updates with {0}s interval", Interval()));
}

void FriendRequestNotificationUpdater::StopNotificationUpdates() {
    polling.Stop();
    Info("Stopped notification updates");
}

Routine FriendRequestNotificationUpdater::Poll() {
    while (true) {
        // The interval is read anew on every turn.
        co_await Seconds(Interval());
        UpdateNotification();
    }
}

void FriendRequestNotificationUpdater::UpdateNotification() {
    try {
        if (!FriendsServiceUtil::IsFriendsServiceInitialized()) {
            Info("Friends service not initialized yet, skipping notification update");
            if (notificationObject)
                notificationObject->SetActive(false);
            return;
        }
        const int32_t count = Count(FriendsRequestsService::GetIncomingFriendRequestsData());
        if (!notificationObject) {
            if (enableDebugLogs)
                Log::Warning("{0}Notification object is null! Please assign it in the inspector.", Prefix);
            return;
        }
        // A count of 3 shows the badge with "3"; a count of 0 hides it, though the text is still
        // set to "0".
        notificationObject->SetActive(count > 0);
        if (notificationText)
            notificationText->SetText(Format("{0}", count));
        Info(Format("Incoming requests: {0}, Notification active: {1}", count, count > 0 ? "True" : "False"));
    } catch (const std::exception& error) {
        Log::Error("{0}Error updating notification: {1}", Prefix, error);
        if (notificationObject)
            notificationObject->SetActive(false);
    }
}

void FriendRequestNotificationUpdater::SetNotificationObject(Ref<SceneObject> notificationObj) {
    // The new object is not touched until the next update sets its state.
    notificationObject = notificationObj;
    Info("Set notification object: " + (notificationObj ? notificationObj->name : std::string("null")));
}

void FriendRequestNotificationUpdater::SetUpdateInterval(float interval) {
    // Zero and negative values fall back to the default, so Poll gets no empty wait from here. A
    // running poll is restarted below, since it would otherwise sit out the old interval first.
    updateInterval = interval > 0 ? interval : DefaultInterval;
    if (polling)
        StartNotificationUpdates();
    Info(Format("Set update interval to {0}s", updateInterval));
}

} // namespace Tarv
