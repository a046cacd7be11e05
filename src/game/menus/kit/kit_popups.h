#pragma once

#include "game/menus/kit/popup.h"

namespace Engine {
class Label;
}

namespace Velvorn::Core {
class AnimatedButton;
}

namespace Velvorn::Game::Common {
struct Goal;
}

namespace Velvorn::Game::Popups {

class AlertPopup : public Core::Popup {
    DERIVED_FIELDS(Core::Popup, titleText, bodyText)

public:
    void SetTitle(std::string_view text);
    void SetText(std::string_view text);
    void OnButtonPressed() { Close(); }
    void OnCloseButtonPressed() { Close(); }

    Ref<Label> titleText, bodyText;
};

class EndGamePopup : public Core::Popup {
    DERIVED_FIELDS(Core::Popup, levelText, scoreText)

public:
    void SetLevel(int level);
    void SetScore(int score);
    void OnReplayButtonPressed();
    void OnEndGamePressed();

    Ref<Label> levelText, scoreText;
    std::function<void()> OnEndGamePressedAction;
};

class ExitGamePopup : public Core::Popup {
public:
    void OnCloseButtonPressed();
    void OnResumeButtonPressed() { Close(); }
    /// Leaving is up to whatever else the button is wired to.
    void OnExitButtonPressed() {}
};

class LoadingPopup : public Core::Popup {};

class InGameSettingsPopup : public Core::Popup {
    DERIVED_FIELDS(Core::Popup, soundButton, musicButton, hapticsButton, PlayerIDText, contactPageUrl)

public:
    // These three leave the icons alone; the buttons swap their own.
    void OnSoundButtonPressed();
    void OnMusicButtonPressed();
    void OnHapticsButtonPressed();
    void OnExitButtonPressed();
    /// Closes the popup and lets a pause-button tutorial on the board go on.
    void OnCloseButtonPressed();
    /// Only http and https addresses open.
    void OpenURL(const std::string& url);
    void OpenAccountDeletion();
    /// With no animation, and without releasing the board's lock.
    void InstantClose();
    void UpdateButtons();

    void Start() override;

    Ref<Core::AnimatedButton> soundButton, musicButton, hapticsButton;
    Ref<Label> PlayerIDText;
    std::string contactPageUrl; ///< Ends in "/contact-us".
};

/// How the two popups that announce a level show its goals.
class GoalListDisplay {
    FIELDS(goalGroup, goalPrefab, scoreGoalGroup, scoreGoalOnlyItem, scoreGoalTextTemplate, scoreGoalAmountRichText,
           scoreGoalAmountOnlyRichText)

public:
    Ref<SceneObject> goalGroup;
    Ref<Template> goalPrefab;
    // The score goal beside other goals, and alone.
    Ref<SceneObject> scoreGoalGroup, scoreGoalOnlyItem;
    std::string scoreGoalTextTemplate = "Collect <color=black>{0}</color> of any Tile";
    Ref<Label> scoreGoalAmountRichText, scoreGoalAmountOnlyRichText;

protected:
    /// True if it shows a score goal beside others.
    bool ShowGoals(const std::vector<std::shared_ptr<Common::Goal>>& goals, std::string_view scoreTemplate);
};

/// Shows a level's goals, then closes itself and starts the level.
class LevelGoalsPopup : public GamePopup, public GoalListDisplay {
public:
    template <class Visitor>
    void VisitFields(Visitor& fields) {
        GamePopup::VisitFields(fields);
        GoalListDisplay::VisitFields(fields);
        fields.Add("LeavingSound", LeavingSound);
    }

    /// A level with no goals at all (the endless slot board) gets a line that tells the player how it is won, so
    /// the popup is never blank.
    void SetGoals(const std::vector<std::shared_ptr<Common::Goal>>& goals);

    void Start() override;
    void OnDestroy() override;

    Tarv::CoreSoundVar LeavingSound;

private:
    Routine AutoKill();
    /// A level put on the board while the popup shows, such as a level mode's first level right after the launch,
    /// replaces the goals it shows.
    void OnLevelGoalsLoaded(const std::vector<std::shared_ptr<Common::Goal>>& goals, int levelId);
};

} // namespace Velvorn::Game::Popups
