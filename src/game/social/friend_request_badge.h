#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
}

namespace Tarv {

/// Polls the incoming friend requests while active, and shows the badge with their count when there are any.
class FriendRequestNotificationUpdater : public Component {
    FIELDS(notificationObject, notificationText, updateInterval, enableDebugLogs)

public:
    static constexpr float DefaultInterval = 5;

    void StartNotificationUpdates();
    void StopNotificationUpdates();
    void CheckNotificationNow() { UpdateNotification(); }
    void UpdateNotification();
    void SetNotificationObject(Ref<SceneObject> notificationObj);
    /// An interval of 0 or less gives the default.
    void SetUpdateInterval(float interval);

    Ref<SceneObject> notificationObject;
    Ref<Label> notificationText;
    float updateInterval = DefaultInterval;
    bool enableDebugLogs = true;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Info(const std::string& line) const;
    float Interval() const { return updateInterval > 0 ? updateInterval : DefaultInterval; }
    Routine Poll();

    RoutineHandle polling;
};

} // namespace Tarv
