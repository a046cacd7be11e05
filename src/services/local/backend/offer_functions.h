#pragma once

#include "engine/data/json.h"

#include <optional>

namespace Services {

/// Makes "Starter_Pack" and "referralLink" callable on the back end. Calling it again changes nothing.
void AddOfferFunctions();

namespace OfferFunctions {
constexpr int64_t StarterPackSeconds = 72 * 3600;
/// The answer "Starter_Pack" gives in place of its own, while one is set.
void StageStarterPack(std::optional<Engine::Json> record);
} // namespace OfferFunctions

} // namespace Services
