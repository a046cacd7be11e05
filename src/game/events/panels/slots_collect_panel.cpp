/*
 * Drives the slots collect popups and their entry points: the tier panel, the milestone slots that
 * the player opens one by one, the theme, and the object and icon that lead to the event. All of
 * them read the current schedule through one helper, and the save holds the progress and the
 * opened milestones. The milestone popup works in a loop: CacheEventData copies the tiers,
 * UpdateMilestones paints the slots from them, and a press marks one in the save and paints again.
 * The theme keeps its own state, and redraws its backgrounds when either the image set or the
 * background type changes.
 */
#include "game/events/panels/slots_collect_panel.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/events/event_kinds.h"
#include "game/events/event_schedule.h"
#include "game/events/panels/event_theme_support.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/menus/unified_popup_behaviour.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(AdaptorSlotsCollectPanel);
REGISTER_COMPONENT(AdaptorSlotsCollectMilestones);
REGISTER_COMPONENT(AdaptorSlotsCollectTheme);
REGISTER_COMPONENT(AdaptorSlotsCollectEvent);
REGISTER_COMPONENT(AdaptorSlotsCollectEventIcon);
REGISTER_CALLABLE(AdaptorSlotsCollectPanel, ClaimRewards);
REGISTER_CALLABLE(AdaptorSlotsCollectMilestones, CollectMilestone0);
REGISTER_CALLABLE(AdaptorSlotsCollectMilestones, CollectMilestone1);
REGISTER_CALLABLE(AdaptorSlotsCollectMilestones, CollectMilestone2);
REGISTER_CALLABLE(AdaptorSlotsCollectMilestones, CollectMilestone3);
REGISTER_CALLABLE(AdaptorSlotsCollectMilestones, CollectMilestone4);
REGISTER_CALLABLE(AdaptorSlotsCollectMilestones, InvokeRegularRewards);
REGISTER_CALLABLE(AdaptorSlotsCollectMilestones, OnCloseButtonClicked);

namespace {

std::shared_ptr<SlotsCollectEventSchedule> Schedule() {
    return ZevodGameConfig::Instance()->SlotsCollectEvent.Current().Shared();
}

// The two completed states count as running, so the event stays reachable after its last tier.
// CanStart does not count, which is why Refresh starts such an event first.
bool IsRunning(ScheduleStatus status) {
    return status == ScheduleStatus::Valid || status == ScheduleStatus::Completed ||
           status == ScheduleStatus::Completed_NeedFinalCollect;
}

void Show(const Ref<SceneObject>& object, bool show) {
    if (object)
        object->SetActive(show);
}

std::string TypeNameOf(const DataPointer& element) {
    const IDynamicData* shown = element.get();
    // The null test has to come first, because typeid throws on a dereferenced null pointer.
    return shown ? SimpleTypeName(typeid(*shown)) : std::string("null");
}

} // namespace

// The panel

std::shared_ptr<IEventSchedule> AdaptorSlotsCollectPanel::GetEventSchedule() const {
    return Schedule();
}

std::shared_ptr<EventImageSetBase> AdaptorSlotsCollectPanel::FindThemeImageSet() {
    // No definition, or one of another event type, yields no image set.
    const auto definition = std::dynamic_pointer_cast<SlotsCollectEventDefinition>(_currentDefinition);
    if (!definition)
        return nullptr;
    Log::Info("[SlotsCollectPanel] Got definition with theme: {0}", definition->EventTheme);
    auto images = definition->GetEventThemeImageSet();
    if (!images)
        Log::Warning("[SlotsCollectPanel] GetEventThemeImageSet returned null");
    return images;
}

bool AdaptorSlotsCollectPanel::ComputeEventComplete(const std::shared_ptr<TieredAward>&) const {
    // Only the status decides here; the tier is ignored, so a missing one does not make the event
    // complete.
    return _currentStatus == ScheduleStatus::Completed || _currentStatus == ScheduleStatus::Completed_NeedFinalCollect;
}

