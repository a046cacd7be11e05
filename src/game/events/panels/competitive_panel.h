#pragma once

#include "game/binding/adaptor_list.h"
#include "game/events/leaderboard_elements.h"
#include "game/events/panels/adaptor_event_panel_base.h"
#include "game/events/panels/challenge_event_progress_bar.h"

namespace Engine {
class Button;
class Image;
class Label;
class ScrollView;
} // namespace Engine

namespace Tarv {
class CompetitiveEventImageSet;
} // namespace Tarv

namespace Velvorn::Game::Common {

/// Dresses the tournament's popup and rank sticker in the running event's theme.
class AdaptorCompetitiveEventTheme : public Tarv::AdaptorDynamicBase {
    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, popupHeader, popupDecoTop, backgroundGradient, stickerImage, rankText,
                   rankBackground, enableDebugLogs)

public:
    void Adapt(const Tarv::DataPointer& element) override;
    void OnEnable() override;
    void Start() override;
    void LogDebug(const std::string& message) const;
    void LogDebugWarning(const std::string& message) const;

    Ref<Engine::Image> popupHeader, popupDecoTop, backgroundGradient, stickerImage;
    Ref<Engine::Label> rankText;
    Ref<Engine::Image> rankBackground;
    bool enableDebugLogs = false;
};

/// The tournament's popup: the reward tiers that the points fill and their collect, the theme, the payouts that earn
/// points, and how many points it takes to join the leaderboard.
class AdaptorCompetitiveEventPanel : public AdaptorEventPanelBase {
    DERIVED_FIELDS(AdaptorEventPanelBase, themeAdaptor, closeButton, collectButton, PayoutIconImages,
                   challengeEventProgressBar, progressBarFill, tierAwardsDisplay, metricsContext, metricsAction,
                   EnableIfFinishedAllRewards, EnableIfJoinedLeaderboard, MinToJoinLeaderboardText)

public:
    std::shared_ptr<Tarv::IEventSchedule> GetEventSchedule() const override;
    void Adapt(const Tarv::DataPointer& element) override;
    void UpdateEvent();
    void RefreshProgressUI();
    void UpdatePayoutIcons(const std::shared_ptr<const Tarv::CompetitiveEventImageSet>& imageSet);
    void UpdateProgressBar();
    /// Lays the tiers' awards along the bar, once per panel.
    void EnsureProgressBarInitialized();
    /// One item per tier: its first award, and whether it waits, can be collected or was collected.
    std::vector<Tarv::BQY::ChallengeEventProgressBar::AwardItemData> BuildAwardItems() const;
    Tarv::BQY::ChallengeEventProgressBar::State GetAwardState(int cumulativeThreshold) const;
    void UpdateProgressBarStates();
    /// The bar's fill: one equal section per tier, the tier being filled in part.
    float CalculateProgressBarValue() const;
    void SetProgressBarValue();
    /// Pays the reached tiers and opens the award results. Returns at once; a second claim while one runs does nothing.
    void ClaimRewards();
    /// Shows the close button exactly when the collect is not offered.
    void SetCollectButton(bool isActive);
    bool IsClaiming() const { return claiming; }

    Ref<AdaptorCompetitiveEventTheme> themeAdaptor;
    Ref<SceneObject> closeButton;
    Ref<SceneObject> collectButton;
    std::vector<Ref<Engine::Image>> PayoutIconImages;
    /// The tiers' bar; a press on a collectable award claims.
    Ref<Tarv::BQY::ChallengeEventProgressBar> challengeEventProgressBar;
    Ref<Engine::Image> progressBarFill; ///< A plain bar of the same fill, where a screen has one.
    /// The awards of the tier being filled, or of those waiting to be collected.
    std::optional<Tarv::AwardVisualSetConverter> tierAwardsDisplay;
    std::string metricsContext = "EventReward";
    std::string metricsAction = "Claim";
    std::optional<AdaptorHelperListEnabler> EnableIfFinishedAllRewards;
    std::optional<AdaptorHelperListEnabler> EnableIfJoinedLeaderboard;
    Ref<Engine::Label> MinToJoinLeaderboardText;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static Task<> RunClaim(Ref<AdaptorCompetitiveEventPanel> self);

