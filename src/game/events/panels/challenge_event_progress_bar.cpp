/*
 * Fills the reward containers of a milestone bar and keeps each reward idle, collectable or
 * collected by comparing two progress counts with its threshold. Setup stores the items and asks
 * the base class for the sections, and CreateRewardContent fills one container at a time. Later
 * updates rewrite the state in both item and view and then bind the button anew. Items and views
 * are two lists joined by index, so updates run only while their sizes match.
 */
#include "game/events/panels/challenge_event_progress_bar.h"

#include "engine/scene/register.h"
#include "engine/ui/slider.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(ChallengeEventProgressBar);

void ChallengeEventProgressBar::Setup(std::vector<AwardItemData> awardItems) {
    awardItemsData = std::move(awardItems);
    // Emptied before the sections are built, because CreateRewardContent appends to this list.
    awardItemComponents.clear();
    SetupWithRewards(Count(awardItemsData), MiddleRewardPlacement());
}

void ChallengeEventProgressBar::CreateRewardContent(int index, Ref<RectTransform> container) {
    const AwardItemData& item = awardItemsData.at(index);
    const Ref<SceneObject> created = Instantiate(awardItemPrefab, {.parent = container, .active = true});
    const Ref<AdaptorCollectableAwardItem> view = created->GetComponent<AdaptorCollectableAwardItem>();
    // A template without the view adds nothing to the list, so the sizes differ and
    // IsValidForUpdate turns later updates away.
    if (!view) {
        Log::Error("[ChallengeEventProgressBar] The award item template has no AdaptorCollectableAwardItem");
        return;
    }
    if (item.Award)
        view->SetDynamicData(item.Award);
    view->SetState(item.State);
    // Appended, then looked up by `index` at once, so sections must be created in order from 0.
    awardItemComponents.push_back(view);
    SetCallback(index);
}

// Must run after each change of state, since only a collectable item gets a handler; the other
// states pass null in its place.
void ChallengeEventProgressBar::SetCallback(int index) {
    const Ref<AdaptorCollectableAwardItem>& view = awardItemComponents.at(index);
    if (!view)
        return;
    if (awardItemsData.at(index).State != State::Collectable) {
        view->SetButtonCallback(this, nullptr);
        return;
    }
    // The handler carries only the index; whoever listens decides what is claimed.
    view->SetButtonCallback(this, [this, index] { OnCollectRequested.Invoke(index); });
}

void ChallengeEventProgressBar::ClearContainer(const Ref<RectTransform>& container) {
    if (!container)
        return;
    for (const Ref<Transform>& child : container->Children())
        Destroy(child->sceneObject);
}

void ChallengeEventProgressBar::ClearRewardContainers() {
    // The containers are touched only while the component still has its scene object; the lists
    // are emptied either way.
    if (sceneObject) {
        ClearContainer(_topRewardsContainer);
        ClearContainer(_bottomRewardsContainer);
        ClearContainer(_finalRewardContainer);
    }
    awardItemsData.clear();
    awardItemComponents.clear();
}

bool ChallengeEventProgressBar::IsValidForUpdate() const {
    return !awardItemsData.empty() && !awardItemComponents.empty() &&
           awardItemsData.size() == awardItemComponents.size();
}

ChallengeEventProgressBar::State ChallengeEventProgressBar::CalculateStateForProgress(int progress, int claimedProgress,
                                                                                      int threshold) {
    // Tested first, so that a consumed milestone is not offered again. For threshold 100, progress
    // 120 with 0 claimed is collectable, 120 with 120 claimed is collected, and 80 with 0 claimed
    // is idle.
    if (claimedProgress >= threshold)
        return State::Collected;
    return progress >= threshold ? State::Collectable : State::Idle;
}

int ChallengeEventProgressBar::GetThresholdForIndex(int index, const std::vector<int>& thresholds) {
    // An index outside the list gives 0, which CalculateStateForProgress reads as collected for a
    // claimed count of 0 or more.
    return index >= 0 && index < Count(thresholds) ? thresholds[index] : 0;
}

// Turns lengths into running totals: {10, 20, 30} becomes {10, 30, 60}. The saturating sum stops
// at the limit of int instead of wrapping round to a negative threshold.
std::vector<int> ChallengeEventProgressBar::CalculateCumulativeThresholds(const std::vector<int>& thresholds) {
    std::vector<int> sums;
    int sum = 0;
    for (const int threshold : thresholds)
        sums.push_back(sum = SaturatingAdd(sum, threshold));
    return sums;
}

void ChallengeEventProgressBar::UpdateAwardItemStates(int progress, int claimedProgress,
                                                      const std::vector<int>& thresholds) {
    if (!IsValidForUpdate())
        return;
    for (int index = 0; index < Count(awardItemsData); ++index) {
        const State state =
            CalculateStateForProgress(progress, claimedProgress, GetThresholdForIndex(index, thresholds));
        // Stored before SetCallback runs, which reads the state from here and not from the view.
        awardItemsData[index].State = state;
        if (const Ref<AdaptorCollectableAwardItem>& view = awardItemComponents[index])
            view->SetState(state);
        SetCallback(index);
    }
}

void ChallengeEventProgressBar::UpdateAwardItemStatesWithCumulativeThresholds(int progress, int claimedProgress,
                                                                              const std::vector<int>& thresholds) {
    UpdateAwardItemStates(progress, claimedProgress, CalculateCumulativeThresholds(thresholds));
}

} // namespace Tarv::BQY
