#pragma once

#include "game/hub/canvas_settings.h"

/// Lets a tutorial lift its canvas above a mask, and put it back.
class CanvasMapper : public Component {
public:
    /// `CanvasTutorial` draws the canvas through the camera, and so below the pause menu, while that is open.
    NESTED_ENUM(EventListeningMode, None, CanvasTutorial);

    void SetNewSortingSettings(int newSortingOrder, const std::string& newSortingLayerName);
    void RevertToOriginalSettings();

    void Start() override;
    void OnDestroy() override;

    FIELDS(listeningMode)

    EventListeningMode listeningMode = EventListeningMode::None;

private:
    void OnGamePaused();
    void OnGameUnpaused();

    Ref<Canvas> canvas;
    CanvasSettings original;
};
