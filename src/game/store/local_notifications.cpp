/*
 * Schedules reminders with the device's notification service when the game is paused and cancels
 * them when it resumes. The shared base handles permission, channel and event subscription, while
 * a subclass supplies only its own set through the virtual ScheduleNotifications. Each entry
 * passes through ScheduleNotification, which applies the minimum delay and turns minutes into a
 * fire time. The channel has to be registered before anything is sent, since each notification
 * names it by ChannelId. Cancelling is not limited to one component: it removes the others'
 * notifications as well.
 */
#include "game/store/local_notifications.h"

#include "engine/base/time.h"
#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/online/analytics_events.h"
#include "game/online/metrics_collector.h"
#include "services/device/notifications.h"

namespace Tarv {

REGISTER_COMPONENT(AttackMinigameNotification);
REGISTER_COMPONENT(FullChargeNotification);
REGISTER_COMPONENT(TimeBasedNotifcations);
// The callable is inherited, but it reaches the subclass's own set through a virtual call, so it
// is registered once per subclass.
REGISTER_CALLABLE(AttackMinigameNotification, CheatScheduleNotifications);
REGISTER_CALLABLE(FullChargeNotification, CheatScheduleNotifications);
REGISTER_CALLABLE(TimeBasedNotifcations, CheatScheduleNotifications);

namespace {

constexpr const char* PostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";
constexpr int DefaultImportance = 3;

} // namespace

void LocalNotifications::Awake() {
    Services::LocalNotifications& device = Services::Notifications();
    if (!device.HasPermission(PostNotificationsPermission))
        device.RequestPermission(PostNotificationsPermission);
    // The subclasses share this Awake, so the same channel id can arrive several times;
    // RegisterChannel ignores the repeats.
    LocalNotificationChannels::Instance().RegisterChannel(ChannelId, "Default Channel", "Generic notifications",
                                                          DefaultImportance);
    // Scheduled notifications can outlive the process, so leftovers of an earlier run are
    // cancelled here rather than at the next resume.
    ClearNotifications();
    device.notificationReceived.Add(this, &LocalNotifications::OnNotificationReceived);
}

void LocalNotifications::OnDestroy() {
    // Without this the event would keep a subscription to a destroyed component.
    Services::Notifications().notificationReceived.RemoveAll(this);
}

void LocalNotifications::OnPause(bool paused) {
    if (paused)
        ScheduleNotifications();
    else
        ClearNotifications();
}

void LocalNotifications::ScheduleNotification(float minutesAhead, const std::string& title, const std::string& body,
                                              const std::string& text, bool ignoreMinimum) {
    DebugLogs::Add(LogName, "<note> {0} : {1} mins\n{2}", body, minutesAhead, text);
    // The bound itself passes: with a minimum of 30, a delay of 15 is dropped and one of 30 is
    // sent.
    if (minutesAhead < static_cast<float>(MinimumMinutesForNotification) && !ignoreMinimum) {
        DebugLogs::Add(LogName, "Skipped as under minimum delay of {0} mins", MinimumMinutesForNotification);
        return;
    }
    // Minutes become seconds in double precision: 1440 gives 86400 seconds, a fire time one day
    // from now.
    Services::Notifications().SendNotification(
        {.channelId = ChannelId,
         .title = title,
         .text = text,
         .smallIcon = "my_custom_icon_id",
         .largeIcon = "my_custom_large_icon_id",
         .fireTime = Clock::UtcNow() + TimeSpan::FromSeconds(static_cast<double>(minutesAhead) * 60)});
}

void LocalNotifications::ClearNotifications() {
    Services::Notifications().CancelAllNotifications();
    DebugLogs::Set(LogName, "Cleared notifications");
}

void LocalNotifications::OnNotificationReceived(const Services::LocalNotification& notification) {
    if (PlayerAccountData::Instance().PlayerId().empty())
        return;
    // The title is the only detail passed on, so rewording a title also changes what analytics
    // receives.
    MetricsCollector::SendOrvaneAnalytics(LocalNotificationOpenedEventData(notification.title));
}

void AttackMinigameNotification::ScheduleNotifications() {
    const char* title = "Your Vault was Attacked!!";
    const char* text = "Play Right Away to Recover your lost Shields!";
    // Delays count from the pause, and each faces the minimum on its own: a minimum of 20 drops
    // this one and keeps the other two.
    ScheduleNotification(15, title, "Your Vault Was Attacked and You Lost A Shield", text);
    ScheduleNotification(60, title, "Your Vault Was Attacked and You Lost A Shield", text);
    ScheduleNotification(1440, title, "Your Vault Was Attacked and You Lost Your Final Shield", text);
}

void FullChargeNotification::ScheduleNotifications() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const int64_t seconds = account.Chargers.GetSecondsToFull(account, "Moves");
    // Nothing is scheduled when no time is left to wait. Dividing as float keeps part minutes: 90
    // seconds become 1.5 minutes.
    if (seconds > 0)
        ScheduleNotification(static_cast<float>(seconds) / 60.0f, "Your Matches Are Full!",
                             "Your matches are ready. Jump back in!", "Don't miss out on your next win!");
}

void TimeBasedNotifcations::ScheduleNotifications() {
    // The set falls one, two, three and seven days after the pause. Returning cancels what is
    // left, so the later ones need an unbroken absence.
    ScheduleNotification(1440, "Your Casino Awaits!", "Your guests are missing out on the fun!",
                         "Spin the reels and match those gems!");
    ScheduleNotification(2880, "Jackpot Alert!", "The slots are heating up!", "Come back and hit it big!");
    ScheduleNotification(4320, "Your Empire Needs You!", "Your casino's waiting to grow!", "Spin, match, and win!");
    ScheduleNotification(10080, "Big Wins Await!",
                         "A whole week without a spin? Imagine the jackpots you could be hitting!",
                         "Return and make your casino the talk of the town!");
}

void LocalNotificationChannels::RegisterChannel(const std::string& channelId, const std::string& channelName,
                                                const std::string& description, int importance) {
    if (_registeredChannelIds.contains(channelId)) {
        Log::Info("Channel {0} already registered", channelId);
        return;
    }
    Services::Notifications().RegisterChannel({channelId, channelName, description, importance});
    _registeredChannelIds.insert(channelId);
    Log::Info("Registered notification channel: {0}", channelId);
}

void LocalNotificationChannels::ClearAllChannels() {
    // The ids are needed to delete the channels, so the set is emptied last; after that the same
    // ids can be registered again.
    for (const std::string& channelId : _registeredChannelIds)
        Services::Notifications().DeleteChannel(channelId);
    _registeredChannelIds.clear();
}

} // namespace Tarv
