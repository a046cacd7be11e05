#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
}

namespace Tarv::BQY {

/// The defeat popup's level line: the first unfinished level of the first open area, normally the one just lost.
class AdaptorGameboardLevelsDefeatPopup : public Component {
public:
    FIELDS(levelText, casinoText, levelFormat, casinoFormat, showCombinedText, combinedFormat, enableDebugLogs)

    Ref<Label> levelText;
    /// Always emptied: the popup names no casino.
    Ref<Label> casinoText;
    std::string levelFormat = "Level {0}";
    std::string casinoFormat = "{0}";
    bool showCombinedText = false;
    std::string combinedFormat = "Level {1}";
    bool enableDebugLogs = true;

    void UpdateDefeatDisplay();
    void RefreshDisplay() { UpdateDefeatDisplay(); }
    void ContextMenuRefreshDisplay() { UpdateDefeatDisplay(); }
    void SetDisplayFormats(const std::string& newLevelFormat, const std::string& newCasinoFormat,
                           const std::string& newCombinedFormat);
    void ContextMenuLogCurrentState();
    /// Closes the popup for the level menu; without a menu, for the slot board.
    void ShowMainMenu();

    /// The level number that the area's next level shows; the saved level number without names.
    static int GetDisplayLevelForArea(const std::string& areaKey, std::vector<std::string>& names);

private:
    void OnEnable() override { UpdateDefeatDisplay(); }
    void LogDebug(const std::string& line) const;
};

/// The out-of-moves banner: after a moment it gives way to the defeat popup.
class GameboardLevelsOutOfMovesPopup : public Component {
public:
    FIELDS(showSeconds)

    float showSeconds = 1.5f;

private:
    void OnEnable() override;
    Routine ShowThenComplete();

    RoutineHandle showing;
};

} // namespace Tarv::BQY
