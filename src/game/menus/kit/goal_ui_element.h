#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Graphic;
class Image;
class Label;
} // namespace Engine

namespace Velvorn::Game::Common {
struct Goal;
class GameState;
} // namespace Velvorn::Game::Common

namespace Velvorn::Game::UI {

/// Shows one goal of a level: its picture, what is left of it, and a tick when it is reached.
class GoalUiElement : public Component {
    FIELDS(useDebugLogs, image, amountText, tickImage, crossImage, extraImage1)

public:
    virtual void Fill(std::shared_ptr<Common::Goal> goal);
    virtual void UpdateGoal(const Common::GameState& state);
    Routine FadeElements(bool fadeOut, float duration);
    /// Shows the tick, or else the cross, in place of the amount.
    void SetCompletedTick(bool completed);
    int GetCurrentAmount(const Common::GameState& state) const;
    std::string GetElementDetails() const;
    /// An unknown "Game/..." name changes nothing.
    void SetGoalImage(std::string_view resourcePath);
    void SetGoalImageFromDatabase(std::string_view candyType);
    /// The endless level hides a goal that is reached.
    static void CheckForEndlessLevelThenAddGoal(Ref<SceneObject> object);
    void TransferGoalsToVavuzScoreKeeper();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool useDebugLogs = false;
    Ref<Image> image;
    Ref<Label> amountText;
    Ref<Graphic> tickImage, crossImage, extraImage1;

    bool isCompleted = false;
    std::shared_ptr<Common::Goal> currentGoal;
    int targetAmount = 0;
    int currentAmount = 0;
    /// By the name of what is collected: the goal, and whether it is reached.
    std::map<std::string, std::pair<std::shared_ptr<Common::Goal>, bool>> goalDictionary;

private:
    void ShowPicture(const std::string& kind);
    void Reach();
};

} // namespace Velvorn::Game::UI
