/*
 * Slides the vault doors apart, waits for both, then hides them and returns them to their home
 * positions, ready for the next closing.
 */
#include "game/minigames/heist/vault_doors.h"

#include "engine/tween/tweens.h"
#include "game/effects/effect_helpers.h"

namespace Velvorn::Game::Common {

Task<> OpenVaultDoors(VaultDoors doors, float offset, float seconds, Tarv::CoreSoundVar openSound) {
    std::vector<Tween> moves;
    if (doors.left)
        moves.push_back(Tweens::AnchoredMoveX(doors.left, doors.left->AnchoredPosition().x - offset, seconds)
                            .SetEase(Ease::InQuart)
                            .SetUnscaled());
    if (doors.right)
        moves.push_back(Tweens::AnchoredMoveX(doors.right, doors.right->AnchoredPosition().x + offset, seconds)
                            .SetEase(Ease::InQuart)
                            .SetUnscaled());
    // Both moves exist by now, so the doors part together and the loop below waits for the slower
    // one.
    openSound.Play();
    for (const Tween& move : moves)
        co_await move;
    for (const auto& [door, home] : {std::pair{doors.left, doors.leftHome}, std::pair{doors.right, doors.rightHome}}) {
        if (!door)
            continue;
        // Hidden before it jumps home, so the player does not see the door snap shut.
        door->sceneObject->SetActive(false);
        door->SetAnchoredPosition(home);
    }
    Effects::SetActive(doors.parent, false);
}

} // namespace Velvorn::Game::Common
