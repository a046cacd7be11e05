#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Material;
} // namespace Engine

/// Moves every sprite of the loaded scenes that draws with the default sprite shader onto one shared material, and
/// reports how the sprites could batch.
class SpriteShaderUpdater : public Component {
public:
    FIELDS(instancedSpriteMaterial, showDetailedLogs)

    static constexpr std::string_view DEFAULT_SPRITE_SHADER = "Sprites/Default";

    Ref<Material> instancedSpriteMaterial;
    bool showDetailedLogs = false;

    void UpdateAllSpriteMaterials();

private:
    void Start() override;
};
