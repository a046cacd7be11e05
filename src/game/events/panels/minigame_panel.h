/*
 * Declares the popup of a minigame event as three components: one that themes its images and
 * texts, one that runs betting, playing and claiming, and one that keeps a countdown label. The
 * panel holds references to the theme adaptor, the milestone bar and the rewards animator, and it
 * keeps the event's schedule, definition, bet and play flags as private run-time state. Scene
 * parts and settings are public and named in the field lists, while the run-time state stays out
 * of them. Buttons, currency events and the end of a minigame have their own public handlers on
 * the panel.
 */
#pragma once

#include "game/binding/account_adaptors.h"
#include "game/events/minigame_event_definition.h"
#include "game/events/panels/adaptor_event_panel_base.h"

namespace Engine {
// Forward declarations are enough here because the classes below hold these types through Ref. A
// source file that reaches into their members includes the full headers.
class Image;
class Label;
} // namespace Engine

namespace Tarv {
class ButtonScript;
}

namespace Tarv::BQY {

class ChallengeEventProgressBar;
class MinigameRewardsAnimator;

/// Dresses the minigame event's panel in the running event's theme.
class AdaptorMinigameTheme : public AdaptorDynamicBase {
    // The list names members by identifier, so renaming one of them means changing it here too.
    DERIVED_FIELDS(AdaptorDynamicBase, popupHeader, popupDecoBottomLeft, popupDecoBottomRight, popupDecoTop,
                   stickerImage, backgroundGradient, themedPanelImages, themedButtons, themedTexts, satchelRewardImages,
                   currencyIcons, collectButton)

public:
    void Adapt(const DataPointer& element) override;
    // Stores the name and nothing more: no image changes through this call itself.
    void SetEventCurrencyType(std::string currency) { _eventCurrencyType = std::move(currency); }

    Ref<Image> popupHeader, popupDecoBottomLeft, popupDecoBottomRight, popupDecoTop, stickerImage;
    Ref<Image> backgroundGradient;
    std::vector<Ref<Image>> themedPanelImages;
    std::vector<Ref<ButtonScript>> themedButtons;
    std::vector<Ref<Label>> themedTexts;
    std::vector<Ref<Image>> satchelRewardImages;
    std::vector<Ref<Image>> currencyIcons;
    Ref<SceneObject> collectButton; ///< Not used.

private:
    // Left out of the field list above, so it starts empty and gets its value at run time from
    // SetEventCurrencyType.
    std::string _eventCurrencyType;
};

/// The minigame event's popup: the bet and the play of the event's minigame, the milestone bar and its claims, and
/// the rewards that it pays, with the satchel, as it closes.
class AdaptorMinigamePanel : public Velvorn::Game::Common::AdaptorEventPanelBase {
    DERIVED_FIELDS(Velvorn::Game::Common::AdaptorEventPanelBase, themeAdaptor, challengeEventProgressBar,
                   rewardsAnimator, _minigamePrefabContainer, betButton, playButton, infoButton, infoCloseButton,
                   satchelButton, closeButton, infoPanel, infoText1, infoText2, infoText3, currencyAmountText,
                   currencyIcon, betAmountText, timeRemainingTexts, rewardTextCurrencyEventToken, pendingRewardsDisplay,
                   totalRewardsDisplay, EnableIfFinishedAllRewards, progressBarFill, progressBarText)

public:
    static constexpr const char* PLAYER_PREFS_LAST_BET_AMOUNT = "MinigameLastBetAmount";
    static constexpr const char* PLAYER_PREFS_LAST_EVENT_KEY = "LastMinigameEventKey";

    std::shared_ptr<IEventSchedule> GetEventSchedule() const override;
    bool UpdateProgressData() override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Adapt(const DataPointer& element) override;

    void UpdateEvent();
    void CycleBetAmount();
    void PlayMinigame();
    void ShowInfoPanel();
    void HideInfoPanel();
    void HandleSatchelButtonClick();
    void HideMinigamePanel();
    void ClaimMilestoneAtIndex(int index);
    void OnMinigameEnded(const MinigameResultData& result);
    void OnCurrencyChanged(const GlobalEvents::CurrencyEvent& data);
    void OnHideMinigameView();
    // Static, with the panel passed as a Ref by value, so the coroutine's frame keeps its own
    // handle instead of a raw this. After a suspension that handle can be tested before the panel
    // is touched.
    static Task<> InstantiateMinigameViewAsync(Ref<AdaptorMinigamePanel> self);