// Both branches read the tier without a test, so it must not be null. The base draws the tier
// unless the event is complete and showCompleteBar is set; then this method draws the full bar
// itself and the base is not called.
void AdaptorSlotsCollectPanel::ShowTier(const std::shared_ptr<TieredAward>& tier, int start) {
    if (!showCompleteBar || !_isEventComplete) {
        if (progressBarFill) {
            progressBarFill->gradientEffect = tier->isMilestone ? milestoneFill : normalFill;
            // The gradient goes into the mesh, so the fill has to be rebuilt for a change between
            // the normal and milestone look to show.
            progressBarFill->SetMeshDirty();
        }
        return AdaptorTieredEventPanel::ShowTier(tier, start);
    }
    if (pendingRewardsDisplay)
        pendingRewardsDisplay->Convert(tier->Award);
    if (pendingRewardsDisplay_2)
        pendingRewardsDisplay_2->Convert(tier->Award);
    if (progressBarFill) {
        progressBarFill->fillAmount = 1;
        progressBarFill->color = completeBarColor;
    }
    ShowProgressText(completeText);
}

void AdaptorSlotsCollectPanel::SetManualCollectState(bool hasPending) {
    // There is no collect button to switch here: pending tiers only block the popup's close, and
    // without a popup behaviour nothing happens.
    if (!unifiedPopupBehaviour)
        return;
    if (hasPending)
        unifiedPopupBehaviour->DisableCloseForCustom();
    else
        unifiedPopupBehaviour->EnableClose();
}

// A popup behaviour is optional: pending tiers are claimed with or without it, and only the
// blocking of the close depends on it. The parent object is on only when nothing is pending.
void AdaptorSlotsCollectPanel::HandleAutoCollect(bool hasPending) {
    if (unifiedPopupBehaviour) {
        if (hasPending) {
            unifiedPopupBehaviour->DisableCloseForCustom();
            ClaimRewards();
        } else {
            unifiedPopupBehaviour->EnableClose();
        }
    } else if (hasPending) {
        ClaimRewards();
    }
    ParentGameObjectSetActive(!hasPending);
}

void AdaptorSlotsCollectPanel::ClaimRewards() {
    // The tiers are paid by the event-award popups; the popup may only close again.
    SetManualCollectState(false);
}

// The milestone popup

void AdaptorSlotsCollectMilestones::OnEnable() {
    Log::Info("[SlotsCollectMilestones] OnEnable");
    AdaptorDynamicBase::OnEnable();
    // The buttons are wired on each enable, before the first painting makes any of them visible.
    SetupMilestoneButtons();
    UpdateMilestones();
}

void AdaptorSlotsCollectMilestones::Adapt(const DataPointer&) {
    Log::Info("[SlotsCollectMilestones] Adapt");
    UpdateMilestones();
}

void AdaptorSlotsCollectMilestones::SetupMilestoneButtons() {
    for (size_t index = 0; index < Milestones.size(); ++index) {
        const Ref<SceneObject>& background = Milestones[index].UnlockedBackground;
        const Ref<Button> button = background ? background->GetComponent<Button>() : nullptr;
        // A slot without a background or button is passed over, but the others keep their numbers,
        // since the index is that of the slot.
        if (!button)
            continue;
        // Removing this object's old handlers first keeps a second OnEnable from adding another,
        // which would collect the milestone twice on one press.
        button->onClick.RemoveAll(this);
        // The index is captured by value; a reference to the loop variable would dangle once the
        // loop has ended.
        button->onClick.Add(this, [this, index] { CollectMilestone(static_cast<int>(index)); });
    }
}

void AdaptorSlotsCollectMilestones::CacheEventData() {
    _currentSchedule = Schedule();
    _currentDefinition = _currentSchedule ? _currentSchedule->GetCurrentDefinition() : nullptr;
    // Without a schedule, the status falls back to Disabled, and the tiers and milestones below
    // become empty instead of keeping those of an earlier event.
    _currentStatus = _currentSchedule ? _currentSchedule->GetCurrentScheduleStatus() : ScheduleStatus::Disabled;
    const TieredAwards* tiers = _currentDefinition ? _currentDefinition->ProgressTieredAwards() : nullptr;
    _tieredAwards = tiers ? *tiers : TieredAwards();
    // Taken from the copy just made, so both lists describe the same ladder, and an index into
    // _milestones fits the thresholds that UpdateMilestones asks for.
    _milestones = _tieredAwards.GetMilestones();
    const auto definition = std::dynamic_pointer_cast<SlotsCollectEventDefinition>(_currentDefinition);
    if (themeAdaptor && definition) {
        if (const auto images = definition->GetEventThemeImageSet())
            themeAdaptor->SetDynamicData(images);
    }
}

