/*
 * Routes analytics events to two back ends, each with its own ready flag and backlog. Before a
 * flag is set, events are stored as closures; setting it starts a drain that sends them over
 * several frames. Direct and delayed sends both pass through SendNow, so a failure is handled
 * alike on either path.
 */
#include "game/online/analytics_dispatcher.h"

#include "game/core/debug_logs.h"
#include "game/online/analytics_events.h"

#include <deque>

namespace Tarv {
namespace {

// With 25 waiting events, the drain sends 10, 10 and 5 over three frames.
constexpr int EventsPerFrame = 10;

/// The events that wait for one back end.
class Backlog {
public:
    using Send = std::function<void()>;

    explicit Backlog(const char* failureText) : failureText(failureText) {}

    void Add(Send send) { waiting.push_back(std::move(send)); }

    // Catching here keeps one bad event from ending the drain or reaching the game code that
    // reported it.
    template <class Sending>
    void SendNow(const Sending& send) const {
        try {
            send();
        } catch (const std::exception& error) {
            DebugLogs::Add("AnalyticsDispatcher", Format("{0}{1}", failureText, error),
                           DebugLogs::ShouldLogToCrashReporter::Yes);
        }
    }

    Task<> Drain() {
        while (!waiting.empty()) {
            for (int sent = 0; sent < EventsPerFrame && !waiting.empty(); ++sent) {
                // Taken off the queue before sending, so a failed event is not tried again and
                // events added meanwhile cannot disturb it.
                const Send send = std::move(waiting.front());
                waiting.pop_front();
                SendNow(send);
            }
            co_await NextFrame();
        }
    }

private:
    const char* failureText;
    std::deque<Send> waiting;
};

Backlog appEvents("Failed to send App event: ");
Backlog orvaneEvents("Failed to send Orvane event: ");

} // namespace

void AnalyticsDispatcher::SendAppEvent(std::string eventName, Services::AnalyticsParameters parameters) {
    if (IsAppInitialized) {
        appEvents.SendNow([&] { Services::AppAnalytics().LogEvent(eventName, parameters); });
        return;
    }
    // The closure owns the name and parameters, because it runs after this call has returned.
    appEvents.Add([name = std::move(eventName), parameters = std::move(parameters)] {
        Services::AppAnalytics().LogEvent(name, parameters);
    });
}

void AnalyticsDispatcher::SendOrvaneEvent(std::shared_ptr<Services::AnalyticsEvent> record) {
    if (IsOrvaneServicesInitialized) {
        orvaneEvents.SendNow([&] { Services::CloudAnalytics().Record(*record); });
        return;
    }
    orvaneEvents.Add([record] {
        // The player may have signed in while it waited.
        if (auto* common = dynamic_cast<TarvAnalyticsEventData*>(record.get()))
            common->UpdateOrvanePlayerID();
        Services::CloudAnalytics().Record(*record);
    });
}

void AnalyticsDispatcher::SetAppInitialized() {
    if (!std::exchange(IsAppInitialized, true))
        appEvents.Drain();
}

void AnalyticsDispatcher::SetOrvaneServicesInitialized() {
    if (std::exchange(IsOrvaneServicesInitialized, true))
        return;
    // Collection starts before the backlog is drained into the same service.
    Services::CloudAnalytics().StartDataCollection();
    orvaneEvents.Drain();
}

} // namespace Tarv
