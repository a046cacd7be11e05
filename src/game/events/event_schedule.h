#pragma once

#include "game/config/token_activator.h"

namespace Tarv {

/// When one kind of recurring event runs, and which of its definitions.
template <class Definition, class SaveDefinition, class Metadata, class CustomLogic>
class EventSchedule {
public:
    // TODO: there is no calendar yet, so no event ever runs.
    std::vector<TokenInfo> GetActiveTokens() const { return {}; }
};

} // namespace Tarv
