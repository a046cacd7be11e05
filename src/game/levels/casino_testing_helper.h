#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

class CasinoTestingInitializer;

/// Where the level mode and the casinos meet: which casinos' areas are finished or pending, the first casino's
/// completion flow, and developer tools. It keeps no state but the host of its routines.
namespace CasinoTestingHelper {

/// Registers the component on which the routines run. A live host stays; a dead one is replaced.
void Initialize(const Ref<Component>& host);
/// The host, while it lives.
Ref<Component> Host();

void MarkAreaLevelCompleted(const std::string& key, bool completed);
bool IsAreaLevelCompleted(const std::string& key);

/// Every "Level" and "Area" level of the casino, under any form of its key and name, ascending by number.
std::vector<std::string> GetCasinoAreaLevelNames(const std::string& casinoKey, const std::string& casinoName);
int CountCompletedCasinoLevels(const std::vector<std::string>& keys);
/// The first of prefix + 1, prefix + 2, ... that exists and is not completed; none once one does not exist.
std::optional<std::string> GetNextAreaLevelKeyDynamic(const std::string& prefix);
std::optional<std::string> GetNextVoreDadoziLevelKey();
std::optional<std::string> GetNextDuvuvoZezeviLevelKey();
std::optional<std::string> GetNextAreaLevelKey(const std::string& prefix, int first, int last);
std::string FindTutorialCasinoKey();
int ExtractNumericSuffix(std::string_view name);
std::string RemoveSpacesHelper(std::string_view text);
std::string RemoveNonAlphanumericHelper(std::string_view text);

bool AllVoreDadoziLevelsCompleted();
bool AllDuvuvoZezeviLevelsCompleted();
bool IsDuvuvoZezeviUnlocked();
bool IsCasinoFullyCompleted(int casinoIndex);
/// "completed/total", or "0/0".
std::string GetCasinoCompletionProgress(int casinoIndex);
/// The display name of the first unlocked casino with a level left; empty for none.
std::string GetEarliestUnlockedCasinoWithPendingAreaLevelsName();
std::string GetLatestUnlockedCasinoWithPendingAreaLevelsName();
std::vector<std::string> GetIncompleteAreaLevelsForCasino(const std::string& casinoKey);
std::vector<std::string> GetIncompleteAreaLevelsForCasino(int casinoIndex);
int CountIncompleteAreaLevelsAcrossUnlockedCasinos();
int CountUnlockedCasinosWithPendingAreaLevels();
bool AreNoCasinosUnlocked();
bool IsAnyCasinoUnlockedBeyondFirst();
bool AreOnlyFirstCasinoUnlocked();
inline bool IsOnlyVoreDadoziUnlocked() {
    return AreOnlyFirstCasinoUnlocked();
}
std::optional<std::string> GetLatestEligibleCasinoKey();
Ref<Sprite> GetCasinoSagaTowerActiveSprite(const std::string& areaKey);
void BroadcastCurrentCasinoInfo();

/// A player at level 1 with the XP for level 2, in the first or second casino.
bool IsLevelUpThreshold();
bool IsCasinoTutorialCompleted();
/// Hides the object once the casino tutorial counts as done.
void DoesCasinoTutorialNeedToBeCompleted(const Ref<SceneObject>& sceneObject);

/// The first casino's completion flow, each time the board starts in slot mode.
void StartPlayerProfileTutorial();
/// The same flow when the board is back in front within a sitting (the building screen lies over a board that never
/// starts again): each of its two parts at most once a process, and never while one of them is under way.
void StartPlayerProfileTutorialWhenBoardIsBack();
void SetupTutorialFlags(bool a, bool b, bool c);
void SetupTutorialBuildingLevelUpScenario();
Routine TestTutorialCasinoUpgradeCoroutine();
/// Completes the first area and opens the second casino.
void AutoCompleteVoreDadoziAreaLevels();

// Developer tools.
void ForcePlayerProfileTutorial();
void ResetCasinoProgressUpToTutorialCasino();
void LogCompletedCasinos();
void PrintDebugInfo();
void PrintVoreDadoziCompletionStatus();
bool AdvanceNextEligibleCasinoLevel();

} // namespace CasinoTestingHelper

/// Hosts the casino helper's routines in its scene.
class CasinoTestingInitializer : public Component {
    void Start() override;
};

} // namespace Tarv::BQY
