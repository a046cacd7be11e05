/*
 * Keeps scene objects in step with the status of one event schedule, which is looked up by name
 * when the component is enabled. The work sits in Adapt, called on enabling, by a timed routine
 * and from Update. It turns the schedule's status into flags, then updates the enabler, the timer,
 * the notification object and the stickers. While no schedule is found, Adapt returns at once and
 * the objects stay as they were.
 */
#include "game/events/adaptor_event_status.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/core/global_events.h"
#include "game/events/event_definition_helper.h"
#include "game/events/event_image_databases.h"
#include "game/events/event_kinds.h"

using namespace Tarv;

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(AdaptorEventStatus);

void AdaptorEventStatus::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    // The lookup has to come before the first Adapt, which needs the schedule.
    InitializeEvent();
    Adapt(nullptr);
    GlobalEvents::Instance().onScheduledEventAction.Add(this, [this] { OnScheduledEventAction(); });
    if (UpdateInterval > 0)
        RestartRoutine(updating, UpdateRoutine());
}

void AdaptorEventStatus::OnDisable() {
    GlobalEvents::Instance().onScheduledEventAction.RemoveAll(this);
    updating.Stop();
}

void AdaptorEventStatus::Update() {
    AdaptorDynamicBase::Update();
    // With a positive interval this refreshes only when ForceOneTimeUpdate is set, and the
    // exchange clears it in the same step, so one request gives one refresh and not one per frame.
    // An interval of zero or less refreshes on every update, and OnEnable starts no routine for
    // it.
    if (UpdateInterval <= 0 || std::exchange(ForceOneTimeUpdate, false))
        Adapt(nullptr);
}

void AdaptorEventStatus::InitializeEvent() {
    _eventSchedule = nullptr;
    if (EventName.empty())
        return;
    _eventSchedule = EventDefinitionHelper::GetEventScheduleByName(EventName);
    if (!_eventSchedule)
        Log::Error("Could not find event schedule for: {0}", EventName);
}

void AdaptorEventStatus::OnScheduledEventAction() {
    ForceUpdate();
}

Routine AdaptorEventStatus::UpdateRoutine() {
    while (true) {
        // The wait comes first because OnEnable has already adapted once.
        co_await Seconds(UpdateInterval);
        Adapt(nullptr);
    }
}

void AdaptorEventStatus::Adapt(const DataPointer&) {
    if (!_eventSchedule)
        return;
    ScheduleStatus status = _eventSchedule->GetCurrentScheduleStatus();
    bool started = false;
    if (status == ScheduleStatus::CanStart) {
        _eventSchedule->StartNextEvent();
        // The status is read again because starting the event can change it. The flags may then
        // combine, for instance CanStart with Active as 1 + 2 = 3.
        status = _eventSchedule->GetCurrentScheduleStatus();
        started = true;
    }

    flags = EventStatusState::Inactive;
    if (started)
        flags |= EventStatusState::CanStart;
    if (status == ScheduleStatus::Completed || status == ScheduleStatus::Completed_NeedFinalCollect)
        flags |= EventStatusState::Completed;
    if (status == ScheduleStatus::Valid_WaitForStart)
        flags |= EventStatusState::WaitingToStart;
    if (status == ScheduleStatus::Valid)
        flags |= EventStatusState::Active;
    if (StatusEnabler)
        StatusEnabler->Update(flags);
    if (notificationObject)
        notificationObject->SetActive(false);
    UpdateTimerDisplay(status);

    // A waiting or inactive event stops here with its timer updated and its notification object
    // hidden, while the stickers keep the images they last had.
    if (!HasFlag(flags, EventStatusState::Active) && !HasFlag(flags, EventStatusState::Completed))
        return;
    const auto definition = _eventSchedule->GetCurrentDefinition();
    if (!definition)
        return;
    if (notificationObject) {
        // For any other kind of definition the cast gives null and the object stays hidden.
        if (const auto* minigame = dynamic_cast<const BQY::MinigameEventDefinition*>(definition.get()))
            notificationObject->SetActive(PlayerAccountData::Instance().wallet.Get(minigame->EventCurrency) > 0);
    }
    if (const auto images = definition->GetEventImageSetBase()) {
        const auto send = [](const Ref<Image>& image, const Ref<Sprite>& sprite) {
            if (image && sprite)
                SendSprite(image, sprite);
        };
        send(stickerImage, images->StickerImage);
        send(progressiveStickerImage, images->ProgressiveSticker);
        send(progressiveSnakeStickerImage, images->ProgressiveSnakeSticker);
        send(bundleDealStickerImage, images->BundleDealSticker);
    }
}

void AdaptorEventStatus::UpdateTimerDisplay(ScheduleStatus status) {
    if (!timeRemainingText)
        return;
    // Any status but these four counts as no time left, which hides the label. A caller that
    // passes one of the four must have a schedule, as Adapt makes sure.
    const bool running = status == ScheduleStatus::Valid || status == ScheduleStatus::Valid_WaitForStart ||
                         status == ScheduleStatus::Completed || status == ScheduleStatus::Completed_NeedFinalCollect;
    const TimeSpan left = running ? _eventSchedule->GetTimeLeftToEnd() : TimeSpan::Zero;
    if (left <= TimeSpan::Zero) {
        timeRemainingText->sceneObject->SetActive(false);
        return;
    }
    const std::string time = HelperFormatTimer(left, false, false, false);
    timeRemainingText->SetText(showTimeRemainingHeader ? timeRemainingPrefix + time : time);
    timeRemainingText->sceneObject->SetActive(true);
}

} // namespace Velvorn::Game::Common
