#pragma once

#include "engine/base/date_time.h"
#include "engine/base/event.h"
#include "services/registry.h"

#include <string>
#include <vector>

namespace Services {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3; ///< None 0, Low 2, Default 3, High 4.
};

struct LocalNotification {
    int id = 0; ///< Given by the service.
    std::string channelId;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    Engine::DateTime fireTime; ///< By the device's local clock.
};

/// Reminders that the device shows while the game is away, and tells the game of while it runs.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    virtual bool HasPermission(const std::string& permission) const = 0;
    /// The answer comes later, if at all.
    virtual void RequestPermission(const std::string& permission) = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void DeleteChannel(const std::string& channelId) = 0;
    /// Gives the notification's id.
    virtual int SendNotification(LocalNotification notification) = 0;
    /// Every scheduled and every shown notification of the game.
    virtual void CancelAllNotifications() = 0;
    virtual std::vector<LocalNotification> ScheduledNotifications() const = 0;

    /// One that came due while the game was in front, or that the player opened the game from.
    Engine::Event<const LocalNotification&> notificationReceived;
};

inline LocalNotifications& Notifications() {
    return Get<LocalNotifications>();
}

} // namespace Services
