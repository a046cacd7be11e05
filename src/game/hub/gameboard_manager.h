#pragma once

#include "game/board/level/level.h"
#include "game/hub/scene_events.h"

namespace Engine {
class Image;
class SpriteRenderer;
} // namespace Engine

/// Dresses the board's surroundings for the game mode and the casino: backdrop, cabinet, glows and which heads-up
/// display shows. The device remembers the casino, so that the next start looks the same.
class GameboardManager : public Component {
public:
    using GameMode = Velvorn::Game::Common::GameMode;
    using GoalList = Velvorn::Game::Common::GoalList;

    static constexpr const char* CASINO_NAME_KEY = "CurrentCasinoName";

    /// Without spaces and quotes, as the operations below take it.
    static std::string CleanCasinoName(std::string name);

    /// The look changes only out of sight, behind the building view, or on
    /// the first load.
    void OnCasinoInfoChanged(const std::string& casinoName, bool isFirstLoad);
    void TraditionalModeCasinoInfoChanged(const std::string& casinoName);
    void OnGameModeChanged(GameMode gameMode, const std::string& gameModeString);
    void OnLevelGoalsLoaded(const GoalList& goals, int levelId);
    void ApplyGameboardBoundarySettings();

    /// Brings back the look that the scene was authored with.
    void RestoreAll();
    void RestoreBackground();
    void RestoreCabinetPlacement();
    void LogCurrentState() const;

    bool IsCurrentModeTraditional() const { return currentGameMode == GameMode::Traditional; }
    bool IsCurrentModeBrisquay() const { return currentGameMode == GameMode::Brisquay; }

    template <class Kind>
    std::vector<std::shared_ptr<Kind>> GetGoalsOfType() const {
        std::vector<std::shared_ptr<Kind>> goals;
        for (const auto& goal : currentGoals) {
            if (auto ofKind = std::dynamic_pointer_cast<Kind>(goal))
                goals.push_back(std::move(ofKind));
        }
        return goals;
    }
    template <class Kind>
    bool HasGoalOfType() const {
        return !GetGoalsOfType<Kind>().empty();
    }

    void Awake() override;
    void Start() override;

    // As last announced.
    GoalList currentGoals;
    int currentLevelId = -1;
    GameMode currentGameMode = GameMode::Traditional;
    std::string currentGameModeString = "Traditional";

private:
    struct InitialLook {
        Ref<Sprite> background, cabinet, marquee;
        Vector2 offsetMin, offsetMax;
        Vector3 cabinetPosition, cabinetScale;
    };

    void Subscribe();
    void ApplyCasinoLook(const std::string& casinoName);
    void OnBrisquayModeActivated();
    void OnTraditionalModeActivated();
    void ShowModeBackground(std::string_view iconName);

    Ref<Image> background;
    Ref<SpriteRenderer> cabinet;
    Ref<SpriteRenderer> marquee;
    InitialLook initial;
};
