#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "game/core/prelude.h"

/// Keeps the canvas on its object sorted with the canvas around it.
class ResetCanvasComponentSortOrder : public Component {
    void OnEnable() override {
        canvasComponent = GetComponent<Canvas>();
        if (canvasComponent)
            return Update();
        Log::Error("ResetCanvasComponentSortOrder: {0} has no Canvas.", Name());
        SetEnabled(false);
    }

    void Update() override {
        if (canvasComponent)
            canvasComponent->overrideSorting = false;
    }

    Ref<Canvas> canvasComponent;
};

/// Keeps a canvas in front of all others.
class SetCanvasComponentSortOrder : public Component {
    FIELDS(canvas)

    Ref<Canvas> canvas;

private:
    static constexpr int FrontmostOrder = 32767;

    void Update() override {
        if (canvas)
            canvas->sortingOrder = FrontmostOrder;
    }
};

REGISTER_COMPONENT(ResetCanvasComponentSortOrder);
REGISTER_COMPONENT(SetCanvasComponentSortOrder);
