#pragma once

#include "game/core/prelude.h"

namespace Engine {
class ColumnLayout;
class GridLayout;
class ScrollView;
} // namespace Engine

/// Makes a scroll view as high as its content, up to some rows and a half, and lets it scroll only beyond those.
class ClampScrollViewHeight : public Component {
public:
    void Awake() override;
    void OnEnable() override { UpdateLayout(); }
    void Update() override;
    void UpdateLayout();
    float GetAverageChildHeight() const;

    Ref<GridLayout> grid;
    Ref<ColumnLayout> vertical;
    Ref<ScrollView> scrollView;
    int columns = 5;
    int maxRows = 3;
    float extraTopBottom = 0;
    FIELDS(grid, vertical, scrollView, columns, maxRows, extraTopBottom)

private:
    int ChildCount() const;
    void FitRows(int rows, float rowHeight, float spacing, float padding);

    int _lastChildCount = 0;
};

/// Keeps two scroll views at the same position.
class SyncScrollRects : public Component {
public:
    void Start() override;
    void OnScrollRect1Changed(Vector2 position) { Follow(scrollRect2, position); }
    void OnScrollRect2Changed(Vector2 position) { Follow(scrollRect1, position); }

    Ref<ScrollView> scrollRect1;
    Ref<ScrollView> scrollRect2;
    FIELDS(scrollRect1, scrollRect2)

private:
    void Follow(Ref<ScrollView> follower, Vector2 position);

    /// Where the last follower was put. It reports that later, and is not followed back.
    std::optional<std::pair<Ref<ScrollView>, Vector2>> echo;
};

/// Lays its rectangle out afresh a frame after it is enabled.
class ForceLayoutRebuild : public Component {
public:
    void OnEnable() override;

    bool forceRebuildOnEnable = false;
    Ref<SceneObject> objectToRebuild; ///< Deactivated and activated again first.
    FIELDS(forceRebuildOnEnable, objectToRebuild)

private:
    void Rebuild();

    bool _isRebuilding = false;
};
