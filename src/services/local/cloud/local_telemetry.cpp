#include "services/local/cloud/local_telemetry.h"

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "services/device/device.h"
#include "services/errors.h"
#include "services/local/activity.h"
#include "services/local/backend/crypto.h"
#include "services/local/faults.h"

namespace Services {
namespace {

using Engine::Json;
using Staging::Channel;

constexpr size_t BreadcrumbsKept = 64;
constexpr size_t IdLength = 32;

/// Each service knows the install by an id of its own, from which the device's cannot be told.
std::string InstallIdFor(const std::string& service) {
    return Crypto::Digest(service + Device().UniqueId()).substr(0, IdLength);
}

Json ToJson(const AnalyticsParameters& parameters) {
    Json members = Json::Object();
    for (const auto& [name, value] : parameters)
        members[name] = std::visit([](const auto& held) { return Json(held); }, value);
    return members;
}

void Emit(const LineLog& log, Channel channel, const std::string& name, Json parameters) {
    log.Append(Json::Object{{"event", name}, {"parameters", parameters}});
    RecordActivity(channel, name, std::move(parameters));
}

void ThrowIfAnalyticsDown() {
    if (Strikes(Service::Analytics))
        throw ServiceError(ErrorKind::Io, "The analytics service is unavailable");
}

} // namespace

void LocalCloudAnalytics::Record(const AnalyticsEvent& event) {
    ThrowIfAnalyticsDown();
    if (collecting)
        Emit(log, Channel::CloudAnalytics, event.name, ToJson(event.parameters));
}

std::string LocalCloudAnalytics::UserId() {
    return externalUserId.empty() ? InstallIdFor("analytics") : externalUserId;
}

void LocalAppAnalytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    ThrowIfAnalyticsDown();
    Emit(log, Channel::AppAnalytics, name, ToJson(parameters));
}

void LocalAttribution::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    Emit(log, Channel::Attribution, name, Json::Object(values.begin(), values.end()));
}

std::string LocalAttribution::InstallId() {
    return InstallIdFor("attribution");
}

Engine::Task<CrashReportSink::DependencyStatus> LocalCrashReports::CheckDependencies() {
    co_await Engine::NextFrame();
    if (FaultOf(Service::Crash) == Fault::Lag)
        co_await Reach(Service::Crash);
    co_return Strikes(Service::Crash) ? DependencyStatus::Unavailable : DependencyStatus::Available;
}

void LocalCrashReports::ReportUncaughtExceptionsAsFatal() {
    static const LocalCrashReports* reporter = this;
    static const std::terminate_handler previous = std::set_terminate([] {
        const std::exception_ptr cause = std::current_exception();
        reporter->log.AppendNow(reporter->Report("fatal", cause ? Engine::ExceptionMessage(cause) : "Terminated"));
        previous();
    });
}

void LocalCrashReports::Log(const std::string& line) {
    breadcrumbs.push_back(line);
    if (breadcrumbs.size() > BreadcrumbsKept)
        breadcrumbs.pop_front();
}

void LocalCrashReports::LogException(const std::exception& error) {
    const Json report = Report("non-fatal", error.what());
    log.Append(report);
    RecordActivity(Channel::Crash, "non-fatal", report);
}

Json LocalCrashReports::Report(const std::string& severity, const std::string& message) const {
    return Json::Object{{"severity", severity},
                        {"message", message},
                        {"keys", keys},
                        {"breadcrumbs", Json::Array(breadcrumbs.begin(), breadcrumbs.end())}};
}

} // namespace Services