// With cumulative thresholds 100, 250 and 600, a progress of 300 and only the first milestone
// opened, slot 0 shows its unlocked icon and overlay, slot 1 its unlocked icon, effect and button,
// and slot 2 its lock. Slot 1 still waits, so the close button is hidden.
void AdaptorSlotsCollectMilestones::UpdateMilestones() {
    CacheEventData();
    const auto save = _currentSchedule
                          ? std::dynamic_pointer_cast<SlotsCollectEventSaveDefinition>(_currentSchedule->GetSaveData())
                          : nullptr;
    // Leaves before any slot or the close button is touched.
    if (!save) {
        Log::Info("[SlotsCollectMilestones] No slots collect runs; the milestones stay as they are");
        return;
    }
    const int progress = save->GetProgress();
    const std::vector<int> thresholds = _tieredAwards.GetMilestoneCumulativeThresholds();
    // The shortest of the three lists sets the limit, so the index is valid in all of them.
    const size_t count = std::min({Milestones.size(), _milestones.size(), thresholds.size()});
    for (size_t index = 0; index < count; ++index) {
        MilestoneData& slot = Milestones[index];
        const bool opened = save->IsMilestoneManuallyCollected(static_cast<int>(index));
        // Reaching a threshold exactly is enough. The thresholds are cumulative, so they compare
        // directly with the event's whole progress.
        const bool reached = progress >= thresholds[index];
        Show(slot.LockedIcon, !reached);
        Show(slot.UnlockedIcon, reached);
        Show(slot.Vfx, reached && !opened);
        Show(slot.UnlockedBackground, reached && !opened);
        Show(slot.CollectedOverlay, opened);
        if (slot.MilestoneAward && _milestones[index])
            slot.MilestoneAward->Convert(_milestones[index]->Award);
    }
    // Slots beyond this event's milestones show nothing.
    for (size_t index = 0; index < Milestones.size(); ++index) {
        const Ref<SceneObject>& locked = Milestones[index].LockedIcon;
        // Switches the parent of the locked icon, and with it the whole slot. This also brings
        // back a slot that an event with fewer milestones had hidden.
        if (locked && locked->transform->Parent())
            locked->transform->Parent()->sceneObject->SetActive(index < count);
    }
    // Has to follow the loop that sets the backgrounds, as it reads the waiting state from them
    // and not from the save.
    const bool waiting = std::ranges::any_of(Milestones, [](const MilestoneData& slot) {
        return slot.UnlockedBackground && slot.UnlockedBackground->IsActive();
    });
    Show(closeButton, !waiting);
}

void AdaptorSlotsCollectMilestones::CollectMilestone(int index) {
    const auto schedule = Schedule();
    const auto save =
        schedule ? std::dynamic_pointer_cast<SlotsCollectEventSaveDefinition>(schedule->GetSaveData()) : nullptr;
    // The index comes from a button and is checked against the milestones of the last refresh,
    // which may be fewer than the slots.
    if (!save || index < 0 || index >= static_cast<int>(_milestones.size()))
        return;
    // Marked before the refresh at the end, which reads this flag to swap the slot's button for
    // the overlay and to bring back the close button.
    save->MarkMilestoneAsManuallyCollected(index);
    // This is a reference into _milestones, which UpdateMilestones replaces, so the refresh must
    // stay outside this block. A null milestone is marked as well but opens no results.
    if (const std::shared_ptr<TieredAward>& milestone = _milestones.at(index); milestone) {
        const auto result = std::make_shared<AwardResult>();
        result->Awards = milestone->Award;
        result->Title = "Milestone Reward";
        result->Message = "Congratulations! You've earned this milestone reward!";
        if (const auto images = _currentDefinition ? _currentDefinition->GetEventImageSetBase() : nullptr) {
            result->StickerImage = images->StickerImage;
            result->BannerImage = images->BannerImage;
            result->ThemeColor = images->BackgroundColor;
            // Forces the theme colour opaque, whatever alpha the background colour has.
            result->ThemeColor.a = 1;
        }
        auto group = std::make_shared<GroupedAwardResult>();
        group->Results.push_back(result);
        // Stored before the menu event, so that the group is in place when the results popup
        // opens.
        PersistentData::Instance().Set(GroupedAwardResult::LastAwardResultsKey, group);
        PrefabStateMachineManager::Instance().SendMenuEvent("PopupAwardResults", "MilestoneReward", "", true);
    }
    UpdateMilestones();
    Log::Info("[SlotsCollectMilestones] Manually collected milestone {0}", index);
}

