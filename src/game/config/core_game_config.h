/*
 * Declares the root configuration that gathers the framework's settings sections, most of them as
 * TieredConfig members. The section classes are only forward-declared, so code that uses one must
 * include that section's own header. A section's class also has to be registered with
 * REGISTER_CONFIG_TYPE before a value of it can be created.
 */
#pragma once

#include "game/config/tiered_config.h"

namespace Tarv {

class ChargerConfigs;
class CoreStringsData;
class CostConfigManager;
class CurrencyConfigs;
class ExperimentConfigs;
class ExperimentToggleOverrides;
class FeatureToggles;
class FriendsConfigs;
class SurveyConfigs;

ENUM(ExperimentOverlayPosition, TopLeft, TopRight, BottomLeft, BottomRight);

/// The on-screen list of running experiments in debug builds. Sizes are pixels.
struct ExperimentOverlayConfig {
    FIELDS(Enabled, ShowDurationSeconds, Position, AutoExpandInitially, IndicatorSize, IndicatorOffsetY, MaxListWidth,
           ButtonHeight)

    bool Enabled = true;
    float ShowDurationSeconds = 12;
    ExperimentOverlayPosition Position = ExperimentOverlayPosition::TopLeft;
    bool AutoExpandInitially = true;
    float IndicatorSize = 80;
    float IndicatorOffsetY = 10;
    float MaxListWidth = 400;
    float ButtonHeight = 50;
};

/// The framework's root configuration: `CoreGameConfig::Instance()->Chargers.Current()`.
class CoreGameConfig : public ConfigBase<CoreGameConfig> {
    FIELDS(ForceUpdate_MinVersion, Debugging_ABTest_Group, FeatureToggles, CoreStrings, Currencies, SimpleCosts,
           Chargers, Experiments, ExperimentOverrides, ExperimentOverlay, SurveyList, Friends)

public:
    CoreGameConfig();
    ~CoreGameConfig() override;

    std::string ForceUpdate_MinVersion = "1.0";
    std::string Debugging_ABTest_Group = "?";
    // The member takes the name of its class, so the type needs its namespace here.
    TieredConfig<Tarv::FeatureToggles> FeatureToggles;
    TieredConfig<CoreStringsData> CoreStrings;
    TieredConfig<CurrencyConfigs> Currencies;
    TieredConfig<CostConfigManager> SimpleCosts;
    TieredConfig<ChargerConfigs> Chargers;
    TieredConfig<ExperimentConfigs> Experiments;
    // A single value without tiers, constructed along with this object. If its class is not
    // registered by then, Create gives an empty value, and using it throws.
    ConfigValue<ExperimentToggleOverrides> ExperimentOverrides = ConfigValue<ExperimentToggleOverrides>::Create();
    ExperimentOverlayConfig ExperimentOverlay;
    TieredConfig<SurveyConfigs> SurveyList;
    TieredConfig<FriendsConfigs> Friends;
};

} // namespace Tarv
