#pragma once

#include "engine/data/json.h"

#include <optional>

namespace Services {

/// Makes "Starter_Pack" and "referralLink" callable on the back end. Calling it again changes nothing.
void AddOfferFunctions();

namespace OfferFunctions {
/// How long the starter pack sells from a player's first call: as long as the store's starter offer runs.
constexpr int64_t StarterPackSeconds = 30 * 3600;
/// The answer "Starter_Pack" gives in place of its own, while one is set.
void StageStarterPack(std::optional<Engine::Json> record);
} // namespace OfferFunctions

} // namespace Services
