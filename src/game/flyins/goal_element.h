#pragma once

#include "game/core/prelude.h"

namespace Engine {
class SpriteRenderer;
}

/// Dresses a flying goal element for its goal, and counts that goal when the element lands and is put away.
class DooberGoalElementSpriteChanger : public Component {
public:
    NESTED_ENUM(GoalType, Chocolate, Ice, Marshmallow, Cherry, Watermelon, Syrup1, Syrup2, Honey, Red, Blue, Green,
                Orange, Purple, Yellow, All, AllColors);

    FIELDS(CandySpriteRendererRef, ColorAgnosticSprite, HoneySprite, SyrupSprite, Syrup1Sprite, ChocolateSprite,
           MarshmallowSprite, IceSprite, CherrySprite, WatermelonSprite, goalType, incrementAmount, useEnumArray,
           goalTypeArray, trailPoolKey)

    /// `name` is a goal type's, in any case, or "eventslotscollect", which brings the event `betMultiplier` points in
    /// place of a goal. Any other leaves the goal as it is.
    void ChangeSprite(const std::string& name, Ref<Sprite> spriteOverride, int betMultiplier);
    /// This flight only shows: its landing counts for no goal and brings no points.
    void CountForNothing() { counts = false; }

    Ref<SpriteRenderer> CandySpriteRendererRef;
    /// For when the icons database has none.
    Ref<Sprite> ColorAgnosticSprite, HoneySprite, SyrupSprite, Syrup1Sprite, ChocolateSprite, MarshmallowSprite,
        IceSprite, CherrySprite, WatermelonSprite;
    GoalType goalType = GoalType::Chocolate;
    int incrementAmount = 1;
    bool useEnumArray = false; ///< Counts all of `goalTypeArray`, whatever it shows.
    std::vector<GoalType> goalTypeArray;
    std::string trailPoolKey = "DefaultTrail";

    void OnDisable() override;

private:
    void SetSpriteFromDatabaseOrDefault(std::string_view iconName, Ref<Sprite> fallback);
    std::vector<GoalType> GoalsToCount() const;

    std::optional<int> eventPoints;
    bool counts = true;
};
