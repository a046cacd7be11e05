#pragma once

#include "engine/base/log.h"

#include <string_view>
#include <utility>

namespace Engine {

/// Runs `action`; an exception is logged under `source` and counted, and the caller goes on.
template <class Action>
void Guarded(std::string_view source, Action&& action) {
    try {
        action();
    } catch (...) {
        Log::Exception(source);
    }
}

/// Runs an action on every way out of a scope: a return, an exception, or the stopping of the routine it is in.
template <class Action>
class [[nodiscard]] Finally {
public:
    explicit Finally(Action action) : action(std::move(action)) {}
    Finally(const Finally&) = delete;
    ~Finally() {
        if (armed)
            Guarded("Finally", action);
    }

    void Dismiss() { armed = false; }

private:
    Action action;
    bool armed = true;
};

} // namespace Engine
