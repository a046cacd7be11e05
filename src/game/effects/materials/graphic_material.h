#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Graphic;
class Material;
class Shader;
} // namespace Engine

/// Where an outline effect keeps the interface graphic it draws on and the materials it swaps.
struct GraphicMaterialSwap {
    Ref<Graphic>& graphic;
    Ref<Material>& original; ///< The graphic's own material, put back when the effect is disabled.
    Ref<Shader>& shader;     ///< Looked up by name when empty.
    Ref<Material>& material; ///< The effect's own material.
};

/// Puts a new material of the swap's shader (found as `shaderName` when it is empty) on the graphic of `owner`, keeping
/// the graphic's material and releasing the effect's material of an earlier enabling. When there is no graphic, no
/// shader or no new material it logs why (`noShader`, `noMaterial`), disables `owner` and answers false.
bool PutMaterialOnGraphic(Component& owner, const GraphicMaterialSwap& swap, std::string_view shaderName,
                          std::string_view noShader, std::string_view noMaterial);

/// Gives the graphic its own material back.
void RestoreGraphicMaterial(const GraphicMaterialSwap& swap);
