#pragma once

#include "game/core/prelude.h"

namespace Tarv {
class AdaptorList;
class AwardSet;

/// Fills a reward panel of the level screens with what finishing an area pays: the area the player is working on, the
/// one whose reward waits, or one named by hand. It shows the rewards and grants nothing.
class AdaptorGameboardLevelsAreaRewardsSource : public Component {
public:
    NESTED_ENUM(AreaRewardsMode, CurrentAreaPreview, PendingReward, Manual);

    FIELDS(rewardsMode, manualAreaKey, adaptorList, Title, Description, enableDebugLogs)

    AreaRewardsMode rewardsMode = AreaRewardsMode::CurrentAreaPreview;
    /// A casino key, or a reward key such as "DuvuvoZezeviAreaRewards".
    std::string manualAreaKey = "DuvuvoZezeviAreaRewards";
    Ref<AdaptorList> adaptorList;
    Ref<SceneObject> Title;
    Ref<SceneObject> Description;
    bool enableDebugLogs = true;

    void RefreshAwardsDisplay();
    void SetRewardsMode(AreaRewardsMode newMode);
    void SetManualAreaKey(const std::string& newAreaKey);
    void TestCurrentAreaPreviewMode() { SetRewardsMode(AreaRewardsMode::CurrentAreaPreview); }
    void TestPendingRewardMode() { SetRewardsMode(AreaRewardsMode::PendingReward); }
    void TestManualMode() { SetRewardsMode(AreaRewardsMode::Manual); }
    std::optional<std::string> GetCurrentAreaKey() const;
    std::shared_ptr<AwardSet> GetCurrentAwardSet() const;
    bool IsProperlyConfigured() const;
    void ValidateConfiguration() const;
    void LogCurrentState() const;

    /// The area that the player works on: the second casino's reward once it is open, the first's before.
    static std::optional<std::string> TryGetCurrentAreaKey();
    static std::optional<std::string> TryGetNextUnlockedIncompleteAreaKey();
    static std::optional<std::string> TryGetLastCompletedAreaKey();
    /// The casino's name for a casino or reward key; the key itself for another.
    static std::string AreaDisplayName(const std::string& areaKey);

private:
    void OnEnable() override { RefreshAwardsDisplay(); }
    void UpdateTitleAndDescription(const std::string& areaKey);
    void LogDebug(const std::string& message) const;
};

} // namespace Tarv
