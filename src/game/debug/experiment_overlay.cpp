/*
 * Draws a corner button and a scrolling list whose rows step feature flags through override
 * values. Two events, one for experiments and one for game configs, must both have arrived before
 * the state leaves Hidden. After that Draw switches between button and list, while Update folds
 * the list away on a timer or hides everything when the config is disabled. The list is a snapshot
 * taken when experiments initialize, and a tap edits the entry in place as well as sending the
 * override to the manager.
 */
#include "game/debug/experiment_overlay.h"

#include "engine/debug_draw/debug_draw.h"
#include "engine/render/screen.h"
#include "game/config/core_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/debug/debug_switches.h"
#include "game/debug/gui_helpers.h"
#include "game/online/experimentation_manager.h"

namespace Tarv {

namespace {

constexpr float Margin = 15;
constexpr float IndicatorRightMargin = 45;
constexpr float RowGap = 5;
constexpr Color IndicatorColor{0.2f, 0.8f, 0.2f, 0.8f};
constexpr Color ListColor{0.1f, 0.1f, 0.1f, 0.9f};
constexpr Color DefaultValueColor{0.96f, 0.63f, 0.43f, 1};
constexpr Color ActiveValueColor{0.8f, 1, 0.8f, 1};

// Gives a default config until CoreGameConfig exists. Callers fetch it anew on each call, so a
// changed config takes effect at the next Update or Draw.
ExperimentOverlayConfig GetConfig() {
    return CoreGameConfig::Exists() ? CoreGameConfig::Instance()->ExperimentOverlay : ExperimentOverlayConfig();
}

bool IsAtTop(ExperimentOverlayPosition position) {
    return position == ExperimentOverlayPosition::TopLeft || position == ExperimentOverlayPosition::TopRight;
}

bool IsAtLeft(ExperimentOverlayPosition position) {
    return position == ExperimentOverlayPosition::TopLeft || position == ExperimentOverlayPosition::BottomLeft;
}

// Strings are returned as they are, since dumping them as JSON would put quotes around them.
std::string TextOf(const Json& value) {
    return value.IsBool() ? ToString(value.AsBool()) : value.IsString() ? value.AsString() : value.Dump();
}

} // namespace

// Null counts as a switch that is off. Other values that are not integers get themselves as both
// sole choice and default, so they never look active and a tap cannot change them. Integers have
// the default 0: a value of 1 can step through 0, 1 and 2, while 7 can only alternate between 0
// and 7.
ExperimentInfo ExperimentInfo::From(std::string name, Json currentValue) {
    if (currentValue.IsNull() || currentValue.IsBool())
        return {std::move(name), currentValue == Json(true), {false, true}, false};
    if (!currentValue.IsInteger())
        return {std::move(name), currentValue, {currentValue}, currentValue};
    const int number = static_cast<int>(currentValue.AsInt());
    return {std::move(name), number, number < 3 ? std::vector<Json>{0, 1, 2} : std::vector<Json>{0, number}, 0};
}

ExperimentOverlay::ExperimentOverlay() {
    GlobalEvents::Instance().onExperimentsInitialized.Add(this, &ExperimentOverlay::OnExperimentsInitialized);
    GlobalEvents::Instance().onGameConfigsUpdated.Add(this, &ExperimentOverlay::OnGameConfigsUpdated);
}

void ExperimentOverlay::OnExperimentsInitialized() {
    _experimentsReady = true;
    RebuildList();
    ShowIfReady();
}

void ExperimentOverlay::OnGameConfigsUpdated() {
    _configsReady = true;
    ShowIfReady();
}

// Both event handlers end here, so the events may come in either order; the second one opens the
// overlay. A later repeat of either event restarts the timer and puts the state back to its
// initial one.
void ExperimentOverlay::ShowIfReady() {
    if (!_experimentsReady || !_configsReady || !GetConfig().Enabled)
        return;
    _showStartTime = Time::Now();
    _currentState = GetConfig().AutoExpandInitially ? ExperimentOverlayState::ShowingList
                                                    : ExperimentOverlayState::ShowingIndicator;
}

// Without a manager the list stays empty, and DrawList then shows its "No experiments found"
// label.
void ExperimentOverlay::RebuildList() {
    _experiments.clear();
    const Ref<ExperimentationManager> manager = ExperimentationManager::Instance();
    if (!manager)
        return;
    const Json features = manager->FeaturesResult().Features;
    for (const auto& [name, definition] : features.AsObject()) {
        // The try sits inside the loop so that one feature that fails to parse costs only its own
        // row.
        try {
            if (name.empty())
                Log::Error("[ExperimentOverlay] Cannot parse experiment with null or empty feature name");
            else
                _experiments.push_back(ExperimentInfo::From(name, manager->GetFeatureValue(name, Json())));
        } catch (const std::exception& error) {
            Log::Error("[ExperimentOverlay] Exception parsing feature {0}: {1}", name, error);
        }
    }
    // Names are compared in upper case, so the order ignores case.
    SortBy(_experiments, [](const ExperimentInfo& experiment) { return ToUpper(experiment.Name); });
}

// Once Hidden, the state changes again only through ShowIfReady, because Draw returns before its
// button. Enabling the config again is therefore not enough by itself; one of the two events has
// to follow.
void ExperimentOverlay::Update() {
    const ExperimentOverlayConfig config = GetConfig();
    if (!config.Enabled)
        _currentState = ExperimentOverlayState::Hidden;
    else if (_currentState == ExperimentOverlayState::ShowingList &&
             Time::Now() - _showStartTime > config.ShowDurationSeconds)
        _currentState = ExperimentOverlayState::ShowingIndicator;
}

// The vertical position follows the safe region, the horizontal one the full screen width. On a
// screen 1000 wide, a button of size 60 at the right starts at 1000 - 60 - 45 = 895.
Rect ExperimentOverlay::IndicatorRect() const {
    const ExperimentOverlayConfig config = GetConfig();
    const Rect safe = GUIHelpers::SafeRegion();
    const float size = config.IndicatorSize;
    return {IsAtLeft(config.Position) ? Margin : Screen::Width() - size - IndicatorRightMargin,
            IsAtTop(config.Position) ? safe.y + config.IndicatorOffsetY : safe.Max().y - size - config.IndicatorOffsetY,
            size, size};
}

std::optional<Rect> ExperimentOverlay::ShownIndicator() const {
    if (_currentState == ExperimentOverlayState::Hidden || !DebugToggles::Get(Toggle) ||
        DebugToggles::Get("SCREENSHOT_MODE"))
        return std::nullopt;
    return IndicatorRect();
}

// The list hangs below a top button and stands above a bottom one. With a ButtonHeight of 40, ten
// rows ask for 45 * 10 + 20 = 470; the result is at least 200 unless 80% of the safe region's
// height is less, as that cap is applied last.
Rect ExperimentOverlay::ListRect() const {
    const ExperimentOverlayConfig config = GetConfig();
    const Rect indicator = IndicatorRect();
    const float wanted = std::max((config.ButtonHeight + RowGap) * Count(_experiments) + 20, 200.f);
    const float height = std::min(wanted, 0.8f * GUIHelpers::SafeRegion().height);
    return {IsAtLeft(config.Position) ? Margin : Screen::Width() - config.MaxListWidth - Margin,
            IsAtTop(config.Position) ? indicator.Max().y + Margin : indicator.y - height - Margin, config.MaxListWidth,
            height};
}

void ExperimentOverlay::Draw() {
    const std::optional<Rect> indicator = ShownIndicator();
    if (!indicator)
        return;
    if (GUIHelpers::DrawButton(IndicatorColor, *indicator, "E")) {
        const bool isOpen = _currentState == ExperimentOverlayState::ShowingList;
        _currentState = isOpen ? ExperimentOverlayState::ShowingIndicator : ExperimentOverlayState::ShowingList;
        _showStartTime = Time::Now();
    }
    // Tested after the button has changed the state, so the list appears or goes in the same frame
    // as the tap.
    if (_currentState == ExperimentOverlayState::ShowingList)
        DrawList();
}

void ExperimentOverlay::DrawList() {
    const Rect list = ListRect();
    GUIHelpers::DrawBox(list, ListColor);
    // With ordinary alpha blending, a second layer of alpha 0.9 raises the cover to 1 - 0.1 * 0.1
    // = 0.99, so the scene behind hardly shows through the text.
    GUIHelpers::DrawBox(list, ListColor);

    const float rowHeight = std::trunc(GetConfig().ButtonHeight);
    const Rect view = Rect::FromCorners(list.Min() + RowGap, list.Max() - RowGap);
    _scrollPosition = DebugDraw::BeginScrollView(view, _scrollPosition, (rowHeight + RowGap) * Count(_experiments));
    // Rows are placed relative to the scrolled content, not the screen, hence the start at y = 0.
    // Their step must match the content height given to BeginScrollView, or the last rows could
    // not be reached.
    Rect row{10, 0, list.width - 40, rowHeight};
    for (ExperimentInfo& experiment : _experiments) {
        const Color color = experiment.IsActive() ? ActiveValueColor : DefaultValueColor;
        if (GUIHelpers::DrawButton(color, row, experiment.Name + ": " + TextOf(experiment.CurrentValue)))
            ToggleExperiment(experiment);
        row.y += rowHeight + RowGap;
    }
    if (_experiments.empty())
        GUIHelpers::DrawLabel({10, 10, list.width - 50, 30}, "No experiments found");
    DebugDraw::EndScrollView();
}

void ExperimentOverlay::ToggleExperiment(ExperimentInfo& experiment) {
    // Renewed even for an entry with a single choice, so any tap on a row keeps the list open for
    // another full duration.
    _showStartTime = Time::Now();
    const std::vector<Json>& choices = experiment.PossibleValues;
    if (choices.size() < 2)
        return;
    // The modulo wraps the last choice round to the first: from 2 in {0, 1, 2} the index becomes 3
    // % 3 = 0.
    const Json next = choices[(IndexOf(choices, experiment.CurrentValue) + 1) % Count(choices)];
    experiment.CurrentValue = next;

    const Ref<ExperimentationManager> manager = ExperimentationManager::Instance();
    if (next.IsBool())
        manager->OverrideFeatureToggle(experiment.Name, next.AsBool(), -1);
    else if (next.IsInteger())
        manager->OverrideFeatureToggle(experiment.Name, next.AsInt() != 0, Saturate<int>(next.AsInt()));
    else
        manager->OverrideFeatureValue(experiment.Name, next);
    DebugLogs::Add("Experiment", "Experiment {0} toggled to: {1}", experiment.Name, TextOf(next));
}

} // namespace Tarv
