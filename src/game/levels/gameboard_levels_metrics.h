#pragma once

#include "game/hub/scene_events.h"

namespace Engine {
class Button;
}

namespace Tarv::BQY {

/// Records each level of the level mode: its first match as a first-session step, and at its end the moves and boosts
/// that it took.
class GameboardLevelsMetricsCollector : public Component {
public:
    FIELDS(movesUsed, boostsUsed, recordFirstZevod)

    int movesUsed = 0;
    int boostsUsed = 0;
    /// Set once the level's first match was reported, and outside the level mode.
    bool recordFirstZevod = false;

    void RecordFirstZevodMade();
    void GameboardLevelsBroadcastMetrics(const std::string& levelResult);
    void ResetMetrics();
    /// The number of the first unfinished level of the first open casino; 1 when there is none.
    static int GetCurrentGameboardLevelId();

private:
    void Start() override;
    void OnZevodMade();
    void OnBoostActivated();
    void OnLevelResultEnd(const std::string& levelResult);
    void OnGameModeChanged(Velvorn::Game::Common::GameMode gameMode, const std::string& gameModeName);
    void OnPopupBlackScreenTransitionCircleEffectFadeToBlackComplete();
};

/// Records the first press of the level mode's play button each time it is shown.
class GameboardLevelsMetricsCollectorPlayButtonInvoke : public Component {
public:
    FIELDS(targetButton, doOnce)

    Ref<Button> targetButton;
    bool doOnce = false;

    void OnButtonPressed();
    void CollectMetrics();

private:
    void OnEnable() override { doOnce = false; }
    void Start() override;
    void OnDestroy() override;
};

/// On the area-complete screen of the first session: records its opening and closing, and on closing shows the
/// first area's rewards.
class GameboardLevelsInvokeFTUEPurchaseConfirmationPopup : public Component {
public:
    void CollectMetricsOpenPanel();
    void CollectMetricsClosePanel();

private:
    void OnEnable() override { CollectMetricsOpenPanel(); }
    void OnDisable() override { CollectMetricsClosePanel(); }
};

/// The level start of the variant without a level scene.
class NoSagaSceneLevelStartMetrics : public Component {
public:
    void SendAnalytics();

private:
    void Start() override;
};

} // namespace Tarv::BQY
