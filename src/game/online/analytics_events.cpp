/*
 * Defines the concrete analytics records, one constructor per event. Each names its event and
 * hands its own fields to the base, which puts the common fields first; a few constructors then
 * add optional fields or change the player id in their bodies. Nothing is sent here: a finished
 * record goes to whoever made it. The event and key strings are what the back end receives, so
 * renaming one splits its data from what was collected under the old name.
 */
#include "game/online/analytics_events.h"

#include "game/account/coin_history/coin_history_entry.h"
#include "game/online/service_performance_monitor.h"
#include "services/cloud/ads.h"

namespace Tarv {

namespace {

// Whole seconds go into the record. The conversion saturates, so a time beyond the range of int is
// held at the limit instead of overflowing.
Services::AnalyticsParameter TimeToLoad(double seconds) {
    return {"timeToLoad", Saturate<int>(seconds)};
}

// Read from the ad service when the record is built, so that an impression and a failure name the
// platform in the same way.
Services::AnalyticsParameter AdPlatform() {
    return {"ad_platform", Services::Ads().PlatformName()};
}

// Ties an ad record to the install as the attribution service knows it. Shared by impressions and
// failures, so both can be matched on one key.
Services::AnalyticsParameter AttributionId() {
    return {"attribution_ID", Services::Attribution().InstallId()};
}

} // namespace

LoadingStartingData::LoadingStartingData(float seconds)
    : TarvAnalyticsEventData("loading_starting", {TimeToLoad(seconds)}) {}

SDKsReadyData::SDKsReadyData(float seconds) : TarvAnalyticsEventData("sdks_ready", {TimeToLoad(seconds)}) {}

VantelInitializedData::VantelInitializedData(float seconds)
    : TarvAnalyticsEventData("vantel_initialized", {TimeToLoad(seconds)}) {}

// The failure takes its time from the clock as the record is built, whereas the success record
// above is given its time by the caller. Build it when the failure happens, or the delay counts as
// load time.
VantelInitFailedData::VantelInitFailedData(const std::string& errorMessage)
    : TarvAnalyticsEventData("vantel_init_failed", {TimeToLoad(Time::Real()), {"errorMessage", errorMessage}}) {}

LoginScreenShownData::LoginScreenShownData(float seconds)
    : TarvAnalyticsEventData("login_screen_shown", {TimeToLoad(seconds)}) {}

GameLoadStepsData::GameLoadStepsData(int stepIndex, float seconds)
    : TarvAnalyticsEventData("game_load_steps", {{"loadingStepIndex", stepIndex}, TimeToLoad(seconds)}) {}

// The context tells which part of start-up failed and the message tells how. As with the failure
// above, the time is that of construction.
InitializationErrorData::InitializationErrorData(const std::string& errorContext, const std::string& errorMessage)
    : TarvAnalyticsEventData(
          "initialization_error",
          {{"errorContext", errorContext}, {"errorMessage", errorMessage}, TimeToLoad(Time::Real())}) {}

AudioPlayerInitData::AudioPlayerInitData() : TarvAnalyticsEventData("audio_player_initialized") {}

AudioPlayerErrorEventData::AudioPlayerErrorEventData(const std::string& errorMessage)
    : TarvAnalyticsEventData("audio_player_error", {{"errorMessage", errorMessage}}) {}

// The 64-bit count is accepted here because own fields go straight to SetParameter. The same type
// arriving as a passthrough field would be skipped by SetParameterTyped.
SessionResumedEventData::SessionResumedEventData(int64_t minutesSinceLastSession)
    : TarvAnalyticsEventData("session_resumed", {{"minutes_since_last_session", minutesSinceLastSession}}) {}

SessionExitEventData::SessionExitEventData(int64_t sessionLength)
    : TarvAnalyticsEventData("session_exit", {{"session_length", sessionLength}}) {}

ExperimentViewedEventData::ExperimentViewedEventData(const std::string& experimentId, int variationId)
    : TarvAnalyticsEventData("experiment_viewed", {{"experiment_id", experimentId}, {"variation_id", variationId}}) {}

// Copies the metrics as they stand at this moment; averages and counts are not worked out here.
// Six fields are sent in any case, so a service that is slow but has not failed still gives a full
// record.
ServicePerformanceEventData::ServicePerformanceEventData(const std::string& serviceName, const ServiceMetrics& metrics)
    : TarvAnalyticsEventData("service_performance_issue", {{"service_name", serviceName},
                                                           {"service_avg_time", metrics.AverageResponseTime},
                                                           {"service_max_time", metrics.MaxResponseTime},
                                                           {"service_fail_count", metrics.FailureCount},
                                                           {"service_slow_count", metrics.SlowCallCount},
                                                           {"service_total_count", metrics.CallCount}}) {
    // Without an error message both error fields are left out, rather than sent empty. The type is
    // tied to the message, so it does not appear alone.
    if (!metrics.LastErrorMessage.empty()) {
        SetParameter("service_error_type", metrics.LastErrorType);
        SetParameter("service_error", metrics.ShortErrorMessage());
    }
}

LocalNotificationOpenedEventData::LocalNotificationOpenedEventData(const std::string& notificationTitle)
    : TarvAnalyticsEventData("localNotificationOpened", {{"notificationTitle", notificationTitle}}) {
    // Runs after the base constructor, which has already set an id that may be a fallback; this
    // puts the account's own id in its place.
    UseAccountPlayerId();
}

// Event fields come first and the caller's passthrough fields after them. Those pass the type
// filter, so an unsupported kind is missing from the record while the rest arrives.
UIEventData::UIEventData(const GlobalEvents::UIEvent& event, bool adsAvailable,
                         const MetricsFieldsPassthrough& passthrough)
    : TarvAnalyticsEventData("UIEvent",
                             {{"ScreenName", event.Menu},
                              {"ScreenSource", event.Source},
                              {"User_Action", event.Action},
                              {"Data", event.Data},
                              {"adsAvailable", adsAvailable}},
                             passthrough) {}

// The amount and the balance are both taken from the event as given; the balance is not
// recalculated from the amount.
CurrencyEventData::CurrencyEventData(const GlobalEvents::CurrencyEvent& event,
                                     const MetricsFieldsPassthrough& passthrough)
    : TarvAnalyticsEventData("CurrencyEvent",
                             {{"CurrencyType", event.CurrencyType},
                              {"CurrencyAmount", event.Amount},
                              {"User_Action", event.Action},
                              {"Source", event.Source},
                              {"currentBalance", event.CurrentBalance},
                              {"batchId", event.BatchId}},
                             passthrough) {}

TimedEventData::TimedEventData(const GlobalEvents::TimedEventData& event, const MetricsFieldsPassthrough& passthrough)
    : TarvAnalyticsEventData("TimedEvent",
                             {{"TimedEventType", event.EventName},
                              {"TimedEventStartDate", event.StartDate},
                              {"TimedEventAction", event.Action},
                              {"Source", event.Source},
                              {"Data", event.Data}},
                             passthrough) {}

// The extra fields travel inside the event itself, so this constructor needs no separate
// passthrough argument.
FTUEEventData::FTUEEventData(const GlobalEvents::FTUEEvent& event)
    : TarvAnalyticsEventData("ftue_step", {{"User_Action", event.StepName}, {"Data", event.AdditionalData}},
                             event.AdditionalFields) {}

// The status and the ad type come from the caller, the network, unit, format and revenue from the
// ad itself.
AdEventImpressionData::AdEventImpressionData(const Services::AdInfo& ad, const std::string& adStatus,
                                             const std::string& currentAdTypeName)
    : TarvAnalyticsEventData("ad_impression", {AdPlatform(),
                                               {"adStatus", adStatus},
                                               {"networkName", ad.NetworkName},
                                               {"adUnitIdentifier", ad.AdUnitIdentifier},
                                               {"adFormat", ad.AdFormat},
                                               {"adRevenue", ad.Revenue},
                                               {"currentAdTypeName", currentAdTypeName},
                                               AttributionId()}) {
    UseAccountPlayerId();
}

// Shares the event name "ad_impression" with the record above, so a query must tell them apart by
// adStatus, which is "adFailure" here. The cause is the caller's text, and there are no network,
// unit or revenue fields.
AdFailureEventData::AdFailureEventData(const Services::AdError&, const std::string& failureReason,
                                       const std::string& currentAdTypeName)
    : TarvAnalyticsEventData("ad_impression", {AdPlatform(),
                                               {"adStatus", "adFailure"},
                                               {"failureReason", failureReason},
                                               {"currentAdTypeName", currentAdTypeName},
                                               AttributionId()}) {
    UseAccountPlayerId();
}

// The source is sent for any entry. Passthrough fields are added in the body instead of through
// the base constructor, so that they still come after the payout fields.
MovesMetricsEventData::MovesMetricsEventData(const BQY::CoinHistoryEntry& entry,
                                             const MetricsFieldsPassthrough& passthrough)
    : TarvAnalyticsEventData("ZevodResult", {{"ZevodSource", entry.GetZevodSource()}}) {
    // An entry without a payout result skips all six payout fields, so a missing field means no
    // payout was recorded, not a payout of zero. The check also guards the dereference for
    // PayoutType.
    if (entry.OriginalPayoutResult) {
        SetParameter("ZevodProbability", entry.Probability);
        SetParameter("ZevodPayoutCoins", entry.CoinChange);
        SetParameter("ZevodPayoutMoves", entry.MovesChange);
        SetParameter("ZevodTiles", entry.TileCount);
        SetParameter("ZevodMultiplier", entry.BetMultiplier);
        SetParameter("ZevodPayout", entry.OriginalPayoutResult->PayoutType);
    }
    AddPassthroughFields(passthrough);
}

// The header's default argument makes a new id for each click that is reported without one.
AdClickEventData::AdClickEventData(const std::string& adEventId)
    : TarvAnalyticsEventData("ad_click", {{"ad_event_id", adEventId}}) {}

SurveyShownEventData::SurveyShownEventData(const std::string& surveyId)
    : TarvAnalyticsEventData("survey_shown", {{"survey_id", surveyId}}) {}

// The answers travel as one JSON text, passed on as given; they are not parsed or checked here.
SurveyResponseEventData::SurveyResponseEventData(const std::string& surveyId, const std::string& responsesJson)
    : TarvAnalyticsEventData("survey_response", {{"survey_id", surveyId}, {"survey_responses", responsesJson}}) {}

} // namespace Tarv