    std::vector<int> GetClaimableMilestones() const;
    // An optional without a value differs from a set without awards. HasValidRewards takes the
    // same optional type, so this result can be passed to it as it is.
    std::optional<AwardSet> GetMilestoneReward(int index) const;
    int GetMilestoneThreshold(int index) const;
    bool CanClaimMilestone(int index) const;
    int GetMilestoneProgress(int index) const;
    // Takes a cumulative threshold, whereas the milestone methods above take a tier index. Both
    // are plain ints, so the compiler will not catch a mix-up.
    AdaptorCollectableAwardItem::State GetAwardState(int cumulativeThreshold) const;
    bool HasUnclaimedMilestones() const;
    // The index is ignored: a call for tier 2 does exactly what a call for tier 0 does, because
    // ClaimRewards takes no tier.
    void ClaimMilestoneReward(int /*index*/) { ClaimRewards(); }
    void ClaimRewards();
    static bool HasValidPendingAwards(const std::shared_ptr<AwardResult>& result);
    static bool HasValidRewards(const std::optional<AwardSet>& rewards);
    void RefreshProgressUI();
    // Drops the bool that UpdateProgressData returns; call that method directly where the result
    // matters.
    void UpdateProgressValues() { UpdateProgressData(); }
    /// The fill of the milestone bar: an equal section per tier, whatever its threshold.
    static float CalculateFill(const TieredAwards& tiers, int progress);

    int BetAmount() const { return _betAmount; }
    bool IsMinigameInProgress() const { return _isMinigameInProgress; }

    Ref<AdaptorMinigameTheme> themeAdaptor;
    Ref<ChallengeEventProgressBar> challengeEventProgressBar;
    // Its PlayRewardsAnimation may call back before it returns, when the satchel is switched off
    // or there is nothing to show, or much later, after the player closes the list. Code that
    // hangs on the callback has to cope with both.
    Ref<MinigameRewardsAnimator> rewardsAnimator;
    Ref<RectTransform> _minigamePrefabContainer;
    Ref<ButtonScript> betButton, playButton, infoButton, infoCloseButton, satchelButton;
    Ref<ButtonScript> closeButton;
    Ref<SceneObject> infoPanel;
    Ref<Label> infoText1, infoText2, infoText3;
    Ref<Label> currencyAmountText;
    Ref<Image> currencyIcon;
    Ref<Label> betAmountText;
    std::vector<Ref<Label>> timeRemainingTexts;
    Ref<SceneObject> rewardTextCurrencyEventToken;
    // Held by value in an optional, so test for a value before use; dereferencing an empty one is
    // undefined behaviour.
    std::optional<AwardVisualSetConverter> pendingRewardsDisplay;
    std::optional<AwardVisualSetConverter> totalRewardsDisplay;
    // The leading :: looks the type up in the global namespace, past any type of the same name in
    // the enclosing ones.
    std::optional<::AdaptorHelperListEnabler> EnableIfFinishedAllRewards;
    Ref<Image> progressBarFill;
    Ref<Label> progressBarText;

private:
    void UpdateInfoText();
    void UpdateProgressDisplay();
    void UpdateTimeRemainingText();
    void UpdateTotalRewardsDisplay();
    void UpdateCurrencyDisplay();
    void UpdateBetControls();
    void CheckForNewEventPeriod();
    void ResetProgressBar();
    void UpdateProgressBar();
    void EnsureProgressBarInitialized();
    void UpdateAwardItemStates();
    void SetProgressBarValue();
    void SendClaimProgressMetrics(int highestTierIndex);
    void QueueMilestoneRewardsForDisplay();
    void ConsumeCurrentProgress();
    bool IsMinigamesControllerAvailable() const;
    void ProcessPendingRewards();
    // This and ShowRewardsDirectly take a plain set, so an optional such as GetMilestoneReward
    // returns must be unwrapped first.
    void DisplayRewards(const AwardSet& rewards);
    void ShowRewardsDirectly(const AwardSet& rewards);
    void CleanupMinigameView();
    std::vector<int> CumulativeThresholds() const;

    // Shared ownership keeps the schedule and the definition alive for as long as the panel holds
    // them, even if their other owners let go.
    std::shared_ptr<IEventSchedule> _currentSchedule;
    std::shared_ptr<MinigameEventDefinition> _currentDefinition;
    ScheduleStatus _currentStatus = ScheduleStatus::Disabled;
    // Starting values before anything is read: a bet of 1 under a limit of 10, with 0 currency.
    // The first bet is therefore not yet covered, since 1 > 0.
    int32_t _betAmount = 1;
    int32_t _maxBetAmount = 10;
    int32_t _availableCurrency = 0;
    bool _isEventComplete = false;
    bool _isMinigameInProgress = false;
    bool _progressBarInitialized = false;
    /// Once per opening: the close button and the disable that follows would both close.
    bool _closing = false;
    bool _cleanedUp = false;
    Ref<SceneObject> _currentMinigameView;
};

/// The time left in the minigame event, every frame.
class MinigameEventCountdownTimer : public Component {
    // Holds a label but neither a schedule nor a link to the panel, so Update has to obtain the
    // event's time from elsewhere.
    FIELDS(tmp)

public:
    void Update() override;

    Ref<Label> tmp;
};

} // namespace Tarv::BQY
