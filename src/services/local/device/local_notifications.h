#pragma once

#include "engine/base/object.h"
#include "services/device/notifications.h"

#include <deque>
#include <functional>
#include <optional>

namespace Services {

/// Keeps the schedule in a file of the data folder, so that it outlasts a kill. One that comes due in front is
/// received at once; one due while the game is away goes to the desktop's notification service, where there is one;
/// one due while the game was closed counts as opened when the game starts from it, and is dropped otherwise.
class LocalNotificationCenter : public LocalNotifications, public Engine::Object {
public:
    using Post = std::function<void(const LocalNotification&)>;

    /// `openedFrom` is the title of the notification that this launch came from, if any.
    LocalNotificationCenter(Post postToDesktop, std::string openedFrom);

    bool HasPermission(const std::string& permission) const override;
    void RequestPermission(const std::string& permission) override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void DeleteChannel(const std::string& channelId) override;
    int SendNotification(LocalNotification notification) override;
    void CancelAllNotifications() override;
    std::vector<LocalNotification> ScheduledNotifications() const override;

    /// The lines of `History` kept: the game reschedules its reminders on every pause, so a long session would
    /// otherwise pile them up.
    static constexpr size_t HistoryKept = 200;

    /// What became of the latest notifications in this process, oldest first: "scheduled", "shown", "received",
    /// "opened", "dropped" or "cancelled", with the title.
    const std::deque<std::string>& History() const { return history; }
    std::vector<NotificationChannel> Channels() const { return channels; }

private:
    void Load();
    void Store() const;
    void Deliver();
    void OnPause(bool paused);
    /// Hands on every notification that is due by now.
    void HandOnDue(bool inFront);
    void Note(const std::string& what, const LocalNotification& notification);

    Post postToDesktop;
    std::string openedFrom;
    bool loaded = false;
    bool paused = false;
    int nextId = 1;
    std::vector<std::string> permissions;
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> scheduled;
    std::optional<LocalNotification> launchedFrom;
    std::deque<std::string> history;
};

} // namespace Services

namespace Services::Staging {

/// Stands for the player's tap on the notification of that title: the next launch starts from it.
void LaunchFromNotification(std::string title);

} // namespace Services::Staging
