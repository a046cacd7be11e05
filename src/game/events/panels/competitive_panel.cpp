/*
 * Runs the competitive event's panel, its theme component, a rank sticker, a tracker that points
 * at the local player's leaderboard row, and the row itself. On enabling, the panel loads schedule
 * and theme, then redraws tier, awards and bar from the progress counts, and it redraws them after
 * a collected doober or a claim. A claim gathers all pending awards, pays them through the base
 * class and leaves the result in the persistent data for a popup. The claim and the avatar load
 * are tasks that can outlast their object, so both hold a reference and test it after waiting.
 */
#include "game/events/panels/competitive_panel.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "game/account/persistent_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/events/event_definition_helper.h"
#include "game/events/event_kinds.h"
#include "game/events/event_save_data.h"
#include "game/events/event_schedule.h"
#include "game/events/panels/event_theme_support.h"
#include "game/hub/game_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/metrics_collector.h"
#include "game/social/avatar_manager.h"
#include "game/social/popup_source_tracker.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(AdaptorCompetitiveEventPanel);
REGISTER_COMPONENT(AdaptorCompetitiveEventTheme);
REGISTER_COMPONENT(AdaptorRushRewardList);
REGISTER_COMPONENT(CompetitiveEventStickerRank);
REGISTER_COMPONENT(LeaderboardPlayerTracker);
REGISTER_CALLABLE(AdaptorCompetitiveEventPanel, ClaimRewards);

namespace {

constexpr const char* PanelLog = "[CompetitiveEventPanel] ";

// Null as long as no game config exists, so each caller has to check the result.
std::shared_ptr<CompetitiveEventSchedule> Schedule() {
    if (!ZevodGameConfig::Exists())
        return nullptr;
    return ZevodGameConfig::Instance()->CompetitiveEvent.Current().Shared();
}

// Null for a null definition as well as for one of another kind, as the pointer cast lets both
// through as null.
std::shared_ptr<CompetitiveEventImageSet> ThemeOf(const std::shared_ptr<EventDefinitionBase>& definition) {
    const auto competitive = std::dynamic_pointer_cast<CompetitiveEventDefinition>(definition);
    return competitive ? competitive->GetEventThemeImageSet() : nullptr;
}

// Needs a non-null image. Hiding the parent takes along what surrounds the icon; an image without
// a parent is hidden itself.
void HideParentOf(const Ref<Image>& image) {
    const Ref<Transform> parent = image->transform->Parent();
    (parent ? parent->sceneObject : image->sceneObject)->SetActive(false);
}

} // namespace

// The theme

void AdaptorCompetitiveEventTheme::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    LogDebug("OnEnable");
}

void AdaptorCompetitiveEventTheme::Start() {
    LogDebug("Start");
    AdaptorDynamicBase::Start();
}

void AdaptorCompetitiveEventTheme::LogDebug(const std::string& message) const {
    if (enableDebugLogs)
        Log::Info("[AdaptorCompetitiveEventTheme] {0}", message);
}

void AdaptorCompetitiveEventTheme::LogDebugWarning(const std::string& message) const {
    if (enableDebugLogs)
        Log::Warning("[AdaptorCompetitiveEventTheme] {0}", message);
}

void AdaptorCompetitiveEventTheme::Adapt(const DataPointer& element) {
    // typeid on a dereferenced null pointer throws, so null is sorted out before the type is
    // named.
    const IDynamicData* shown = element.get();
    LogDebug("Adapt called with element: " + (shown ? SimpleTypeName(typeid(*shown)) : std::string("null")));
    // An element of another kind, or null, leaves the visuals as they are.
    const auto images = std::dynamic_pointer_cast<const CompetitiveEventImageSet>(element);
    if (!images)
        return LogDebugWarning("Could not cast element to CompetitiveEventImageSet");
    LogDebug("Processing image set with key: " + images->Key());
    LogDebug(Format("Has header? {0}, Has sticker? {1}", images->PopupHeader ? "True" : "False",
                    images->StickerImage ? "True" : "False"));
    EventThemeSupport::SetOrHide(popupHeader, images->PopupHeader);
    EventThemeSupport::SetOrHide(popupDecoTop, images->PopupDecoTop);
    EventThemeSupport::SetGradient(backgroundGradient, images->GradientEffect);
    EventThemeSupport::SetIfPresent(stickerImage, images->StickerImage);
    if (rankText)
        rankText->color = images->RankTextColor;
    EventThemeSupport::SetOrHide(rankBackground, images->RankBackground);
}

