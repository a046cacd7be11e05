#pragma once

#include "engine/async/task.h"

#include <exception>
#include <optional>
#include <string>

namespace Tarv {

/// Why a service does not answer `ask` (a call that returns what can be awaited), or nothing when it does; a task of
/// its own, which sees its own failure even when the screen that asked closes first.
template <typename Ask>
Engine::Task<std::optional<std::string>> FailureToAnswer(Ask ask) {
    std::optional<std::string> failure;
    try {
        co_await ask();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    co_return failure;
}

} // namespace Tarv
