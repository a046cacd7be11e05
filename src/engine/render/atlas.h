#pragma once

#include <string>

#include "engine/base/maths.h"
#include "engine/base/ref.h"

namespace Engine {

class Texture;

/// Where the build put one picture of content/art.
struct BakedPicture {
    Ref<Texture> page;
    Rect rect;
    Vector4 border;
    Vector2 pivot;
};

/// Null for an unknown name. The first call reads the index that tools/bake/art wrote; no pixels are read.
const BakedPicture* FindBakedPicture(const std::string& name);

} // namespace Engine
