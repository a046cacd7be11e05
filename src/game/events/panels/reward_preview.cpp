/*
 * Fills a reward preview with one row per tier and scrolls it to the row the player is working on.
 * The source hands the tiers of the event's current definition to a list; a row's Adapt adds its
 * threshold to a counter found among its parents, then fills its bar against the total so far. The
 * rows share that counter, so the sums hold only when they adapt once each, in tier order, after
 * the counter's OnEnable. The counter also carries the row to scroll to, which the scroller picks
 * up in LateUpdate.
 */
#include "game/events/panels/reward_preview.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/binding/adaptor_list.h"
#include "game/events/event_definition_helper.h"
#include "game/events/event_kinds.h"
#include "game/events/event_save_data.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorRewardPreviewSource);
REGISTER_COMPONENT(AdaptorRewardItemBasic);

namespace {

Ref<Velvorn::Game::Common::RewardPreviewItemThresholdCounter> CounterOf(const SceneObject& object) {
    return object.GetComponentInParent<Velvorn::Game::Common::RewardPreviewItemThresholdCounter>();
}

} // namespace

void AdaptorRewardPreviewSource::OnEnable() {
    // A missing schedule, definition or tier ladder is logged and leaves the list with the data it
    // had.
    const auto schedule = EventDefinitionHelper::GetEventScheduleByName(EventName);
    if (!schedule) {
        Log::Error("Could not find event schedule for: {0}", EventName);
        return;
    }
    Log::Info("Setting rewards for event: {0}", EventName);
    const auto definition = schedule->GetCurrentDefinition();
    const TieredAwards* tiers = definition ? definition->ProgressTieredAwards() : nullptr;
    if (!tiers) {
        Log::Error("Could not find rewards for event: {0}", EventName);
        return;
    }
    const DataList entries = ToDataList(tiers->Awards);
    Log::Info("Found entries: {0}", entries.size());
    if (const Ref<AdaptorList> list = GetComponent<AdaptorList>())
        list->SetFloatingData(entries);
}

// The order matters: UpdateBasicInfo raises the total that UpdateProgressBar divides by,
// GetSaveData brings the save it needs, and UpdateCollected reads the fill just written. An
// element that is null or no TieredAward leaves the row alone and adds nothing to the total.
void AdaptorRewardItemBase::Adapt(const DataPointer& element) {
    const auto tier = std::dynamic_pointer_cast<const TieredAward>(element);
    if (!tier)
        return;
    UpdateBasicInfo(*tier);
    GetSaveData();
    UpdateProgressBar();
    UpdateCollected();
    OnAdaptComplete(*tier);
}

void AdaptorRewardItemBase::UpdateBasicInfo(const TieredAward& tier) {
    const auto counter = CounterOf(*sceneObject);
    // Without a counter above it, the row shows its own threshold instead of a cumulative one.
    const int total = counter ? counter->AddToTotalThreshold(tier.Threshold) : tier.Threshold;
    if (Threshold)
        Threshold->SetText(HelperFormatNumber(total));
}

void AdaptorRewardItemBase::GetSaveData() {
    if (EventName.empty())
        return;
    _eventSchedule = EventDefinitionHelper::GetEventScheduleByName(EventName);
    if (_eventSchedule)
        _saveData = _eventSchedule->GetSaveData();
}

// With thresholds 10, 20 and 30 and a progress of 25, the first row has total 10 and fills to 1,
// the second has total 30 and fills to 0.83, and the third finds updates switched off and keeps
// its bar as it was.
void AdaptorRewardItemBase::UpdateProgressBar() {
    const auto counter = CounterOf(*sceneObject);
    if (!ProgressBar || !_saveData || !counter)
        return;
    const float progress = GetCurrentProgress();
    if (!counter->CanUpdateProgressBar())
        return;
    const int total = counter->GetTotalThreshold();
    const float fill = total > 0 ? std::clamp(progress / static_cast<float>(total), 0.0f, 1.0f) : 1.0f;
    // The first bar that is not full ends the filling. The check above lets only a true flag
    // through, so this toggle can only switch it off.
    if (fill < 1)
        counter->ToggleCanUpdateProgressBar();
    // Each filled row replaces the one before, so the target ends as the first unfinished row, or
    // the last row when all are full.
    counter->SetScrollToObject(sceneObject);
    ProgressBar->fillAmount = fill;
}

