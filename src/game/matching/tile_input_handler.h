#pragma once

#include "engine/ui/pointer_events.h"
#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Engine {
class Camera;
} // namespace Engine

namespace Tarv::BQY {

/// Turns a tap on its tile into the use of a boost, and a drag onto a neighbour into a swap.
class TileInputHandler : public Component,
                         public IPointerClickHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IDropHandler {
    using GameBoard = Velvorn::Game::Common::GameBoard;
    using Tile = Velvorn::Game::Common::Tile;

public:
    virtual bool CanHandleInput() const;
    /// Looks the camera up again, for all tiles.
    static void RefreshCamera() { InitializeCamera(); }

    void OnPointerClick(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;
    void OnDrop(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;

private:
    /// Unscaled seconds.
    static constexpr double CLICK_COOLDOWN = 0.03;
    /// In screen pixels; a drag counts from half of it.
    static constexpr float MIN_DRAG_DISTANCE = 0.3f;

    static void InitializeCamera();
    static bool AreAdjacent(Ref<SceneObject> first, Ref<SceneObject> second);

    void Awake() override;
    void OnDisable() override;
    bool HasBoostComponents() const;
    /// The tile of the nearest cell, if the point is within half a cell of its centre.
    Ref<Tile> GetTileAtWorldPosition(Vector3 position) const;

    static inline Ref<Camera> gameCamera;

    Ref<Tile> tile;
    Ref<GameBoard> gameBoard;
    bool isDragging = false;
    /// This gesture has handed its swap to the board.
    bool hasProcessedSwap = false;
    bool isProcessingClick = false;
    /// A tile that the finger passed over without being next to this one.
    Ref<SceneObject> lastHoveredTile;
    double lastClickTime = -CLICK_COOLDOWN;
    Vector2 dragStartPosition{0};
};

} // namespace Tarv::BQY
