/*
 * Defines a registry of trigger names on top of EnumManagerBase, whose InitializeItems calls
 * CreateItem for each declared member.
 */
#pragma once

#include "game/core/enum_manager.h"

namespace Tarv {

struct TriggerInfoAttribute {
    std::string TriggerName;
};

struct GameTriggerType {
    std::string TypeName;
};

/// The names that `GlobalEvents::onTriggerFired` can carry.
class GameTriggerTypeManager : public EnumManagerBase<GameTriggerTypeManager, GameTriggerType, TriggerInfoAttribute> {
public:
    static std::vector<std::string> GetAllTriggerNames();

    static Item CreateItem(const TriggerInfoAttribute& attribute, EnumMemberId member);
    // Hides the base version, which would need a member called Name.
    static std::string GetItemName(const GameTriggerType& item) { return item.TypeName; }
};

namespace BQY {
// A new member also needs an entry in the Declare call, or the registry only warns about it.
ENUM(GameTriggers, Activate1Plus1StoreItem, ActivateStarterBundle);
}

} // namespace Tarv
