/*
 * Splits a progress bar into equal sections and gives each a divider and, in the derived bar, a
 * reward container. Both are placed by the same end-of-section fraction, so rewards line up with
 * dividers. SetupWithRewards runs Setup itself, asks the placement strategy for each parent, and
 * then passes the new container to CreateRewardContent.
 */
#include "game/menus/widgets/sectioned_progress_bar.h"

#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/slider.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(SectionedProgressBar);
REGISTER_COMPONENT(SectionedProgressBarWithRewards);

namespace {

float EndOfSection(int index, int sectionCount) {
    // With four sections, index 0 ends at 0.25 and index 3 at 1, the bar's far end.
    return static_cast<float>(index + 1) / static_cast<float>(sectionCount);
}

} // namespace

void SectionedProgressBar::Setup(int sectionCount) {
    for (int index = 0; index < sectionCount; ++index) {
        const Ref<SceneObject> divider = Instantiate(_sectionPrefab, {.parent = _sectionsContainer, .active = true});
        const float place = EndOfSection(index, sectionCount);
        divider->name = Format("Section_{0}", index + 1);
        divider->transform.As<RectTransform>()->SetAnchors({place, 0}, {place, 1});
        _sectionDividers.push_back(divider);
    }
}

void SectionedProgressBar::SetProgress(float progress) {
    _progressBar->SetValue(progress);
}

void SectionedProgressBarWithRewards::SetupWithRewards(int sectionCount,
                                                       const IRewardPlacementStrategy& placementStrategy) {
    Setup(sectionCount);
    _rewardContainers.clear();
    for (int index = 0; index < sectionCount; ++index) {
        const Ref<RectTransform> parent = placementStrategy.GetContainer(
            index, sectionCount, _topRewardsContainer, _bottomRewardsContainer, _finalRewardContainer);
        const auto element =
            SceneObject::CreateRect(Format("RewardContainer_{0}", index), parent)->AddComponent<LayoutElement>();
        element->flexibleWidth = element->flexibleHeight = 0;
        // The final container's layout positions its own reward. Elsewhere the element opts out of
        // layout, which would otherwise override the anchors set below.
        element->ignoreLayout = parent != _finalRewardContainer;

        const Ref<RectTransform> container = element->GetRect();
        const Vector2 anchor{EndOfSection(index, sectionCount), 0.5f};
        if (element->ignoreLayout)
            container->SetAnchors(anchor, anchor);
        // The container is anchored and listed before the hook runs, so a derived bar can rely on
        // both.
        _rewardContainers.push_back(container);
        CreateRewardContent(index, container);
    }
}

} // namespace Tarv::BQY
