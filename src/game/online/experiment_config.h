#pragma once

#include "engine/data/fields.h"
#include "engine/data/json.h"

#include <string>
#include <vector>

namespace Tarv {

class ExperimentationManager;

struct ExperimentToggle {
    FIELDS(key, isOn, integerValue)

    std::string key;
    bool isOn = false;
    int integerValue = 0;
};

/// Flags that a developer forces in a settings file. Phones ignore them.
class ExperimentToggleOverrides {
public:
    FIELDS(overrides)

    void ApplyOverrides(ExperimentationManager& manager) const;

    /// Does nothing if the key is there.
    void AddOverride(const std::string& key, bool isOn, int integerValue);
    void SetOverride(const std::string& key, bool isOn, int value);
    void RemoveOverride(const std::string& key);
    bool HasOverride(const std::string& key) const { return Find(key) != nullptr; }
    bool GetOverrideIsOn(const std::string& key, bool defaultIsOn) const;
    int GetOverrideValue(const std::string& key, int defaultValue) const;

    std::vector<ExperimentToggle> overrides;

private:
    const ExperimentToggle* Find(const std::string& key) const;
};

/// The text of a flag payload, which content may write out as an object or hold as a text.
std::string PayloadText(const Engine::Json& payload);

struct ExperimentConfig {
    FIELDS(Environment, Config)

    std::string Environment;
    Engine::Json Config; ///< See PayloadText.
};

/// The flag payload of each cloud environment.
class ExperimentConfigs {
public:
    FIELDS(Configs)

    /// Empty if the environment has none.
    std::string GetProdConfig() const;
    std::string GetDevConfig() const;

    std::vector<ExperimentConfig> Configs;
};

struct ExperimentTestNode {
    FIELDS(ExperimentKey, DesiredState, DesiredValue)

    std::string ExperimentKey;
    bool DesiredState = false;
    int DesiredValue = 0;
};

/// A condition on flags that content can hold.
class ExperimentTest {
public:
    FIELDS(ExperimentStates)

    /// Whether every node has its state and its value.
    bool Evaluate(ExperimentationManager* manager) const;

    std::vector<ExperimentTestNode> ExperimentStates;
};

} // namespace Tarv
