/*
 * Runs the shield rush popup: which button shows, how pending tiers are paid, how the theme is
 * applied and what the countdown says. The panel's overrides give the tiered base its schedule,
 * image set and completion state, and a claim goes from ClaimRewards into the coroutine RunClaim.
 * That one recounts what is pending, awaits the payment, refreshes the panel and then opens the
 * award results. The claiming flag, held on the panel, keeps two claims from running at once. The
 * theme and the countdown work apart from the claim.
 */
#include "game/events/panels/shield_rush_panel.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/persistent_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/events/event_kinds.h"
#include "game/events/event_save_data.h"
#include "game/events/event_schedule.h"
#include "game/events/panels/event_theme_support.h"
#include "game/hub/game_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/metrics_collector.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(AdaptorShieldRushPanel);
REGISTER_COMPONENT(AdaptorShieldRushTheme);
REGISTER_COMPONENT(ShieldRushEventCountdownTimer);
REGISTER_CALLABLE(AdaptorShieldRushPanel, ClaimRewards);

namespace {

std::shared_ptr<ShieldRushEventSchedule> Schedule() {
    // Fetched anew at each call, so the callers follow a change of the current schedule; the
    // result can be null.
    return ZevodGameConfig::Instance()->ShieldRushEvent.Current().Shared();
}

} // namespace

// The panel

std::shared_ptr<IEventSchedule> AdaptorShieldRushPanel::GetEventSchedule() const {
    return Schedule();
}

std::shared_ptr<EventImageSetBase> AdaptorShieldRushPanel::FindThemeImageSet() {
    // A null definition and one of another event type both fail the cast and give no image set.
    const auto definition = std::dynamic_pointer_cast<ShieldRushEventDefinition>(_currentDefinition);
    if (!definition)
        return nullptr;
    Log::Info("[ShieldRushPanel] Got definition with theme: {0}", definition->EventTheme);
    auto images = definition->GetEventThemeImageSet();
    if (!images)
        Log::Warning("[ShieldRushPanel] GetEventThemeImageSet returned null or not a ShieldRushEventImageSet");
    return images;
}

bool AdaptorShieldRushPanel::ComputeEventComplete(const std::shared_ptr<TieredAward>& tier) const {
    // A missing tier counts as complete too, whatever the status says.
    return !tier || _currentStatus == ScheduleStatus::Completed ||
           _currentStatus == ScheduleStatus::Completed_NeedFinalCollect;
}

// Collect and close exclude each other: while something is pending, the player gets the collect
// button in place of the close button.
void AdaptorShieldRushPanel::SetManualCollectState(bool hasPending) {
    if (collectButton)
        collectButton->SetActive(hasPending);
    if (closeButton)
        closeButton->SetActive(!hasPending);
}

void AdaptorShieldRushPanel::HandleAutoCollect(bool hasPending) {
    // With tiers pending, the claim starts without a press and the parent object is switched off;
    // with none, the parent is switched on.
    SetManualCollectState(hasPending);
    if (hasPending)
        ClaimRewards();
    ParentGameObjectSetActive(!hasPending);
}

void AdaptorShieldRushPanel::ClaimRewards() {
    RunClaim(Ref<AdaptorShieldRushPanel>(this));
}