void AdaptorSlotsCollectMilestones::OnCloseButtonClicked() {
    if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance())
        popups->OnMilestonePopupClosed();
}

void AdaptorSlotsCollectMilestones::InvokeRegularRewards() {
    if (!GameManagerVavuzZevod3::Exists()) {
        Log::Error("[SlotsCollectMilestones] GameManagerVavuzZevod3.Instance is null!");
        return;
    }
    // The routine is started on the game manager and not on this popup, so it runs under an object
    // other than the one being left.
    GameManagerVavuzZevod3::Instance()->StartRoutine(RaisePopState());
}

Routine AdaptorSlotsCollectMilestones::RaisePopState() {
    // The state is raised a frame later, outside the call that asked for it. GlobalEvents is
    // tested after the wait, since what held before it may have changed.
    co_await NextFrame();
    if (!GlobalEvents::Exists()) {
        Log::Error("[SlotsCollectMilestones] GlobalEvents.Instance is null!");
        co_return;
    }
    GlobalEvents::Instance().onPrefabStateReady.Invoke("PopupMainPopState", nullptr);
    Log::Info("[SlotsCollectMilestones] GlobalEvents.onPrefabStateReady invoked successfully");
}

// The theme

template <class... Arguments>
void AdaptorSlotsCollectTheme::Debug(std::string_view format, const Arguments&... arguments) const {
    // The flag saves the formatting and the log line, but the arguments are worked out by the
    // caller either way.
    if (enableDebugLogs)
        Log::Info("[AdaptorSlotsCollectTheme] {0}", Format(format, arguments...));
}

void AdaptorSlotsCollectTheme::OnEnable() {
    Debug("OnEnable");
}

void AdaptorSlotsCollectTheme::Start() {
    Debug("Start");
}

void AdaptorSlotsCollectTheme::Adapt(const DataPointer& element) {
    Debug("Adapt called with element: {0}", TypeNameOf(element));
    const auto images = std::dynamic_pointer_cast<const SlotsCollectEventImageSet>(element);
    // A null or foreign element leaves the images and the two background flags as they were.
    if (!images) {
        if (enableDebugLogs)
            Log::Warning("[AdaptorSlotsCollectTheme] Could not cast element to SlotsCollectEventImageSet");
        return;
    }
    Debug("Processing image set | Key:{0} HasBackground:{1} HasSticker:{2} ReelKey:{3}", images->Key(),
          images->PopupHeader ? "True" : "False", images->StickerImage ? "True" : "False", images->SlotReelImageKey);
    // Stored because SetBackgroundType can come later, with no image set at hand, and must still
    // know which backgrounds have a sprite.
    _shouldShowPrimaryBackgroundImages = static_cast<bool>(images->BackgroundPrimary);
    _shouldShowSecondaryBackgroundImages = static_cast<bool>(images->BackgroundSecondary);

    using namespace EventThemeSupport;
    SetIfPresent(stickerImage, images->StickerImage);
    SetIfPresent(popupHeader, images->PopupHeader);
    SetIfPresent(popupDecoTop, images->PopupDecoTop);
    SetReelImages(reelImages, images->SlotReelImageKey);
    SetOrHide(popupDecoBottomLeft, images->DecoBottomLeft);
    SetOrHide(popupDecoBottomRight, images->DecoBottomRight);
    SetOrHide(progressiveSticker, images->ProgressiveSticker);
    SetOrHide(progressiveHeader, images->ProgressiveHeader);
    SetOrHide(progressiveToken, images->ProgressiveToken);
    SetOrHide(progressiveSnakeSticker, images->ProgressiveSnakeSticker);
    SetOrHide(progressiveSnakeHeader, images->ProgressiveSnakeHeader);
    SetOrHide(progressiveSnakeToken, images->ProgressiveSnakeToken);
    SetOrHide(BundleDealHeader, images->BundleDealHeader);
    SetGradient(backgroundGradient, images->GradientEffect);
    // A disabled gradient is skipped, so these images keep the one they had.
    if (images->BackgroundGradient.enabled) {
        for (const Ref<Image>& image : BackgroundGradientImages)
            SetGradient(image, images->BackgroundGradient);
    }
    ColorCollectButton(collectButton, images->CollectButtonColor, images->CollectButtonOutlineColor,
                       images->CollectButtonShadowColor);
    if (rulesText)
        rulesText->color = images->CollectButtonColor;
    for (const Ref<Image>& image : BackgroundPrimaryImages)
        SetOrHide(image, images->BackgroundPrimary);
    for (const Ref<Image>& image : BackgroundSecondaryImages)
        SetOrHide(image, images->BackgroundSecondary);
    // Must come last: the loops above handle both sets alike, and this call leaves only the set of
    // the chosen type visible.
    UpdateBackgroundImages();
}

