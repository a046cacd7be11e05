#pragma once

#include "game/core/enum_manager.h"

namespace Tarv {

ENUM(FeatureToggleEnum, ForceUpdateToggle);

namespace BQY {
ENUM(GameFeatureToggles, EndlessModeToggle, Minigame1Toggle, Minigame2Toggle, SlotsEventToggle, ShieldsEventToggle,
     SeasonalCollectionsToggle, ChatToggle);
}

ENUM(PlatformSpecificMode, Simple, PlatformSpecific);

struct FeatureToggle {
    FIELDS(Name, PlatformMode, IsEnabled, IsEnabledIOS, IsEnabledAndroid, IsEnabledOther)

    /// Of the per-platform flags, Android's is the one that counts here.
    bool GetEffectiveEnabledState() const {
        return PlatformMode == PlatformSpecificMode::Simple ? IsEnabled : IsEnabledAndroid;
    }

    std::string Name;
    PlatformSpecificMode PlatformMode = PlatformSpecificMode::Simple;
    bool IsEnabled = false;
    bool IsEnabledIOS = false;
    bool IsEnabledAndroid = false;
    bool IsEnabledOther = false;
    const std::type_info* EnumType = nullptr;
    int EnumValue = 0;
};

struct FeatureToggleInfoAttribute {
    std::string Name;
    bool DefaultState = false;
};

/// Every toggle that the code declares, in its default state.
class FeatureToggleManager : public EnumManagerBase<FeatureToggleManager, FeatureToggle, FeatureToggleInfoAttribute> {
public:
    static Item CreateItem(const FeatureToggleInfoAttribute& attribute, EnumMemberId member);
};

/// The authored states of the toggles; a section of CoreGameConfig.
class FeatureToggles {
    FIELDS(toggleList)

public:
    FeatureToggles() { InitializeToggles(); }

    /// False for a name that is not in the list.
    bool IsEnabled(std::string_view name) const;
    template <NamedEnum Toggle>
    bool IsEnabled(Toggle member) const {
        return IsRegisteredAndEnabled(FeatureToggleManager::Instance().GetItem(member).get(), EnumName(member));
    }

    std::string SerializeToggles() const;
    void DeserializeToggles(std::string_view json);
    std::string ToggleReport() const;
    std::string ToString() const { return ToggleReport(); }
    static std::vector<std::string> GetAllToggleNames();

    std::vector<FeatureToggle> toggleList;

private:
    void InitializeToggles();
    const FeatureToggle* Find(std::string_view name) const;
    bool IsRegisteredAndEnabled(const FeatureToggle* registered, std::string_view memberName) const;
};

struct FeatureToggleTestNode {
    FIELDS(Toggle, DesiredState)

    std::string Toggle;
    bool DesiredState = false;
};

/// A condition that holds while all of its toggles are as desired.
struct FeatureToggleTest {
    FIELDS(ToggleStates)

    bool Evaluate() const;

    std::vector<FeatureToggleTestNode> ToggleStates;
};

} // namespace Tarv
