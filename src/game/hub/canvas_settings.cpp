/*
 * Copies a canvas's drawing settings out and writes them back.
 */
#include "game/hub/canvas_settings.h"

CanvasSettings CanvasSettings::Of(const Canvas& canvas) {
    // Filled by position: this list must follow the field order of the struct, as swapping the two
    // neighbouring bools would still compile.
    return {canvas.Mode(),       canvas.WorldCamera(), canvas.PlaneDistance(), canvas.overrideSorting,
            canvas.pixelPerfect, canvas.sortingOrder,  canvas.sortingLayerName};
}

void CanvasSettings::ApplyTo(Canvas& canvas) const {
    canvas.SetMode(renderMode);
    canvas.SetWorldCamera(worldCamera);
    canvas.SetPlaneDistance(planeDistance);
    canvas.overrideSorting = overrideSorting;
    canvas.pixelPerfect = pixelPerfect;
    canvas.sortingOrder = sortingOrder;
    canvas.sortingLayerName = sortingLayerName;
}
