#pragma once

#include "game/core/prelude.h"

namespace Engine {
class FillBar;
}

namespace Tarv::BQY {

/// A progress bar with a divider at the end of each of its equal sections.
class SectionedProgressBar : public Component {
    FIELDS(_progressBar, _sectionsContainer, _sectionPrefab)

public:
    /// Adds the dividers; those of an earlier call stay.
    void Setup(int sectionCount);
    /// From 0 to 1.
    void SetProgress(float progress);

    Ref<FillBar> _progressBar;
    Ref<RectTransform> _sectionsContainer;
    Ref<Template> _sectionPrefab;

protected:
    std::vector<Ref<SceneObject>> _sectionDividers;
};

/// Says under which container a section's reward goes.
class IRewardPlacementStrategy {
public:
    using Container = Ref<RectTransform>;

    virtual ~IRewardPlacementStrategy() = default;
    virtual Container GetContainer(int index, int totalRewards, Container top, Container bottom,
                                   Container final) const = 0;
};

class TopOnlyRewardPlacement : public IRewardPlacementStrategy {
public:
    Container GetContainer(int index, int totalRewards, Container top, Container, Container final) const override {
        return index == totalRewards - 1 ? final : top;
    }
};

class BottomOnlyRewardPlacement : public IRewardPlacementStrategy {
public:
    Container GetContainer(int index, int totalRewards, Container, Container bottom, Container final) const override {
        return index == totalRewards - 1 ? final : bottom;
    }
};

/// The same as the bottom one: its template lays the bottom container over the bar.
class MiddleRewardPlacement : public BottomOnlyRewardPlacement {};

class AlternatingRewardPlacement : public IRewardPlacementStrategy {
public:
    Container GetContainer(int index, int totalRewards, Container top, Container bottom,
                           Container final) const override {
        return index == totalRewards - 1 ? final : index % 2 == 0 ? top : bottom;
    }
};

/// Also makes a container for each section's reward, which a derived bar fills.
class SectionedProgressBarWithRewards : public SectionedProgressBar {
    DERIVED_FIELDS(SectionedProgressBar, _topRewardsContainer, _bottomRewardsContainer, _finalRewardContainer)

public:
    void SetupWithRewards(int sectionCount, const IRewardPlacementStrategy& placementStrategy);

    Ref<RectTransform> _topRewardsContainer, _bottomRewardsContainer, _finalRewardContainer;

protected:
    virtual void CreateRewardContent(int /*index*/, Ref<RectTransform> /*container*/) {}

    std::vector<Ref<RectTransform>> _rewardContainers;
};

} // namespace Tarv::BQY
