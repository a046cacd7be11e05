#pragma once

#include "game/board/board_enums.h"
#include "game/debug/debug_command_spawner.h"
#include "game/effects/materials/rainbow_white_shader_applier.h"
#include "game/slots/payout_names.h"

class GameManagerVavuzZevod3;
class VavuzScoreKeeper;

namespace Engine {
class Material;
}

namespace Tarv::BQY {
class CasinoManager;
}

namespace Velvorn::Game::Common {

class GameBoard;

/// The game's own cheats: the meta game, cards, events, the board, bonus games, rainbow presets, levels, menus and the
/// profile's currencies. The console's tree outlives the game scene, so every command that needs the scene looks for
/// it when it runs, and with the scene gone warns and does nothing.
///
/// Debug builds only: in a release build the class is declared and never defined.
class Zevod3DebugCommands : public Tarv::DebugCommandSpawner {
public:
    /// The primary pointer, read through a name and a binding as the input layer reports it.
    struct PointerInputAction {
        std::string name;
        std::string binding;
        bool enabled = false;

        /// Whether it went down in this frame.
        bool WasPressedThisFrame() const;
        /// In screen pixels.
        Vector2 ReadPosition() const;
    };

    /// The game's cheats come before the scene's other cheats in the console.
    static constexpr int ExecutionOrder = -100;
    static const std::array<RainbowPresetType, 29> allRainbowPresets;
    static const std::vector<int> extendedRainbowPresets;

    Zevod3DebugCommands();

    // Events (game_cheats_events)
    void AdvanceDailySubscription(int days);
    void AddSlotsCollectEventProgress(int amount);
    static void AdjustEvergreenPeriod(int delta);
    static void ResetEvergreenPeriodOverride();
    void PopulateCompetitiveEventLeaderboard();
    static void LogActivePlayersList();
    static void RefreshActivePlayersList();
    static void RandomAttackPlayer();
    /// Passes a feature toggle's override to the experiments.
    void SetExperiment(const std::string& key, bool isOn, int value);

    // The board (zevod_board_cheats)
    /// One callback, shared by both "Clear Board" rows.
    static std::function<void()> ClearBoardCommand();
    Routine SelectAndChangeTileCoroutine(CandyColor newColor);
    Routine SelectAndChangeSpecialTileCoroutine(SpecialCandyType specialCandyType);
    void ChangeTileColor(int x, int y, CandyColor newColor);

    // Bonus games (zevod_bonus_cheats)
    void AddBombardaBarProgress();
    void TriggerBombardaBar();
    void StartAttackMiniGame();

    // Rainbow presets (zevod_rainbow_cheats)
    void SetRainbowPreset(RainbowPresetType preset);
    void CycleToNextRainbowPreset();
    void RestartRainbowAnimation();
    void RestartWithPreset(RainbowPresetType preset);
    void RestartPresetFromBeginning(RainbowPresetType preset);
    Routine ResetAnimationOffset();
    Routine ResetOffsetsDelayed(Ref<Material> material, float delay);
    void SetDPI(int dpi);
    void ResetToNativeResolution();

    PointerInputAction pointerClick;
    PointerInputAction pointerPosition;
    int currentRainbowPresetIndex = 0;
    float rainbowTransitionDuration = 3;

    // The running game scene's parts; each is empty, after a warning naming the command, without the game scene.
    static Ref<GameManagerVavuzZevod3> SceneManagerFor(std::string_view command);
    static Ref<VavuzScoreKeeper> ScoreKeeperFor(std::string_view command);
    static Ref<GameBoard> BoardFor(std::string_view command);
    static Ref<Tarv::BQY::CasinoManager> CasinoManagerFor(std::string_view command);

protected:
    void AddCommandsInternal(Tarv::DebugCommandCatalog& catalog) override;

private:
    // Each adds its share of the tree; a share closes the folder that the one before left open.
    void AddCardCheats(Tarv::DebugCommandCatalog& catalog);
    void AddEventCheats(Tarv::DebugCommandCatalog& catalog);
    void AddBoardCheats(Tarv::DebugCommandCatalog& catalog);
    void AddBonusCheats(Tarv::DebugCommandCatalog& catalog);
    void AddRainbowCheats(Tarv::DebugCommandCatalog& catalog);
    void AddLevelAndMenuCheats(Tarv::DebugCommandCatalog& catalog);
    void AddProfileCheats(Tarv::DebugCommandCatalog& catalog);

    void SpawnPayoutDoobers(PayoutNames payout, std::string_view command);
};

} // namespace Velvorn::Game::Common
