#pragma once

#include "engine/ui/pointer_events.h"
#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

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
    bool CanHandleInput() const;

    void OnPointerClick(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;
    void OnDrop(PointerEvent& event) override;

private:
    static constexpr double CLICK_COOLDOWN = 0.03;

    void Awake() override;
    void OnDisable() override;
    void EndDrag();
    Ref<Tile> GetTileAtWorldPosition(Vector2 position) const;

    Ref<Tile> tile;
    Ref<GameBoard> gameBoard;
    bool isDragging = false;
    double lastClickTime = 0;
};

} // namespace Tarv::BQY
