/*
 * Keeps the game's reminders in a JSON file and hands them on when their time comes, either to the
 * game's listeners or to a desktop poster given at construction. A per-frame check and a pause
 * handler both end in HandOnDue. The file is read late, by Load, which the calls that add or
 * cancel notifications make first. Changes are made in memory and then saved by Store, while Note
 * records what became of a notification.
 */
#include "services/local/device/local_notifications.h"

#include "engine/async/wait.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/data/json.h"
#include "engine/scene/frame_loop.h"
#include "services/device/storage.h"
#include "services/local/activity.h"
#include "services/local/faults.h"

#include <algorithm>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Services {
namespace {

using Engine::Json;

constexpr const char* ScheduleFile = "notifications.json";

// Read in Load, so a title set after that changes nothing for a center already loaded.
std::string launchTitle;

Json ToJson(const LocalNotification& notification) {
    return Json::Object{{"id", notification.id},
                        {"channelId", notification.channelId},
                        {"title", notification.title},
                        {"text", notification.text},
                        {"smallIcon", notification.smallIcon},
                        {"largeIcon", notification.largeIcon},
                        {"fireTime", notification.fireTime.ToUnixSeconds()}};
}

// A text or fire time that is missing or of another type becomes empty or 0. A fire time of 0 is 1
// January 1970, so Load treats that notification as already due.
LocalNotification NotificationOf(const Json& json) {
    const auto text = [&json](const char* key) {
        const Json* value = json.Find(key);
        return value && value->IsString() ? value->AsString() : std::string();
    };
    const Json* fireTime = json.Find("fireTime");
    return {.id = int(json["id"].IsInteger() ? json["id"].AsInt() : 0),
            .channelId = text("channelId"),
            .title = text("title"),
            .text = text("text"),
            .smallIcon = text("smallIcon"),
            .largeIcon = text("largeIcon"),
            .fireTime = Engine::DateTime::FromUnixSeconds(fireTime && fireTime->IsInteger() ? fireTime->AsInt() : 0)};
}

} // namespace

LocalNotificationCenter::LocalNotificationCenter(Post postToDesktop, std::string openedFrom)
    : postToDesktop(std::move(postToDesktop)), openedFrom(std::move(openedFrom)) {
    Engine::Lifecycle::OnPause().Add(this, [this](bool isPaused) { OnPause(isPaused); });
    // Frames run on, slower, while the game is away: one due then goes to the desktop at its time.
    Engine::FrameLoop::On(Engine::Phase::Tweens).Add(this, [this] {
        // Waiting for Load keeps frames from acting on a schedule not yet read.
        if (loaded && !scheduled.empty())
            HandOnDue(!paused);
    });
}

void LocalNotificationCenter::Load() {
    // The flag is set before the work, so a failed read is not tried again.
    if (std::exchange(loaded, true))
        return;
    if (openedFrom.empty())
        openedFrom = launchTitle;
    try {
        if (const auto text = Files().Read(ScheduleFile)) {
            const Json stored = Json::Parse(*text);
            nextId = int(stored["nextId"].IsInteger() ? stored["nextId"].AsInt() : 1);
            if (const Json* list = stored.Find("permissions"); list && list->IsArray())
                for (const Json& permission : list->AsArray())
                    permissions.push_back(permission.AsString());
            if (const Json* list = stored.Find("scheduled"); list && list->IsArray())
                for (const Json& item : list->AsArray())
                    scheduled.push_back(NotificationOf(item));
        }
    } catch (const std::exception& error) {
        Engine::Log::Warning("The notification schedule could not be read, and starts empty: {0}", error);
        scheduled.clear();
    }

    // What came due while the game was closed: the one the player started it from counts as opened.
    const Engine::DateTime now = Engine::Clock::UtcNow();
    std::vector<LocalNotification> kept;
    // At 12:00, with openedFrom "B", A due 11:50, B due 11:55 and C due 12:30: A is dropped, B
    // becomes launchedFrom and C is kept. Of several overdue ones with that title, the first in
    // the file wins.
    for (const LocalNotification& notification : scheduled) {
        if (notification.fireTime > now) {
            kept.push_back(notification);
        } else if (!launchedFrom && !openedFrom.empty() && notification.title == openedFrom) {
            launchedFrom = notification;
            Note("opened", notification);
        } else {
            Note("dropped", notification);
        }
    }
    scheduled = std::move(kept);
    Store();
    if (launchedFrom)
        Deliver();
}

// The coroutine lambda takes the object as a parameter, which is copied into the coroutine's
// frame; a capture would die with the temporary lambda at the end of the statement.
void LocalNotificationCenter::Deliver() {
    // The game hears of the notification it was opened from once it listens.
    [](LocalNotificationCenter* self) -> Engine::Task<> {
        co_await Engine::Until([self] { return self->notificationReceived.HasListeners(); });
        if (const auto notification = std::exchange(self->launchedFrom, std::nullopt))
            self->notificationReceived.Invoke(*notification);
    }(this);
}

