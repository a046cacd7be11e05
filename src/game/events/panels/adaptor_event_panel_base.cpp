/*
 * Reads the tiers and the two progress counts of one event schedule, derives from them the tier
 * being filled and the awards that wait, and pays a claim. Tier and award queries refresh the
 * cached tiers themselves, but the counts change only in UpdateProgressData, so a caller refreshes
 * the counts first. The tiered panel builds on this: enabling or adapting it reloads schedule,
 * definition and theme, then redraws the bar, the awards, the collect control and the countdown.
 * Subclasses supply the schedule, the image set, the test for completion and the two ways to
 * collect.
 */
#include "game/events/panels/adaptor_event_panel_base.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/events/event_image_databases.h"
#include "game/events/event_save_data.h"

using namespace Tarv;

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(EventChangeDetector);

// The base

bool AdaptorEventPanelBase::HasValidEventDefinition() {
    // A missing schedule, definition or tier list each ends in an empty cache, so tiers of an
    // earlier event do not linger after a failure.
    const auto schedule = GetEventSchedule();
    const auto definition = schedule ? schedule->GetCurrentDefinition() : nullptr;
    const TieredAwards* tiers = definition ? definition->ProgressTieredAwards() : nullptr;
    _tieredAwards = tiers ? *tiers : TieredAwards();
    return tiers != nullptr;
}

bool AdaptorEventPanelBase::UpdateProgressData() {
    if (!HasValidEventDefinition())
        return false;
    const auto schedule = GetEventSchedule();
    const auto progress = EventScheduleExtensions::GetProgressionData(schedule.get());
    // Without a progress record the two counts keep their former values, so callers must heed the
    // false result.
    if (!progress)
        return false;
    _currentProgress = progress->GetProgress();
    _lastConsumedProgress = progress->GetConsumedProgress();
    return true;
}

std::shared_ptr<TieredAward> AdaptorEventPanelBase::GetCurrentTier(int& startingThreshold) {
    startingThreshold = 0;
    if (!HasValidEventDefinition())
        return nullptr;
    // The lookup goes by the consumed count, so new points alone do not move the panel on to
    // another tier; a claim has to consume them first.
    return _tieredAwards.GetCurrentTier(_lastConsumedProgress, startingThreshold);
}

std::shared_ptr<AwardResult> AdaptorEventPanelBase::GetPendingAwards() {
    // The failure result is empty but not null, because callers read its Awards without a check.
    if (!HasValidEventDefinition())
        return std::make_shared<AwardResult>();
    return _tieredAwards.GetAwards(_lastConsumedProgress, _currentProgress);
}

// The parameters are taken by value and the method is static, so a payment that waits can finish
// after the panel that began it is gone.
Task<bool> AdaptorEventPanelBase::PayAndConsume(std::shared_ptr<IEventSchedule> schedule, AwardSet awards,
                                                std::string logPrefix, std::string metricsContext,
                                                std::string metricsAction, std::string batchId,
                                                std::function<void(const Award&)> onPaid) {
    // Every award is tested before the first is granted, so a claim that holds an unpayable one
    // stops before any tier is noted as paid.
    for (const std::shared_ptr<Award>& award : awards.Awards) {
        if (!award->CanGrant()) {
            Log::Error("{0} {1} cannot be paid; the claim pays nothing and its tiers wait", logPrefix,
                       award->ToShortString());
            co_return false;
        }
    }
    // Each tier pays once for the account, also where another place claimed it from the same record.
    const EventScheduleExtensions::TiersToPay tiers =
        schedule ? EventScheduleExtensions::NoteReachedTiersPaid(*schedule) : EventScheduleExtensions::TiersToPay();
    // Fewer unpaid than reached tiers means that part of the claim was paid elsewhere, so the
    // awards are rebuilt from the unpaid tiers alone. With 3 reached and 1 unpaid, the log counts
    // 2 as paid already and the awards of that one tier remain. With none unpaid, nothing is
    // granted, yet the points are still consumed below.
    if (Count(tiers.unpaid) < tiers.reached) {
        AwardSet unpaid;
        for (const std::shared_ptr<TieredAward>& tier : tiers.unpaid)
            unpaid.AddAwards(tier->Award);
        Log::Info("{0} {1} of the tiers were paid already; {2} pay", logPrefix, tiers.reached - Count(tiers.unpaid),
                  Count(tiers.unpaid));
        awards = unpaid.Collapse();
    }
    // The points go with the payment: consumed only once every award is paid, in the same frame, so that no save can
    // hold the one without the other.
    for (const std::shared_ptr<Award>& award : awards.Awards) {
        if (!co_await award->Grant(metricsContext, metricsAction, batchId)) {
            Log::Error("{0} {1} was not paid; the points stay", logPrefix, award->ToShortString());
            co_return false;
        }
        if (onPaid)
            onPaid(*award);
    }
    if (const auto progress = EventScheduleExtensions::GetProgressionData(schedule.get()))
        progress->ConsumeCurrentProgress();
    co_return true;
}

// The shared refresh

void AdaptorTieredEventPanel::OnEnable() {
    Log::Info("{0} OnEnable", LogPrefix());
    AdaptorDynamicBase::OnEnable();
    UpdateEvent();
}

void AdaptorTieredEventPanel::Start() {
    Log::Info("{0} Start", LogPrefix());
}

// The element is ignored: being adapted is only a signal to refresh, as the panel fetches its
// schedule itself.
void AdaptorTieredEventPanel::Adapt(const DataPointer&) {
    Log::Info("{0} Adapt", LogPrefix());
    UpdateEvent();
}

