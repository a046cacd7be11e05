#pragma once

// Small components on tiles, overlays and cell backgrounds, which keep a pooled object's looks right.

#include "game/board/board_enums.h"

namespace Engine {
class SortingGroup;
class SpriteRenderer;
} // namespace Engine

namespace Velvorn::Game::Common {

/// Marks an ice overlay.
class Ice : public Component {};

class BoardSpacer : public Component {};

/// The syrup that takes two hits.
class Syrup2 : public Component {
public:
    /// The first hit: it shows `sprite` from now on.
    void BreakShield();

    FIELDS(sprite)

    bool shielded = true;
    Ref<Sprite> sprite;

private:
    void Awake() override;
    void OnDisable() override;

    Ref<Sprite> _originalSpriteReinforced;
};

/// Gives a syrup its first drawing order back when it returns to its pool.
class SortingGroupControllerSyrup1 : public Component {
    void OnEnable() override;
    void OnDisable() override;

    Ref<SortingGroup> sortingGroup;
    std::string cachedSortingLayer;
    int cachedSortingOrder = 0;
    bool cachedEnabled = true;
};

/// The burst of a cleared syrup: child 0 for the single one, child 1 for the double.
class Syrup1ParticlesController : public Component {
public:
    void ActivateIndexGameObject(int index);

    FIELDS(childGameObjects)

    std::vector<Ref<SceneObject>> childGameObjects;

private:
    void OnDisable() override;
};

/// Announces an obstacle's first appearance, and sends what leaves the board to its goal.
class TileEventMapper : public Component {
public:
    NESTED_ENUM(TileType, Honey, Syrup1, Syrup2, Chocolate, Marshmallow, Ice, Red, Green, Blue, Yellow, Purple, Orange,
                Cherry, Watermelon);

    FIELDS(tileType)

    TileType tileType = TileType::Honey;

private:
    void Start() override;
    void OnDisable() override;
    Routine AnnounceSpawn();
};

class TileSortingGroupResetListener : public Component {
    void OnEnable() override;
    void OnDisable() override;
};

/// Shows the piece of the board's frame that fits a cell's surroundings.
class GameboardBoundaryMapper : public Component {
public:
    struct TileTypeMapping {
        FIELDS(zevodString, sprite, priority)

        /// In lower case; it may stand anywhere in the cell's description.
        std::string zevodString;
        Ref<Sprite> sprite;
        /// The lowest that fits wins.
        int priority = 0;
    };

    struct Table : Asset {
        FIELDS(tileTypeMappings)

        std::vector<TileTypeMapping> tileTypeMappings;
    };

    void SetTileType(std::string_view tileType);

    FIELDS(spriteRenderer, pieces)

    Ref<SpriteRenderer> spriteRenderer;
    Ref<Table> pieces;
};

} // namespace Velvorn::Game::Common
