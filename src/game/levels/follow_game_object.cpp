/*
 * Moves an effect's object after a target transform and puts textures on its renderers and its
 * particle system. SetTarget supplies the transform and turns following on; Update then either
 * eases towards it or, with following off, compares it with the board's selected tile, and
 * deactivates the object when it has no reason to stay. The colour and tile type setters end in
 * SetTexture, which reaches the renderers only, while the particle texture goes through
 * ApplyParticleTexture. OnDisable drops the target, so a reused object needs SetTarget again
 * before its next Update.
 */
#include "game/levels/follow_game_object.h"

#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/hub/game_manager.h"

namespace Tarv::BQY {

using Velvorn::Game::Common::CandyColor;

REGISTER_COMPONENT(FollowGameObject);
REGISTER_CALLABLE(FollowGameObject, SetGreen);
REGISTER_CALLABLE(FollowGameObject, SetRed);
REGISTER_CALLABLE(FollowGameObject, SetBlue);
REGISTER_CALLABLE(FollowGameObject, SetPurple);
REGISTER_CALLABLE(FollowGameObject, SetTileType);
REGISTER_CALLABLE(FollowGameObject, EnableFollowing);

void FollowGameObject::OnEnable() {
    if (targetParticleSystem && customParticleTexture)
        ApplyParticleTexture();
}

void FollowGameObject::OnDisable() {
    target = nullptr;
    isFollowingEnabled = false;
}

void FollowGameObject::Update() {
    // An effect that was enabled without a target ends here on its first update.
    if (!target)
        return sceneObject->SetActive(false);
    if (isFollowingEnabled) {
        // With a speed of 5 and a frame of 0.02 s, t is 0.1, so a gap of 10 shrinks to 9 and then
        // to 8.1. A frame of 0.5 s would give 2.5; the clamp makes it 1, which lands on the goal
        // instead of overshooting it.
        const float t = std::clamp(followSpeed * static_cast<float>(Time::Delta()), 0.0f, 1.0f);
        const Vector3 position = transform->Position();
        transform->SetPosition(position + (target->Position() + offset - position) * t);
        return;
    }
    // Reached only with following off. The manager, its board and the selection may each be
    // missing, and a gap at any step leaves the effect active.
    const Ref<GameManagerVavuzZevod3> manager =
        GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
    const Ref<Velvorn::Game::Common::GameBoard> board = manager ? manager->Board() : nullptr;
    const auto selected = board ? board->selectedTile : nullptr;
    // Kept while nothing tells otherwise, and while its tile is the one selected.
    if (selected && selected->sceneObject != target->sceneObject)
        sceneObject->SetActive(false);
}

// A null object is ignored and leaves the earlier target and following state in place. Following
// is turned on here, so EnableFollowing(false) has to come after this call to have an effect.
void FollowGameObject::SetTarget(const Ref<SceneObject>& targetObject) {
    if (!targetObject)
        return;
    target = targetObject->transform;
    isFollowingEnabled = true;
}

// This and SetParticleTexture may be called in either order: the first stores its half, and the
// second finds both and applies them.
void FollowGameObject::SetParticleSystem(const Ref<ParticleSystem>& particleSystem) {
    targetParticleSystem = particleSystem;
    if (useCustomParticleTexture)
        ApplyParticleTexture();
}

// Passing false stores the sprite without applying it; a texture that is already on the material
// stays there.
void FollowGameObject::SetParticleTexture(const Ref<Sprite>& sprite, bool useCustomTexture) {
    customParticleTexture = sprite;
    useCustomParticleTexture = useCustomTexture;
    if (useCustomParticleTexture)
        ApplyParticleTexture();
}

void FollowGameObject::ApplyParticleTexture() {
    if (targetParticleSystem && customParticleTexture)
        targetParticleSystem->OwnMaterial()->SetTexture("_MainTex", customParticleTexture->OwnTexture());
}

// A null texture changes nothing, so a setter whose texture field is unset leaves the renderers
// with what they showed before.
void FollowGameObject::SetTexture(const Ref<Texture>& texture) {
    if (renderers.empty() || !texture)
        return;
    for (const Ref<Renderer>& renderer : renderers) {
        if (renderer)
            renderer->OwnMaterial()->SetTexture("_MainTex", texture);
    }
}

// Has no fallback for a special kind without its own texture, unlike SetTileType.
void FollowGameObject::SetColor(ColorType color) {
    switch (color) {
    case ColorType::Green: return SetTexture(greenTexture);
    case ColorType::Red: return SetTexture(redTexture);
    case ColorType::Blue: return SetTexture(blueTexture);
    case ColorType::Purple: return SetTexture(purpleTexture);
    case ColorType::VavuzBomb: return SetTexture(vavuzBombTexture);
    case ColorType::VavuzApache: return SetTexture(vavuzApacheTexture);
    case ColorType::VavuzColorEliminator: return SetTexture(vavuzColorEliminatorTexture);
    case ColorType::VavuzLineBombHorizontal: return SetTexture(vavuzLineBombHorizontalTexture);
    case ColorType::VavuzLineBombVertical: return SetTexture(vavuzLineBombVerticalTexture);
    }
}

void FollowGameObject::SetColor(CandyColor color) {
    switch (color) {
    case CandyColor::Blue: return SetTexture(blueTexture);
    case CandyColor::Purple: return SetTexture(purpleTexture);
    // A candy without a colour of its own shares the red texture; colours that are not listed here
    // get the green one.
    case CandyColor::Red:
    case CandyColor::ColorAgnostic: return SetTexture(redTexture);
    default: return SetTexture(greenTexture);
    }
}

// Names are matched exactly, case included. A special kind whose own texture is unset takes a
// plain colour instead, for example red for "VavuzBomb".
void FollowGameObject::SetTileType(const std::string& tileType) {
    const auto either = [](const Ref<Texture>& texture, const Ref<Texture>& fallback) {
        return texture ? texture : fallback;
    };
    if (tileType == "Green")
        return SetTexture(greenTexture);
    if (tileType == "Red")
        return SetTexture(redTexture);
    if (tileType == "Blue")
        return SetTexture(blueTexture);
    if (tileType == "Purple")
        return SetTexture(purpleTexture);
    if (tileType == "VavuzBomb")
        return SetTexture(either(vavuzBombTexture, redTexture));
    if (tileType == "VavuzApache")
        return SetTexture(either(vavuzApacheTexture, greenTexture));
    if (tileType == "VavuzColorEliminator")
        return SetTexture(either(vavuzColorEliminatorTexture, blueTexture));
    if (tileType == "VavuzLineBombHorizontal")
        return SetTexture(either(vavuzLineBombHorizontalTexture, purpleTexture));
    if (tileType == "VavuzLineBombVertical")
        return SetTexture(either(vavuzLineBombVerticalTexture, purpleTexture));
    if (tileType.starts_with("Candy_")) {
        // Six is the length of "Candy_": "Candy_Blue" leaves "Blue", which gives the blue texture.
        // A rest that names no colour falls through to green.
        if (const auto color = ParseEnum<CandyColor>(tileType.substr(6)))
            return SetColor(*color);
    }
    SetTexture(greenTexture);
}

} // namespace Tarv::BQY
