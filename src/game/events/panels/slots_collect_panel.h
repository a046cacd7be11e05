/*
 * Declares the five components that put a slots collect event on screen: a tier panel, a milestone
 * popup, a theme dresser, an entry-point switch and a sticker icon. The tier panel extends
 * AdaptorTieredEventPanel and answers it through protected overrides; the other four extend
 * AdaptorDynamicBase directly. Of those four, the entry-point switch ignores the element passed to
 * Adapt and has OnEnable and Update to act from. No component holds another by its own type: the
 * milestone popup refers to its theme through the common base. That popup also keeps the schedule,
 * definition and tiers in private members between calls.
 */
#pragma once

#include "engine/render/image.h"
#include "game/events/adaptor_event_theme_setter.h"
#include "game/events/panels/adaptor_event_panel_base.h"

namespace Engine {
class Image;
// Named here only as the target of a Ref, so source files that touch the label's members need its
// full header.
class Label;
} // namespace Engine

namespace Tarv::BQY {
class SlotsCollectEventSaveDefinition;
}

namespace Velvorn::Game::Common {

/// The slots collect's popup: the tier being filled and what every tier pays. Its tiers are paid by the event-award
/// popups, so its collect only lets the popup close again.
class AdaptorSlotsCollectPanel : public AdaptorTieredEventPanel {
    DERIVED_FIELDS(AdaptorTieredEventPanel, showCompleteBar, completeBarColor, completeText, unifiedPopupBehaviour,
                   normalFill, milestoneFill)

public:
    std::shared_ptr<Tarv::IEventSchedule> GetEventSchedule() const override;
    void ClaimRewards();

    bool showCompleteBar = false;
    // Opaque yellow in components from 0 to 1: 0.92156863 is 235/255 and 0.015686275 is 4/255.
    Color completeBarColor = Color(1, 0.92156863f, 0.015686275f, 1);
    std::string completeText = "Complete";
    Ref<Tarv::UnifiedPopupBehaviour> unifiedPopupBehaviour;
    Engine::GradientEffect normalFill;
    Engine::GradientEffect milestoneFill;

protected:
    std::string LogPrefix() const override { return "[SlotsCollectPanel]"; }
    std::shared_ptr<Tarv::EventImageSetBase> FindThemeImageSet() override;
    bool ComputeEventComplete(const std::shared_ptr<Tarv::TieredAward>& tier) const override;
    void ShowTier(const std::shared_ptr<Tarv::TieredAward>& tier, int start) override;
    bool RefreshesWithoutTier() const override { return false; }
    void SetManualCollectState(bool hasPending) override;
    void HandleAutoCollect(bool hasPending) override;
};

/// The milestone popup's content: each milestone locked, reached and waiting to be opened, or opened. Opening shows
/// its reward, which the event-award popups have already credited. The popup closes only once none waits.
class AdaptorSlotsCollectMilestones : public Tarv::AdaptorDynamicBase {
public:
    struct MilestoneData {
        FIELDS(LockedIcon, UnlockedIcon, Vfx, UnlockedBackground, CollectedOverlay, MilestoneAward)

        Ref<SceneObject> LockedIcon, UnlockedIcon, Vfx, UnlockedBackground, CollectedOverlay;
        // May be empty, unlike a default-constructed converter, so test it before use.
        std::optional<Tarv::AwardVisualSetConverter> MilestoneAward;
    };

    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, Milestones, themeAdaptor, closeButton, metricsContext, metricsAction)

    void OnEnable() override;
    void Adapt(const Tarv::DataPointer& element) override;

    void SetupMilestoneButtons();
    void UpdateMilestones();
    // The index counts from zero.
    void CollectMilestone(int index);
    // These wrappers fix the index, for callers that can pass no argument. They cover 0 to 4,
    // while Milestones can have any length: a sixth entry, at index 5, would need a wrapper of its
    // own.
    void CollectMilestone0() { CollectMilestone(0); }
    void CollectMilestone1() { CollectMilestone(1); }
    void CollectMilestone2() { CollectMilestone(2); }
    void CollectMilestone3() { CollectMilestone(3); }
    void CollectMilestone4() { CollectMilestone(4); }
    void InvokeRegularRewards();
    void OnCloseButtonClicked();