// The panel

std::shared_ptr<IEventSchedule> AdaptorCompetitiveEventPanel::GetEventSchedule() const {
    return Schedule();
}

void AdaptorCompetitiveEventPanel::OnEnable() {
    AdaptorEventPanelBase::OnEnable();
    UpdateEvent();
    // Registered under `this`, so that OnDisable can take exactly this panel's listener off again.
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->onCompetitiveEventDooberCollected.Add(this, [this] { RefreshProgressUI(); });
}

void AdaptorCompetitiveEventPanel::OnDisable() {
    // The manager can be gone before the panel is disabled, so its existence is asked before its
    // instance is used.
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onCompetitiveEventDooberCollected.RemoveAll(this);
    AdaptorEventPanelBase::OnDisable();
}

// Redraws progress only; schedule, definition and theme stay those that UpdateEvent loaded on
// enabling.
void AdaptorCompetitiveEventPanel::Adapt(const DataPointer&) {
    RefreshProgressUI();
}

void AdaptorCompetitiveEventPanel::UpdateEvent() {
    _currentSchedule = Schedule();
    _currentDefinition = nullptr;
    std::shared_ptr<CompetitiveEventImageSet> images;
    // Stays false without a schedule, so the joined state is switched off then too.
    bool joined = false;
    if (_currentSchedule) {
        _currentDefinition = _currentSchedule->GetCurrentDefinition();
        _currentStatus = _currentSchedule->GetCurrentScheduleStatus();
        if (themeAdaptor && _currentDefinition) {
            const auto competitive = std::dynamic_pointer_cast<CompetitiveEventDefinition>(_currentDefinition);
            Log::Info("{0}Got definition with theme: {1}", PanelLog, competitive ? competitive->EventTheme : "");
            images = ThemeOf(_currentDefinition);
            if (images) {
                Log::Info("{0}Found image set with key: {1}, sending to theme adaptor", PanelLog, images->Key());
                themeAdaptor->SetDynamicData(images);
            } else {
                Log::Warning("{0}GetEventThemeImageSet returned null", PanelLog);
            }
        }
        joined = _currentSchedule->HasJoinedLeaderboard();
    }
    if (EnableIfJoinedLeaderboard)
        EnableIfJoinedLeaderboard->Update(joined);
    // The minimum score matters only to a player who has not joined yet; a schedule of another
    // kind shows 0.
    if (!joined && _currentSchedule && MinToJoinLeaderboardText) {
        const auto schedule = std::dynamic_pointer_cast<CompetitiveEventSchedule>(_currentSchedule);
        MinToJoinLeaderboardText->SetText(std::to_string(schedule ? schedule->MinimumLeaderboardScore : 0));
    }
    // Without a theme adaptor or a definition null goes on, and every assigned payout icon is
    // hidden.
    UpdatePayoutIcons(themeAdaptor && _currentDefinition ? images : nullptr);
    RefreshProgressUI();
}

