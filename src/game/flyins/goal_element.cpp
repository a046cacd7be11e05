/*
 * Dresses a flying icon as the goal it stands for and credits that goal when the icon lands.
 * ChangeSprite comes first: it looks the name up in a table, sets the sprite, records what the
 * landing is worth and attaches a coloured trail. OnDisable is taken as the landing and reads that
 * record, adding either event points or objective progress. The goal names made by NameOf link the
 * two steps.
 */
#include "game/flyins/goal_element.h"

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/config/zevod_game_config.h"
#include "game/effects/particles/follower_particle_effect.h"
#include "game/effects/scene_links.h"
#include "game/events/event_progress.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/objectives/objective_manager.h"

REGISTER_COMPONENT(DooberGoalElementSpriteChanger);

namespace {

using Element = DooberGoalElementSpriteChanger;
using GoalType = Element::GoalType;
using Trail = ParticleColorOption;

// The fallback is a pointer to a member, so one constant table can serve all elements while each
// supplies its own sprite. Null means that the goal has no fallback.
struct Look {
    GoalType goal;
    const char* iconName;
    Trail trail = Trail::Default;
    Ref<Sprite> Element::* fallback = nullptr;
};

/// In the order of `GoalType`.
constexpr Look Looks[] = {{GoalType::Chocolate, "chocolate", Trail::Default, &Element::ChocolateSprite},
                          {GoalType::Ice, "ice", Trail::Ice, &Element::IceSprite},
                          {GoalType::Marshmallow, "marshmallow", Trail::Default, &Element::MarshmallowSprite},
                          {GoalType::Cherry, "cherry", Trail::Default, &Element::CherrySprite},
                          {GoalType::Watermelon, "watermelon", Trail::Default, &Element::WatermelonSprite},
                          {GoalType::Syrup1, "syrup", Trail::Syrup, &Element::SyrupSprite},
                          {GoalType::Syrup2, "syrup1", Trail::Syrup, &Element::Syrup1Sprite},
                          {GoalType::Honey, "honey", Trail::Honey, &Element::HoneySprite},
                          {GoalType::Red, "red", Trail::Red},
                          {GoalType::Blue, "blue", Trail::Blue},
                          {GoalType::Green, "green", Trail::Green},
                          {GoalType::Orange, "orange"},
                          {GoalType::Purple, "purple"},
                          {GoalType::Yellow, "yellow", Trail::Yellow}};

std::string NameOf(GoalType goal) {
    // Made once: every landing counts its goals by these names.
    static const std::vector<std::optional<std::string>> names = [] {
        std::vector<std::optional<std::string>> made;
        for (const GoalType each : EnumValues<GoalType>()) {
            const auto index = static_cast<size_t>(each);
            // The list is indexed by enum value and grows to fit. Values that the enum skips stay
            // empty, and NameOf then builds the name on the spot.
            made.resize(std::max(made.size(), index + 1));
            made[index] = ToLower(EnumName(each));
        }
        return made;
    }();
    const auto index = static_cast<size_t>(goal);
    return index < names.size() && names[index] ? *names[index] : ToLower(EnumName(goal));
}

void SpawnFollowerTrailFor(const Element& element, Trail color) {
    const Ref<SceneObject> spawned = Effects::Spawn(element.trailPoolKey, element.transform->Position());
    // With no spawned object, or one without the component, the icon simply flies without a trail.
    if (const auto trail = spawned ? spawned->GetComponent<FollowerParticleEffect>() : nullptr) {
        trail->SetTarget(element.sceneObject);
        trail->SetParticleColor(color);
    }
}

void AddSlotsCollectProgress(GameManagerVavuzZevod3& manager, int points) {
    // Without a schedule no slots-collect event runs, and nothing takes the progress.
    const auto schedule = Velvorn::Game::Common::ZevodGameConfig::Instance()->SlotsCollectEvent.Current();
    if (const auto saveData = schedule ? schedule->GetSaveData() : nullptr)
        saveData->AddProgress(*schedule, points);
    // Invoked even when no progress was added, so listeners cannot take it as proof of a running
    // event.
    manager.onEventSlotsDooberCollected.Invoke();
}

} // namespace

void DooberGoalElementSpriteChanger::ChangeSprite(const std::string& name, Ref<Sprite> spriteOverride,
                                                  int betMultiplier) {
    const std::string key = ToLower(name);
    // The match is on the goal's name, not on iconName, and the two can differ: "syrup1" finds
    // GoalType::Syrup1, whose icon is "syrup". An unknown name changes neither sprite nor goalType
    // but still gets a default trail.
    const Look* look = std::ranges::find(Looks, key, [](const Look& it) { return NameOf(it.goal); });
    counts = true;
    Trail trail = Trail::Default;
    if (look != std::end(Looks)) {
        goalType = look->goal;
        trail = look->trail;
        // A null member pointer must not be applied to the element, hence the test before it.
        SetSpriteFromDatabaseOrDefault(look->iconName, look->fallback ? this->*look->fallback : nullptr);
    } else if (key == "eventslotscollect") {
        // Having a value here, even 0, is what sends the landing to the event instead of the
        // objectives.
        eventPoints = betMultiplier;
        SetSpriteFromDatabaseOrDefault(key, spriteOverride);
    } else if (key == "coloragnostic") {
        CandySpriteRendererRef->sprite = ColorAgnosticSprite;
    }
    SpawnFollowerTrailFor(*this, trail);
}

void DooberGoalElementSpriteChanger::SetSpriteFromDatabaseOrDefault(std::string_view iconName, Ref<Sprite> fallback) {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (!manager)
        return;
    const Ref<Sprite> icon = manager->iconsDatabase->GetSprite(iconName, IconsDatabase::GetArtStyleCategory());
    // If the fallback is null too, the renderer is left without a sprite.
    CandySpriteRendererRef->sprite = icon ? icon : fallback;
}

void DooberGoalElementSpriteChanger::OnDisable() {
    // Both fields are reset before the early returns, so that a flight cut short leaves no points
    // or cleared counts flag for the object's next use.
    const std::optional<int> points = std::exchange(eventPoints, {});
    const bool counted = std::exchange(counts, true);
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    // While it is still active itself, it has not landed: the scene is going.
    if (!manager || sceneObject->IsActiveSelf() || !counted)
        return;
    // This returns before the goals are counted, as goalType may still hold the value of an
    // earlier use.
    if (points)
        return AddSlotsCollectProgress(*manager, *points);
    if (!manager->objectiveManager)
        return;
    for (const GoalType goal : GoalsToCount())
        manager->objectiveManager->IncrementGoalByName(NameOf(goal), incrementAmount);
}

// All and AllColors take their goals from the table and ignore goalTypeArray. Otherwise the array
// replaces goalType, unless it is switched off or empty.
std::vector<GoalType> DooberGoalElementSpriteChanger::GoalsToCount() const {
    if (goalType != GoalType::All && goalType != GoalType::AllColors)
        return useEnumArray && !goalTypeArray.empty() ? goalTypeArray : std::vector{goalType};
    std::vector<GoalType> goals;
    for (const Look& look : Looks) {
        // The colours must stay after the other goals in the enum, with Red first: AllColors then
        // gives the six from Red to Yellow, and All gives the whole table.
        if (goalType == GoalType::All || look.goal >= GoalType::Red)
            goals.push_back(look.goal);
    }
    return goals;
}
