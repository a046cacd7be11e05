#include "game/effects/materials/graphic_material.h"

#include "engine/render/graphic.h"
#include "engine/render/material.h"

bool PutMaterialOnGraphic(Component& owner, const GraphicMaterialSwap& swap, std::string_view shaderName,
                          std::string_view noShader, std::string_view noMaterial) {
    swap.graphic = owner.GetComponent<Graphic>();
    if (!swap.graphic) {
        Log::Error("{0} on {1} needs a Graphic (an Image, a RawImage or a Label).", owner.TypeName(), owner.Name());
        owner.SetEnabled(false);
        return false;
    }
    swap.original = swap.graphic->material;
    if (!swap.shader)
        swap.shader = Shader::Find(shaderName);
    if (!swap.shader) {
        Log::Error(noShader);
        owner.SetEnabled(false);
        return false;
    }
    // The material of an earlier enabling is not shown any more.
    if (swap.material)
        Assets::Release(swap.material);
    swap.material = Material::Create(swap.shader);
    if (!swap.material) {
        Log::Error(noMaterial);
        owner.SetEnabled(false);
        return false;
    }
    swap.graphic->material = swap.material;
    return true;
}

void RestoreGraphicMaterial(const GraphicMaterialSwap& swap) {
    if (swap.graphic && swap.original)
        swap.graphic->material = swap.original;
}
