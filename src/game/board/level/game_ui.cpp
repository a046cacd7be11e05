/*
 * Fills the goal panel from a level's goal list and passes later progress on to the widgets. A
 * score goal is shown by items that already stand in the panel, while every other goal gets a
 * widget made from the prefab under the goal group. References that are not set are skipped.
 */
#include "game/board/level/game_ui.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/menus/kit/goal_ui_element.h"

namespace Velvorn::Game::Common {
namespace {

constexpr float SmallWidgetScale = 0.8f;

std::vector<Ref<UI::GoalUiElement>> WidgetsIn(Ref<SceneObject> group) {
    return group ? group->GetComponentsInChildren<UI::GoalUiElement>() : std::vector<Ref<UI::GoalUiElement>>();
}

void Hide(Ref<SceneObject> object) {
    if (object)
        object->SetActive(false);
}

void Write(Ref<Label> label, const std::string& text) {
    if (label)
        label->SetText(text);
}

} // namespace

REGISTER_COMPONENT(GameUi);

// Any limit other than Moves is captioned as time.
void GameUi::SetLimitType(LimitType limitType) {
    if (limitTitleText)
        limitTitleText->SetText((limitType == LimitType::Moves ? Text_Moves : Text_Time).GetLocalizedString());
}

void GameUi::SetGoals(const GoalList& goals, bool scaleImages, bool removeExistingGoals) {
    for (const Ref<UI::GoalUiElement>& widget : WidgetsIn(goalGroup)) {
        // Old widgets are hidden in either case. Without removeExistingGoals they stay in the
        // group as inactive objects.
        widget->sceneObject->SetActive(false);
        if (removeExistingGoals)
            Destroy(widget->sceneObject);
    }
    ShowScoreGoal(goals);
    for (const std::shared_ptr<Goal>& goal : goals) {
        // The score goal is left out because ShowScoreGoal has dealt with it; a widget here would
        // show it twice.
        if (!goalGroup || dynamic_cast<ReachScoreGoal*>(goal.get()))
            continue;
        const Ref<SceneObject> widget = Instantiate(goalPrefab, goalGroup->transform);
        widget->GetComponent<UI::GoalUiElement>()->Fill(goal);
        if (scaleImages)
            widget->transform->SetLocalScale({SmallWidgetScale, SmallWidgetScale, 1});
    }
}

// Hides the items that do not fit and leaves the fitting one as it is. A lone score goal keeps
// scoreGoalOnlyItem, a score goal among three keeps scoreGoalItem, and a list without one hides
// both. Of several score goals, the first is shown.
void GameUi::ShowScoreGoal(const GoalList& goals) {
    const ReachScoreGoal* scoreGoal = nullptr;
    for (size_t index = 0; index < goals.size() && !scoreGoal; ++index)
        scoreGoal = dynamic_cast<const ReachScoreGoal*>(goals[index].get());
    if (!scoreGoal || goals.size() == 1)
        Hide(scoreGoalItem);
    if (!scoreGoal || goals.size() > 1)
        Hide(scoreGoalOnlyItem);
    if (!scoreGoal)
        return;
    const std::string text = Text_Reach.GetLocalizedString() + std::to_string(scoreGoal->score);
    Write(scoreGoalOnlyItemText, text);
    Write(_tmp_scoreGoalComboItemText, text);
}

void GameUi::UpdateGoals(const GameState& state) {
    for (const Ref<UI::GoalUiElement>& widget : WidgetsIn(goalGroup))
        widget->UpdateGoal(state);
}

} // namespace Velvorn::Game::Common
