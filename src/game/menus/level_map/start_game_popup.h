#pragma once

#include "game/menus/kit/kit_popups.h"

namespace Engine {
class Image;
}

namespace Velvorn::Game::Popups {

/// Shows a level of the map with its stars and goals, and starts it. A `SceneTransition` sits beside it.
class StartGamePopup : public Core::Popup, public GoalListDisplay {
public:
    template <class Visitor>
    void VisitFields(Visitor& fields) {
        Popup::VisitFields(fields);
        GoalListDisplay::VisitFields(fields);
        fields.Add("levelText, enabledStarSprite, star1Image, star2Image, star3Image", levelText, enabledStarSprite,
                   star1Image, star2Image, star3Image);
        fields.Add("playButton, playButtonPositionScore, playButtonPositionNoScore, EndlessGameModeText", playButton,
                   playButtonPositionScore, playButtonPositionNoScore, EndlessGameModeText);
    }

    StartGamePopup() { scoreGoalTextTemplate = "Collect 0 of any Tile"; }

    /// A level without a file warns, and closes the popup.
    void LoadLevelData(int levelNum);
    void OnPlayButtonPressed();
    void OnCloseButtonPressed() { Close(); }

    Ref<Label> levelText;
    Ref<Sprite> enabledStarSprite;
    Ref<Image> star1Image, star2Image, star3Image;
    Ref<Transform> playButton, playButtonPositionScore, playButtonPositionNoScore;
    Ref<SceneObject> EndlessGameModeText;
    int numLevel = 0;

private:
    void ShowStars();
};

} // namespace Velvorn::Game::Popups