void AdaptorCompetitiveEventPanel::UpdatePayoutIcons(const std::shared_ptr<const CompetitiveEventImageSet>& imageSet) {
    if (PayoutIconImages.empty())
        return Log::Warning("{0}No PayoutIconImages assigned.", PanelLog);
    // Image and key are matched by index, and only a found sprite reaches `continue`; all other
    // cases fall through to hiding. With three images and two keys of which the second is empty,
    // the first shows its sprite, the second is hidden with a warning and the third is hidden
    // silently.
    for (int index = 0; index < Count(PayoutIconImages); ++index) {
        const Ref<Image>& image = PayoutIconImages[index];
        if (!image)
            continue;
        if (imageSet && index < Count(imageSet->PayoutIconKeys)) {
            const std::string& key = imageSet->PayoutIconKeys[index];
            if (key.empty()) {
                Log::Warning("{0}Empty icon key at index {1}. Disabling parent GameObject.", PanelLog, index);
            } else {
                const Ref<Sprite> sprite =
                    SlotsReelImageDatabase::Exists() ? SlotsReelImageDatabase::Instance()->FindSprite(key) : nullptr;
                if (sprite) {
                    image->sprite = sprite;
                    // An earlier pass may have switched the parent off through HideParentOf, so it
                    // has to be switched on again along with the image.
                    if (const Ref<Transform> parent = image->transform->Parent())
                        parent->sceneObject->SetActive(true);
                    image->sceneObject->SetActive(true);
                    continue;
                }
                Log::Warning("{0}Icon for key '{1}' not found in SlotsReelImageDatabase. Disabling parent GameObject "
                             "at index {2}.",
                             PanelLog, key, index);
            }
        }
        HideParentOf(image);
    }
}

void AdaptorCompetitiveEventPanel::RefreshProgressUI() {
    // Loads the counts and tiers that everything below computes from; without them the panel keeps
    // what it shows.
    if (!UpdateProgressData())
        return;
    int start = 0;
    const auto tier = GetCurrentTier(start);
    Log::Info("[AdaptorCompetitiveEventRewards] Progress: {0} | Consumed: {1} | Start: {2}", _currentProgress,
              _lastConsumedProgress, start);
    // No current tier is taken to mean that all rewards are finished, and the awards display is
    // then given an empty set.
    if (EnableIfFinishedAllRewards)
        EnableIfFinishedAllRewards->Update(tier == nullptr);
    if (tierAwardsDisplay)
        tierAwardsDisplay->Convert(tier ? tier->Award : AwardSet());
    // A doober collected during a claim refreshes the panel too; the flag keeps the button from
    // coming back before that claim is over.
    if (collectButton)
        collectButton->SetActive(GetPendingAwards()->Awards.Count() > 0 && !claiming);
    UpdateProgressBar();
}

void AdaptorCompetitiveEventPanel::UpdateProgressBar() {
    // Has to come first: UpdateProgressBarStates does nothing until the bar has its items.
    EnsureProgressBarInitialized();
    SetProgressBarValue();
    UpdateProgressBarStates();
}

void AdaptorCompetitiveEventPanel::EnsureProgressBarInitialized() {
    // The items are built and the listener is added a single time, as a listener added on each
    // refresh would start several claims for one press.
    if (_progressBarInitialized || !challengeEventProgressBar)
        return;
    challengeEventProgressBar->Setup(BuildAwardItems());
    // The pressed index is not used, because a claim takes all pending tiers together.
    challengeEventProgressBar->OnCollectRequested.Add(this, [this](int) { ClaimRewards(); });
    _progressBarInitialized = true;
}

std::vector<ChallengeEventProgressBar::AwardItemData> AdaptorCompetitiveEventPanel::BuildAwardItems() const {
    std::vector<ChallengeEventProgressBar::AwardItemData> items;
    int sum = 0;
    // Every tier yields an item, even a null one, so that item indices match the thresholds passed
    // by UpdateProgressBarStates. Only the first award of a tier is shown on the bar, while a
    // claim pays them all.
    for (const std::shared_ptr<TieredAward>& tier : _tieredAwards.Awards) {
        sum = SaturatingAdd(sum, tier ? tier->Threshold : 0);
        // A tier without awards is reported at load; its item shows nothing.
        const std::shared_ptr<Award> first = tier && tier->Award.Count() > 0 ? tier->Award[0] : nullptr;
        items.push_back({.Award = first, .State = GetAwardState(sum)});
    }
    return items;
}

