/*
 * Declares the sinks that write analytics events, attribution events and crash reports to a
 * `LineLog`. Each takes its log when made and keeps it as a member, and the other members are the
 * little state that the calls build up between one line and the next.
 */
#pragma once

#include "services/cloud/analytics.h"
#include "services/local/storage/line_log.h"

#include <deque>

namespace Services {

// Each of these appends to a file of its own in the data folder. Nothing leaves the machine.

class LocalCloudAnalytics : public CloudAnalyticsSink {
public:
    explicit LocalCloudAnalytics(LineLog log) : log(std::move(log)) {}

    // Nothing in this class turns collecting off again.
    void StartDataCollection() override { collecting = true; }
    void Record(const AnalyticsEvent& event) override;
    std::string UserId() override;

private:
    LineLog log;
    bool collecting = false;
};

class LocalAppAnalytics : public AppAnalyticsSink {
public:
    explicit LocalAppAnalytics(LineLog log) : log(std::move(log)) {}

    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;

private:
    LineLog log;
};

/// Attributes an install to the invite link it came through, if any; otherwise it is organic.
class LocalAttribution : public InstallAttribution {
public:
    static constexpr const char* InviteAddress = "https://brisquay.app/invite";

    explicit LocalAttribution(LineLog log) : log(std::move(log)) {}

    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    std::string InstallId() override;

    std::string ProviderName() const override { return "Trackwell"; }
    std::string SdkVersion() const override { return "6.12.0-local"; }
    void Start(const std::string& developerKey, const std::string& appId, bool deliverConversionData) override;
    // Reaches the purchase events logged after this call; lines already written stay as they are.
    void SetCustomerUserId(const std::string& userId) override { customerUserId = userId; }
    void StartObservingPurchases() override;
    Engine::Task<std::string> GenerateInviteLink(std::vector<std::pair<std::string, std::string>> parameters) override;

    /// The link that this install came through; empty for an organic one.
    static inline std::string installLink;

private:
    // Announces its outcome through events; a failure to reach the service is not thrown to the
    // caller.
    Engine::Task<> DeliverConversionData();

    LineLog log;
    std::string customerUserId;
    // Held in memory and not on disk, so the next launch delivers again.
    bool deliveredThisLaunch = false;
    bool observing = false;
};

class LocalCrashReports : public CrashReportSink {
public:
    explicit LocalCrashReports(LineLog log) : log(std::move(log)) {}

    Engine::Task<DependencyStatus> CheckDependencies() override;
    void ReportUncaughtExceptionsAsFatal() override;
    void Log(const std::string& line) override;
    // A key that is set again takes the new value in later reports.
    void SetCustomKey(const std::string& key, const std::string& value) override { keys[key] = value; }
    void LogException(const std::exception& error) override;

private:
    Engine::Json Report(const std::string& severity, const std::string& message) const;

    LineLog log;
    std::deque<std::string> breadcrumbs;
    // Starts as an empty object, so that a report made before any key is set still has an object
    // there.
    Engine::Json keys = Engine::Json::Object();
};

} // namespace Services
