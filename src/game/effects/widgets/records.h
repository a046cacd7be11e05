#pragma once

#include "game/core/prelude.h"

/// One reward that the Plinko board shows.
struct PlinkoRewardData {
    Ref<Sprite> Icon;
    std::string Value; ///< The amount, as shown.
    int RewardId = 0;
};

namespace Quorlane {

/// One row of an event's leaderboard, as shown.
class LeaderboardPlayer : public Component {
public:
    int position = 0;
    std::string name;
    std::string score;
    FIELDS(position, name, score)
};

} // namespace Quorlane

/// A note on a scene object, for whoever works on the scene.
class GameObjectInfo : public Component {
public:
    bool ShouldShowInfoBox() const { return !gameObjectDescription.empty() && !editInfoboxMode; }

    bool editInfoboxMode = false;
    std::string gameObjectDescription;
    FIELDS(editInfoboxMode, gameObjectDescription)
};

/// The same for a whole scene.
class GameSceneInfo : public GameObjectInfo {};

// Components that only mark their object.
class AudioMixerController : public Component {};
class DoPunch2 : public Component {};
class GameStateManager : public Component {};
class OffScreenToCenterTextEffect : public Component {};
class PlaySoundOnEnable : public Component {};
class ResetPositionOnDisable : public Component {};