// Applies the same rule as ChallengeEventProgressBar::CalculateStateForProgress. The two must stay
// in step, or items would change state between setup and the first update.
ChallengeEventProgressBar::State AdaptorCompetitiveEventPanel::GetAwardState(int cumulativeThreshold) const {
    if (_lastConsumedProgress >= cumulativeThreshold)
        return ChallengeEventProgressBar::State::Collected;
    return _currentProgress >= cumulativeThreshold ? ChallengeEventProgressBar::State::Collectable
                                                   : ChallengeEventProgressBar::State::Idle;
}

void AdaptorCompetitiveEventPanel::UpdateProgressBarStates() {
    if (!_progressBarInitialized || !challengeEventProgressBar || _tieredAwards.Awards.empty())
        return;
    // These are the tiers' own lengths, not totals; the bar adds them up itself. A null tier
    // counts as 0 to keep its place.
    std::vector<int> thresholds;
    for (const std::shared_ptr<TieredAward>& tier : _tieredAwards.Awards)
        thresholds.push_back(tier ? tier->Threshold : 0);
    challengeEventProgressBar->UpdateAwardItemStatesWithCumulativeThresholds(_currentProgress, _lastConsumedProgress,
                                                                             thresholds);
}

float AdaptorCompetitiveEventPanel::CalculateProgressBarValue() const {
    const auto& tiers = _tieredAwards.Awards;
    if (tiers.empty())
        return 0;
    // Each tier gets an equal share of the bar, however many points it needs. With thresholds 10
    // and 30 the totals are 10 and 40; progress 25 fills the first half, then (25 - 10) / (40 -
    // 10) = 0.5 of the second, 0.75 in all.
    const float section = 1.0f / static_cast<float>(tiers.size());
    float fill = 0;
    int previous = 0;
    int cumulative = 0;
    for (const std::shared_ptr<TieredAward>& tier : tiers) {
        cumulative = SaturatingAdd(cumulative, tier ? tier->Threshold : 0);
        if (_currentProgress >= cumulative) {
            fill += section;
            previous = cumulative;
            continue;
        }
        // The test avoids dividing by zero when the total has not grown, and the clamp below keeps
        // a negative progress from lowering the fill.
        const float part = cumulative > previous ? static_cast<float>(_currentProgress - previous) /
                                                       static_cast<float>(cumulative - previous)
                                                 : 0.0f;
        fill += section * std::clamp(part, 0.0f, 1.0f);
        break;
    }
    return fill;
}

void AdaptorCompetitiveEventPanel::SetProgressBarValue() {
    const float fill = CalculateProgressBarValue();
    if (challengeEventProgressBar)
        challengeEventProgressBar->SetProgress(fill);
    if (progressBarFill)
        progressBarFill->fillAmount = fill;
}

// The two buttons take turns: hiding the collect button brings the close button up.
void AdaptorCompetitiveEventPanel::SetCollectButton(bool isActive) {
    if (collectButton)
        collectButton->SetActive(isActive);
    if (closeButton)
        closeButton->SetActive(!isActive);
}

void AdaptorCompetitiveEventPanel::ClaimRewards() {
    // Returns without waiting for the payment; the reference lets the task notice that the panel
    // has gone.
    RunClaim(Ref<AdaptorCompetitiveEventPanel>(this));
}

