/*
 * Registers components whose members are all in the header; LeaderboardPlayer is registered inside
 * its namespace, so that its unqualified name is found.
 */
#include "game/effects/widgets/records.h"

#include "engine/render/sprite.h"
#include "engine/scene/register.h"

namespace Quorlane {
REGISTER_COMPONENT(LeaderboardPlayer);
} // namespace Quorlane

REGISTER_COMPONENT(GameObjectInfo);
REGISTER_COMPONENT(GameSceneInfo);
REGISTER_COMPONENT(AudioMixerController);
REGISTER_COMPONENT(DoPunch2);
REGISTER_COMPONENT(GameStateManager);
REGISTER_COMPONENT(OffScreenToCenterTextEffect);
REGISTER_COMPONENT(PlaySoundOnEnable);
REGISTER_COMPONENT(ResetPositionOnDisable);
