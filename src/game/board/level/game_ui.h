#pragma once

#include "game/board/level/level.h"
#include "game/core/localized_string.h"

namespace Engine {
class Label;
}

namespace Velvorn::Game::Common {

/// The goal panel: the caption of the level's limit and one widget for each goal. Any reference may be left out.
class GameUi : public Component {
public:
    void SetLimitType(LimitType limitType);
    void SetGoals(const GoalList& goals, bool scaleImages, bool removeExistingGoals);
    void UpdateGoals(const GameState& state);

    FIELDS(goalGroup, limitTitleText, goalPrefab, scoreGoalItem, scoreGoalOnlyItem, scoreGoalOnlyItemText,
           _tmp_scoreGoalComboItemText, Text_Moves, Text_Time, Text_Reach)

    Ref<SceneObject> goalGroup;
    Ref<Label> limitTitleText;
    Ref<Template> goalPrefab;
    /// The score goal beside other goals, and alone.
    Ref<SceneObject> scoreGoalItem;
    Ref<SceneObject> scoreGoalOnlyItem;
    Ref<Label> scoreGoalOnlyItemText;
    Ref<Label> _tmp_scoreGoalComboItemText;
    Tarv::SerializableLocalizedString Text_Moves;
    Tarv::SerializableLocalizedString Text_Time;
    Tarv::SerializableLocalizedString Text_Reach;

private:
    void ShowScoreGoal(const GoalList& goals);
};

} // namespace Velvorn::Game::Common
