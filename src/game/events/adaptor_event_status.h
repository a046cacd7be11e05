#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/enum_enablers.h"
#include "game/events/event_manager.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Velvorn::Game::Common {

FLAGS_ENUM(EventStatusState, Inactive = 0, CanStart = 1, Active = 2, Completed = 4, WaitingToStart = 8);

/// Shows the state of one timed event wherever the event appears: which objects show, its stickers, the time left.
/// It starts the next event when the schedule says one can start.
class AdaptorEventStatus : public Tarv::AdaptorDynamicBase {
    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, EventName, StatusEnabler, UpdateInterval, stickerImage,
                   progressiveStickerImage, progressiveSnakeStickerImage, bundleDealStickerImage, notificationObject,
                   timeRemainingText, showTimeRemainingHeader, timeRemainingPrefix)

public:
    void InitializeEvent();
    void Adapt(const Tarv::DataPointer& element) override;
    void UpdateTimerDisplay(Tarv::ScheduleStatus status);
    void OnScheduledEventAction();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The flags of the last refresh.
    EventStatusState CurrentFlags() const { return flags; }

    std::string EventName;
    std::optional<Tarv::AdaptorHelperEnumFlagStateEnabler<EventStatusState>> StatusEnabler;
    float UpdateInterval = 1;
    Ref<Engine::Image> stickerImage, progressiveStickerImage, progressiveSnakeStickerImage, bundleDealStickerImage;
    Ref<SceneObject> notificationObject;
    Ref<Engine::Label> timeRemainingText;
    bool showTimeRemainingHeader = false;
    std::string timeRemainingPrefix = "Time Remaining: ";

private:
    Routine UpdateRoutine();

    std::shared_ptr<Tarv::IEventSchedule> _eventSchedule;
    EventStatusState flags = EventStatusState::Inactive;
    RoutineHandle updating;
};

} // namespace Velvorn::Game::Common
