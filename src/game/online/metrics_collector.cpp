/*
 * Listens to the global event hub and reports what happens to two analytics back ends. Awake
 * connects the handlers, which turn an event into a parameter list for the app and a record for
 * the cloud, and SendBoth passes these to the two static senders in front of AnalyticsDispatcher.
 * The app sender adds the core parameters, so handlers list only their own, while a cloud record
 * is passed on as it was built. The OnModify hooks let other code add fields to interface and
 * tutorial records before those are built.
 */
#include "game/online/metrics_collector.h"

#include "engine/data/serialise.h"
#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/online/analytics_dispatcher.h"
#include "game/online/analytics_events.h"
#include "game/online/service_performance_monitor.h"
#include "game/store/surveys.h"
#include "services/cloud/ads.h"
#include "services/cloud/feature_flags.h"

namespace Tarv {
namespace {

using namespace Services::StandardName;
using Services::AnalyticsParameters;
using Text = const std::string&;

// Both arguments are complete before the first send, and the app event goes first. Taking the
// record by its own type avoids slicing, which a by-value parameter of the base type would cause.
template <class Record>
void SendBoth(std::string appEventName, AnalyticsParameters appParameters, Record cloudRecord) {
    MetricsCollector::SendAppAnalytics(std::move(appEventName), std::move(appParameters));
    MetricsCollector::SendOrvaneAnalytics(std::move(cloudRecord));
}

// Used for the app events' load times; the cloud records receive the float itself, so the two back
// ends can differ by a fraction of a second.
int WholeSeconds(double seconds) {
    return Saturate<int>(seconds);
}

// Start-up.

void OnLoginScreenShown(float seconds) {
    SendBoth("login_screen_shown", {{"time_to_load", WholeSeconds(seconds)}}, LoginScreenShownData(seconds));
}

void OnLoadingStarting(float seconds) {
    SendBoth("loading_starting", {{"timeToLoad", WholeSeconds(seconds)}}, LoadingStartingData(seconds));
}

void OnSDKsReady(float seconds) {
    SendBoth("sdks_ready", {{"timeToLoad", WholeSeconds(seconds)}}, SDKsReadyData(seconds));
}

void OnGameLoadSteps(int step, float seconds) {
    SendBoth("game_load_steps", {{"loadingStepIndex", step}, {"timeToLoad", WholeSeconds(seconds)}},
             GameLoadStepsData(step, seconds));
}

void OnVantelInitialized() {
    // Read once, so that both reports are based on the same moment.
    const float seconds = Time::Real();
    SendBoth("vantel_initialized", {{"timeToLoad", WholeSeconds(seconds)}}, VantelInitializedData(seconds));
}

void OnVantelInitFailed(Text message) {
    // The time goes only to the app event here; the cloud record is given the message alone.
    SendBoth("vantel_init_failed", {{"timeToLoad", WholeSeconds(Time::Real())}, {"errorMessage", message}},
             VantelInitFailedData(message));
}

void OnInitializationError(Text context, Text message) {
    SendBoth("initialization_error", {{"errorContext", context}, {"errorMessage", message}},
             InitializationErrorData(context, message));
}

void OnAudioPlayerInitialized() {
    SendBoth("audio_player_initialized", {}, AudioPlayerInitData());
}

void OnAudioPlayerError(Text message) {
    SendBoth("audio_player_error", {{"errorMessage", message}}, AudioPlayerErrorEventData(message));
}

// Sessions and services.

void OnSessionResumed(int64_t minutes) {
    // A negative gap is reported as zero, so -3 minutes becomes 0, and the event is still sent.
    minutes = std::max<int64_t>(minutes, 0);
    SendBoth("session_resumed", {{"minutes_since_last_session", minutes}}, SessionResumedEventData(minutes));
}

void OnSessionExit(int64_t length) {
    // Nothing is sent for a length of zero or less, or while there is no player id. The length is
    // tested first, so the account is not consulted for an empty session.
    if (length > 0 && !PlayerAccountData::Instance().PlayerId().empty())
        SendBoth("session_exit", {{"session_length", length}}, SessionExitEventData(length));
}

void OnExperimentViewed(const Services::Experiment& experiment, const Services::ExperimentResult& result) {
    // The back ends identify the experiment differently: the app by its key, the cloud by its
    // name. Only the app event is explicitly given the analytics user id here.
    SendBoth("experiment_viewed",
             {{"experiment_id", experiment.Key},
              {"variation_id", result.VariationId},
              {"analytics_id", Services::CloudAnalytics().UserId()}},
             ExperimentViewedEventData(experiment.Name, result.VariationId));
    DebugLogs::Add("Experiment", "Experiment viewed: {0} -> {1}", experiment.Name, result.VariationId);
}

void OnServicePerformanceIssue(Text service, const ServiceMetrics& metrics) {
    DebugLogs::Add("METRICS_PERFORMANCE",
                   "<Performance> Service '{0}' issues: Avg={1:F2}s, Max={2:F2}s, Failures={3}, SlowCalls={4}", service,
                   metrics.AverageResponseTime, metrics.MaxResponseTime, metrics.FailureCount, metrics.SlowCallCount);
    Log::Info("Sending service performance issue: {0}", service);

    AnalyticsParameters parameters{{"service_name", service},
                                   {"avg_response_time", metrics.AverageResponseTime},
                                   {"max_response_time", metrics.MaxResponseTime},
                                   {"failure_count", metrics.FailureCount},
                                   {"slow_call_count", metrics.SlowCallCount},
                                   {"total_call_count", metrics.CallCount}};
    // The error pair is left out unless a message was recorded, so a service that was merely slow
    // sends six parameters and one with an error sends eight.
    if (!metrics.LastErrorMessage.empty()) {
        parameters.push_back({"error_type", metrics.LastErrorType});
        parameters.push_back({"error_message", metrics.ShortErrorMessage()});
    }
    SendBoth("service_performance_issue", parameters, ServicePerformanceEventData(service, metrics));
}

void OnFacebookLogin(bool hasLoggedIn) {
    Services::Attribution().SendEvent("fb_user_login");
    Log::Info("Attribution event sent: fb_user_login (Normal Login - New Login)");
    // The one cloud record without the common parameters.
    SendBoth("facebook_login", {{"has_logged_in", ToString(hasLoggedIn)}}, Services::AnalyticsEvent("facebookLogin"));
    DebugLogs::Add("Facebook", "Facebook login event: hasLoggedIn={0}", hasLoggedIn);
}

// Play.

void OnUIEvent(const GlobalEvents::UIEvent& event) {
    DebugLogs::Add("METRICS_UI", "<UI> {0}", event);
    // A copy, because the event is const and the hook's listeners add to the list.
    // GameMetricsCollector puts the balances and counters in at this point.
    MetricsFieldsPassthrough fields = event.AdditionalFields;
    // Has to run before the record is built, or the added fields would miss it. The app parameters
    // are taken from the event alone and never include them.
    MetricsCollector::OnModifyUIEventAnalytics.Invoke(event, fields);
    SendBoth(
        ScreenView,
        {{ScreenName, event.Menu}, {ScreenClass, event.Source}, {"User_Action", event.Action}, {"Data", event.Data}},
        UIEventData(event, false, fields));
}

void OnFTUEEvent(const GlobalEvents::FTUEEvent& event) {
    DebugLogs::Add("METRICS_FTUE", "<FTUE> {0}", event);
    // The whole event is copied here because FTUEEventData takes its fields from the event, not as
    // a separate argument. Listeners see the original and write into the copy.
    GlobalEvents::FTUEEvent extended = event;
    MetricsCollector::OnModifyFTUEEventAnalytics.Invoke(event, extended.AdditionalFields);
    SendBoth("ftue_step", {{"step_name", event.StepName}, {"additional_data", event.AdditionalData}},
             FTUEEventData(extended));
}

void OnAccountCurrencyEvent(const GlobalEvents::CurrencyEvent& event) {
    DebugLogs::Add("METRICS_CURRENCY", "<Currency> {0}", event);
    // A purchase is not an award, so it skips the app's currency_award and is reported by the
    // cloud record alone.
    if (event.Action != "Purchase") {
        MetricsCollector::SendAppAnalytics("currency_award", {{"currency_type", event.CurrencyType},
                                                              {"amount", event.Amount},
                                                              {"source", event.Source},
                                                              {"reason", event.Action}});
    }
    MetricsCollector::SendOrvaneAnalytics(CurrencyEventData(event, event.AdditionalFields));
}

void OnScheduledEventAction(const GlobalEvents::TimedEventData& event) {
    DebugLogs::Add("METRICS_TIMEDEVENT", "<EVENT> {0}", event);
    // Shares the screen view event name with interface events but sends no screen name;
    // TimedEventType and the parameters after it tell them apart.
    SendBoth(ScreenView,
             {{"TimedEventType", event.EventName},
              {"StartDate", event.StartDate},
              {"Source", event.Source},
              {"Action", event.Action},
              {"Data", event.Data}},
             TimedEventData(event, event.AdditionalFields));
}

// Ads and surveys.

void OnAdImpression(const Services::AdInfo& ad, Text adType) {
    SendBoth("ad_impression",
             {{"ad_platform", Services::Ads().PlatformName()},
              {"ad_source", ad.NetworkName},
              {"ad_unit_name", ad.AdUnitIdentifier},
              {"ad_format", ad.AdFormat},
              {"value", ad.Revenue},
              {"currency", "USD"},
              {"ad_type", adType}},
             AdEventImpressionData(ad, "adImpression", adType));
}

void OnAdClick() {
    // A fresh id is made for every click, and it goes to the app event only.
    SendBoth("ad_click", {{"ad_event_id", MetricsCollector::CreateMetricsBatchID()}}, AdClickEventData());
}

void OnSurveyShown(const SurveyConfig& survey) {
    SendBoth("survey_shown", {{"survey_id", survey.surveyId}}, SurveyShownEventData(survey.surveyId));
}

void OnSurveyResponse(const std::vector<SurveyResponse>& responses) {
    // The list must hold at least one response: at throws std::out_of_range on an empty one,
    // before anything is sent. The first entry's survey id is used for the whole list.
    const SurveyResponse& first = responses.at(0);
    // Serialised once, so both back ends and the log get identical text covering all the
    // responses, not just the first.
    const std::string json = ToJsonText(responses, JsonForm::Mapped);
    SendBoth("survey_response", {{"survey_id", first.surveyId}, {"survey_responses", json}},
             SurveyResponseEventData(first.surveyId, json));
    DebugLogs::Add("Survey", "<Survey> {0} -> {1} Response - {2}", first.surveyId, first.questionId, json);
}

} // namespace

REGISTER_COMPONENT(MetricsCollector);

void MetricsCollector::Awake() {
    // This override replaces the base version, so the singleton's own set-up has to be called
    // explicitly, and it runs before any handler is connected.
    SingletonComponent::Awake();
    GlobalEvents& hub = GlobalEvents::Instance();
    hub.onLoginScreenShown.Add(this, &OnLoginScreenShown);
    hub.onLoadingStarting.Add(this, &OnLoadingStarting);
    hub.onSDKsReady.Add(this, &OnSDKsReady);
    hub.onGameLoadStep.Add(this, &OnGameLoadSteps);
    hub.onVantelInitialized.Add(this, &OnVantelInitialized);
    hub.onVantelInitFailed.Add(this, &OnVantelInitFailed);
    hub.onInitializationError.Add(this, &OnInitializationError);
    hub.onAudioPlayerInitialized.Add(this, &OnAudioPlayerInitialized);
    hub.onAudioPlayerError.Add(this, &OnAudioPlayerError);
    hub.onSessionResume.Add(this, &OnSessionResumed);
    hub.onSessionExit.Add(this, &OnSessionExit);
    hub.onExperimentViewedEvent.Add(this, &OnExperimentViewed);
    hub.onServicePerformanceIssue.Add(this, &OnServicePerformanceIssue);
    hub.onFacebookLogin.Add(this, &OnFacebookLogin);
    hub.onUIEvent.Add(this, &OnUIEvent);
    hub.onFTUEEvent.Add(this, &OnFTUEEvent);
    hub.onCurrencyEvent.Add(this, &OnAccountCurrencyEvent);
    hub.onScheduledEventAction.Add(this, &OnScheduledEventAction);
    hub.onAdImpression.Add(this, &OnAdImpression);
    hub.onAdClick.Add(this, &OnAdClick);
    hub.onSurveyShown.Add(this, &OnSurveyShown);
    hub.onSurveyResponse.Add(this, &OnSurveyResponse);
}

// Adds nothing to the event, so common parameters must already be in it from its constructor.
void MetricsCollector::SendOrvaneAnalytics(std::shared_ptr<Services::AnalyticsEvent> event) {
    AnalyticsDispatcher::SendOrvaneEvent(std::move(event));
}

void MetricsCollector::SendAppAnalytics(std::string eventName, AnalyticsParameters parameters) {
    // Core parameters come first and the event's own follow. A login_screen_shown event, with one
    // parameter, asks for room for 7 + 1 = 8 entries.
    AnalyticsParameters all = BuildCoreAppParameters(parameters.size());
    AppendAll(all, parameters);
    AnalyticsDispatcher::SendAppEvent(std::move(eventName), std::move(all));
}

AnalyticsParameters MetricsCollector::BuildCoreAppParameters(size_t room) {
    // Those of a cloud record, but for the device, which the app back end knows by itself.
    constexpr size_t CommonCount = 7;
    // Serves only as a holder, because SetCommonParameters writes into an event; its list is taken
    // out below and the event itself is never sent.
    Services::AnalyticsEvent common("");
    // The count affects allocation alone: if the common set grows past it, the list may reallocate
    // but loses nothing.
    common.parameters.reserve(CommonCount + room);
    TarvAnalyticsEventData::SetCommonParameters(common, false);
    // A member of a local object is not moved implicitly on return, so without the explicit move
    // the list would be copied and the reserved room could be lost.
    return std::move(common.parameters);
}

} // namespace Tarv
