#pragma once

#include "game/core/prelude.h"

namespace Velvorn::Game::Common {

/// Appends a line to the account of a payout decision, if the caller asked for one.
template <class... Arguments>
void Explain(std::string* debugLog, std::string_view format, const Arguments&... arguments) {
    if (debugLog)
        *debugLog += Format(format, arguments...) + '\n';
}

/// Logs one step of a payout decision.
template <class... Arguments>
void TraceDecision(std::string_view format, const Arguments&... arguments) {
    Log::Info("[PayoutDecisionTree] {0}", Format(format, arguments...));
}

} // namespace Velvorn::Game::Common
