#pragma once

#include "game/board/board_enums.h"

namespace Engine {
class Sprite;
class SpriteMask;
class SpriteRenderer;
} // namespace Engine

/// An endless strip of the level's gems that rolls down behind a window. It stands on the window's lowest cell.
class FreeReel : public Component {
public:
    /// Draws new gems, and puts them back at their slots.
    void Restart();
    void SetWindowHeight(int cells);

    FIELDS(gemSprites, scrollSpeed, distanceBetweenSprites, startOffset, numberOfGems, window, shading)

    /// In `CandyColor` order.
    std::array<Ref<Sprite>, Velvorn::Game::Common::PlainColorCount> gemSprites;
    // World units.
    float scrollSpeed = 2;
    float distanceBetweenSprites = 2;
    float startOffset = 0;
    int numberOfGems = 20;
    Ref<SpriteMask> window;
    /// Lies over the window.
    Ref<SpriteRenderer> shading;

private:
    void Awake() override;
    void Update() override;
    Ref<Sprite> SpriteOf(Velvorn::Game::Common::CandyColor color) const;
    Ref<Sprite> DrawSprite() const;

    std::vector<Ref<SpriteRenderer>> gemObjects;
    std::vector<Ref<Sprite>> levelSprites;
};
