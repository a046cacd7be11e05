/*
 * Declares the component that keeps an effect on a tile, with its settings, its run-time state and
 * the setters that choose its textures. Callers give it a target and a look; the private engine
 * hooks then do the moving and the hiding.
 */
#pragma once

#include "game/board/board_enums.h"
#include "game/core/prelude.h"

namespace Engine {
class ParticleSystem;
class Renderer;
class Texture;
} // namespace Engine

namespace Tarv::BQY {

/// An effect that trails a board tile, in a texture that matches the tile's kind, and goes away once its tile is gone
/// or another tile is selected.
class FollowGameObject : public Component {
public:
    // A new kind needs a case in SetColor, whose switch has no default, and a name in SetTileType,
    // which otherwise shows it as green.
    NESTED_ENUM(ColorType, Green, Red, Blue, Purple, VavuzBomb, VavuzApache, VavuzColorEliminator,
                VavuzLineBombHorizontal, VavuzLineBombVertical);

    // Leaves out target and isFollowingEnabled, which SetTarget fills at run time and OnDisable
    // resets.
    FIELDS(followSpeed, offset, targetParticleSystem, useCustomParticleTexture, customParticleTexture, renderers,
           greenTexture, redTexture, blueTexture, purpleTexture, vavuzBombTexture, vavuzApacheTexture,
           vavuzColorEliminatorTexture, vavuzLineBombHorizontalTexture, vavuzLineBombVerticalTexture)

    Ref<Transform> target;
    /// Of the remaining distance closed per second.
    float followSpeed = 5;
    // Added to the target's position on each following step.
    Vector3 offset{0};
    Ref<ParticleSystem> targetParticleSystem;
    // While false, SetParticleSystem and SetParticleTexture store their values without touching
    // the material.
    bool useCustomParticleTexture = false;
    Ref<Sprite> customParticleTexture;
    std::vector<Ref<Renderer>> renderers;
    Ref<Texture> greenTexture, redTexture, blueTexture, purpleTexture, vavuzBombTexture, vavuzApacheTexture,
        vavuzColorEliminatorTexture, vavuzLineBombHorizontalTexture, vavuzLineBombVerticalTexture;
    // While false the effect stays where it is and lasts until another tile is selected.
    bool isFollowingEnabled = false;

    void SetTarget(const Ref<SceneObject>& targetObject);
    void EnableFollowing(bool enable) { isFollowingEnabled = enable; }
    void SetParticleSystem(const Ref<ParticleSystem>& particleSystem);
    void SetParticleTexture(const Ref<Sprite>& sprite, bool useCustomTexture);
    void SetTexture(const Ref<Texture>& texture);
    void SetColor(ColorType color);
    void SetColor(Velvorn::Game::Common::CandyColor color);
    void SetGreen() { SetTexture(greenTexture); }
    void SetRed() { SetTexture(redTexture); }
    void SetBlue() { SetTexture(blueTexture); }
    void SetPurple() { SetTexture(purpleTexture); }
    void SetTileType(const std::string& tileType);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ApplyParticleTexture();
};

} // namespace Tarv::BQY
