#pragma once

#include "engine/data/assets.h"

#include <vector>

namespace Engine::Assets {

/// Every asset that is loaded or was made at run time, by name. For diagnostics.
std::vector<Ref<Asset>> AllLoaded();

} // namespace Engine::Assets
