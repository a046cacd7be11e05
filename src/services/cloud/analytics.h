#pragma once

#include "engine/async/task.h"
#include "engine/base/enums.h"
#include "engine/base/event.h"
#include "services/registry.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Services {

using AnalyticsValue = std::variant<std::string, int32_t, int64_t, float, double, bool>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;

/// A named record with typed parameters, for the cloud back end's analytics.
class AnalyticsEvent {
public:
    explicit AnalyticsEvent(std::string name) : name(std::move(name)) {}
    virtual ~AnalyticsEvent() = default;

    /// Replaces the value of a parameter that is already set. A key is copied only when it is new.
    void SetParameter(std::string_view key, AnalyticsValue value) {
        for (AnalyticsParameter& parameter : parameters) {
            if (parameter.name == key) {
                parameter.value = std::move(value);
                return;
            }
        }
        parameters.push_back({std::string(key), std::move(value)});
    }

    std::string name;
    AnalyticsParameters parameters;
};

class CloudAnalyticsSink {
public:
    virtual ~CloudAnalyticsSink() = default;

    /// Events recorded before this are dropped.
    virtual void StartDataCollection() = 0;
    virtual void Record(const AnalyticsEvent& event) = 0;
    /// The external user id if one is set, else an id of this install. Known before any sign-in.
    virtual std::string UserId() = 0;

    std::string externalUserId;
};

/// Event and parameter names that the app analytics back end gives a meaning of its own.
namespace StandardName {
constexpr const char* ScreenView = "screen_view";
constexpr const char* ScreenName = "screen_name";
constexpr const char* ScreenClass = "screen_class";
constexpr const char* LevelStart = "level_start";
constexpr const char* LevelEnd = "level_end";
constexpr const char* Level = "level";
constexpr const char* LevelName = "level_name";
} // namespace StandardName

class AppAnalyticsSink {
public:
    virtual ~AppAnalyticsSink() = default;

    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

/// Tells which campaign an install came from.
class InstallAttribution {
public:
    virtual ~InstallAttribution() = default;

    virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values = {}) = 0;
    virtual std::string InstallId() = 0;

    virtual std::string ProviderName() const = 0;
    virtual std::string SdkVersion() const = 0;
    /// With `deliverConversionData`, the install's conversion data (a JSON object as text) reaches
    /// `conversionDataReceived` once per launch, on a later frame, or the reason why not `conversionDataFailed`.
    virtual void Start(const std::string& developerKey, const std::string& appId, bool deliverConversionData) = 0;
    virtual void SetCustomerUserId(const std::string& userId) = 0;
    /// From now on the revenue of every finished store transaction is logged.
    virtual void StartObservingPurchases() = 0;
    /// An invite link that carries the parameters, on a later frame. Throws a ServiceError when none can be made.
    virtual Engine::Task<std::string>
    GenerateInviteLink(std::vector<std::pair<std::string, std::string>> parameters) = 0;
    bool IsStarted() const { return started; }

    Engine::Event<const std::string&> conversionDataReceived, conversionDataFailed;
    Engine::Event<const std::string&> appOpenAttribution, appOpenAttributionFailed;

protected:
    bool started = false;
};

class CrashReportSink {
public:
    NESTED_ENUM(DependencyStatus, Available, Unavailable);

    virtual ~CrashReportSink() = default;

    virtual Engine::Task<DependencyStatus> CheckDependencies() = 0;
    /// From now on an exception that nothing catches is reported as fatal.
    virtual void ReportUncaughtExceptionsAsFatal() = 0;
    /// A breadcrumb: the latest ones go with every report, as do the custom keys.
    virtual void Log(const std::string& line) = 0;
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    /// Makes a non-fatal report.
    virtual void LogException(const std::exception& error) = 0;
};

inline CloudAnalyticsSink& CloudAnalytics() {
    return Get<CloudAnalyticsSink>();
}
inline AppAnalyticsSink& AppAnalytics() {
    return Get<AppAnalyticsSink>();
}
inline InstallAttribution& Attribution() {
    return Get<InstallAttribution>();
}
inline CrashReportSink& CrashReports() {
    return Get<CrashReportSink>();
}

} // namespace Services
