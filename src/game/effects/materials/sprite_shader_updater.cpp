/*
 * Makes one pass over the sprite renderers, inactive ones included, once after the component
 * starts and again whenever UpdateAllSpriteMaterials is called. The pass swaps materials and, as
 * it goes, notes the scene paths of the swapped sprites under their texture. With detailed logs
 * on, those notes become a report for each texture and a hint for the textures with many sprites.
 * The notes last for one pass, so a later pass reports only what it swapped itself.
 */
#include "game/effects/materials/sprite_shader_updater.h"

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "engine/scene/scenes.h"

#include <map>

REGISTER_COMPONENT(SpriteShaderUpdater);
REGISTER_CALLABLE(SpriteShaderUpdater, UpdateAllSpriteMaterials);

// Sprites that appear during the delay are still included; those that appear after the pass keep
// their material until the method is called again.
void SpriteShaderUpdater::Start() {
    CallAfter(1, [this] { UpdateAllSpriteMaterials(); }, {.name = "UpdateAllSpriteMaterials"});
}

void SpriteShaderUpdater::UpdateAllSpriteMaterials() {
    if (!instancedSpriteMaterial) {
        Log::Error("Please assign the instanced sprite material!");
        return;
    }
    struct Group {
        Ref<Texture> texture;
        std::vector<std::string> paths;
    };
    // Keyed by the texture's handle, so sprites that share a page land in one group; the map also
    // orders the report by that id.
    std::map<uint64_t, Group> groups;
    int updated = 0;
    for (const Ref<SpriteRenderer>& renderer : Scenes::FindComponents<SpriteRenderer>(Include::Inactive)) {
        const std::string objectName = renderer ? renderer->Name() : "Unknown";
        try {
            if (!renderer->sprite) {
                if (showDetailedLogs)
                    Log::Warning("Sprite missing on {0}; it is skipped.", objectName);
                continue;
            }
            const Ref<Material> shared = renderer->material;
            if (!shared || shared->ShaderName() != DEFAULT_SPRITE_SHADER)
                continue;
            const Ref<Texture> texture = renderer->sprite->page;
            if (showDetailedLogs)
                Log::Info("Updating material for sprite: {0} (Texture: {1})", objectName,
                          texture ? texture->name : std::string("Unknown"));
            renderer->material = instancedSpriteMaterial;
            // Counted before the texture is checked: a sprite without one is swapped and counted
            // but joins no group, so this total can exceed the sum of the groups.
            ++updated;
            if (!texture) {
                if (showDetailedLogs)
                    Log::Warning("Sprite on {0} has no texture", objectName);
                continue;
            }
            Group& group = groups[texture->GetHandle().Id()];
            group.texture = texture;
            group.paths.push_back(renderer->sceneObject->Path());
        } catch (const std::exception& error) {
            // A failure ends the work on this sprite alone, and the loop goes on with the next.
            Log::Error("Error processing sprite on {0}: {1}", objectName, error.what());
        }
    }
    Log::Info("Updated {0} sprites to use instanced material.", updated);
    if (!showDetailedLogs || updated == 0)
        return;
    Log::Info("=== Batching Analysis ===");
    bool anyLarge = false;
    for (const auto& [id, group] : groups) {
        std::string paths;
        for (const std::string& path : group.paths)
            paths += (paths.empty() ? "" : "\n  ") + path;
        // The assembled text goes in as an argument, so braces in an object's name are not taken
        // for placeholders.
        Log::Info("{0}", Format("Texture '{0}' has {1} sprites that can be batched together:\n", group.texture->name,
                                group.paths.size()) +
                             "  " + paths + "\n" +
                             Format("Texture size: {0}x{1}\n", group.texture->Width(), group.texture->Height()) +
                             "These sprites should batch efficiently if rendered together.");
        // Strictly more than 10: a texture with 10 sprites gets no suggestion, one with 11 does.
        anyLarge = anyLarge || group.paths.size() > 10;
    }
    if (!anyLarge)
        return;
    Log::Info("=== Optimization Suggestions ===");
    for (const auto& [id, group] : groups)
        if (group.paths.size() > 10)
            Log::Info("{0}", "Consider creating a sprite atlas for " + group.texture->name + " " +
                                 Format("with its {0} sprites for better batching.", group.paths.size()));
}