// Channels are left out of the file, so they last as long as this object. A failed write is
// logged, not thrown, and memory stays as it is for a later Store.
void LocalNotificationCenter::Store() const {
    Json::Array list;
    for (const LocalNotification& notification : scheduled)
        list.push_back(ToJson(notification));
    Json::Array granted(permissions.begin(), permissions.end());
    try {
        Files().WriteNow(ScheduleFile,
                         Json(Json::Object{{"nextId", nextId}, {"permissions", granted}, {"scheduled", list}}).Dump());
    } catch (const std::exception& error) {
        Engine::Log::Warning("The notification schedule could not be saved: {0}", error);
    }
}

bool LocalNotificationCenter::HasPermission(const std::string& permission) const {
    return std::ranges::find(permissions, permission) != permissions.end();
}

void LocalNotificationCenter::RequestPermission(const std::string& permission) {
    Load();
    // The desktop grants it.
    if (!HasPermission(permission))
        permissions.push_back(permission);
    Store();
}

void LocalNotificationCenter::RegisterChannel(const NotificationChannel& channel) {
    Load();
    // Registering an id again replaces the held channel and moves it to the end, so ids stay
    // unique.
    std::erase_if(channels, [&channel](const NotificationChannel& held) { return held.id == channel.id; });
    channels.push_back(channel);
}

void LocalNotificationCenter::DeleteChannel(const std::string& channelId) {
    std::erase_if(channels, [&channelId](const NotificationChannel& held) { return held.id == channelId; });
}

int LocalNotificationCenter::SendNotification(LocalNotification notification) {
    Load();
    // The number comes from the stored counter, so Load must run first: with 7 in the file, this
    // notification gets 7 and the next 8.
    notification.id = nextId++;
    // A strike still uses up a number and returns it, but the notification is neither scheduled
    // nor noted.
    if (Strikes(Service::Notifications)) {
        Engine::Log::Warning("The notification \"{0}\" could not be scheduled", notification.title);
        return notification.id;
    }
    scheduled.push_back(notification);
    Note("scheduled", notification);
    Store();
    return notification.id;
}

void LocalNotificationCenter::CancelAllNotifications() {
    Load();
    for (const LocalNotification& notification : scheduled)
        Note("cancelled", notification);
    scheduled.clear();
    Store();
}

std::vector<LocalNotification> LocalNotificationCenter::ScheduledNotifications() const {
    return scheduled;
}

void LocalNotificationCenter::OnPause(bool isPaused) {
    // Runs before the next frame's check, which would otherwise deliver these as received in
    // front.
    if (!isPaused && loaded)
        HandOnDue(false); // What came due while no frame ran goes to the desktop now.
    paused = isPaused;
}

// Due ones, including one due exactly now, leave the schedule and the file before they are handed
// on. A listener may therefore schedule or cancel during Invoke without disturbing the loop, which
// walks its own list.
void LocalNotificationCenter::HandOnDue(bool inFront) {
    const Engine::DateTime now = Engine::Clock::UtcNow();
    std::vector<LocalNotification> due;
    std::erase_if(scheduled, [&](const LocalNotification& notification) {
        if (notification.fireTime > now)
            return false;
        due.push_back(notification);
        return true;
    });
    if (due.empty())
        return;
    Store();
    for (const LocalNotification& notification : due) {
        if (inFront) {
            Note("received", notification);
            notificationReceived.Invoke(notification);
        } else {
            Note("shown", notification);
            if (postToDesktop)
                postToDesktop(notification);
        }
    }
}

void LocalNotificationCenter::Note(const std::string& what, const LocalNotification& notification) {
    // Negative once the time has passed: 30 seconds overdue gives -0.5.
    const double minutes = (notification.fireTime - Engine::Clock::UtcNow()).TotalMinutes();
    history.push_back(Engine::Format("{0} {1} in {2:F1} min", what, notification.title, minutes));
    if (history.size() > HistoryKept)
        history.pop_front();
    RecordActivity(Staging::Channel::Notification, what,
                   Json::Object{{"title", notification.title},
                                {"text", notification.text},
                                {"channel", notification.channelId},
                                {"minutesAhead", minutes}});
}

void PostDesktopNotification(const std::string& title, const std::string& text) {
    // No shell sees the texts: each is one argument of the desktop's own tool. Without the tool there is no service.
    std::string tool = "notify-send", appName = "--app-name=Brisquay", heading = title, body = text;
    // The spawn call takes writable char pointers, hence the local strings, which must live until
    // it returns. The null ends the list.
    char* arguments[] = {tool.data(), appName.data(), heading.data(), body.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, tool.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return;
    // Waiting on the child lets the system drop its process entry; the detached thread keeps the
    // caller from blocking until the tool exits.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

void Staging::LaunchFromNotification(std::string title) {
    launchTitle = std::move(title);
}

} // namespace Services
