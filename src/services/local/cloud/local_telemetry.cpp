/*
 * Writes analytics events, attribution events and crash reports as JSON lines to a log, and passes
 * entries on to the recent activity. Both analytics sinks go through `Emit`, which either writes
 * the text directly or builds JSON first; attribution always builds JSON. Attribution also turns
 * the query of the install link into conversion data, which it delivers through events. Crash
 * reports gather breadcrumbs and keys until an exception or a termination puts them in a report.
 */
#include "services/local/cloud/local_telemetry.h"

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/base/text_utility.h"
#include "engine/base/time.h"
#include "services/backend/crypto.h"
#include "services/cloud/purchasing.h"
#include "services/device/device.h"
#include "services/device/storage.h"
#include "services/errors.h"
#include "services/local/activity.h"
#include "services/local/faults.h"

#include <algorithm>
#include <charconv>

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

/// The parameters are copied only while recent activity is kept; otherwise the log line takes them.
void Emit(const LineLog& log, Channel channel, const std::string& name, Json parameters) {
    // Read once, so that the copy made below and the later record agree: a second reading that
    // came out differently could pass on parameters already moved from.
    const bool kept = KeepsRecentActivity();
    Json::Object line;
    line.reserve(3); // The event, its parameters and the time stamped on them.
    line.emplace_back("event", name);
    line.emplace_back("parameters", kept ? parameters : std::move(parameters));
    log.Append(std::move(line));
    if (kept)
        RecordActivity(channel, name, std::move(parameters));
    else
        RecordActivity(channel, name);
}

bool HasRepeatedNames(const AnalyticsParameters& parameters) {
    // An event carries a handful of names: comparing each pair needs no list and no sort.
    if (parameters.size() <= 16) {
        for (auto later = parameters.begin(); later != parameters.end(); ++later) {
            for (auto earlier = parameters.begin(); earlier != later; ++earlier) {
                if (earlier->name == later->name)
                    return true;
            }
        }
        return false;
    }
    // The views point into `parameters`, so no name is copied. Sorting brings equal names side by
    // side, where one pass finds them.
    std::vector<std::string_view> names;
    names.reserve(parameters.size());
    for (const AnalyticsParameter& parameter : parameters)
        names.push_back(parameter.name);
    std::ranges::sort(names);
    return std::ranges::adjacent_find(names) != names.end();
}

void AppendValue(std::string& text, const AnalyticsValue& value) {
    std::visit(
        [&text]<class T>(const T& held) {
            if constexpr (std::is_same_v<T, std::string>) {
                Json::AppendWritten(text, held);
            } else if constexpr (std::is_same_v<T, bool>) {
                // The test for bool comes before the one for integers because bool is an integral
                // type too, and would otherwise be written as 1 or 0.
                text += held ? "true" : "false";
            } else if constexpr (std::is_integral_v<T>) {
                // The longest value, -9223372036854775808, takes 20 characters, so the conversion
                // cannot run out of room.
                char digits[24];
                const auto written = std::to_chars(std::begin(digits), std::end(digits), int64_t{held});
                text.append(digits, written.ptr);
            } else {
                text += Json(held).Dump();
            }
        },
        value);
}

/// An event's line, written as `Emit` of its parameters' JSON would write it, without making that JSON first. Repeated
/// names, and activity kept for the driver, take the general way, where the last value of a name wins in its first
/// place.
void Emit(const LineLog& log, Channel channel, const std::string& name, const AnalyticsParameters& parameters) {
    if (KeepsRecentActivity() || HasRepeatedNames(parameters))
        return Emit(log, channel, name, ToJson(parameters));
    // The outer object stays open for `AppendOpened`: the event `jump` with `height` 3 gives
    // {"event":"jump","parameters":{"height":3} without a last brace.
    std::string line = "{\"event\":";
    line.reserve(64 + 48 * parameters.size());
    Json::AppendWritten(line, name);
    line += ",\"parameters\":{";
    for (const AnalyticsParameter& parameter : parameters) {
        if (&parameter != &parameters.front())
            line += ',';
        Json::AppendWritten(line, parameter.name);
        line += ':';
        AppendValue(line, parameter.value);
    }
    line += '}';
    log.AppendOpened(std::move(line));
    RecordActivity(channel, name);
}

void ThrowIfAnalyticsDown() {
    if (Strikes(Service::Analytics))
        throw ServiceError(ErrorKind::Io, "The analytics service is unavailable");
}

} // namespace

// The staged fault comes first, so a failing service throws even while nothing is collected.
// Events recorded before `StartDataCollection` are dropped, not queued.
void LocalCloudAnalytics::Record(const AnalyticsEvent& event) {
    ThrowIfAnalyticsDown();
    if (collecting)
        Emit(log, Channel::CloudAnalytics, event.name, event.parameters);
}

std::string LocalCloudAnalytics::UserId() {
    return externalUserId.empty() ? InstallIdFor("analytics") : externalUserId;
}

void LocalAppAnalytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    ThrowIfAnalyticsDown();
    Emit(log, Channel::AppAnalytics, name, parameters);
}

// The values come from a map, so they are passed on in order of name and no name repeats.
void LocalAttribution::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    Emit(log, Channel::Attribution, name, Json::Object(values.begin(), values.end()));
}

std::string LocalAttribution::InstallId() {
    return InstallIdFor("attribution");
}

namespace {

constexpr const char* LaunchedFile = "attribution_launched";

std::string PercentEncoded(std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned bytes keep the shift below within 0 to 15: é in UTF-8 is C3 A9 and becomes %C3%A9,
    // while & becomes %26 and cannot split a query.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += Digits[c >> 4];
            encoded += Digits[c & 15];
        }
    }
    return encoded;
}