Task<> AdaptorCompetitiveEventPanel::RunClaim(Ref<AdaptorCompetitiveEventPanel> self) {
    Log::Info("ClaimRewards");
    // A second press, or a refresh that finds the same tiers still pending, must not pay them again.
    if (std::exchange(self->claiming, true))
        co_return;
    // Clears the flag on every way out, including the early returns, so that a later press can
    // claim again. The panel may be destroyed during the payment, hence the test.
    Finally done([self] {
        if (self)
            self->claiming = false;
    });
    self->SetCollectButton(false);
    // Counts of this moment, not of the last refresh, so that points that came since are paid too.
    if (!self->UpdateProgressData())
        co_return;
    const std::shared_ptr<AwardResult> pending = self->GetPendingAwards();
    // Nothing waits, for instance because the points were consumed elsewhere since the button was
    // shown.
    if (pending->Awards.Count() == 0)
        co_return;
    // Not null here: pending awards come only from a valid definition, and that needs a schedule.
    const auto schedule = self->GetEventSchedule();
    GlobalEvents::Instance().onUIEvent.Invoke(
        {"EventClaimProgress", schedule->GetMetricsEventTypeID(), "", std::to_string(pending->HighestTierIndex)});
    // One id for the whole claim, so that all its awards are recorded under the same batch.
    const std::string batchId = MetricsCollector::CreateMetricsBatchID();

    // The popup's data is put together before the wait, because the panel and its definition may
    // not be there afterwards.
    const auto result = std::make_shared<AwardResult>();
    result->key = "CompetitiveEventRewards";
    result->Awards = pending->Awards;
    if (const auto images = ThemeOf(self->_currentDefinition)) {
        result->StickerImage = images->StickerImage;
        result->BannerImage = images->BannerImage;
    }
    result->Title = "Competitive Event Rewards";
    result->HighestTierIndex = pending->HighestTierIndex;
    result->Progress = pending->Progress;

    const bool paid = co_await PayAndConsume(schedule, pending->Awards, "[AdaptorCompetitiveEventRewards]",
                                             self->metricsContext, self->metricsAction, batchId);
    // The panel may have been destroyed while the awards were paid. If it is still there it is
    // redrawn, whether or not the payment succeeded.
    if (self) {
        self->UpdateProgressData();
        self->RefreshProgressUI();
    }
    // The tiers wait, and the collect button with them.
    if (!paid)
        co_return;
    auto group = std::make_shared<GroupedAwardResult>();
    group->Results.push_back(result);
    // Stored before the menu event is sent, so that the results are in place when the popup opens.
    // This runs even if the panel itself has gone, since the awards are paid.
    PersistentData::Instance().Set(GroupedAwardResult::LastAwardResultsKey, group);
    PrefabStateMachineManager::Instance().SendMenuEvent("PopupAwardResults", "ClaimedRewards", "", true);
}

// The rank sticker

std::shared_ptr<IEventSchedule> CompetitiveEventStickerRank::GetEventSchedule() const {
    return EventDefinitionHelper::GetEventScheduleByName(eventName);
}

void CompetitiveEventStickerRank::OnEnable() {
    // The rank is read from this schedule until the sticker is enabled again, whereas the theme
    // asks for the current one on each update.
    _eventSchedule = GetEventSchedule();
    // Refresh waits a full interval before its first update, so the sticker would show stale
    // content without this call.
    PeriodicUpdate();
    RestartRoutine(refreshing, Refresh());
}

void CompetitiveEventStickerRank::OnDisable() {
    refreshing.Stop();
}

Routine CompetitiveEventStickerRank::Refresh() {
    // Has no end of its own; OnDisable stops it.
    while (true) {
        co_await Seconds(UpdateInterval);
        PeriodicUpdate();
    }
}

void CompetitiveEventStickerRank::PeriodicUpdate() {
    UpdateRankDisplay();
    UpdateRankDisplayTheme();
}

