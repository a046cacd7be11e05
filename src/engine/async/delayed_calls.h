#pragma once

#include "engine/base/ref.h"
#include "engine/base/time.h"

#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace Engine {

struct CallOptions {
    /// What `Cancel` and `IsPending` know the call by. Calls of one name stack.
    std::string name;
    /// Above 0, the call repeats at this interval.
    double repeatSeconds = 0;
    Timing timing = Timing::Scaled;
};

/// Calls that fire after a time, never in the frame that made them, also while their owner is inactive.
namespace DelayedCalls {
void Add(Owner owner, double seconds, std::function<void()> action, CallOptions options = {},
         std::source_location place = std::source_location::current());
void Cancel(Owner owner, std::string_view name);
void CancelAll(Owner owner);
bool IsPending(Owner owner, std::string_view name);
void RunDue();
} // namespace DelayedCalls

} // namespace Engine
