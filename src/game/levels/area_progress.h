#pragma once

#include "game/core/prelude.h"

namespace Tarv {
class AwardSet;
}

namespace Tarv::BQY {

/// How the level mode's levels fall into areas, one for each casino in play order, and what finishing an area pays.
/// An area's levels are the level groups named after its casino with a running number ("DuvuvoZezeviLevel3").
namespace GameboardLevelsAreaRewardsHelper {

/// Most levels that an area can have.
inline constexpr int MaxAreaLevels = 50;

struct Area {
    std::string areaKey;
    std::vector<std::string> variantsGroupNames;
};

/// The order in which the cleaned forms of a name are tried. Some screens try the form without spaces first.
enum class CandidateOrder { LettersFirst, SpacesFirst };

/// The forms of an area's name that its levels may be named after: the key, then the casino's display name, each as
/// it is, in letters and digits only, and without spaces.
std::vector<std::string> AreaNameCandidates(const std::string& areaKey,
                                            CandidateOrder order = CandidateOrder::LettersFirst);
/// The area's level names, ascending by number: those of the first candidate that has any.
std::vector<std::string> GetAreaVariantGroupNames(const std::string& areaKey,
                                                  CandidateOrder order = CandidateOrder::LettersFirst);
bool IsLevelCompleted(const std::string& groupName);
int CountCompletedAreaLevels(const std::vector<std::string>& variantGroupNames);

/// The first area in play order that is unlocked and has a level left.
std::optional<Area> TryFindFirstUnlockedIncompleteArea(CandidateOrder order = CandidateOrder::LettersFirst);
/// The area's first unfinished level by number; its last level when all are finished; empty without levels.
std::string GetNextUncompletedVariantsGroupForArea(const std::string& areaKey,
                                                   CandidateOrder order = CandidateOrder::LettersFirst);

struct PendingReward {
    std::string areaKey;
    int totalLevels = 0;
};
/// The latest finished area whose reward has not been granted, locked or not.
std::optional<PendingReward> TryGetPendingAreaReward();
/// The area's reward set when it holds an award. A set that exists but is empty is still given, with false.
bool TryGetAreaRewards(const std::string& areaKey, std::shared_ptr<AwardSet>& awardSet);
std::string RewardKey(const std::string& areaKey);
std::string GrantedKey(const std::string& areaKey);
bool IsAreaRewardGranted(const std::string& areaKey);
void MarkAreaRewardGranted(const std::string& areaKey);
bool IsAreaFullyCompleted(const std::string& areaKey);
/// From 0 to 1.
float GetAreaCompletionPercentage(const std::string& areaKey);
std::vector<std::string> GetPendingRewardAreas();
std::string AreaRewardsStatus();
void LogAreaRewardsStatus();

/// The number that a name ends in, but at least 1.
int ExtractNumericSuffix(std::string_view groupName);
/// Keeps letters and digits, of any script.
std::string RemoveNonAlphanumeric(std::string_view input);
std::string RemoveSpaces(std::string_view input);

} // namespace GameboardLevelsAreaRewardsHelper

/// The saved level number of the level mode, counting from 1 (0: never set).
namespace GameboardLevelsAreaCompletionTracker {

int GetCurrentLevelIndex();
void SetCurrentLevelIndex(int levelIndex);
void IncrementLevelIndex();
int GetCompletedLevelCount(int maxLevels);
float GetProgress01(int maxLevels);
bool IsAreaComplete(int maxLevels);
void ResetProgress();

} // namespace GameboardLevelsAreaCompletionTracker

} // namespace Tarv::BQY

#include "game/levels/adaptor_button_gameboard_level_source.h"
#include "game/levels/casino_testing_helper.h"