void CompetitiveEventStickerRank::UpdateRankDisplay() {
    if (!_eventSchedule || !rankText)
        return;
    const auto database = _eventSchedule->GetLeaderboardDatabase(false);
    const bool hasRows = database && !database->Elements.empty();
    // A player counts as joined only once the leaderboard has rows, so the marker stays off while
    // the table is empty.
    const bool joined = hasRows && _eventSchedule->HasJoinedLeaderboard();
    if (hasJoinedLeaderboard)
        hasJoinedLeaderboard->Update(joined);
    // With no rows the text and the remembered rank are left untouched.
    if (!hasRows)
        return;
    const auto local = database->GetLocalPlayer();
    if (!local) {
        rankText->SetText("");
        // Forgets the rank, so that the same rank is written again when the player's row returns;
        // otherwise the text would stay empty.
        lastKnownRank = -1;
        return;
    }
    if (local->Rank != lastKnownRank) {
        lastKnownRank = local->Rank;
        // Ranks count from 0 and are shown from 1, so rank 0 reads "1". Widening before the
        // addition keeps the largest int from overflowing.
        rankText->SetText(std::to_string(int64_t{local->Rank} + 1));
    }
}

void CompetitiveEventStickerRank::UpdateRankDisplayTheme() {
    if (!themeAdaptor)
        return;
    _currentSchedule = Schedule();
    if (!_currentSchedule) {
        // Forgotten, so that a schedule that comes back with the same theme is sent to the adaptor
        // again.
        _lastKnownTheme.reset();
        return;
    }
    _currentDefinition = _currentSchedule->GetCurrentDefinition();
    const auto definition = std::dynamic_pointer_cast<CompetitiveEventDefinition>(_currentDefinition);
    if (!definition || _lastKnownTheme == definition->EventTheme)
        return;
    // Remembered before the lookup, so a theme without an image set is not searched for on every
    // interval.
    _lastKnownTheme = definition->EventTheme;
    if (const auto images = definition->GetEventThemeImageSet()) {
        Log::Info("[CompetitiveEventStickerRank] Found image set with key: {0}, sending to theme adaptor",
                  images->Key());
        themeAdaptor->SetDynamicData(images);
    }
}

// The player tracker

void LeaderboardPlayerTracker::Awake() {
    if (scrollRect) {
        _viewportRect = scrollRect->Viewport();
        _contentRect = scrollRect->content;
        // The starting position is recorded so that LateUpdate has a value to hold before the
        // first scroll.
        _lastScrollPosition = scrollRect->VerticalNormalizedPosition();
    }
    StartRoutine(WaitForLeaderboardPopulation());
}

void LeaderboardPlayerTracker::OnEnable() {
    if (scrollRect)
        scrollRect->onValueChanged.Add(this, &LeaderboardPlayerTracker::OnScrollValueChanged);
}

void LeaderboardPlayerTracker::OnDisable() {
    if (scrollRect)
        scrollRect->onValueChanged.RemoveAll(this);
}

Routine LeaderboardPlayerTracker::WaitForLeaderboardPopulation() {
    // Tries once a frame until the rows exist. A successful search does more than answer: it keeps
    // the row, shows the indicator and starts the scroll.
    while (!FindPlayerItem())
        co_await NextFrame();
    _isInitialized = true;
    // The new rows get their sizes only through a layout pass, so it waits, rebuilds and waits
    // again before the indicator is placed from their corners.
    co_await EndOfFrame();
    if (_contentRect)
        Layout::Rebuild(_contentRect);
    co_await EndOfFrame();
    UpdatePlayerIndicatorPosition();
}

bool LeaderboardPlayerTracker::FindPlayerItem() {
    if (!_contentRect)
        return false;
    for (const auto& child : _contentRect->Children()) {
        for (const Ref<Component>& component : child->sceneObject->GetComponents<Component>()) {
            // The cast goes from the component to an interface it may also implement, so any kind
            // of row can take part. The first one that reports the local player wins.
            const auto* tracker = dynamic_cast<const ILeaderboardItemTracker*>(component.Get());
            if (!tracker || !tracker->IsLocalPlayerItem())
                continue;
            _playerItem = component;
            if (playerIndicator) // Hidden until there is a row to point at.
                playerIndicator->sceneObject->SetActive(true);
            StartRoutine(ScrollToTarget(child->sceneObject->GetComponent<RectTransform>()));
            return true;
        }
    }
    return false;
}

