#pragma once

#include "game/core/prelude.h"

namespace Engine {
class SortingGroup;
}

/// Remembers where its sorting group is drawn, so that tutorials can lift it and put it back.
class SortingGroupMapper : public Component {
public:
    struct SortingGroupInfo {
        std::string sortingLayerName;
        int orderInLayer = 0;
    };

    void ApplySortingGroupInfo(const SortingGroupInfo& info);
    void SetToDefaultSorting();

    void Start() override;

    SortingGroupInfo recordedSortingGroupInfo;
};

ENUM(RectTransformCategory, Goal, Score, Timer, Coin, Custom);

/// Lists its element among the scene's goal elements and remembers its layout, so that it can be hidden and restored.
class RectTransformMapper : public Component {
public:
    struct RectTransformData {
        Vector2 anchoredPosition, sizeDelta;
        Vector3 localScale{1};
        Vector2 anchorMin, anchorMax, pivot;
    };

    void SetScaleToZero();
    void ResetRectTransformToOriginal() { ApplyRectTransformData(originalData); }
    void ApplyRectTransformData(const RectTransformData& data);

    void Start() override;

    FIELDS(category)

    RectTransformCategory category = RectTransformCategory::Goal;
    RectTransformData originalData;
};
