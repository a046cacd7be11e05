#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Tarv {
class AdaptorList;
class Award;
namespace BQY {
struct PlayerLevelData;
}
} // namespace Tarv

/// Shows the reward of a player level that has just been reached, and grants it when the player collects.
class LevelUpPanelAdaptor : public Component {
    FIELDS(levelTexts, awardsList, gameBoardIncreasedText)

public:
    void UpdateRewardView();
    std::vector<std::shared_ptr<Tarv::Award>> CreateLevelUpAwards() const;
    /// Also closes the panel.
    void awardRewards();

    void OnEnable() override;

    std::vector<Ref<Label>> levelTexts; ///< They show the lifetime XP.
    Ref<Tarv::AdaptorList> awardsList;
    Ref<SceneObject> gameBoardIncreasedText; ///< Shown after a level-up that grows the board.
    // Whoever opens the panel sets these first.
    std::shared_ptr<Tarv::BQY::PlayerLevelData> thisLevelData;
    std::shared_ptr<Tarv::BQY::PlayerLevelData> nextLevelData;
};

/// How a kind of tile is introduced.
class NewTileUnlockedPanelElement : public Asset {
    FIELDS(tileKey, tileName, tileIcon, guide)

public:
    std::string tileKey;
    std::string tileName;
    Ref<Sprite> tileIcon;
    std::string guide;
};

/// Introduces the tile of `currentTileKey`, and closes at the next touch.
class NewTileUnlockedPanelAdaptor : public Component {
    FIELDS(currentTileKey, tileImage, guideText, TileNameText, tileElements)

public:
    void OnEnable() override;
    void Update() override;

    std::string currentTileKey;
    Ref<Image> tileImage;
    Ref<Label> guideText;
    Ref<Label> TileNameText;
    std::vector<Ref<NewTileUnlockedPanelElement>> tileElements;
};
