#pragma once

#include "engine/render/canvas.h"
#include "game/core/prelude.h"

/// How and where in the order a canvas is drawn, kept so that it can be put back.
struct CanvasSettings {
    static CanvasSettings Of(const Canvas& canvas);
    void ApplyTo(Canvas& canvas) const;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    bool overrideSorting = false;
    bool pixelPerfect = false;
    int sortingOrder = 0;
    std::string sortingLayerName;
};
