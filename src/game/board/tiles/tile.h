#pragma once

#include "engine/tween/tween.h"
#include "game/board/cell_grid.h"
#include "game/board/zevod.h"

namespace Engine {
class Animator;
class Collider2D;
class SortingGroup;
class SpriteRenderer;
enum class MaskInteraction : int;
} // namespace Engine

class CandyColorAnimator;

namespace Velvorn::Game::Common {

class Collectable;
class LockTile;
class SpecialBlock;
class Unbreakable;
class VavuzApache;
class VavuzBomb;
class VavuzColorEliminator;
class VavuzLineBomb;

/// Whatever stands in a cell. Tiles are pooled: one wakes once, and every enable makes it as good as new. The kinds
/// are in tile_kinds.h.
class Tile : public Component {
public:
    /// A targeted tile is not targeted again.
    NESTED_ENUM(TileState, Normal, PendingExplosion, Exploded);
    /// The members are named after sorting layers.
    NESTED_ENUM(SortingGroupType, Default, Beyond);

    /// The tiles that this one's explosion adds to the chain.
    virtual TileList Explode() { return {}; }
    virtual void ShowExplosionFx(FxPool&) {}
    virtual void ShowTraditionalZevod3ExplosionFx(FxPool&) {}
    virtual void UpdateGameState(GameState&) {}
    virtual void ResetTileSortingOrder();

    bool HasVavuzSlotMachineSpriteRenderer() const { return bool(vavuzSlotMachineSpriteRendererComponent); }
    bool HasUnbreakable() const { return bool(unbreakableComponent); }
    bool HasCollectable() const { return bool(collectableComponent); }
    bool HasLockTile() const { return bool(lockTileComponent); }
    /// False for a slot machine.
    bool HasSpecialBlock() const { return bool(specialBlock); }
    bool HasVavuzDice() const { return bool(vavuzDiceComponent); }
    bool HasVavuzBomb() const { return bool(vavuzBombComponent); }
    bool HasVavuzColorEliminator() const { return bool(vavuzColorEliminatorComponent); }
    bool HasVavuzLineBomb() const { return bool(vavuzLineBombComponent); }
    bool HasLerpFalling() const { return bool(lerpFallingComponent); }
    bool IsMarshmallow() const;
    /// `None` unless it is a bomb, a line bomb, a colour eliminator or a dice.
    BombType BoostType() const;
    bool IsBoost() const { return BoostType() != BombType::None; }
    /// Wild for a boost; `None` for what is neither boost nor candy.
    CandyColor GetTileColor() const;
    std::string GetTileType() const;
    GridPosition Cell() const { return {x, y}; }
    void SetCell(GridPosition cell) {
        x = cell.x;
        y = cell.y;
    }
    bool IsNextTo(const Tile& other) const { return std::abs(x - other.x) + std::abs(y - other.y) == 1; }

    void AdjustSortingOrder(int order);
    void SetSpriteMaskInteractions(MaskInteraction maskInteraction);
    void SetMoving(bool moving) { isMoving = moving; }
    void TriggerFallingAnimation();
    /// Switches off a tile that is not on the board, and explodes one that a finished tutorial left untouchable.
    void CheckColliderState();
    void GrantObjectiveReward(const std::string& objectiveName);
    /// Hands the object back to its pool. The board's grid is not touched.
    void ReturnToPool();

    FIELDS(sortingGroupType, enableSortingGroupListener, _objectiveString, isLockTile, destructable, blockDisable)

    TileState State = TileState::Normal;
    SortingGroupType sortingGroupType = SortingGroupType::Default;
    bool enableSortingGroupListener = true;
    /// Granted when the tile leaves a board of the level mode.
    std::string _objectiveString;
    bool isLockTile = false;
    bool destructable = true;
    /// Spares it from being switched off for not being in the grid.
    bool blockDisable = false;

    bool isProcessed = false;
    bool hasExploded = false;
    bool hasTracked = false;
    bool spawnedByColorEliminator = false;
    bool isMoving = false;
    /// The latest swap, fall or slide. It is killed when the tile goes back to its pool.
    Tween movement;
    Ref<GameBoard> board;
    int x = 0;
    /// A falling tile gets its new row only as it lands.
    int y = 0;

    // Found when the tile wakes; empty for what it is not or has not.
    Ref<Candy> candy;
    Ref<SpecialBlock> specialBlock;
    Ref<LockTile> lockTileComponent;
    Ref<Unbreakable> unbreakableComponent;
    Ref<Collectable> collectableComponent;
    Ref<VavuzApache> vavuzDiceComponent;
    Ref<VavuzBomb> vavuzBombComponent;
    Ref<VavuzColorEliminator> vavuzColorEliminatorComponent;
    Ref<VavuzLineBomb> vavuzLineBombComponent;
    Ref<VavuzSlotMachineSpriteRenderer> vavuzSlotMachineSpriteRendererComponent;
    Ref<TutorialBlock> tutorialBlock;
    Ref<CandyColorAnimator> CandyColorAnimatorComponent;
    Ref<LerpFalling> lerpFallingComponent;
    Ref<Collider2D> _boxCollider2D;
    Ref<SortingGroup> sortingGroup;
    /// The main picture: the first renderer on the object or below it.
    Ref<SpriteRenderer> spriteRenderer;
    Ref<Animator> animator;
    Ref<GameBoard> cachedGameBoard;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CacheComponents();
    void ResetTileState();
    void ResetAfterTutorial();
    bool IsRegisteredKind() const { return candy || IsBoost(); }

    std::vector<std::pair<Ref<SpriteRenderer>, MaskInteraction>> cachedMaskInteractions;
};

/// Remembers a tile across a wait. Pools hand the same object out again at once, so a `Ref` alone cannot tell.
class TileUse {
public:
    explicit TileUse(Ref<Tile> tile) : tile(tile), reuseCount(tile->sceneObject->reuseCount) {}

    /// Empty if the tile has gone back to its pool since.
    Ref<Tile> Get() const {
        return tile && tile->sceneObject->IsActive() && tile->sceneObject->reuseCount == reuseCount ? tile : nullptr;
    }

private:
    Ref<Tile> tile;
    uint32_t reuseCount;
};

} // namespace Velvorn::Game::Common
