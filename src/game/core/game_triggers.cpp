/*
 * Declares the game's triggers at startup and turns each into an item known by its name.
 */
#include "game/core/game_triggers.h"

namespace Tarv {

// Declare drops the whole enumeration unless its first member, Activate1Plus1StoreItem, is listed.
AT_STARTUP(GameTriggerTypeManager::Declare<BQY::GameTriggers>({
    {BQY::GameTriggers::Activate1Plus1StoreItem, {"Activate1Plus1StoreItem"}},
    {BQY::GameTriggers::ActivateStarterBundle, {"ActivateStarterBundle"}},
}));

std::vector<std::string> GameTriggerTypeManager::GetAllTriggerNames() {
    return GetEnumNamesWithAttribute(&TriggerInfoAttribute::TriggerName);
}

// The member id is ignored, so items can be looked up by name only.
GameTriggerTypeManager::Item GameTriggerTypeManager::CreateItem(const TriggerInfoAttribute& attribute, EnumMemberId) {
    return std::make_shared<GameTriggerType>(attribute.TriggerName);
}

} // namespace Tarv