Routine LeaderboardPlayerTracker::ScrollToTarget(Ref<RectTransform> target) {
    // Keeps LateUpdate from pulling the list back while this routine is moving it.
    _isScrolling = true;
    co_await EndOfFrame();
    if (_contentRect)
        Layout::Rebuild(_contentRect);
    co_await EndOfFrame();
    // Any of these can be destroyed during the waits. The flag is cleared on this way out too, or
    // LateUpdate would stay switched off.
    if (!target || !_contentRect || !_viewportRect || !scrollRect) {
        _isScrolling = false;
        co_return;
    }
    const float contentHeight = _contentRect->Size().y;
    const float viewportHeight = _viewportRect->Size().y;
    const float y = target->LocalPosition().y;
    const float height = target->Size().y;
    // A position of 1 is the top of the list and 0 the bottom; content that fits the viewport
    // stays at the top.
    float position = 1;
    if (contentHeight > viewportHeight) {
        // Puts the middle of the row at the middle of the viewport. With content 1000, viewport
        // 200, y -500 and height 100, c is (450 - 100) / 800 = 0.4375 and the position 0.5625. The
        // clamp stops rows near either end from scrolling past it.
        const float c = (-(y + height * 0.5f) - viewportHeight * 0.5f) / (contentHeight - viewportHeight);
        position = 1 - std::clamp(c, 0.0f, 1.0f);
    }
    scrollRect->SetVerticalNormalizedPosition(position);
    // Recorded before the flag is cleared; otherwise LateUpdate would see a difference and undo
    // the scroll.
    _lastScrollPosition = position;
    co_await EndOfFrame();
    _isScrolling = false;
}

void LeaderboardPlayerTracker::OnScrollValueChanged(Vector2 position) {
    if (!_isInitialized || !_playerItem)
        return;
    UpdatePlayerIndicatorPosition();
    // Marks this position as wanted, so that LateUpdate does not revert the player's own
    // scrolling.
    _lastScrollPosition = position.y;
}

void LeaderboardPlayerTracker::UpdatePlayerIndicatorPosition() {
    if (!_playerItem || !playerIndicator || !_viewportRect)
        return;
    const Ref<RectTransform> item = _playerItem->sceneObject->GetComponent<RectTransform>();
    if (!item)
        return;
    // Lower left, upper left, upper right, lower right.
    const auto itemCorners = item->WorldCorners();
    const auto viewCorners = _viewportRect->WorldCorners();
    const float indicatorHeight = playerIndicator->Size().y;
    // The row's top edge lies above the viewport, so the indicator is pinned inside the upper
    // edge; when the bottom edge lies below, it is pinned inside the lower one. For an indicator
    // of height 80 in a viewport of 600, the anchored y is -40 at the top and 40 - 600 = -560 at
    // the bottom.
    if (itemCorners[1].y > viewCorners[1].y) {
        playerIndicator->SetAnchoredPosition({playerIndicator->AnchoredPosition().x, -0.5f * indicatorHeight});
    } else if (itemCorners[0].y < viewCorners[0].y) {
        playerIndicator->SetAnchoredPosition(
            {playerIndicator->AnchoredPosition().x, 0.5f * indicatorHeight - _viewportRect->Size().y});
    } else {
        // A row that is fully in view is followed by its world height alone; the indicator keeps
        // its x and z.
        Vector3 position = playerIndicator->Position();
        position.y = item->Position().y;
        playerIndicator->SetPosition(position);
    }
}

void LeaderboardPlayerTracker::LateUpdate() {
    // Puts back any change of position that came neither through the scroll listener nor through
    // ScrollToTarget, so the list does not drift on its own once the player's row is known.
    if (_playerItem && !_isScrolling && scrollRect && scrollRect->VerticalNormalizedPosition() != _lastScrollPosition)
        scrollRect->SetVerticalNormalizedPosition(_lastScrollPosition);
}

} // namespace Velvorn::Game::Common

