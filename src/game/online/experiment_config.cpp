/*
 * Holds the rules for reading flag settings from content: forced flags, a payload for each
 * environment, and conditions on flags. ExperimentationManager takes the payload text from here
 * and has the overrides applied to itself. ExperimentTest goes the other way and asks the manager
 * for the current state and value of a flag.
 */
#include "game/online/experiment_config.h"

#include "game/config/config_registration.h"
#include "game/online/cloud_startup.h"
#include "game/online/experimentation_manager.h"
#include "services/device/device.h"

namespace Tarv {
namespace {

// The first match wins and case does not matter, so an entry named "Dev" serves "dev".
std::string ConfigFor(const std::vector<ExperimentConfig>& configs, std::string_view environment) {
    const ExperimentConfig* found =
        FindFirst(configs, [&](const auto& config) { return EqualsIgnoreCase(config.Environment, environment); });
    return found ? PayloadText(found->Config) : "";
}

} // namespace

REGISTER_CONFIG_TYPE(ExperimentConfigs);
REGISTER_CONFIG_TYPE(ExperimentToggleOverrides);

void ExperimentToggleOverrides::ApplyOverrides(ExperimentationManager& manager) const {
    if (Services::Device().Facts().IsPhone())
        return;
    // Applied in list order, and the manager overwrites by key, so the last of two entries with
    // the same key counts.
    for (const ExperimentToggle& toggle : overrides)
        manager.OverrideFeatureToggle(toggle.key, toggle.isOn, toggle.integerValue);
}

void ExperimentToggleOverrides::AddOverride(const std::string& key, bool isOn, int integerValue) {
    if (!HasOverride(key))
        overrides.push_back({key, isOn, integerValue});
}

void ExperimentToggleOverrides::SetOverride(const std::string& key, bool isOn, int value) {
    // Makes sure that the key is present, so the search below always finds an entry to overwrite.
    AddOverride(key, isOn, value);
    *std::ranges::find(overrides, key, &ExperimentToggle::key) = {key, isOn, value};
}

void ExperimentToggleOverrides::RemoveOverride(const std::string& key) {
    std::erase_if(overrides, [&](const ExperimentToggle& toggle) { return toggle.key == key; });
}

bool ExperimentToggleOverrides::GetOverrideIsOn(const std::string& key, bool defaultIsOn) const {
    const ExperimentToggle* toggle = Find(key);
    return toggle ? toggle->isOn : defaultIsOn;
}

int ExperimentToggleOverrides::GetOverrideValue(const std::string& key, int defaultValue) const {
    const ExperimentToggle* toggle = Find(key);
    return toggle ? toggle->integerValue : defaultValue;
}

const ExperimentToggle* ExperimentToggleOverrides::Find(const std::string& key) const {
    return FindFirst(overrides, [&](const ExperimentToggle& toggle) { return toggle.key == key; });
}

// Null gives an empty text. A JSON string is returned as its bare content, without quotes or
// escapes, and an object is written out, so both forms can be parsed afterwards.
std::string PayloadText(const Json& payload) {
    if (payload.IsNull())
        return "";
    return payload.IsString() ? payload.AsString() : payload.Dump();
}

std::string ExperimentConfigs::GetProdConfig() const {
    return ConfigFor(Configs, InitializeOrvaneServices::PROD_ENV);
}

std::string ExperimentConfigs::GetDevConfig() const {
    return ConfigFor(Configs, InitializeOrvaneServices::DEV_ENV);
}

// All nodes must match, and the first that does not ends the test. An empty list is true even
// without a manager, because the null check sits inside the loop.
bool ExperimentTest::Evaluate(ExperimentationManager* manager) const {
    for (const ExperimentTestNode& node : ExperimentStates) {
        if (!manager) {
            Log::Error("Injection doesn't work - experimentationManager is null");
            return false;
        }
        const bool isOn = manager->IsOn(node.ExperimentKey);
        // The default of -1 keeps a flag without a value from matching a node that wants 0, which
        // is what DesiredValue holds when content leaves it out.
        if (manager->GetFeatureValue(node.ExperimentKey, -1) != node.DesiredValue || isOn != node.DesiredState)
            return false;
    }
    return true;
}

} // namespace Tarv
