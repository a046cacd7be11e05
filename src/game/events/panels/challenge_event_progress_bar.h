#pragma once

#include "game/binding/account_adaptors.h"
#include "game/menus/widgets/sectioned_progress_bar.h"

namespace Tarv::BQY {

/// The milestone bar of the event panels: one equal section per milestone, its reward at the section's end, each
/// reward waiting, ready to collect or collected. The owner decides the fill and the thresholds.
class ChallengeEventProgressBar : public SectionedProgressBarWithRewards {
    DERIVED_FIELDS(SectionedProgressBarWithRewards, awardItemPrefab)

public:
    using State = AdaptorCollectableAwardItem::State;

    struct AwardItemData {
        std::shared_ptr<Tarv::Award> Award;
        AdaptorCollectableAwardItem::State State = AdaptorCollectableAwardItem::State::Idle;
    };

    void Setup(std::vector<AwardItemData> awardItems);
    void ClearRewardContainers();
    static void ClearContainer(const Ref<RectTransform>& container);
    /// `thresholds` are the progress at which each item is reached.
    void UpdateAwardItemStates(int progress, int claimedProgress, const std::vector<int>& thresholds);
    /// `thresholds` are each milestone's own, summed here.
    void UpdateAwardItemStatesWithCumulativeThresholds(int progress, int claimedProgress,
                                                       const std::vector<int>& thresholds);
    static std::vector<int> CalculateCumulativeThresholds(const std::vector<int>& thresholds);
    static State CalculateStateForProgress(int progress, int claimedProgress, int threshold);
    static int GetThresholdForIndex(int index, const std::vector<int>& thresholds);
    bool IsValidForUpdate() const;

    const std::vector<AwardItemData>& AwardItems() const { return awardItemsData; }
    const std::vector<Ref<AdaptorCollectableAwardItem>>& AwardItemComponents() const { return awardItemComponents; }

    Ref<Template> awardItemPrefab;
    /// The index of a collectable item that was pressed.
    Event<int> OnCollectRequested;

protected:
    void CreateRewardContent(int index, Ref<RectTransform> container) override;

private:
    void SetCallback(int index);

    std::vector<AwardItemData> awardItemsData;
    std::vector<Ref<AdaptorCollectableAwardItem>> awardItemComponents;
};

} // namespace Tarv::BQY
