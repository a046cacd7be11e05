/*
 * Declares the toggles of two enums at startup and answers whether a toggle is on. A new
 * FeatureToggles copies each declared toggle, in its default state, into its own list, which JSON
 * can then change. Queries go by name: an enum member is first turned into its registered toggle,
 * and that toggle's name is then looked up in the list. The state in the list decides, not the
 * registered default.
 */
#include "game/config/feature_toggles.h"

#include "game/config/config_registration.h"
#include "game/config/core_game_config.h"

namespace Tarv {

using BQY::GameFeatureToggles;

REGISTER_CONFIG_TYPE(FeatureToggles);

// The text beside each member is the name that lookups compare exactly and that serialized lists
// carry, so changing it cuts the link to lists saved under the former name.
AT_STARTUP(FeatureToggleManager::Declare<FeatureToggleEnum>({
    {FeatureToggleEnum::ForceUpdateToggle, {"Force Update Toggle", false}},
}));

AT_STARTUP(FeatureToggleManager::Declare<GameFeatureToggles>({
    {GameFeatureToggles::EndlessModeToggle, {"Endless Mode Toggle", false}},
    {GameFeatureToggles::Minigame1Toggle, {"Minigame1 Toggle", true}},
    {GameFeatureToggles::Minigame2Toggle, {"Minigame2 Toggle", false}},
    {GameFeatureToggles::SlotsEventToggle, {"Slots Event Toggle", false}},
    {GameFeatureToggles::ShieldsEventToggle, {"Shields Event Toggle", false}},
    {GameFeatureToggles::SeasonalCollectionsToggle, {"Seasonal Collections Toggle", false}},
    {GameFeatureToggles::ChatToggle, {"Chat Toggle", false}},
}));

// PlatformMode is not set here and stays Simple, so the default state alone decides until the list
// is changed. EnumType and EnumValue are not among the serialized fields.
FeatureToggleManager::Item FeatureToggleManager::CreateItem(const FeatureToggleInfoAttribute& attribute,
                                                            EnumMemberId member) {
    return std::make_shared<FeatureToggle>(FeatureToggle{.Name = attribute.Name,
                                                         .IsEnabled = attribute.DefaultState,
                                                         .EnumType = member.type,
                                                         .EnumValue = member.value});
}

// Runs in the constructor, so toggles declared after that are not in this list. The entries are
// copies; changing them leaves the registered defaults alone.
void FeatureToggles::InitializeToggles() {
    for (const std::string& name : GetAllToggleNames())
        toggleList.push_back(*FeatureToggleManager::Instance().GetItem(name));
}

// The pointer leads into toggleList and goes stale once the list grows or is replaced. With
// duplicate names the first entry wins.
const FeatureToggle* FeatureToggles::Find(std::string_view name) const {
    return FindFirst(toggleList, [&](const FeatureToggle& toggle) { return toggle.Name == name; });
}

bool FeatureToggles::IsEnabled(std::string_view name) const {
    const FeatureToggle* toggle = Find(name);
    return toggle && toggle->GetEffectiveEnabledState();
}

bool FeatureToggles::IsRegisteredAndEnabled(const FeatureToggle* registered, std::string_view memberName) const {
    if (!registered) {
        Log::Warning("No registered toggle from enum {0}", memberName);
        return false;
    }
    // Only a warning: the lookup below then finds nothing either and gives false.
    if (!Find(registered->Name))
        Log::Warning("Toggle with name '{0}' was not found in the list.", registered->Name);
    return IsEnabled(registered->Name);
}

std::string FeatureToggles::SerializeToggles() const {
    return ToJsonText(*this);
}

void FeatureToggles::DeserializeToggles(std::string_view json) {
    ReadInto(*this, Json::Parse(json));
}

std::string FeatureToggles::ToggleReport() const {
    std::string report = "Feature Toggle Report:\n";
    for (const FeatureToggle& toggle : toggleList) {
        report += Format("- {0}: {1}", toggle.Name, toggle.GetEffectiveEnabledState() ? "Enabled" : "Disabled");
        if (toggle.PlatformMode == PlatformSpecificMode::PlatformSpecific) {
            report += Format(" (Platform-specific: iOS={0}, Android={1}, Other={2})", toggle.IsEnabledIOS,
                             toggle.IsEnabledAndroid, toggle.IsEnabledOther);
        }
        report += '\n';
    }
    return report;
}

std::vector<std::string> FeatureToggles::GetAllToggleNames() {
    return FeatureToggleManager::Instance().GetAllItemNames();
}

// An empty condition holds. A toggle missing from the list counts as off, so a node that wants
// false passes for it. CoreGameConfig must be loaded and its sections initialized before the call.
bool FeatureToggleTest::Evaluate() const {
    return std::ranges::all_of(ToggleStates, [](const FeatureToggleTestNode& node) {
        return CoreGameConfig::Instance()->FeatureToggles.Current()->IsEnabled(node.Toggle) == node.DesiredState;
    });
}

} // namespace Tarv
