#pragma once

#include "game/core/prelude.h"

namespace Engine {
class SpriteRenderer;
} // namespace Engine

/// The highlight inside every tile: a marker for a suggested match, a yellow flash, or green when the tile is picked.
class ActivateSpriteRenderer : public Component {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { OnGameboardInteraction(); }

    void SuggestHighlight();
    /// Makes the next flash the longer, green one of a picked tile.
    void ChangeSpriteRendererSprite();
    void ActivateSprite() { RestartRoutine(toggleCoroutine, Flash()); }
    /// Hides the marker.
    void OnGameboardInteraction();

    Ref<SceneObject> suggestedZevodGameObject;
    Ref<SpriteRenderer> spriteRenderer;
    Ref<Sprite> _spriteForPickingThisFrame;
    bool shouldShowSlotReel = false;
    Event<> onGreenColorSet;
    Event<> onYellowColorSet;
    FIELDS(suggestedZevodGameObject, spriteRenderer, _spriteForPickingThisFrame, shouldShowSlotReel, onGreenColorSet,
           onYellowColorSet)

private:
    Routine Flash();
    void Rest();

    RoutineHandle toggleCoroutine;
    float waitTimeBeforeFinal = 0.2f;
    Ref<Sprite> originalSprite;
    bool hasSetSprite = false;
    bool isListening = false;
};
