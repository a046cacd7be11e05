/*
 * Drives a tile's highlight through one sprite renderer and a separate marker object. Rest sets
 * the idle state, and a flash uses whatever colour and wait are set when it starts, then returns
 * to Rest. A picked tile must therefore have its sprite changed before the flash is started.
 */
#include "game/effects/timing/activate_sprite_renderer.h"

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(ActivateSpriteRenderer);

namespace {

constexpr float FlashSeconds = 0.25f;
constexpr float PickedSeconds = 0.67f;
constexpr Color FlashColor = Color::FromBytes(255, 235, 4);

} // namespace

void ActivateSpriteRenderer::Start() {
    originalSprite = spriteRenderer->sprite;
    hasSetSprite = true;
}

void ActivateSpriteRenderer::OnEnable() {
    // Until Start has stored the original sprite there is nothing to put back.
    if (hasSetSprite)
        spriteRenderer->sprite = originalSprite;
    Rest();
    // Has to follow Rest, which switches the renderer off.
    spriteRenderer->SetEnabled(shouldShowSlotReel);

    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    // The flag is not cleared on disable, so enabling again adds no second pair of handlers.
    // Without a manager it stays false, and the next enable tries again.
    if (!manager || std::exchange(isListening, true))
        return;
    manager->onGameboardInteraction.Add(this, &ActivateSpriteRenderer::OnGameboardInteraction);
    manager->onGameboardUnpressed.Add(this, &ActivateSpriteRenderer::OnGameboardInteraction);
}

void ActivateSpriteRenderer::SuggestHighlight() {
    Effects::SetActive(suggestedZevodGameObject, true);
}

void ActivateSpriteRenderer::OnGameboardInteraction() {
    Effects::SetActive(suggestedZevodGameObject, false);
}

void ActivateSpriteRenderer::ChangeSpriteRendererSprite() {
    waitTimeBeforeFinal = PickedSeconds;
    // Rest does not undo this; the original sprite returns on the next enable.
    spriteRenderer->sprite = _spriteForPickingThisFrame;
    spriteRenderer->color = Color::Green;
    onGreenColorSet.Invoke();
}

Routine ActivateSpriteRenderer::Flash() {
    spriteRenderer->SetEnabled(true);
    onYellowColorSet.Invoke();
    co_await Seconds(waitTimeBeforeFinal);
    Rest();
}

void ActivateSpriteRenderer::Rest() {
    spriteRenderer->SetEnabled(false);
    spriteRenderer->color = FlashColor;
    waitTimeBeforeFinal = FlashSeconds;
}