void AdaptorSlotsCollectTheme::SetBackgroundType(BackgroundType type) {
    // Works in either order with Adapt, as both end in the same update from the stored type and
    // flags.
    _backgroundType = type;
    UpdateBackgroundImages();
}

void AdaptorSlotsCollectTheme::UpdateBackgroundImages() {
    const auto showAll = [](const std::vector<Ref<Image>>& images, bool show) {
        for (const Ref<Image>& image : images) {
            if (image)
                image->sceneObject->SetActive(show);
        }
    };
    // The chosen set shows only if the theme has a sprite for it; the other is always hidden. Any
    // other type leaves both sets as they are.
    if (_backgroundType == BackgroundType::Primary) {
        showAll(BackgroundPrimaryImages, _shouldShowPrimaryBackgroundImages);
        showAll(BackgroundSecondaryImages, false);
    } else if (_backgroundType == BackgroundType::Secondary) {
        showAll(BackgroundPrimaryImages, false);
        showAll(BackgroundSecondaryImages, _shouldShowSecondaryBackgroundImages);
    }
}

// The entry points

void AdaptorSlotsCollectEvent::OnEnable() {
    Refresh();
}

void AdaptorSlotsCollectEvent::Update() {
    // Polled every frame, so a change of the schedule's status shows without an event to announce
    // it.
    Refresh();
}

void AdaptorSlotsCollectEvent::Refresh() {
    const auto schedule = Schedule();
    ScheduleStatus status = schedule ? schedule->GetCurrentScheduleStatus() : ScheduleStatus::Disabled;
    if (schedule && status == ScheduleStatus::CanStart) {
        schedule->StartNextEvent();
        // Read again because the start may have changed it. With the old value, CanStart, the
        // object would stay off until the next frame.
        status = schedule->GetCurrentScheduleStatus();
    }
    EnableIfActive.Update(IsRunning(status));
}

void AdaptorSlotsCollectEventIcon::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    // The account data is only what the adaptor is bound to: Adapt ignores its element and reads
    // the schedule itself.
    SetDynamicData(Share<IDynamicData>(PlayerAccountData::Instance()));
}

void AdaptorSlotsCollectEventIcon::Adapt(const DataPointer&) {
    const auto now = static_cast<float>(Time::UnscaledNow());
    // Limits how often the schedule is looked up. With a delay of 1 second, a call at 10.0 goes
    // through, one at 10.4 returns, and one at 11.0 goes through again. Unscaled time keeps this
    // independent of the game's time scale.
    if (now - _lastAdaptTime < _adaptDelaySeconds)
        return;
    // Set before the checks below, so an attempt that finds no running event uses up the interval
    // too.
    _lastAdaptTime = now;
    const auto schedule = Schedule();
    if (!schedule || !IsRunning(schedule->GetCurrentScheduleStatus()))
        return;
    const auto definition = std::dynamic_pointer_cast<SlotsCollectEventDefinition>(schedule->GetCurrentDefinition());
    const auto images = definition ? definition->GetEventThemeImageSet() : nullptr;
    const Ref<Sprite> sprite = images ? images->StickerImage : nullptr;
    // A missing sprite keeps the icon it has, and an unchanged one is not assigned again.
    if (sprite && _icon && sprite != _lastSprite) {
        _icon->sprite = sprite;
        _lastSprite = sprite;
    }
}

} // namespace Velvorn::Game::Common
