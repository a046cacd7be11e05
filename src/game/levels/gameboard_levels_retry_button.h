#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Button;
}

namespace Tarv::BQY {

/// The level mode's retry: a press asks every part of the level to start again, and this reloads the level behind the
/// black wipe.
class AdaptorGameboardLevelsRetryButton : public Component {
public:
    FIELDS(enableDebugLogs, retryButton, useAdvancedLevelLoading, useFadeTransition)

    bool enableDebugLogs = true;
    Ref<Button> retryButton;
    /// The level that the player is on, rather than one of the table at random.
    bool useAdvancedLevelLoading = true;
    bool useFadeTransition = true;

    void OnRetryButtonPressed();
    void OnGlobalRetryConfirmation();
    void OnFadeToBlackComplete();
    void LoadCurrentLevelAdvanced();
    void LoadCurrentLevelSimple();
    void LoadLatestEligibleCasinoNextAreaLevel();
    void LoadLevelByVariantsGroupName(const std::string& name);
    void LoadCurrentLevelBypassExperiments();
    void LoadLevelFromDatabase();
    void LogCurrentState();
    void TestRetryButtonPress() { OnRetryButtonPressed(); }
    void TestAdvancedLevelLoading() { LoadCurrentLevelAdvanced(); }
    void TestSimpleLevelLoading() { LoadCurrentLevelSimple(); }

private:
    void Start() override;
    void OnDestroy() override;
    void LogDebug(const std::string& line) const;
};

} // namespace Tarv::BQY
