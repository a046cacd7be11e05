#pragma once

#include "game/core/prelude.h"
#include "services/cloud/analytics.h"

namespace Tarv {

/// The one gate to the two analytics back ends. It queues events until a back end is ready, then drains the queue a
/// few a frame; events sent meanwhile go ahead of it. A send that fails is logged and dropped.
class AnalyticsDispatcher {
public:
    static void SendAppEvent(std::string eventName, Services::AnalyticsParameters parameters);
    static void SendOrvaneEvent(std::shared_ptr<Services::AnalyticsEvent> record);
    static void SetAppInitialized();
    static void SetOrvaneServicesInitialized();

    static inline bool IsAppInitialized = false;
    static inline bool IsOrvaneServicesInitialized = false;
};

} // namespace Tarv
