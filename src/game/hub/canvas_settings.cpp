#include "game/hub/canvas_settings.h"

CanvasSettings CanvasSettings::Of(const Canvas& canvas) {
    return {canvas.renderMode,   canvas.worldCamera,  canvas.planeDistance,   canvas.overrideSorting,
            canvas.pixelPerfect, canvas.sortingOrder, canvas.sortingLayerName};
}

void CanvasSettings::ApplyTo(Canvas& canvas) const {
    canvas.renderMode = renderMode;
    canvas.worldCamera = worldCamera;
    canvas.planeDistance = planeDistance;
    canvas.overrideSorting = overrideSorting;
    canvas.pixelPerfect = pixelPerfect;
    canvas.sortingOrder = sortingOrder;
    canvas.sortingLayerName = sortingLayerName;
}