void AdaptorTieredEventPanel::UpdateEvent() {
    _currentSchedule = GetEventSchedule();
    // Cleared first, so that no definition of an earlier schedule stays when there is none now.
    _currentDefinition = nullptr;
    if (_currentSchedule) {
        _currentDefinition = _currentSchedule->GetCurrentDefinition();
        _currentStatus = _currentSchedule->GetCurrentScheduleStatus();
        if (themeAdaptor && _currentDefinition) {
            if (const auto images = FindThemeImageSet()) {
                Log::Info("{0} Found image set with key: {1}, sending to theme adaptor", LogPrefix(), images->Key());
                themeAdaptor->SetDynamicData(images);
            }
        }
    }
    // Both run without a schedule too; each asks for a valid definition itself and returns early
    // when there is none.
    UpdateProgressDisplay();
    UpdateTotalRewardsDisplay();
}

void AdaptorTieredEventPanel::UpdateProgressDisplay() {
    // The counts must be fresh before GetCurrentTier and GetPendingAwards, which compute from the
    // cached values.
    if (!UpdateProgressData())
        return;
    int start = 0;
    const auto tier = GetCurrentTier(start);
    // A null tier reaches the subclass here as well; it decides whether that means the event is
    // complete.
    _isEventComplete = ComputeEventComplete(tier);
    if (EnableIfFinishedAllRewards)
        EnableIfFinishedAllRewards->Update(_isEventComplete);
    if (tier) {
        ShowTier(tier, start);
        if (progessTextEventToken)
            progessTextEventToken->SetActive(true);
        SetCollectButton(GetPendingAwards()->Awards.Count() > 0);
    } else {
        if (progessTextEventToken)
            progessTextEventToken->SetActive(false);
        if (!RefreshesWithoutTier())
            return;
    }
    // Comes after ComputeEventComplete, because the countdown is written only when the completion
    // flag is set.
    UpdateTimeRemainingText();
}

void AdaptorTieredEventPanel::ShowTier(const std::shared_ptr<TieredAward>& tier, int start) {
    if (pendingRewardsDisplay)
        pendingRewardsDisplay->Convert(tier->Award);
    if (pendingRewardsDisplay_2)
        pendingRewardsDisplay_2->Convert(tier->Award);
    // `start` is where the tier begins and Threshold is the tier's own length. With start 100,
    // progress 130 and Threshold 50, the text reads 30/50 and the bar stands at 0.6. At progress
    // 170 the text reads 70/50 while the bar is held at 1. A Threshold of 0 gives a full bar
    // instead of a division by zero.
    const int shown = _currentProgress - start;
    if (progressBarFill)
        progressBarFill->fillAmount =
            tier->Threshold > 0
                ? std::clamp(static_cast<float>(shown) / static_cast<float>(tier->Threshold), 0.0f, 1.0f)
                : 1.0f;
    ShowProgressText(Format("{0}/{1}", shown, tier->Threshold));
}

void AdaptorTieredEventPanel::ShowProgressText(const std::string& text) {
    if (progressBarText)
        progressBarText->SetText(text);
    for (const Ref<Label>& label : progressBarTexts) {
        if (label)
            label->SetText(text);
    }
}

void AdaptorTieredEventPanel::UpdateTotalRewardsDisplay() {
    if (!HasValidEventDefinition() || !totalRewardsDisplay)
        return;
    // Adds up all tiers of the event, whether claimed or not, so the total does not shrink as the
    // player collects.
    AwardSet total;
    for (const std::shared_ptr<TieredAward>& tier : _tieredAwards.Awards) {
        if (tier)
            total.AddAwards(tier->Award);
    }
    totalRewardsDisplay->Convert(total.Collapse());
}

void AdaptorTieredEventPanel::UpdateTimeRemainingText() {
    if (!_isEventComplete || !_currentSchedule)
        return;
    // The cast drops fractions of a second.
    const auto seconds = static_cast<int64_t>(_currentSchedule->GetTimeLeftToEnd().TotalSeconds());
    const std::string text = "Next Event: " + AdaptorBase::HelperFormatTimer(seconds, false, false, false);
    for (const Ref<Label>& label : timeRemainingTexts) {
        if (label)
            label->SetText(text);
    }
}

void AdaptorTieredEventPanel::SetCollectButton(bool hasPending) {
    if (autoCollect)
        HandleAutoCollect(hasPending);
    else
        SetManualCollectState(hasPending);
}

void AdaptorTieredEventPanel::ParentGameObjectSetActive(bool active) {
    // An object at the root of the scene has no parent, and then nothing is switched.
    if (const Ref<Transform> parent = transform->Parent())
        parent->sceneObject->SetActive(active);
}

// Countdowns

std::string TimeSpanFormatter::FormatTimeSpan(TimeSpan span) {
    // Shows the two largest units, testing from days down. 3725 seconds give "1h 2m", 26 hours
    // give "1d 2h" and 59 seconds give "0m 59s". A span that is zero or already past gives "0m 0s"
    // rather than negative parts.
    if (span.Ticks() <= 0)
        return "0m 0s";
    if (span.TotalDays() >= 1)
        return Format("{0}d {1}h", span.Days(), span.Hours());
    if (span.TotalHours() >= 1)
        return Format("{0}h {1}m", span.Hours(), span.Minutes());
    if (span.TotalMinutes() >= 1)
        return Format("{0}m {1}s", span.Minutes(), span.Seconds());
    return Format("0m {0}s", span.Seconds());
}

} // namespace Velvorn::Game::Common