// Static, with the panel passed as a Ref, because the panel can go away while the payment is
// awaited. After that wait, self must be tested before each use.
Task<> AdaptorShieldRushPanel::RunClaim(Ref<AdaptorShieldRushPanel> self) {
    Log::Info("[ShieldRushPanel] ClaimRewards");
    // A second press, or a refresh that finds the same tiers still pending, must not pay them again.
    if (std::exchange(self->claiming, true))
        co_return;
    // Frees the flag on every way out from here, be it nothing pending, a failed payment or
    // success, so that a later claim can run.
    Finally done([self] {
        if (self)
            self->claiming = false;
    });
    self->SetManualCollectState(false);
    if (self->autoCollect)
        self->ParentGameObjectSetActive(true);

    // Counts of this moment, not of the last refresh, so that points that came since are paid too.
    if (!self->UpdateProgressData())
        co_return;
    const std::shared_ptr<AwardResult> pending = self->GetPendingAwards();
    if (pending->Awards.Count() == 0)
        co_return;
    const auto schedule = self->GetEventSchedule();

    // Filled before the wait, from the counts being paid, since the refresh after the payment may
    // change what the panel holds.
    const auto result = std::make_shared<AwardResult>();
    result->key = "ClaimedRewards";
    // The results list the awards as they stand, while the payment below takes the collapsed list.
    result->Awards = pending->Awards;
    if (self->_currentDefinition) {
        if (const auto images = self->_currentDefinition->GetEventImageSetBase()) {
            result->StickerImage = images->StickerImage;
            result->BannerImage = images->BannerImage;
        }
    }
    result->Title = "Shield Rush Rewards";
    result->HighestTierIndex = pending->HighestTierIndex;
    result->Progress = pending->Progress;
    auto group = std::make_shared<GroupedAwardResult>();
    group->Results.push_back(result);

    GlobalEvents::Instance().onUIEvent.Invoke(
        {"EventClaimProgress", schedule->GetMetricsEventTypeID(), "", std::to_string(pending->HighestTierIndex)});
    const std::string batchId = MetricsCollector::CreateMetricsBatchID();

    // The shield rush credits its tiers merged by currency and item.
    const bool paid = co_await PayAndConsume(
        schedule, pending->Awards.Collapse(), "[ShieldRushPanel]", self->metricsContext, self->metricsAction, batchId,
        [](const Award& award) {
            // Reports the currency's name for a currency and the item key for anything else;
            // without a game manager the report is skipped.
            if (GameManagerVavuzZevod3::Exists())
                GameManagerVavuzZevod3::Instance()->onClaimReward.Invoke(
                    award.IsCurrency() ? award.Currency : award.ItemKey, static_cast<int32_t>(award.Amount));
        });
    if (!paid) {
        // The tiers wait, and the collect button with them.
        if (self)
            self->UpdateProgressDisplay();
        co_return;
    }
    if (self)
        self->UpdateProgressDisplay();
    // From here on only the group and the singletons are used, so the results open even if the
    // panel has gone. The group is stored first, to be in place when the popup comes up.
    PersistentData::Instance().Set(GroupedAwardResult::LastAwardResultsKey, group);
    PrefabStateMachineManager::Instance().SendMenuEvent("PopupAwardResults", "ClaimedRewards", "", true);
}

// The theme

void AdaptorShieldRushTheme::OnEnable() {
    Log::Info("[ShieldRushTheme] OnEnable");
}

void AdaptorShieldRushTheme::Start() {
    Log::Info("[ShieldRushTheme] Start");
}

void AdaptorShieldRushTheme::Adapt(const DataPointer& element) {
    // A null element must be caught before typeid, which throws std::bad_typeid on a dereferenced
    // null pointer.
    const IDynamicData* shown = element.get();
    Log::Info("[ShieldRushTheme] Adapt called with element: {0}",
              shown ? SimpleTypeName(typeid(*shown)) : std::string("null"));
    // Null or another type of image set ends here, before any image is touched, so the popup keeps
    // its former look.
    const auto images = std::dynamic_pointer_cast<const ShieldRushEventImageSet>(element);
    if (!images) {
        Log::Warning("[ShieldRushTheme] Could not cast element to ShieldRushEventImageSet");
        return;
    }
    Log::Info("[ShieldRushTheme] Processing image set with key: {0}", images->Key());
    Log::Info("[ShieldRushTheme] Has header? {0}, Reel key: {1}", images->PopupHeader ? "True" : "False",
              images->SlotReelImageKey);
    EventThemeSupport::SetIfPresent(popupHeader, images->PopupHeader);
    EventThemeSupport::SetOrHide(popupDecoBottomLeft, images->DecoBottomLeft);
    EventThemeSupport::SetOrHide(popupDecoBottomRight, images->DecoBottomRight);
    EventThemeSupport::SetIfPresent(stickerImage, images->StickerImage);
    // A failed reel lookup is only logged; the rest of the theme is still applied.
    if (!EventThemeSupport::SetReelImages(reelImages, images->SlotReelImageKey))
        Log::Warning("[ShieldRushTheme] SlotsReelImageDatabase instance not found.");
    EventThemeSupport::SetIfPresent(popupDecoTop, images->PopupDecoTop);
    EventThemeSupport::SetGradient(backgroundGradient, images->GradientEffect);
    EventThemeSupport::ColorCollectButton(collectButton, images->CollectButtonColor, images->CollectButtonOutlineColor,
                                          images->CollectButtonShadowColor);
    if (rulesText)
        rulesText->color = images->CollectButtonColor;
}

// The countdown

void ShieldRushEventCountdownTimer::Update() {
    // Worked out from the schedule in every frame, so there is no running count to drift. Without
    // a schedule, the label shows a zero time span.
    const auto schedule = Schedule();
    _timeSpan = schedule ? schedule->GetTimeLeftToEnd() : TimeSpan();
    if (tmp)
        tmp->SetText(TimeSpanFormatter::FormatTimeSpan(_timeSpan));
}

} // namespace Velvorn::Game::Common
