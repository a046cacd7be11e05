#include "game/store/starter_pack.h"

#include "engine/data/serialise.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/online/server_time.h"
#include "game/store/store_databases.h"
#include "services/cloud/back_end.h"
#include "services/cloud/cloud_save.h"
#include "services/errors.h"

namespace Tarv {

REGISTER_COMPONENT(StarterPack);
REGISTER_CALLABLE(StarterPack, RefreshCountdown);
REGISTER_CALLABLE(StarterPack, StatusUpdate);
REGISTER_CALLABLE(StarterPack, HideGameObjectsWithName);

namespace {

constexpr const char* ExpiredText = "00:00:00";
/// The store placement that sells the pack: the heads-up display's card and the view's offer.
constexpr std::string_view OfferPlacement = "StarterOffer";

/// The record's own text, for the log.
std::string Describe(const StarterPack::Countdown& countdown) {
    return Format("Countdown(item_name: {0}, remaining_time: {1}, availability: {2}, message: {3}, remainingTime: {4}, "
                  "error: {5})",
                  countdown.item_name, countdown.remaining_time, countdown.availability, countdown.message,
                  countdown.remainingTime, countdown.error);
}

} // namespace

void StarterPack::Start() {
    StartRoutine(FetchAndCount());
}

Routine StarterPack::FetchAndCount() {
    const std::optional<Countdown> countdown = co_await CallGetItemCountdown();
    // Availability is not read here: the fetch has already turned an unavailable offer off, and its text still
    // counts down. The handle is kept, so that a later refresh stops this countdown before it starts its own.
    if (countdown)
        RestartRoutine(countdownCoroutine, StartCountdown(countdown->remainingTime));
}

Task<std::optional<StarterPack::Countdown>> StarterPack::CallGetItemCountdown() {
    std::string answer, failure;
    try {
        answer = co_await Services::Cloud().CallFunction("Starter_Pack", Json::Object());
    } catch (const Services::ServiceError& error) {
        const auto* refused = dynamic_cast<const Services::RequestFailedError*>(&error);
        const int code = refused ? refused->code : error.httpStatus.value_or(0);
        failure =
            Format("Cloud code error: {0} - error code: {1} - error details: {2}", error.what(), code, error.what());
    } catch (const std::exception& error) {
        failure = std::string("Unexpected error: ") + error.what();
    }
    if (!failure.empty()) {
        Log::Error("{0}", failure);
        co_return std::nullopt;
    }
    std::optional<Countdown> countdown;
    try {
        const Json parsed = Json::Parse(answer);
        if (parsed.IsObject())
            countdown = FromJsonText<Countdown>(answer, JsonForm::Fields);
    } catch (const std::exception& error) {
        Log::Error("Starter_Pack answered with an unreadable record: {0}", error.what());
        co_return std::nullopt;
    }
    if (!countdown) {
        Log::Error("The Starter_Pack cloud function returned no record");
        co_return std::nullopt;
    }
    if (!countdown->error.empty()) {
        Log::Error("{0}", countdown->error);
        co_return std::nullopt;
    }
    Log::Info("{0}", Describe(*countdown));
    Log::Info("{0}", ToJsonText(*countdown, JsonForm::Fields));
    if (countdown->remainingTime <= 0)
        DisableButton();
    if (!countdown->availability) {
        DisableButton();
        Log::Info("Item Not available");
    }
    FollowOfferWindow(*countdown);
    co_return countdown;
}

Task<> StarterPack::UpdateCountdown() {
    UpdateCountdownText(co_await CallGetItemCountdown());
}

void StarterPack::RefreshCountdown() {
    Task<> update = UpdateCountdown();
    (void)update;
}

void StarterPack::UpdateCountdownText(const std::optional<Countdown>& countdown) {
    if (!countdown)
        return Log::Error("Countdown is null");
    countdownCoroutine.Stop();
    if (!countdown->availability)
        return Log::Info("Starter Pack is not available.");
    countdownCoroutine = StartRoutine(StartCountdown(countdown->remainingTime));
}

Routine StarterPack::StartCountdown(int64_t remainingTime) {
    // Each tick takes exactly one second off, whatever time really passed.
    for (int64_t milliseconds = remainingTime;; milliseconds -= 1000) {
        if (milliseconds <= 0) {
            if (countdownText)
                countdownText->SetText(ExpiredText);
            if (purchaseButton)
                purchaseButton->SetInteractable(false);
            DisableButton();
            co_return;
        }
        if (countdownText)
            countdownText->SetText(MillisecondsToTime(milliseconds));
        co_await Seconds(1);
    }
}

std::string StarterPack::MillisecondsToTime(int64_t milliseconds) {
    const TimeSpan span = TimeSpan::FromTicks(SaturatingMultiply(milliseconds, TimeSpan::TicksPerMillisecond));
    // Whole days count as hours, so that 25 hours read 25h rather than 01h.
    const int64_t hours = span.Ticks() / TimeSpan::TicksPerHour;
    return Format("{0:D2}h:{1:D2}m:{2:D2}s", hours, span.Minutes(), span.Seconds());
}

void StarterPack::FollowOfferWindow(const Countdown& countdown) {
    if (!StoreScheduleDatabase::Exists())
        return;
    // The store's cards that offer the pack count from their trigger. The back end decides how long the pack itself
    // sells: a card ends no later than that, and goes once the pack is over.
    const DateTime now = ServerTime::Instance().GetServerTime();
    const bool running = countdown.availability && countdown.remainingTime > 0;
    const DateTime end =
        running ? now + TimeSpan::FromTicks(SaturatingMultiply(countdown.remainingTime, TimeSpan::TicksPerMillisecond))
                : now - TimeSpan::FromTicks(TimeSpan::TicksPerSecond);
    for (const auto& entry : StoreScheduleDatabase::Instance()->GetAll()) {
        if (entry && entry->scheduleType == ScheduleType::TriggerTimed && entry->Placement == OfferPlacement)
            entry->EndTriggeredWindowBy(end);
    }
}

void StarterPack::DisableButton() {
    if (countdownText)
        countdownText->SetText(ExpiredText);
    if (purchaseButton)
        purchaseButton->SetInteractable(false);
    StatusUpdate();
}

Task<> StarterPack::SetStarterPackAvailability() {
    try {
        co_await Services::CloudSave().Save(
            Json::Object{{StatusKey, Json::Object{{"claimed", true}, {"startTimer", 0}}}});
    } catch (const std::exception&) {
        // The status is written again the next time the offer is found over.
    }
}

void StarterPack::StatusUpdate() {
    Task<> write = SetStarterPackAvailability();
    (void)write;
}

void StarterPack::HideGameObjectsWithName(const std::string& keyword) {
    if (keyword.empty())
        return;
    std::vector<Ref<SceneObject>> named;
    std::function<void(Transform&)> visit = [&](Transform& transform) {
        if (transform.sceneObject->name.find(keyword) != std::string::npos)
            named.push_back(transform.sceneObject);
        for (Transform* child : transform.ChildList())
            visit(*child);
    };
    Scenes::ForEachRoot(visit);
    for (const Ref<SceneObject>& object : named)
        object->SetActive(false);
}

} // namespace Tarv
