/*
 * Turns the names of a level's goals into what the game shows and counts. The icon mapper looks a
 * name up in the icons database, puts the sprite on its image and registers its object with the
 * game manager under that name. The goal maker tries the same kind of name as a collectable, a
 * colour and an element in turn, and keeps the resulting goal. The number formatter works apart
 * from both and writes signed amounts to a label.
 */
#include "game/levels/objective_icon_mapper.h"

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"

using namespace Velvorn::Game::Common;

REGISTER_COMPONENT(ObjectiveIconMapper);
REGISTER_COMPONENT(GoalPrefabGoalMaker);
REGISTER_COMPONENT(NumberFormatter);

namespace {

/// How far in front of the camera a point lies when nothing is under the icon: the board's plane.
constexpr float RayLength = 10;

} // namespace

void ObjectiveIconMapper::SetIcon(const std::string&, const std::string& iconName) {
    // Each early return in this method leaves the previous sprite and registration as they were.
    if (iconName.empty() || !GameManagerVavuzZevod3::Exists())
        return;
    const GameManagerVavuzZevod3& manager = *GameManagerVavuzZevod3::Instance();
    if (!manager.iconsDatabase)
        return;
    // Any art style other than Default uses the cartoon category.
    const std::string category =
        manager.currentArtStyle == GameManagerVavuzZevod3::ArtStyle::Default ? "default" : "cartoon";
    const auto* group = FindFirst(manager.iconsDatabase->categories, [&](const IconsDatabase::IconCategory& candidate) {
        return EqualsIgnoreCase(candidate.categoryName, category);
    });
    if (!group)
        return;
    const auto* icon = FindFirst(group->icons, [&](const IconsDatabase::Icon& candidate) {
        return EqualsIgnoreCase(candidate.iconName, iconName);
    });
    if (!icon || !targetImage)
        return;
    targetImage->sprite = icon->iconSprite;
    _currentSprite = icon->iconSprite;
    // The key is the caller's spelling, not the database's: "Cherry" can find an icon named
    // "cherry", but the object is registered as "Cherry".
    RegisterWithGameManager(iconName);
}

void ObjectiveIconMapper::RegisterWithGameManager(const std::string& registrationKey) {
    if (!registrationKey.empty() && GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->RegisterGameObject(registrationKey, sceneObject, false, false);
}

Vector3 ObjectiveIconMapper::GetWorldPositionFromUI() {
    // The camera found here is kept for later calls, and looked up again only when the reference
    // is empty.
    if (!mainCamera)
        mainCamera = Camera::Main();
    if (!mainCamera || !targetImage)
        return {};
    // Only x and y of the screen point are used; its depth is replaced by RayLength, so the result
    // does not follow the icon's own distance from the camera.
    const Vector3 screen = mainCamera->WorldToScreenPoint(targetImage->transform->Position());
    // The board has no bodies for a ray to meet, so the point lies on the board's plane in front of the camera.
    return mainCamera->ScreenToWorldPoint(Vector3(screen.x, screen.y, RayLength));
}

CollectableType GoalPrefabGoalMaker::GetCollectableTypeFromString(const std::string& name) {
    const std::string lower = ToLower(name);
    return lower == "cherry"       ? CollectableType::Cherry
           : lower == "watermelon" ? CollectableType::Watermelon
                                   : CollectableType::None;
}

CandyColor GoalPrefabGoalMaker::GetCandyColorFromString(const std::string& name) {
    const std::string lower = ToLower(name);
    std::optional<CandyColor> color = ParseEnumIgnoringCase<CandyColor>(lower);
    if (!color) {
        // A number stands for the colour with that value.
        if (const std::optional<int> value = ParseInt(lower); value && *value >= 0 && *value < 6)
            color = static_cast<CandyColor>(*value);
    }
    // Checked again because a parsed enum name can also have a value outside 0 to 5. "7" fails
    // both range checks and ends as ColorAgnostic.
    const bool isColour = color && static_cast<int>(*color) >= 0 && static_cast<int>(*color) < 6;
    return isColour ? *color : CandyColor::ColorAgnostic;
}

ElementType GoalPrefabGoalMaker::GetElementTypeFromString(const std::string& name) {
    const std::string lower = ToLower(name);
    return lower == "ice"      ? ElementType::Ice
           : lower == "honey"  ? ElementType::Honey
           : lower == "syrup1" ? ElementType::Syrup1
           : lower == "syrup2" ? ElementType::Syrup2
                               : ElementType::None;
}

void GoalPrefabGoalMaker::CreateGoalFromString(const std::string& typeName, int amount) {
    // The first match wins, so the order of the three lookups matters. A name that none of them
    // knows leaves the previous goal in place.
    if (const CollectableType collectable = GetCollectableTypeFromString(typeName);
        collectable != CollectableType::None)
        return CreateCollectableGoal(collectable, amount);
    if (const CandyColor color = GetCandyColorFromString(typeName); color != CandyColor::ColorAgnostic)
        return CreateCandyGoal(color, amount);
    if (const ElementType element = GetElementTypeFromString(typeName); element != ElementType::None)
        CreateElementTypeGoal(element, amount);
}

void GoalPrefabGoalMaker::CreateCollectableGoal(CollectableType type, int amount) {
    auto goal = std::make_shared<CollectCollectableGoal>();
    goal->collectableType = type;
    goal->amount = amount;
    // Replaces the maker's reference only; a goal handed out earlier lives on while someone else
    // shares it.
    _goal = goal;
}

void GoalPrefabGoalMaker::CreateCandyGoal(CandyColor color, int amount) {
    auto goal = std::make_shared<CollectCandyGoal>();
    goal->candyType = color;
    goal->amount = amount;
    _goal = goal;
}

void GoalPrefabGoalMaker::CreateElementTypeGoal(ElementType type, int amount) {
    auto goal = std::make_shared<CollectElementGoal>();
    goal->elementType = type;
    goal->amount = amount;
    _goal = goal;
}

std::string NumberFormatter::FormatNumber(int64_t number) {
    if (number == 0)
        return "0";
    // The cast comes before the negation because the lowest int64_t has no positive counterpart,
    // while unsigned negation wraps to the right magnitude.
    std::string digits = ToString(number < 0 ? -static_cast<uint64_t>(number) : static_cast<uint64_t>(number));
    // Working from the right keeps the remaining positions valid: 1234567 has 7 digits, so commas
    // go in at 4 and then 1, giving 1,234,567. Three digits start at position 0 and get none.
    for (int position = static_cast<int>(digits.size()) - 3; position > 0; position -= 3)
        digits.insert(static_cast<size_t>(position), ",");
    return (number < 0 ? "-" : "+") + digits;
}

void NumberFormatter::UpdateText(int64_t number) {
    if (numberText)
        numberText->SetText(FormatNumber(number));
}