// Undoes `PercentEncoded` and also reads a plus as a space: `a%20b+c` gives `a b c`. A percent
// sign without two hex digits after it is kept as it stands, so `100%` stays `100%`.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%' && index + 2 < text.size() + 0 && std::isxdigit(text[index + 1]) &&
            std::isxdigit(text[index + 2])) {
            decoded += char(std::stoi(std::string(text.substr(index + 1, 2)), nullptr, 16));
            index += 2;
        } else {
            decoded += text[index] == '+' ? ' ' : text[index];
        }
    }
    return decoded;
}

/// The parameters of a link's query, in order.
std::vector<std::pair<std::string, std::string>> QueryOf(std::string_view link) {
    std::vector<std::pair<std::string, std::string>> parameters;
    const size_t question = link.find('?');
    if (question == std::string_view::npos)
        return parameters;
    // Splitting comes before decoding, so an encoded & or = stays part of its value. Only the
    // first = divides a pair: `a=b=c` gives `a` and `b=c`, and `a` alone gets an empty value.
    for (const std::string& pair : Engine::Split(link.substr(question + 1), '&')) {
        const size_t equals = pair.find('=');
        if (equals == std::string::npos)
            parameters.emplace_back(PercentDecoded(pair), "");
        else
            parameters.emplace_back(PercentDecoded(pair.substr(0, equals)), PercentDecoded(pair.substr(equals + 1)));
    }
    return parameters;
}

} // namespace

void LocalAttribution::Start(const std::string& developerKey, const std::string& appId, bool deliverConversionData) {
    started = true;
    // The log tells whether there was a key, not the key itself.
    Emit(log, Channel::Attribution, "start", Json::Object{{"appId", appId}, {"hasKey", !developerKey.empty()}});
    // The flag is only set when data is wanted, so a start without it leaves a later one free to
    // deliver. The task is not awaited: its outcome arrives through the two events.
    if (deliverConversionData && !std::exchange(deliveredThisLaunch, true))
        DeliverConversionData();
}

Engine::Task<> LocalAttribution::DeliverConversionData() {
    co_await Engine::NextFrame();
    try {
        co_await Reach(Service::Attribution);
    } catch (const std::exception& error) {
        // Leaving here, before the marker file is written, lets the next successful delivery still
        // count as the first launch.
        conversionDataFailed.Invoke(error.what());
        co_return;
    }
    const bool firstLaunch = !Files().Exists(LaunchedFile);
    if (firstLaunch)
        Files().WriteNow(LaunchedFile, "1");

    Json data = Json::Object();
    const auto parameters = QueryOf(installLink);
    if (parameters.empty()) {
        data["af_status"] = "Organic";
    } else {
        data["af_status"] = "Non-organic";
        data["media_source"] = "af_app_invites";
        // The link's own parameters may replace the two members above, but not the two set below.
        // `?channel=mail&ref=7` adds `af_channel` with `mail` and `ref` with `7`.
        for (const auto& [key, value] : parameters)
            data[key == "channel" ? "af_channel" : key] = value;
    }
    data["is_first_launch"] = firstLaunch ? "true" : "false";
    data["install_time"] = Engine::Clock::UtcNow().ToString("yyyy-MM-dd HH:mm:ss");
    conversionDataReceived.Invoke(data.Dump());
}

void LocalAttribution::StartObservingPurchases() {
    if (std::exchange(observing, true))
        return;
    // The handler is registered for good and holds `this`, so this object must live as long as
    // purchases can finish. The customer id is read at each purchase, so a later change of it
    // counts.
    Purchasing().purchaseFinished.Add(Engine::Owner::Forever(), [this](const Product& purchase) {
        SendEvent("af_purchase", {{"af_revenue", Engine::Format("{0}", purchase.localizedPrice)},
                                  {"af_currency", purchase.isoCurrencyCode},
                                  {"af_content_id", purchase.id},
                                  {"af_order_id", purchase.transactionID},
                                  {"af_customer_user_id", customerUserId}});
    });
}

Engine::Task<std::string>
LocalAttribution::GenerateInviteLink(std::vector<std::pair<std::string, std::string>> parameters) {
    co_await Reach(Service::Attribution);
    std::string link = InviteAddress;
    // Encoding both sides lets `QueryOf` read the same pairs back: `name` with `A&B` becomes
    // `?name=A%26B`.
    for (size_t index = 0; index < parameters.size(); ++index)
        link += (index == 0 ? "?" : "&") + PercentEncoded(parameters[index].first) + "=" +
                PercentEncoded(parameters[index].second);
    co_return link;
}

Engine::Task<CrashReportSink::DependencyStatus> LocalCrashReports::CheckDependencies() {
    co_await Engine::NextFrame();
    // A staged lag is waited out; a fault that strikes is then answered as a status, not thrown.
    if (FaultOf(Service::Crash) == Fault::Lag)
        co_await Reach(Service::Crash);
    co_return Strikes(Service::Crash) ? DependencyStatus::Unavailable : DependencyStatus::Available;
}

void LocalCrashReports::ReportUncaughtExceptionsAsFatal() {
    // Both statics are set on the first call only, so the first object stays the reporter and must
    // live until the process ends. Using them needs no capture, which lets the handler be a plain
    // function pointer.
    static const LocalCrashReports* reporter = this;
    static const std::terminate_handler previous = std::set_terminate([] {
        const std::exception_ptr cause = std::current_exception();
        reporter->log.AppendNow(reporter->Report("fatal", cause ? Engine::ExceptionMessage(cause) : "Terminated"));
        previous();
    });
}

void LocalCrashReports::Log(const std::string& line) {
    breadcrumbs.push_back(line);
    // The 65th line pushes out the first, so a report shows the newest 64, oldest first.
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
