#pragma once

#include "game/core/prelude.h"
#include "game/core/singleton.h"

#include <set>

namespace Services {
struct LocalNotification;
}

namespace Tarv {

/// Reminders to come back: scheduled whenever the game goes to the background, all cancelled when it returns. Each
/// subclass is a component of its own and schedules its own set.
class LocalNotifications : public Component {
public:
    FIELDS(MinimumMinutesForNotification)

    static constexpr const char* ChannelId = "channel_id";
    static constexpr const char* LogName = "LOCAL_NOTE";

    /// Skipped when due sooner than the minimum, unless `ignoreMinimum`. The body only goes to the log.
    void ScheduleNotification(float minutesAhead, const std::string& title, const std::string& body,
                              const std::string& text, bool ignoreMinimum = false);
    virtual void ScheduleNotifications() {}
    void CheatScheduleNotifications() { ScheduleNotifications(); }
    /// Cancels every scheduled and shown notification of the game.
    void ClearNotifications();

    int MinimumMinutesForNotification = 0;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnPause(bool paused) override;

private:
    void OnNotificationReceived(const Services::LocalNotification& notification);
};

class AttackMinigameNotification : public LocalNotifications {
public:
    void ScheduleNotifications() override;
};

class FullChargeNotification : public LocalNotifications {
public:
    void ScheduleNotifications() override;
};

class TimeBasedNotifcations : public LocalNotifications {
public:
    void ScheduleNotifications() override;
};

/// Registers each notification channel once per process.
class LocalNotificationChannels : public Singleton<LocalNotificationChannels> {
public:
    LocalNotificationChannels() = default;

    void RegisterChannel(const std::string& channelId, const std::string& channelName, const std::string& description,
                         int importance);
    void ClearAllChannels();

private:
    std::set<std::string> _registeredChannelIds;
};

} // namespace Tarv
