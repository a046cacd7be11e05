#pragma once

#include "game/board/tiles/tile.h"

namespace Engine {
class Label;
}

namespace Velvorn::Game::Common {

/// A gem.
class Candy : public Tile {
public:
    TileList Explode() override { return {this}; }
    void ShowExplosionFx(FxPool& pool) override;
    void ShowTraditionalZevod3ExplosionFx(FxPool& pool) override;
    void UpdateGameState(GameState& state) override;

    DERIVED_FIELDS(Tile, color, bypassColor)

    CandyColor color = CandyColor::Blue;
    bool bypassColor = false;
};

class StripedCandy : public Candy {
public:
    TileList Explode() override;
    void ShowExplosionFx(FxPool&) override {}

    DERIVED_FIELDS(Candy, direction)

    StripeDirection direction = StripeDirection::Horizontal;
    /// Its row or column, as its last explosion found it.
    TileList cachedTiles;
};

class WrappedCandy : public Candy {
public:
    void ShowExplosionFx(FxPool&) override {}
};

/// A blocker: it neither falls nor swaps.
class SpecialBlock : public Tile {
public:
    void ShowExplosionFx(FxPool& pool) override;
    void UpdateGameState(GameState& state) override;

    DERIVED_FIELDS(Tile, type)

    SpecialBlockType type = SpecialBlockType::Marshmallow;
};

class Chocolate : public SpecialBlock {};

class Unbreakable : public SpecialBlock {};

/// Closes a cell at the edge of the board, and shows the number of the group with which it opens.
class LockTile : public SpecialBlock {
public:
    void Activate();
    Routine DestroySelf();

    DERIVED_FIELDS(SpecialBlock, textComponents)

    int destroyGroup = 1;
    std::vector<Ref<Label>> textComponents;
};

/// A blocker with hit points, which may hold a boost.
class Marshmallow : public SpecialBlock {
public:
    TileList Explode() override { return {this}; }
    void ResetTileSortingOrder() override;

    void InitializeHP(int hp) { maxHP = currentHP = hp; }
    void SetMaxHP(int hp);
    bool IsDestroyed() const { return currentHP < 1; }
    /// Whether that destroyed it.
    bool TakeDamage(int damage);
    /// Stores the boost that comes out when it breaks, and glows if there is one.
    void Hold(BombType boost);

    DERIVED_FIELDS(SpecialBlock, glowEffect, maxHP)

    BombType bomb = BombType::None;
    Ref<SceneObject> glowEffect;
    int maxHP = 1;
    int currentHP = 1;

private:
    void Awake() override;
    void OnDisable() override;
    void OnDamaged();
    Routine FlashGlow();

    Ref<Sprite> originalSprite;
};

class Collectable : public Tile {
public:
    DERIVED_FIELDS(Tile, type)

    CollectableType type = CollectableType::Cherry;
};

class ColorBomb : public Tile {
public:
    void ShowExplosionFx(FxPool&) override;

    ExplosionModeType ExplosionMode = ExplosionModeType::Adjacent;
};

/// The base of the four special tiles that matches leave behind.
class BoostTile : public Tile {
public:
    DERIVED_FIELDS(Tile, color)

    CandyColor color = CandyColor::ColorAgnostic;
    ExplosionModeType ExplosionMode = ExplosionModeType::Adjacent;
};

class VavuzBomb : public BoostTile {
public:
    TileList Explode() override;
    void ShowExplosionFx(FxPool&) override;
    void UpdateGameState(GameState& state) override;
};

/// The rocket. It points along a row or a column, drawn anew whenever it appears.
class VavuzLineBomb : public BoostTile {
public:
    /// `Horizontal` or `Vertical`, with the picture to match.
    void SetOrientation(ExplosionModeType mode);

    DERIVED_FIELDS(BoostTile, horizontalSprite, verticalSprite, secondarySpriteRenderer)

    Ref<Sprite> horizontalSprite;
    Ref<Sprite> verticalSprite;
    Ref<SpriteRenderer> secondarySpriteRenderer;

private:
    void OnEnable() override;
};

class VavuzColorEliminator : public BoostTile {};

/// The dice.
class VavuzApache : public BoostTile {};

} // namespace Velvorn::Game::Common
