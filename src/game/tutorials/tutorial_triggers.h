#pragma once

#include "game/core/enum_manager.h"

namespace Tarv {

ENUM(TutorialTriggerEnum, TestTrigger, TestTrigger2);

struct TutorialTriggerInfoAttribute {
    std::string Name;
};
struct TutorialTrigger {
    std::string Name;
};

/// The names a tutorial node can wait for, as `GlobalEvents::onTutorialTrigger` carries them.
class TutorialTriggerManager
    : public EnumManagerBase<TutorialTriggerManager, TutorialTrigger, TutorialTriggerInfoAttribute> {
public:
    static std::vector<std::string> GetAllTutorialTriggers() {
        return GetEnumNamesWithAttribute(&TutorialTriggerInfoAttribute::Name);
    }
    /// Found by the member's name: these items carry no member.
    Item GetTriggerByEnum(TutorialTriggerEnum member) const { return GetItem(EnumName(member)); }
    static Item CreateItem(const TutorialTriggerInfoAttribute& attribute, EnumMemberId) {
        return std::make_shared<TutorialTrigger>(attribute.Name);
    }
};

} // namespace Tarv