void AdaptorRewardItemBase::UpdateCollected() {
    if (Collected && ProgressBar)
        Collected->SetActive(ProgressBar->fillAmount == 1.0f);
}

} // namespace Tarv

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(AdaptorRewardItemPreview);
REGISTER_COMPONENT(RewardPreviewItemThresholdCounter);
REGISTER_COMPONENT(RewardPreviewScroller);
using ShieldRush::AdaptorRewardItemShieldRush;
REGISTER_COMPONENT(AdaptorRewardItemShieldRush);

void AdaptorRewardItemPreview::OnAdaptComplete(const Tarv::TieredAward& tier) {
    if (RewardsDisplay)
        RewardsDisplay->Convert(tier.Award);
}

void RewardPreviewItemThresholdCounter::OnEnable() {
    _totalThreshold = 0;
    _canUpdateProgressBar = true;
}

int RewardPreviewItemThresholdCounter::AddToTotalThreshold(int value) {
    // Returns the sum including this row, so 10, 20 and 30 come back as 10, 30 and 60.
    _totalThreshold = SaturatingAdd(_totalThreshold, value);
    return _totalThreshold;
}

void RewardPreviewScroller::Awake() {
    _scrollRect = GetComponent<ScrollView>();
    _thresholdCounter = sceneObject->GetComponentInChildren<RewardPreviewItemThresholdCounter>(Include::Inactive);
    if (_scrollRect)
        _lastScrollPosition = _scrollRect->VerticalNormalizedPosition();
}

void RewardPreviewScroller::OnEnable() {
    if (_scrollRect)
        _scrollRect->onValueChanged.Add(this, [this](Vector2 position) {
            if (!_isScrolling)
                _lastScrollPosition = position.y;
        });
}

void RewardPreviewScroller::OnDisable() {
    if (_scrollRect)
        _scrollRect->onValueChanged.RemoveAll(this);
}

void RewardPreviewScroller::LateUpdate() {
    if (!_thresholdCounter || !_scrollRect)
        return;
    if (const Ref<SceneObject> target = _thresholdCounter->GetScrollToObject()) {
        // Cleared before the routine starts; otherwise every later frame would start another
        // scroll to the same row.
        _thresholdCounter->SetScrollToObject(nullptr);
        StartRoutine(ScrollToTarget(target));
    } else if (!_isScrolling && _scrollRect->VerticalNormalizedPosition() != _lastScrollPosition) {
        // Undoes a move that did not come through the listener, which would have updated
        // _lastScrollPosition.
        _scrollRect->SetVerticalNormalizedPosition(_lastScrollPosition);
    }
}

Routine RewardPreviewScroller::ScrollToTarget(Ref<SceneObject> target) {
    _isScrolling = true;
    co_await EndOfFrame();
    if (_scrollRect && _scrollRect->content)
        Layout::Rebuild(_scrollRect->content);
    co_await EndOfFrame();
    // The target is looked at only after both waits, as it may be gone by then and its place is
    // settled by the rebuild.
    const Ref<RectTransform> rect = target ? target->transform.As<RectTransform>() : nullptr;
    if (!rect || !_scrollRect || !_scrollRect->content) {
        _isScrolling = false;
        co_return;
    }
    const float y = rect->LocalPosition().y;
    const float height = rect->Size().y;
    const float viewport = _scrollRect->Viewport()->Size().y;
    const float content = _scrollRect->content->Size().y;
    float position = 1; // Content that fits shows its top.
    if (content > viewport) {
        // Centres the row in the viewport. With content 1000, viewport 400, y -500 and height 100,
        // t is (450 - 200) / 600 = 0.42 and the position 0.58, where 1 is the top and 0 the
        // bottom.
        const float t = (-(y + height * 0.5f) - viewport * 0.5f) / (content - viewport);
        position = t < 0 ? 1 : 1 - std::min(t, 1.0f);
    }
    _scrollRect->SetVerticalNormalizedPosition(position);
    // Remembered here because the listener ignores changes while _isScrolling is set; LateUpdate
    // would otherwise pull the list back to the old place.
    _lastScrollPosition = position;
    co_await EndOfFrame();
    _isScrolling = false;
}

float ShieldRush::AdaptorRewardItemShieldRush::GetCurrentProgress() {
    const auto save = std::dynamic_pointer_cast<Tarv::BQY::ShieldRushEventSaveDefinition>(_saveData);
    if (!save) {
        Log::Warning("[{0}] Save data is not of type ShieldRushEventSaveDefinition",
                     Tarv::SimpleTypeName(typeid(*this)));
        return 0;
    }
    return static_cast<float>(save->GetProgress());
}

} // namespace Velvorn::Game::Common