    std::vector<MilestoneData> Milestones;
    Ref<Tarv::AdaptorDynamicBase> themeAdaptor;
    Ref<SceneObject> closeButton;
    std::string metricsContext = "EventMilestoneReward";
    std::string metricsAction = "Claim";

private:
    void CacheEventData();
    // Static, so the coroutine carries no pointer to the popup and its body cannot reach the
    // popup's members.
    static Routine RaisePopState();

    // Shared ownership keeps the schedule and the definition alive while the popup refers to them,
    // even if their other owners let go.
    std::shared_ptr<Tarv::IEventSchedule> _currentSchedule;
    std::shared_ptr<Tarv::EventDefinitionBase> _currentDefinition;
    // Reads as Disabled until a status has been stored, so a popup without event data does not
    // look like a running event.
    Tarv::ScheduleStatus _currentStatus = Tarv::ScheduleStatus::Disabled;
    Tarv::TieredAwards _tieredAwards;
    // Shares the tiers instead of pointing into _tieredAwards, so replacing that ladder does not
    // leave dangling entries here.
    std::vector<std::shared_ptr<Tarv::TieredAward>> _milestones;
};

/// Dresses the slots collect's screens in the running event's theme.
class AdaptorSlotsCollectTheme : public Tarv::AdaptorDynamicBase {
    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, popupHeader, popupDecoBottomLeft, popupDecoBottomRight, popupDecoTop,
                   stickerImage, progressiveSticker, progressiveHeader, progressiveToken, progressiveSnakeSticker,
                   progressiveSnakeHeader, progressiveSnakeToken, BundleDealHeader, backgroundGradient, collectButton,
                   rulesText, reelImages, BackgroundPrimaryImages, BackgroundSecondaryImages, BackgroundGradientImages,
                   enableDebugLogs)

public:
    using BackgroundType = Tarv::AdaptorEventThemeSetter::BackgroundType;

    void Adapt(const Tarv::DataPointer& element) override;
    void OnEnable() override;
    void Start() override;
    void SetBackgroundType(BackgroundType type);
    void UpdateBackgroundImages();

    Ref<Engine::Image> popupHeader, popupDecoBottomLeft, popupDecoBottomRight, popupDecoTop, stickerImage;
    Ref<Engine::Image> progressiveSticker, progressiveHeader, progressiveToken, progressiveSnakeSticker;
    Ref<Engine::Image> progressiveSnakeHeader, progressiveSnakeToken, BundleDealHeader;
    Ref<Engine::Image> backgroundGradient;
    Ref<SceneObject> collectButton;
    Ref<Engine::Label> rulesText;
    std::vector<Ref<Engine::Image>> reelImages, BackgroundPrimaryImages, BackgroundSecondaryImages;
    std::vector<Ref<Engine::Image>> BackgroundGradientImages;
    bool enableDebugLogs = false;

private:
    template <class... Arguments>
    void Debug(std::string_view format, const Arguments&... arguments) const;

    // The start values agree with each other: with the type at None, neither the primary nor the
    // secondary images are wanted. Keep the flags and the type in step when changing one of them.
    bool _shouldShowPrimaryBackgroundImages = false;
    bool _shouldShowSecondaryBackgroundImages = false;
    BackgroundType _backgroundType = BackgroundType::None;
};

/// Shows the slots collect's entry points while its event runs, and starts the next event when one can start.
class AdaptorSlotsCollectEvent : public Tarv::AdaptorDynamicBase {
    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, EnableIfActive)

public:
    // The element is ignored, so pushing new data to this component changes nothing.
    void Adapt(const Tarv::DataPointer&) override {}
    void OnEnable() override;
    void Update() override;

    AdaptorHelperListEnabler EnableIfActive;

private:
    void Refresh();
};

/// The running slots collect's sticker.
class AdaptorSlotsCollectEventIcon : public Tarv::AdaptorDynamicBase {
    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, _icon, _adaptDelaySeconds)

public:
    void OnEnable() override;
    void Adapt(const Tarv::DataPointer& element) override;

    Ref<Engine::Image> _icon;
    float _adaptDelaySeconds = 1;

private:
    // Lies far before the clock's start, so that a check of the time since the last adapt passes
    // at once: at time 0 the gap is 1000 seconds, against a default delay of 1.
    float _lastAdaptTime = -1000;
    Ref<Sprite> _lastSprite;
};

} // namespace Velvorn::Game::Common
