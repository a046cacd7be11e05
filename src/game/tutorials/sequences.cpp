#include "game/tutorials/sequences.h"

#include "game/tutorials/unlockables_database.h"

namespace Tarv {

bool ScriptableSequence::CanDeeplink() const {
    const auto isUnlocked = [](const std::string& key) { return UnlockablesDatabase::IsUnlocked(key); };
    const auto holds = [](const std::string& name) {
        ITutorialCondition* condition = TutorialConditionManager::Instance().GetCondition(name);
        std::string reason;
        return condition && condition->Test("", nullptr, reason);
    };
    return std::ranges::all_of(UnlocksRequired, isUnlocked) && std::ranges::all_of(Conditions, holds);
}

void TutorialConditionManager::RegisterCondition(const std::string& name,
                                                 std::shared_ptr<ITutorialCondition> condition) {
    if (!conditions.try_emplace(name, std::move(condition)).second)
        Log::Warning("Condition already registered: {0}", name);
}

ITutorialCondition* TutorialConditionManager::GetCondition(const std::string& name) const {
    if (const auto* condition = conditions.TryGet(name))
        return condition->get();
    std::string known;
    for (const std::string& registered : conditions.Keys())
        known += "\n- Name: " + registered;
    Log::Warning("Condition with name [{0}] not registered.\nRegistered conditions:{1}", name, known);
    return nullptr;
}

} // namespace Tarv
