/*
 * Checks which way a notification goes when its time comes: to the notificationReceived event
 * while the game is in front, or to the callback given to the constructor while it is paused. Two
 * title lists in the fixture tell these routes apart. A second center must then list what is still
 * pending, and a separate test shows that the history is capped while the schedule is not.
 */
#include "engine/base/format.h"
#include "engine/scene/frame_loop.h"
#include "services/local/device/local_notifications.h"
#include "support/services_fixture.h"

using namespace Engine;
using namespace Services;

namespace {

class Notifications : public ServicesFixture {
protected:
    // The fire time is fixed when this is called, so DueIn(1, ...) is due 60 seconds from then and
    // RunSeconds(61) passes it by one.
    LocalNotification DueIn(double minutes, const std::string& title) {
        return {.channelId = "channel_id", .title = title, .fireTime = Clock::UtcNow().AddSeconds(minutes * 60)};
    }

    std::vector<std::string> posted, received;
};

TEST_F(Notifications, OneDueInFrontIsReceivedAndOneDueAwayGoesToTheDesktopAtItsTime) {
    LocalNotificationCenter center([this](const LocalNotification& due) { posted.push_back(due.title); }, "");
    center.notificationReceived.Add(Owner::Forever(),
                                    [this](const LocalNotification& due) { received.push_back(due.title); });
    center.SendNotification(DueIn(1, "In front"));
    RunSeconds(61);
    EXPECT_EQ(received, std::vector<std::string>{"In front"});
    EXPECT_TRUE(posted.empty());

    center.SendNotification(DueIn(1, "Away"));
    center.SendNotification(DueIn(10, "Later"));
    Lifecycle::NotifyPause(true);
    RunSeconds(61); // The minimized window still runs frames.
    EXPECT_EQ(posted, std::vector<std::string>{"Away"});
    // Still only "In front": a notification posted while paused must not raise the event as well.
    EXPECT_EQ(received.size(), 1u);
    Lifecycle::NotifyPause(false);
    EXPECT_EQ(posted.size(), 1u) << "shown once";
    // "Later" is due after 600 seconds, far beyond the second 61-second run, so it alone remains.
    ASSERT_EQ(center.ScheduledNotifications().size(), 1u);

    // What is still to come outlasts a kill.
    LocalNotificationCenter next({}, "");
    next.RequestPermission("post");
    ASSERT_EQ(next.ScheduledNotifications().size(), 1u);
    EXPECT_EQ(next.ScheduledNotifications()[0].title, "Later");
}

TEST_F(Notifications, TheHistoryKeepsTheLatestLinesOnly) {
    LocalNotificationCenter center({}, "");
    const int sent = static_cast<int>(LocalNotificationCenter::HistoryKept) + 5;
    for (int index = 0; index < sent; ++index)
        center.SendNotification(DueIn(10, Format("Reminder {0}", index)));
    ASSERT_EQ(center.History().size(), LocalNotificationCenter::HistoryKept);
    // Five more are sent than are kept, so 0 to 4 drop out and 5 is the oldest. The space after
    // the number stops "Reminder 50" from matching.
    EXPECT_TRUE(center.History().front().starts_with("scheduled Reminder 5 "));
    EXPECT_TRUE(center.History().back().starts_with(Format("scheduled Reminder {0} ", sent - 1)));
    EXPECT_EQ(center.ScheduledNotifications().size(), static_cast<size_t>(sent)) << "the schedule itself is whole";
}

} // namespace
