#pragma once

#include "engine/data/json.h"
#include "game/core/prelude.h"

namespace Tarv {

enum class ExperimentOverlayState { Hidden, ShowingIndicator, ShowingList };

/// A feature flag, and the values that a tap steps it through.
struct ExperimentInfo {
    /// Works out the choices from the kind of value that the feature has now.
    static ExperimentInfo From(std::string name, Json currentValue);

    bool IsActive() const { return CurrentValue != DefaultValue; }

    std::string Name = "Unknown";
    Json CurrentValue;
    std::vector<Json> PossibleValues;
    Json DefaultValue;
};

/// The "E" button in a corner of debug builds, and its list of feature flags to override on the spot. It shows while
/// its switch in the console is on, outside screenshot mode.
class ExperimentOverlay : public Object {
public:
    static constexpr const char* Toggle = "EXPERIMENT_OVERLAY";

    ExperimentOverlay();

    void Update();
    void Draw();
    void ToggleExperiment(ExperimentInfo& experiment);
    /// Where the "E" button is drawn, from the screen's top left corner; empty while it is not drawn.
    std::optional<Rect> ShownIndicator() const;

private:
    void OnExperimentsInitialized();
    void OnGameConfigsUpdated();
    void ShowIfReady();
    void RebuildList();
    Rect IndicatorRect() const;
    Rect ListRect() const;
    void DrawList();

    ExperimentOverlayState _currentState = ExperimentOverlayState::Hidden;
    double _showStartTime = 0;
    std::vector<ExperimentInfo> _experiments;
    bool _experimentsReady = false;
    bool _configsReady = false;
    float _scrollPosition = 0;
};

} // namespace Tarv
