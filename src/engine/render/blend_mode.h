#pragma once

#include "engine/base/enums.h"

namespace Engine {

/// How something is laid over what is behind it. Normal and Additive share a batch.
ENUM(BlendMode, Normal, Additive, Multiply, Screen);

} // namespace Engine
