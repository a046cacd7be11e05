// Small components that content places, each of which answers the score keeper or the board with one action.

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/effects/effect_helpers.h"
#include "game/hub/game_manager.h"
#include "game/slots/displays/score_displays.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace Velvorn::Game::Common;

namespace {

bool IsOnEndlessBoard() {
    const Ref<GameBoard> board = BoardScene::Board();
    return board && board->levelID == Level::EndlessId;
}

} // namespace

/// Grants an objective when its object leaves the endless board.
class RewardObjective : public Component {
public:
    FIELDS(_string)
    std::string _string; ///< The objective's name.

private:
    void OnDisable() override {
        if (!_string.empty() && IsOnEndlessBoard() && GameManagerVavuzZevod3::Exists())
            BoardScene::Manager().RewardObjective(_string);
    }
};

/// For the skip button.
class SetSkipSpeedMultiplierVavuzScoreKeeperOneOff : public Component {
public:
    void PressSkipButton() {
        BoardScene::ScoreKeeper().skipSpeedMultiplier = 0;
        Log::Info("Skip button pressed");
    }
};

/// Exchanges the goal's caption on the endless board.
class EndlessModeListener : public Component {
public:
    FIELDS(defaultGameModeGoalText, endlessGameModeGoalText)
    Ref<SceneObject> defaultGameModeGoalText, endlessGameModeGoalText;

private:
    void Start() override {
        if (!IsOnEndlessBoard())
            return;
        Effects::SetActive(defaultGameModeGoalText, false);
        Effects::SetActive(endlessGameModeGoalText, true);
    }
};

/// Copies its label's text to the score display on the score keeper's object.
class MakeThisTextTheVavuzScoreKeeper : public Component {
    void Start() override {
        CallAfter(0.1, [this] { CopyText(); });
    }

    void CopyText() {
        const Ref<Label> label = GetComponent<Label>();
        const Ref<DisplayScore> display = BoardScene::ScoreKeeper().GetComponent<DisplayScore>();
        if (label && display && display->scoreText)
            display->scoreText->SetText(label->Text());
    }
};

/// Hides and shows the tutorial's hand over a goal.
class VavuzEventListener : public Component {
public:
    FIELDS(targetImage)
    Ref<Image> targetImage;

private:
    void OnEnable() override {
        VavuzScoreKeeper::hideGoalElementHand.Add(this, [this] { Effects::SetAlpha(targetImage, 0); });
        VavuzScoreKeeper::showGoalElementHand.Add(this, [this] {
            Effects::SetAlpha(targetImage, 1);
            Log::Info("Show goal element hand.");
        });
    }

    void OnDisable() override {
        VavuzScoreKeeper::hideGoalElementHand.RemoveAll(this);
        VavuzScoreKeeper::showGoalElementHand.RemoveAll(this);
    }
};

/// Notes each stop in the log. The reel gives the vibration itself.
class SlotMachineOnStopHapticsListener : public Component {
public:
    FIELDS(gameManager)
    Ref<GameManagerVavuzZevod3> gameManager; ///< The scene's unless set.

private:
    void OnEnable() override {
        if (!gameManager && GameManagerVavuzZevod3::Exists())
            gameManager = GameManagerVavuzZevod3::Instance();
        if (gameManager)
            gameManager->onSlotReelStop.Add(this, [] { Log::Info("Haptics activated as the slot reel has stopped!"); });
    }

    void OnDisable() override {
        if (gameManager)
            gameManager->onSlotReelStop.RemoveAll(this);
    }
};

// Markers without behaviour, which content may name.
class ResetVavuzScoreKeeperValues : public Component {};
class ButtonStopAllCoroutinesVavuzScoreKeeper : public Component {};
class MakeThisTextTheVavuzScoreKeeper1 : public Component {};
class AvatarBonusReelTriggerListener : public Component {};

REGISTER_COMPONENT(RewardObjective);
REGISTER_COMPONENT(SetSkipSpeedMultiplierVavuzScoreKeeperOneOff);
REGISTER_CALLABLE(SetSkipSpeedMultiplierVavuzScoreKeeperOneOff, PressSkipButton);
REGISTER_COMPONENT(EndlessModeListener);
REGISTER_COMPONENT(MakeThisTextTheVavuzScoreKeeper);
REGISTER_COMPONENT(VavuzEventListener);
REGISTER_COMPONENT(SlotMachineOnStopHapticsListener);
REGISTER_COMPONENT(ResetVavuzScoreKeeperValues);
REGISTER_COMPONENT(ButtonStopAllCoroutinesVavuzScoreKeeper);
REGISTER_COMPONENT(MakeThisTextTheVavuzScoreKeeper1);
REGISTER_COMPONENT(AvatarBonusReelTriggerListener);