    std::shared_ptr<Tarv::IEventSchedule> _currentSchedule;
    std::shared_ptr<Tarv::EventDefinitionBase> _currentDefinition;
    Tarv::ScheduleStatus _currentStatus = Tarv::ScheduleStatus::Disabled;
    bool _progressBarInitialized = false;
    bool claiming = false;
};

/// The list component of an event's reward list.
class AdaptorRushRewardList : public Tarv::AdaptorList {};

/// The heads-up sticker of the tournament: the player's rank, refreshed every second, and the theme.
class CompetitiveEventStickerRank : public Component {
    FIELDS(eventName, rankText, themeAdaptor, hasJoinedLeaderboard)

public:
    static constexpr float UpdateInterval = 1.0f;

    std::shared_ptr<Tarv::IEventSchedule> GetEventSchedule() const;
    void UpdateRankDisplay();
    void UpdateRankDisplayTheme();
    void PeriodicUpdate();

    std::string eventName = "Competitive";
    Ref<Engine::Label> rankText;
    Ref<AdaptorCompetitiveEventTheme> themeAdaptor;
    std::optional<AdaptorHelperListEnabler> hasJoinedLeaderboard;

private:
    void OnEnable() override;
    void OnDisable() override;
    Routine Refresh();

    std::shared_ptr<Tarv::IEventSchedule> _eventSchedule;
    int lastKnownRank = -1;
    std::shared_ptr<Tarv::IEventSchedule> _currentSchedule;
    std::shared_ptr<Tarv::EventDefinitionBase> _currentDefinition;
    std::optional<std::string> _lastKnownTheme;
    RoutineHandle refreshing;
};

/// Scrolls the leaderboard to the local player's row once it is there, and keeps an indicator at that row, or pinned
/// to the top or bottom edge while the row is out of view.
class LeaderboardPlayerTracker : public Component {
    FIELDS(scrollRect, playerIndicator)

public:
    bool FindPlayerItem();
    Routine ScrollToTarget(Ref<RectTransform> target);
    void OnScrollValueChanged(Vector2 position);
    void UpdatePlayerIndicatorPosition();
    Routine WaitForLeaderboardPopulation();

    Ref<Engine::ScrollView> scrollRect;
    Ref<RectTransform> playerIndicator;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    Ref<RectTransform> _viewportRect, _contentRect;
    Ref<Component> _playerItem;
    bool _isInitialized = false;
    float _lastScrollPosition = 1;
    bool _isScrolling = false;
};

} // namespace Velvorn::Game::Common

namespace Tarv {

using CompetitiveLeaderboardItemBase =
    AdaptorLeaderboardItemBase<LeaderboardElementBase<AvatarMetadata>, AvatarMetadata>;

/// One row of the tournament's list: the placement's awards, the avatar, and the other player's profile.
class AdaptorLeaderboardItemCompetitive : public CompetitiveLeaderboardItemBase {
    DERIVED_FIELDS(CompetitiveLeaderboardItemBase, LeaderboardRankRewardsDisplay, profileButton)

public:
    using Row = LeaderboardElementBase<AvatarMetadata>;

    void OnAdaptComplete(const Row& row) override;
    void UpdateAvatarDisplay(const Row& row) override;
    void OnProfileButtonPressed();

    std::optional<AwardVisualSetConverter> LeaderboardRankRewardsDisplay;
    Ref<Engine::Button> profileButton;
    std::string currentPlayerId;

private:
    void Start() override;
    static Task<> LoadAvatar(Ref<AdaptorLeaderboardItemCompetitive> self, std::string playerId, std::string url,
                             std::string filename);
};

} // namespace Tarv
