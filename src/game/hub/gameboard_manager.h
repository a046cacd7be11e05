#pragma once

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
    using GoalList = std::vector<std::shared_ptr<Velvorn::Game::Common::Goal>>;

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
    void ManuallyApplyBoundarySettings() { ApplyGameboardBoundarySettings(); }

    /// Brings back the look that the scene was authored with.
    void RestoreAll();
    void RestoreBackground();
    void RestoreCabinetPlacement();
    void LogCurrentState() const;

    GoalList GetCurrentGoals() const { return currentGoals; }
    int GetCurrentLevelId() const { return currentLevelId; }
    GameMode GetCurrentGameMode() const { return currentGameMode; }
    const std::string& GetCurrentGameModeString() const { return currentGameModeString; }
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

    /// Whether the icon was found; without it the picture turns transparent.
    bool SetBackgroundImageFromIconsDatabase(const std::string& objectKey, std::string_view iconCategory,
                                             std::string_view iconName,
                                             std::optional<bool> applyMasterDimensionStretching = std::nullopt);

private:
    void Subscribe();
    void GenericChangeGameboardBackground(const std::string& casinoName);
    void GenericChangeGameboardCabinet(const std::string& casinoName);
    void GenericChangeGameboardCabinetPosition(const std::string& casinoName);
    void GenericChangeGameboardCabinetScale(const std::string& casinoName);
    /// The glows belong to the home casino's cabinet.
    void HandleVoreDadoziBQYMode();
    void OnBrisquayModeActivated();
    void OnTraditionalModeActivated();

    Ref<Image> background;
    Ref<SpriteRenderer> _gameboardCabinetBaseFrame;
    /// False until `Start` has found the board's parts; a look that comes before is stored, and `Start` applies it.
    bool partsFound = false;
    Ref<SpriteRenderer> marquee; ///< The lights above the cabinet, drawn for each casino.

    // The look that the scene was authored with.
    Ref<Sprite> _originalCabinetSprite;
    Ref<Sprite> _originalBackgroundSprite;
    Ref<Sprite> originalMarqueeSprite;
    Vector2 _originalOffsetMin{0}, _originalOffsetMax{0};
    Vector3 _originalCabinetBaseFramePosition{0}, _originalCabinetBaseFrameScale{1};
};
