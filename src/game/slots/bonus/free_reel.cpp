/*
 * Rolls a fixed set of sprites downwards as a loop, seen through a mask. `Awake` makes the
 * renderers once, `Restart` picks the level's sprites and lines them up, and `Update` moves them
 * and gives a sprite a new picture whenever it wraps to the top.
 */
#include "game/slots/bonus/free_reel.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"

REGISTER_COMPONENT(FreeReel);

using namespace Velvorn::Game::Common;

void FreeReel::Awake() {
    for (int slot = 0; slot < numberOfGems; ++slot) {
        const auto gem = SceneObject::Create(Format("Gem{0}", slot), transform)->AddComponent<SpriteRenderer>();
        gem->maskInteraction = MaskInteraction::VisibleInsideMask;
        gemObjects.push_back(gem);
    }
}

void FreeReel::Restart() {
    // Collected afresh on each restart, so a reused reel follows the current level and art style.
    levelSprites.clear();
    for (const CandyColor color : BoardScene::Board()->level->availableColors) {
        // `gemSprites` has entries for the plain colors alone, and a higher one would make its
        // `at` throw.
        if (static_cast<int>(color) < PlainColorCount)
            levelSprites.push_back(SpriteOf(color));
    }
    float height = startOffset;
    for (const Ref<SpriteRenderer>& gem : gemObjects) {
        gem->sprite = DrawSprite();
        gem->transform->SetLocalPosition({0, height, 0});
        height += distanceBetweenSprites;
    }
}

void FreeReel::SetWindowHeight(int cells) {
    const float height = static_cast<float>(cells);
    // The origin is the middle of the lowest cell. For 3 cells the center moves up to 1, so the
    // window spans -0.5 to 2.5.
    window->transform->SetLocalPosition({0, (height - 1) / 2, 0});
    window->size.y = shading->size.y = height;
}

void FreeReel::Update() {
    const float totalHeight = distanceBetweenSprites * static_cast<float>(numberOfGems);
    for (const Ref<SpriteRenderer>& gem : gemObjects) {
        float height = gem->transform->LocalPosition().y - scrollSpeed * Time::Delta();
        if (height <= -distanceBetweenSprites) {
            // Adding the whole length, rather than setting a fixed height, keeps the overshoot and
            // so the even spacing. By default, -2.01 becomes 37.99.
            height += totalHeight;
            gem->sprite = DrawSprite();
        }
        gem->transform->SetLocalPosition({0, height, 0});
    }
}

Ref<Sprite> FreeReel::SpriteOf(CandyColor color) const {
    const GameManagerVavuzZevod3& manager = BoardScene::Manager();
    if (manager.currentArtStyle == GameManagerVavuzZevod3::ArtStyle::Cartoon1 && manager.iconsDatabase) {
        if (const Ref<Sprite> cartoon = manager.iconsDatabase->GetSprite(EnumName(color)))
            return cartoon;
    }
    return gemSprites.at(static_cast<size_t>(color));
}

Ref<Sprite> FreeReel::DrawSprite() const {
    return levelSprites.empty() ? nullptr : levelSprites[Random::Range(0, Count(levelSprites))];
}
