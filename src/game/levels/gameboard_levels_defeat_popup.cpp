/*
 * Fills the defeat popup's level line and runs the short banner that comes before it. Enabling the
 * popup looks for the first unlocked area with unfinished levels, picks its next level and writes
 * that number through the authored format; without such an area, or on an exception, the saved
 * level number is used. Leaving the popup leads to the level menu or, failing that, to a fixed
 * board. The banner waits, tells the game manager that it is done and hides itself.
 */
#include "game/levels/gameboard_levels_defeat_popup.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/hub/game_manager.h"
#include "game/levels/adaptor_button_gameboard_level_source.h"
#include "game/levels/area_progress.h"
#include "game/levels/gameboard_levels.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(AdaptorGameboardLevelsDefeatPopup);
REGISTER_CALLABLE(AdaptorGameboardLevelsDefeatPopup, RefreshDisplay);
REGISTER_CALLABLE(AdaptorGameboardLevelsDefeatPopup, ContextMenuLogCurrentState);
REGISTER_CALLABLE(AdaptorGameboardLevelsDefeatPopup, ShowMainMenu);
REGISTER_COMPONENT(GameboardLevelsOutOfMovesPopup);

namespace Areas = GameboardLevelsAreaRewardsHelper;

namespace {

int SavedLevel() {
    return PlayerAccountData::Instance().TryGetInt("SavedGameboardLevelIndex", 1);
}

std::string FormatLevel(const std::string& format, int level) {
    // The format is authored; one that does not fit its argument falls back to the plain line.
    try {
        return Format(format, level);
    } catch (const std::exception&) {
        return Format("Level {0}", level);
    }
}

} // namespace

// Sorts the caller's names in place by their number, so that 9 comes before 10, and takes the
// first that is not completed, or the last when all are. The configured level number is preferred;
// a missing level or a number below 1 falls back to the one in the name. With 9 completed, the
// name numbered 10 is chosen, and it shows 12 if its configured level is 12.
int AdaptorGameboardLevelsDefeatPopup::GetDisplayLevelForArea(const std::string&, std::vector<std::string>& names) {
    if (names.empty())
        return SavedLevel();
    SortBy(names, [](const std::string& name) { return Areas::ExtractNumericSuffix(name); });
    const std::string* next = FindFirst(names, [](const std::string& name) { return !Areas::IsLevelCompleted(name); });
    const std::string& name = next ? *next : names.back();
    const GameboardLevels* levels = GameboardLevels::Current();
    const auto* level = levels ? levels->GetLevelByVariantsGroupName(name) : nullptr;
    return level && level->gameboardLevel > 0 ? level->gameboardLevel : Areas::ExtractNumericSuffix(name);
}

void AdaptorGameboardLevelsDefeatPopup::UpdateDefeatDisplay() {
    LogDebug("🚨 AdaptorGameboardLevelsDefeatPopup: UpdateDefeatDisplay() called");
    try {
        // Not const, because GetDisplayLevelForArea reorders the area's list of names.
        std::optional<Areas::Area> area = Areas::TryFindFirstUnlockedIncompleteArea(Areas::CandidateOrder::SpacesFirst);
        int level = 0;
        if (!area) {
            LogDebug("🚨 No incomplete areas found, using fallback display");
            level = SavedLevel();
        } else {
            const auto casino = CasinoDatabase::Exists()
                                    ? CasinoDatabase::Instance()->TryFind<CasinoDataElement>(area->areaKey)
                                    : nullptr;
            // This name goes into the log line alone; the popup shows just the level.
            const std::string name = casino && !casino->casinoName.empty() ? casino->casinoName
                                     : !area->areaKey.empty()              ? area->areaKey
                                                                           : "Unknown Casino";
            level = GetDisplayLevelForArea(area->areaKey, area->variantsGroupNames);
            LogDebug(Format("🚨 Found incomplete area: Casino='{0}', Level={1}", name, level));
        }
        if (levelText) {
            levelText->SetText(FormatLevel(levelFormat, level));
            LogDebug(std::string(area ? "🚨 Set level text: '" : "🚨 Set fallback text: '") + levelText->Text() + "'");
        }
        if (casinoText) {
            casinoText->SetText("");
            LogDebug("🚨 Cleared casino text (not displaying casino name)");
        }
    } catch (const std::exception& error) {
        // An exception from the search or the configuration must not leave an old number on the
        // popup, so the saved level is written as plain text, without the authored format.
        LogDebug("🚨 Error updating defeat display: " + std::string(error.what()));
        if (levelText)
            levelText->SetText("Level " + ToString(SavedLevel()));
    }
}

void AdaptorGameboardLevelsDefeatPopup::SetDisplayFormats(const std::string& newLevelFormat,
                                                          const std::string& newCasinoFormat,
                                                          const std::string& newCombinedFormat) {
    levelFormat = newLevelFormat;
    casinoFormat = newCasinoFormat;
    // An empty combined format keeps the previous one, whereas the other two formats are replaced
    // even by empty strings.
    if (!newCombinedFormat.empty())
        combinedFormat = newCombinedFormat;
    UpdateDefeatDisplay();
}

// Writes through LogDebug, so it prints nothing while enableDebugLogs is off.
void AdaptorGameboardLevelsDefeatPopup::ContextMenuLogCurrentState() {
    LogDebug("=== DEFEAT POPUP STATE ===");
    LogDebug("GameObject: " + sceneObject->name);
    LogDebug("Level Text: " + (levelText ? levelText->Text() : std::string("NULL")));
    LogDebug("Casino Text: " + (casinoText ? casinoText->Text() : std::string("NULL")));
    LogDebug(Format("Show Combined: {0}", showCombinedText));
    LogDebug("Level Format: '" + levelFormat + "'");
    LogDebug("Casino Format: '" + casinoFormat + "'");
    LogDebug("Combined Format: '" + combinedFormat + "'");
    LogDebug("===========================");
}

void AdaptorGameboardLevelsDefeatPopup::ShowMainMenu() {
    sceneObject->SetActive(false);
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    // Without a manager the popup just closes. With one, a true result means that the menu was
    // shown and the work is done; the board below is loaded only when the menu could not be
    // activated.
    if (!manager || manager->SetRegisteredObjectActive("CanvasGameboardLevelsMainMenu", true))
        return;
    if (const auto source = Scenes::FindComponent<Velvorn::Game::UI::AdaptorButtonGameboardLevelSource>())
        source->LoadLevelByVariantsGroupName("Persistent-Gameboard-9997");
}

void GameboardLevelsOutOfMovesPopup::OnEnable() {
    // Showing the banner again restarts its wait, and the handle keeps track of the routine to
    // replace.
    RestartRoutine(showing, ShowThenComplete());
}

Routine GameboardLevelsOutOfMovesPopup::ShowThenComplete() {
    co_await RealSeconds(showSeconds);
    // The manager is told while the banner is still active, and the banner hides even when no
    // manager is ready.
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->GameboardLevelsOutOfMovesPopupComplete();
    sceneObject->SetActive(false);
}

void AdaptorGameboardLevelsDefeatPopup::LogDebug(const std::string& line) const {
    // The line is passed as an argument and not as the format, because it may itself contain
    // braces, as the logged level format "Level {0}" does.
    if (enableDebugLogs)
        Log::Info("{0}", line);
}

} // namespace Tarv::BQY