namespace Tarv {

REGISTER_COMPONENT(AdaptorLeaderboardItemCompetitive);
REGISTER_CALLABLE(AdaptorLeaderboardItemCompetitive, OnProfileButtonPressed);

void AdaptorLeaderboardItemCompetitive::Start() {
    CompetitiveLeaderboardItemBase::Start();
    if (profileButton) {
        // Drops listeners added before, so that one press is not handled twice.
        profileButton->onClick.RemoveAll();
        profileButton->onClick.Add(this, &AdaptorLeaderboardItemCompetitive::OnProfileButtonPressed);
    }
}

void AdaptorLeaderboardItemCompetitive::OnAdaptComplete(const Row& row) {
    using Velvorn::Game::Common::ZevodGameConfig;
    const auto schedule =
        ZevodGameConfig::Exists() ? ZevodGameConfig::Instance()->CompetitiveEvent.Current().Shared() : nullptr;
    const auto definition =
        schedule ? std::dynamic_pointer_cast<BQY::CompetitiveEventDefinition>(schedule->GetCurrentDefinition())
                 : nullptr;
    if (definition && LeaderboardRankRewardsDisplay) {
        const AwardSet* awards = definition->LeaderboardAwards.GetRewardForTierAndPlacement("", row.Rank, "");
        // A rank without awards gets an empty set, which replaces what an earlier row left on
        // display.
        LeaderboardRankRewardsDisplay->Convert(awards ? *awards : AwardSet());
    }
    // Kept for the profile button, which has no access to the row when it is pressed.
    currentPlayerId = row.PlayerId;
}

void AdaptorLeaderboardItemCompetitive::UpdateAvatarDisplay(const Row& row) {
    Log::Info("Updating avatar display");
    const AvatarMetadata& metadata = row.AvatarMetadata;
    Log::Info("Getting avatar for player: {0} with profileImageUrl: {1} and avatarFilename: {2}", row.PlayerId,
              metadata.AvatarUrl, metadata.AvatarFilename);
    // The load is not waited for; the row is usable at once and the picture follows.
    LoadAvatar(Ref<AdaptorLeaderboardItemCompetitive>(this), row.PlayerId, metadata.AvatarUrl, metadata.AvatarFilename);
}

// The strings are copied into the task because the row they come from may be gone before the
// picture arrives.
Task<> AdaptorLeaderboardItemCompetitive::LoadAvatar(Ref<AdaptorLeaderboardItemCompetitive> self, std::string playerId,
                                                     std::string url, std::string filename) {
    // The manager fetches only http(s) addresses of bounded size and known avatar names: the row's metadata comes
    // from another player's client.
    const Ref<Sprite> sprite = co_await AvatarManager::Instance().GetAvatarForPlayer(playerId, url, filename);
    // The item may have been destroyed during the load; without a sprite the icon keeps its
    // present picture.
    if (self && sprite && self->AvatarIcon)
        self->AvatarIcon->sprite = sprite;
}

void AdaptorLeaderboardItemCompetitive::OnProfileButtonPressed() {
    // Ignores a press that arrives while another is still being handled.
    if (isDataLoading)
        return;
    isDataLoading = true;
    try {
        // The player's id and the source avatar are set before the menu event, so that both are
        // there when the popup opens.
        PersistentData::Instance().Set("SELECTED_LEADERBOARD_PLAYER", currentPlayerId);
        if (AvatarIcon)
            PopupSourceTracker::SetSourceAvatar(AvatarIcon->sceneObject->GetComponent<RectTransform>());
        PrefabStateMachineManager::Instance().SendMenuEvent("OtherPlayerProfileViewPopup", "Competitive",
                                                            "PlayerProfile", true);
        Log::Info("Opening player profile for player: {0}", currentPlayerId);
    } catch (const std::exception& error) {
        Log::Error("Error opening player profile: {0}", error.what());
    }
    // Reached after a failure too, as the handler above logs standard exceptions and goes on; the
    // button therefore works again.
    isDataLoading = false;
}

} // namespace Tarv
