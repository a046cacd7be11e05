#pragma once

#include "game/account/awards.h"
#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/converters.h"

namespace Engine {
class Image;
class Label;
class ScrollView;
} // namespace Engine

namespace Tarv {
class EventSaveDefinitionBase;
class IEventSchedule;

/// Fills its list with one row for each tier of a named event's current ladder.
class AdaptorRewardPreviewSource : public Component {
    FIELDS(EventName)

public:
    void OnEnable() override;

    std::string EventName;
};

/// One tier of a reward preview: its cumulative threshold, a bar and the collected mark.
class AdaptorRewardItemBase : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, EventName, Threshold, ProgressBar, Collected)

public:
    void Adapt(const DataPointer& element) override;
    virtual void UpdateBasicInfo(const TieredAward& tier);
    void GetSaveData();
    virtual void UpdateProgressBar();
    virtual float GetCurrentProgress() = 0;
    virtual void UpdateCollected();
    virtual void OnAdaptComplete(const TieredAward&) {}

    std::string EventName;
    Ref<Engine::Label> Threshold;
    Ref<Engine::Image> ProgressBar;
    Ref<SceneObject> Collected;

protected:
    std::shared_ptr<IEventSchedule> _eventSchedule;
    std::shared_ptr<EventSaveDefinitionBase> _saveData;
};

class AdaptorRewardItemBasic : public AdaptorRewardItemBase {
public:
    float GetCurrentProgress() override { return 0; }
};

} // namespace Tarv

namespace Velvorn::Game::Common {

/// A preview row that also shows the tier's awards.
class AdaptorRewardItemPreview : public Tarv::AdaptorRewardItemBase {
    DERIVED_FIELDS(Tarv::AdaptorRewardItemBase, RewardsDisplay)

public:
    float GetCurrentProgress() override { return 0; }
    void OnAdaptComplete(const Tarv::TieredAward& tier) override;

    std::optional<Tarv::AwardVisualSetConverter> RewardsDisplay;
};

/// The running total of the rows' thresholds, whether a bar may still be filled, and the row to scroll to.
class RewardPreviewItemThresholdCounter : public Component {
public:
    void OnEnable() override;
    int AddToTotalThreshold(int value);
    int GetTotalThreshold() const { return _totalThreshold; }
    bool CanUpdateProgressBar() const { return _canUpdateProgressBar; }
    void ToggleCanUpdateProgressBar() { _canUpdateProgressBar = !_canUpdateProgressBar; }
    void SetScrollToObject(Ref<SceneObject> target) { _scrollTo = std::move(target); }
    Ref<SceneObject> GetScrollToObject() const { return _scrollTo; }

private:
    int _totalThreshold = 0;
    bool _canUpdateProgressBar = true;
    Ref<SceneObject> _scrollTo;
};

/// Holds the list where the player left it, and scrolls to the row that the counter names.
class RewardPreviewScroller : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    Routine ScrollToTarget(Ref<SceneObject> target);

private:
    Ref<Engine::ScrollView> _scrollRect;
    Ref<RewardPreviewItemThresholdCounter> _thresholdCounter;
    float _lastScrollPosition = 1;
    bool _isScrolling = false;
};

namespace ShieldRush {
/// A preview row whose bar shows the shield rush's progress.
class AdaptorRewardItemShieldRush : public AdaptorRewardItemPreview {
public:
    float GetCurrentProgress() override;
};
} // namespace ShieldRush

} // namespace Velvorn::Game::Common
