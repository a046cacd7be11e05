#pragma once

#include "game/account/awards.h"
#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/converters.h"
#include "game/binding/list_enabler.h"
#include "game/events/event_manager.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Tarv {
class UnifiedPopupBehaviour;
}

namespace Velvorn::Game::Common {

/// The base of every event panel: it binds the panel to one event schedule, keeps the event's tiers and its two
/// progress counts, and answers which tier is being filled and which awards wait to be collected.
class AdaptorEventPanelBase : public Tarv::AdaptorDynamicBase {
public:
    virtual std::shared_ptr<Tarv::IEventSchedule> GetEventSchedule() const = 0;
    /// Caches the definition's tiers, also when it then fails.
    virtual bool HasValidEventDefinition();
    virtual bool UpdateProgressData();
    virtual std::shared_ptr<Tarv::TieredAward> GetCurrentTier(int& startingThreshold);
    virtual std::shared_ptr<Tarv::AwardResult> GetPendingAwards();

protected:
    /// Pays the claimed tiers' awards in their order, and consumes the schedule's points with them in one step: when
    /// one of them cannot be paid, nothing is paid or consumed, and the tiers wait to be claimed again. A tier that the
    /// account paid already pays nothing. `onPaid` hears of each award once it is paid.
    static Task<bool> PayAndConsume(std::shared_ptr<Tarv::IEventSchedule> schedule, Tarv::AwardSet awards,
                                    std::string logPrefix, std::string metricsContext, std::string metricsAction,
                                    std::string batchId, std::function<void(const Tarv::Award&)> onPaid = {});

    Tarv::TieredAwards _tieredAwards;
    int _currentProgress = 0;
    int _lastConsumedProgress = 0;
};

/// What the shield-rush and slots-collect panels share: the bar and text of the tier being filled, its awards and
/// those of every tier, the next-event countdown and the collect control.
class AdaptorTieredEventPanel : public AdaptorEventPanelBase {
    DERIVED_FIELDS(AdaptorEventPanelBase, autoCollect, progressBarFill, themeAdaptor, progressBarText, progressBarTexts,
                   timeRemainingTexts, progessTextEventToken, pendingRewardsDisplay, pendingRewardsDisplay_2,
                   totalRewardsDisplay, EnableIfFinishedAllRewards, metricsContext, metricsAction)

public:
    void Adapt(const Tarv::DataPointer& element) override;
    void OnEnable() override;
    void Start() override;

    void UpdateEvent();
    void UpdateProgressDisplay();
    void UpdateTotalRewardsDisplay();
    void UpdateTimeRemainingText();
    void SetCollectButton(bool hasPending);
    bool IsEventComplete() const { return _isEventComplete; }

    bool autoCollect = false;
    Ref<Engine::Image> progressBarFill;
    Ref<Tarv::AdaptorDynamicBase> themeAdaptor;
    Ref<Engine::Label> progressBarText;
    std::vector<Ref<Engine::Label>> progressBarTexts;
    std::vector<Ref<Engine::Label>> timeRemainingTexts;
    Ref<SceneObject> progessTextEventToken;
    std::optional<Tarv::AwardVisualSetConverter> pendingRewardsDisplay;
    std::optional<Tarv::AwardVisualSetConverter> pendingRewardsDisplay_2;
    std::optional<Tarv::AwardVisualSetConverter> totalRewardsDisplay;
    std::optional<AdaptorHelperListEnabler> EnableIfFinishedAllRewards;
    std::string metricsContext = "EventReward";
    std::string metricsAction = "Claim";

protected:
    /// "[ShieldRushPanel]" and the like, at the head of the panel's log lines.
    virtual std::string LogPrefix() const = 0;
    /// The theme of the current definition, for the theme component; none with a warning.
    virtual std::shared_ptr<Tarv::EventImageSetBase> FindThemeImageSet() = 0;
    virtual bool ComputeEventComplete(const std::shared_ptr<Tarv::TieredAward>& tier) const = 0;
    /// Shows the tier being filled; true when the refresh goes on to the collect state.
    virtual void ShowTier(const std::shared_ptr<Tarv::TieredAward>& tier, int start);
    /// False when the refresh stops once no tier is left.
    virtual bool RefreshesWithoutTier() const { return true; }
    virtual void SetManualCollectState(bool hasPending) = 0;
    virtual void HandleAutoCollect(bool hasPending) = 0;
    void ShowProgressText(const std::string& text);
    void ParentGameObjectSetActive(bool active);

    bool _isEventComplete = false;
    std::shared_ptr<Tarv::IEventSchedule> _currentSchedule;
    std::shared_ptr<Tarv::EventDefinitionBase> _currentDefinition;
    Tarv::ScheduleStatus _currentStatus = Tarv::ScheduleStatus::Disabled;
};

/// The compact countdown text of the event timers.
namespace TimeSpanFormatter {
std::string FormatTimeSpan(TimeSpan span);
}

/// Marks an object for tools; it does nothing.
class EventChangeDetector : public Component {};

} // namespace Velvorn::Game::Common
