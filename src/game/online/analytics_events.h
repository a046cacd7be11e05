#pragma once

#include "game/core/global_events.h"
#include "services/cloud/analytics.h"

namespace Services {
struct AdError;
}

namespace Tarv {

namespace BQY {
class CoinHistoryEntry;
}

/// The base of every analytics record. It starts with who the player is, on which device, and for how long.
class TarvAnalyticsEventData : public Services::AnalyticsEvent {
public:
    explicit TarvAnalyticsEventData(std::string eventName);

    /// Called again just before sending, so that a record made before sign-in carries the final id.
    void UpdateOrvanePlayerID();
    /// The fields that every record starts with, in their order; the device's two only if asked for.
    static void SetCommonParameters(Services::AnalyticsEvent& record, bool withDevice);
    void AddPassthroughFields(const MetricsFieldsPassthrough& passthrough);
    /// Takes a text, bool, `int` or `float`; any other kind is skipped with a warning.
    void SetParameterTyped(const std::string& key, const MetricsFieldsPassthrough::FieldValue& value);

protected:
    TarvAnalyticsEventData(std::string eventName, const Services::AnalyticsParameters& own,
                           const MetricsFieldsPassthrough& passthrough = {});

    /// The account's id as it is, even when it is empty.
    void UseAccountPlayerId();
};

// Start-up. A float is seconds since launch.

struct LoadingStartingData : TarvAnalyticsEventData {
    explicit LoadingStartingData(float seconds);
};

struct SDKsReadyData : TarvAnalyticsEventData {
    explicit SDKsReadyData(float seconds);
};

struct VantelInitializedData : TarvAnalyticsEventData {
    explicit VantelInitializedData(float seconds);
};

struct VantelInitFailedData : TarvAnalyticsEventData {
    explicit VantelInitFailedData(const std::string& errorMessage);
};

struct LoginScreenShownData : TarvAnalyticsEventData {
    explicit LoginScreenShownData(float seconds);
};

struct GameLoadStepsData : TarvAnalyticsEventData {
    GameLoadStepsData(int stepIndex, float seconds);
};

struct InitializationErrorData : TarvAnalyticsEventData {
    InitializationErrorData(const std::string& errorContext, const std::string& errorMessage);
};

struct AudioPlayerInitData : TarvAnalyticsEventData {
    AudioPlayerInitData();
};

struct AudioPlayerErrorEventData : TarvAnalyticsEventData {
    explicit AudioPlayerErrorEventData(const std::string& errorMessage);
};

// Sessions and services.

struct SessionResumedEventData : TarvAnalyticsEventData {
    explicit SessionResumedEventData(int64_t minutesSinceLastSession);
};

struct SessionExitEventData : TarvAnalyticsEventData {
    explicit SessionExitEventData(int64_t sessionLength);
};

struct ExperimentViewedEventData : TarvAnalyticsEventData {
    ExperimentViewedEventData(const std::string& experimentId, int variationId);
};

struct ServicePerformanceEventData : TarvAnalyticsEventData {
    ServicePerformanceEventData(const std::string& serviceName, const ServiceMetrics& metrics);
};

struct LocalNotificationOpenedEventData : TarvAnalyticsEventData {
    explicit LocalNotificationOpenedEventData(const std::string& notificationTitle);
};

// Play.

struct UIEventData : TarvAnalyticsEventData {
    UIEventData(const GlobalEvents::UIEvent& event, bool adsAvailable, const MetricsFieldsPassthrough& passthrough);
};

struct CurrencyEventData : TarvAnalyticsEventData {
    CurrencyEventData(const GlobalEvents::CurrencyEvent& event, const MetricsFieldsPassthrough& passthrough);
};

struct MovesMetricsEventData : TarvAnalyticsEventData {
    MovesMetricsEventData(const BQY::CoinHistoryEntry& entry, const MetricsFieldsPassthrough& passthrough);
};

struct TimedEventData : TarvAnalyticsEventData {
    TimedEventData(const GlobalEvents::TimedEventData& event, const MetricsFieldsPassthrough& passthrough);
};

struct FTUEEventData : TarvAnalyticsEventData {
    explicit FTUEEventData(const GlobalEvents::FTUEEvent& event);
};

// Ads and surveys.

struct AdEventImpressionData : TarvAnalyticsEventData {
    AdEventImpressionData(const Services::AdInfo& ad, const std::string& adStatus,
                          const std::string& currentAdTypeName);
};

struct AdFailureEventData : TarvAnalyticsEventData {
    AdFailureEventData(const Services::AdError& error, const std::string& failureReason,
                       const std::string& currentAdTypeName);
};

struct AdClickEventData : TarvAnalyticsEventData {
    explicit AdClickEventData(const std::string& adEventId = NewGuid());
};

struct SurveyShownEventData : TarvAnalyticsEventData {
    explicit SurveyShownEventData(const std::string& surveyId);
};

struct SurveyResponseEventData : TarvAnalyticsEventData {
    SurveyResponseEventData(const std::string& surveyId, const std::string& responsesJson);
};

} // namespace Tarv
