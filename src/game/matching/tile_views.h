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

/// Shows the piece of the board's frame that fits a cell's surroundings, as the border classifier describes them.
class GameboardBoundaryMapper : public Component {
public:
    struct TileTypeMapping {
        /// In lower case; it may stand anywhere in the cell's description.
        std::string zevodString;
        Ref<Sprite> sprite;
        float zPosition = 0.1f;
        /// The lowest that fits wins.
        int priority = 0;
        std::string logMessage;
    };

    /// Shows the piece of the first mapping, by priority, whose text the description contains; nothing else changes
    /// when none does.
    void SetTileType(std::string_view tileType);

    FIELDS(spriteRenderer, topHoleTopLeftHoleTopRightHole, topWallDiagonalCornerRightSprite,
           internalTileDiagonalTopHolesSprite, bottomIsHoleRightAndTopAreCornersSprite,
           topIsHoleRightAndBottomAreCornersSprite, leftIsHoleRightAndBottomAreCornersSprite,
           rightIsHoleLeftAndBottomAreCornersSprite, leftWallWithTopRightDiagonalHoleSprite2,
           rightWallWithTopLeftDiagonalHoleSprite2, holeToRightAndTopLeftDiagonalHoleSprite,
           topLeftCornerWithBottomRightDiagonalHoleSprite, topRightCornerWithBottomLeftDiagonalHoleSprite,
           bottomLeftCornerWithTopRightDiagonalHoleSprite, bottomRightCornerWithTopLeftDiagonalHoleSprite,
           internalTileDiagonalBottomHolesSprite, internalTileDiagonalLeftHolesSprite,
           internalTileDiagonalRightHolesSprite, internalTileTopLeftDiagonalHoleSprite,
           internalTileTopRightDiagonalHoleSprite, internalTileBottomLeftDiagonalHoleSprite,
           internalTileBottomRightDiagonalHoleSprite, topWallDiagonalCornerLeftSprite, internalSprite,
           topIsolatedCornerVerticalWallSprite, bottomIsolatedCornerVerticalWallSprite, verticalIsolatedWallSprite,
           leftIsolatedCornerHorizontalWallSprite, rightIsolatedCornerHorizontalWallSprite,
           horizontalIsolatedWallSprite, holeAtTopLeftSprite, holeAtTopRightSprite, holeAtBottomLeftSprite,
           holeAtBottomRightSprite, topLeftCornerSprite, topRightCornerSprite, bottomLeftCornerSprite,
           bottomRightCornerSprite, topWallSprite, bottomWallWithBothTopDiagonalHolesSprite,
           bottomWallWithTopLeftDiagonalHoleSprite, bottomWallWithTopRightDiagonalHoleSprite, bottomWallSprite,
           leftWallWithBothRightDiagonalHolesSprite, leftWallWithTopRightDiagonalHoleSprite,
           leftWallWithBottomRightDiagonalHoleSprite, leftWallSprite, rightWallWithBothLeftDiagonalHolesSprite,
           rightWallWithTopLeftDiagonalHoleSprite, rightWallWithBottomLeftDiagonalHoleSprite, rightWallSprite,
           edgeSprite, isolatedSingleTileSprite)

    Ref<SpriteRenderer> spriteRenderer;
    Ref<Sprite> topHoleTopLeftHoleTopRightHole;
    Ref<Sprite> topWallDiagonalCornerRightSprite;
    Ref<Sprite> internalTileDiagonalTopHolesSprite;
    Ref<Sprite> bottomIsHoleRightAndTopAreCornersSprite;
    Ref<Sprite> topIsHoleRightAndBottomAreCornersSprite;
    Ref<Sprite> leftIsHoleRightAndBottomAreCornersSprite;
    Ref<Sprite> rightIsHoleLeftAndBottomAreCornersSprite;
    Ref<Sprite> leftWallWithTopRightDiagonalHoleSprite2;
    Ref<Sprite> rightWallWithTopLeftDiagonalHoleSprite2;
    Ref<Sprite> holeToRightAndTopLeftDiagonalHoleSprite;
    Ref<Sprite> topLeftCornerWithBottomRightDiagonalHoleSprite;
    Ref<Sprite> topRightCornerWithBottomLeftDiagonalHoleSprite;
    Ref<Sprite> bottomLeftCornerWithTopRightDiagonalHoleSprite;
    Ref<Sprite> bottomRightCornerWithTopLeftDiagonalHoleSprite;
    Ref<Sprite> internalTileDiagonalBottomHolesSprite;
    Ref<Sprite> internalTileDiagonalLeftHolesSprite;
    Ref<Sprite> internalTileDiagonalRightHolesSprite;
    Ref<Sprite> internalTileTopLeftDiagonalHoleSprite;
    Ref<Sprite> internalTileTopRightDiagonalHoleSprite;
    Ref<Sprite> internalTileBottomLeftDiagonalHoleSprite;
    Ref<Sprite> internalTileBottomRightDiagonalHoleSprite;
    Ref<Sprite> topWallDiagonalCornerLeftSprite;
    Ref<Sprite> internalSprite;
    Ref<Sprite> topIsolatedCornerVerticalWallSprite;
    Ref<Sprite> bottomIsolatedCornerVerticalWallSprite;
    Ref<Sprite> verticalIsolatedWallSprite;
    Ref<Sprite> leftIsolatedCornerHorizontalWallSprite;
    Ref<Sprite> rightIsolatedCornerHorizontalWallSprite;
    Ref<Sprite> horizontalIsolatedWallSprite;
    Ref<Sprite> holeAtTopLeftSprite;
    Ref<Sprite> holeAtTopRightSprite;
    Ref<Sprite> holeAtBottomLeftSprite;
    Ref<Sprite> holeAtBottomRightSprite;
    Ref<Sprite> topLeftCornerSprite;
    Ref<Sprite> topRightCornerSprite;
    Ref<Sprite> bottomLeftCornerSprite;
    Ref<Sprite> bottomRightCornerSprite;
    Ref<Sprite> topWallSprite;
    Ref<Sprite> bottomWallWithBothTopDiagonalHolesSprite;
    Ref<Sprite> bottomWallWithTopLeftDiagonalHoleSprite;
    Ref<Sprite> bottomWallWithTopRightDiagonalHoleSprite;
    Ref<Sprite> bottomWallSprite;
    Ref<Sprite> leftWallWithBothRightDiagonalHolesSprite;
    Ref<Sprite> leftWallWithTopRightDiagonalHoleSprite;
    Ref<Sprite> leftWallWithBottomRightDiagonalHoleSprite;
    Ref<Sprite> leftWallSprite;
    Ref<Sprite> rightWallWithBothLeftDiagonalHolesSprite;
    Ref<Sprite> rightWallWithTopLeftDiagonalHoleSprite;
    Ref<Sprite> rightWallWithBottomLeftDiagonalHoleSprite;
    Ref<Sprite> rightWallSprite;
    Ref<Sprite> edgeSprite;
    Ref<Sprite> isolatedSingleTileSprite;

    /// Sorted by priority.
    std::vector<TileTypeMapping> tileTypeMappings;

private:
    void Awake() override;
};

} // namespace Velvorn::Game::Common
