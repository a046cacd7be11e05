#pragma once

#include "game/core/prelude.h"
#include "game/sound/core_sound_var.h"

namespace Velvorn::Game::Common {

/// The two doors of a vault and where they stand shut. Both heists open them the same way.
struct VaultDoors {
    Ref<RectTransform> left, right;
    Vector2 leftHome{}, rightHome{};
    Ref<SceneObject> parent;
};

/// Slides the doors `offset` apart in `seconds` of real time with the opening sound, then hides them (and their
/// parent) back at their shut places, ready for the next slam.
Task<> OpenVaultDoors(VaultDoors doors, float offset, float seconds, Tarv::CoreSoundVar openSound);

} // namespace Velvorn::Game::Common
