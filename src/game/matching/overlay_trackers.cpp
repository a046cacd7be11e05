/*
 * Keeps one registry of cells for each obstacle kind and picks targets from it. Cells live in
 * reusable slots, and the slot order decides what a query lists first. Targeting marks form a
 * separate set, which PeekRandom respects and the other picks ignore. Adding, removing and
 * clearing announce themselves through events once the registry has been updated. Picks compare
 * the registry with the live board to differing degrees, so an entry can outlast its obstacle
 * until something removes it.
 */
#include "game/matching/overlay_trackers.h"

#include "game/board/board_scene.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/zevod_detector_game_board.h"

namespace Tarv::BQY {

using namespace Velvorn::Game::Common;
using Cell = CellTracker::Cell;

namespace {

Cell AnyOf(const std::vector<Cell>& cells) {
    // The empty case must be caught here, since indexing an empty list would read out of bounds.
    return cells.empty() ? CellTracker::NoCell : cells[Random::Range(0, Count(cells))];
}

} // namespace

// The registry is built on the first call, so the event references in the header can bind to it
// during static initialisation, whatever order that runs in.
CellTracker& MarshmallowTracker::Registry() {
    static CellTracker registry(CellTracker::Kind::Marshmallow);
    return registry;
}

CellTracker& Syrup1Tracker::Registry() {
    static CellTracker registry(CellTracker::Kind::Syrup1);
    return registry;
}

CellTracker& Syrup2Tracker::Registry() {
    static CellTracker registry(CellTracker::Kind::Syrup2);
    return registry;
}

void MarshmallowTracker::LogComprehensiveTargetingSummary(std::string_view) {
    Log::Info("");
}

void CellTracker::Add(int x, int y) {
    // Adding a cell twice keeps its first timestamp and raises no second event.
    if (HasAt(x, y))
        return;
    // With no vacancy, a new slot is appended and its index pushed, so that the code below fills
    // new and reused slots alike. With three slots in use, index 3 is pushed, filled and popped.
    if (vacatedSlots.empty()) {
        vacatedSlots.push_back(slots.size());
        slots.emplace_back();
    }
    slots[vacatedSlots.back()] = {{x, y}, static_cast<float>(Time::Now()), true};
    vacatedSlots.pop_back();
    OnAdded.Invoke({x, y});
}

const CellTracker::Slot* CellTracker::Find(Cell cell) const {
    // A vacated slot still holds its old cell, so the used flag has to be checked. The returned
    // pointer is good only until the slots grow or are cleared.
    return FindFirst(slots, [&](const Slot& slot) { return slot.used && slot.cell == cell; });
}

void CellTracker::Remove(int x, int y) {
    const Slot* slot = Find({x, y});
    // An unregistered cell raises no event and keeps any mark it has.
    if (!slot)
        return;
    vacatedSlots.push_back(slot - slots.data());
    slots[vacatedSlots.back()].used = false;
    // Once every slot is vacant both lists are emptied, so later cells fill from the front again.
    // The slot pointer dangles from here on, which is why the lines below use x and y.
    if (vacatedSlots.size() == slots.size()) {
        slots.clear();
        vacatedSlots.clear();
    }
    UnmarkAsBeingTargeted(x, y);
    OnRemoved.Invoke({x, y});
}

void CellTracker::ClearAll() {
    // Remove empties the list when the last cell goes, so a non-empty list means at least one
    // registered cell. OnRemoved is not raised for the cells dropped here.
    const bool hadAny = !std::exchange(slots, {}).empty();
    // Old indices left behind would make the next Add write into slots that no longer exist.
    vacatedSlots.clear();
    _beingTargeted.clear();
    if (hadAny)
        OnAllCleared.Invoke();
}

bool CellTracker::HasAt(int x, int y) const {
    return Find({x, y}) != nullptr;
}

float CellTracker::GetTimestamp(int x, int y) const {
    const Slot* slot = Find({x, y});
    return slot ? slot->timestamp : 0;
}

// The result is a copy in slot order, so a caller may remove cells while walking through it.
std::vector<Cell> CellTracker::Where(const std::function<bool(const Slot&)>& test) const {
    std::vector<Cell> cells;
    for (const Slot& slot : slots) {
        if (slot.used && test(slot))
            cells.push_back(slot.cell);
    }
    return cells;
}

std::vector<Cell> CellTracker::Active() const {
    return Where([](const Slot&) { return true; });
}

std::vector<Cell> CellTracker::GetOlderThan(float seconds) const {
    // The limit is inclusive: a cell added at 10 counts at 15 for an age of 5.
    return Where([&](const Slot& slot) { return static_cast<float>(Time::Now()) - slot.timestamp >= seconds; });
}

std::vector<Cell> CellTracker::GetInColumn(int column) const {
    return Where([&](const Slot& slot) { return slot.cell.x == column; });
}

std::vector<Cell> CellTracker::GetInRow(int row) const {
    return Where([&](const Slot& slot) { return slot.cell.y == row; });
}

namespace {

/// What the tile cache knows of the cell, if there is a board with a cache and the cell is on it.
const TileInfo* CachedInfo(const Ref<GameBoard>& board, Cell cell) {
    if (!board || !board->_zevodDetectorGameboard || !board->IsInside(cell.x, cell.y))
        return nullptr;
    const TileInfo& info = board->_zevodDetectorGameboard->GetCachedTileInfoPublic(cell.x, cell.y);
    return info.Valid() ? &info : nullptr;
}

/// A marshmallow still stands there, and nothing has queued it for destruction.
bool PassesMarshmallowCheck(Cell cell) {
    const Ref<GameBoard> board = BoardScene::Board();
    // A queued marshmallow is refused even while the cache still shows it. Without a cascade
    // manager this test is skipped; without a board the lookup below fails.
    if (board && board->_cascadeManager && board->_cascadeManager->IsTileQueuedForDestruction(cell.x, cell.y))
        return false;
    const TileInfo* info = CachedInfo(board, cell);
    return info && info->MarshmallowComponent;
}

} // namespace

/// Syrup is taken at the registry's word; a marshmallow must pass its check.
std::vector<Cell> CellTracker::Pickable() const {
    // Marked cells are included, and cells that fail the check stay registered.
    return Where([&](const Slot& slot) { return kind != Kind::Marshmallow || PassesMarshmallowCheck(slot.cell); });
}

// Unlike the marshmallow check for picks, this asks whether the object is active and does not
// consult the destruction queue.
bool CellTracker::IsOnBoard(Cell cell) const {
    const Ref<GameBoard> board = BoardScene::Board();
    if (!board || !board->IsInside(cell.x, cell.y))
        return false;
    if (kind == Kind::Marshmallow) {
        const TileInfo* info = CachedInfo(board, cell);
        return info && info->MarshmallowComponent && info->TileObject->sceneObject->IsActive();
    }
    const auto& syrups = kind == Kind::Syrup1 ? board->syrups1 : board->syrups2;
    const int index = board->CellIndex(cell.x, cell.y);
    return index < Count(syrups) && syrups[index] && syrups[index]->IsActive();
}

Cell CellTracker::PeekNext() const {
    const std::vector<Cell> cells = Pickable();
    // The front slot need not be the oldest: if the first of three cells is removed and a fourth
    // added, the fourth takes its slot and is returned.
    return cells.empty() ? NoCell : cells.front();
}

Cell CellTracker::PeekRandom() {
    const auto trace = [this](const char* format, const auto&... arguments) {
        if (kind == Kind::Syrup2)
            Log::Info(format, arguments...);
    };
    const int registered = ActiveCount();
    trace("🍯 PeekRandomSyrup2 DEBUG: Starting with {0} active Syrup2 tiles", registered);
    // This exit leaves the marks alone, unlike the one for finding no available cell.
    if (registered == 0) {
        trace("🍯 PeekRandomSyrup2 DEBUG: ❌ No active Syrup2 tiles, returning (-1, -1)");
        return NoCell;
    }

    std::vector<Cell> available;
    // Only unmarked cells are checked, so a marked cell whose obstacle is gone stays registered
    // for now. Each removal raises OnRemoved.
    for (const Cell& cell : Where([this](const Slot& slot) { return !_beingTargeted.contains(slot.cell); }))
        IsOnBoard(cell) ? available.push_back(cell) : Remove(cell.x, cell.y);
    // With 10 registered, 3 of them marked and 2 gone, this reports 5 available, 8 in total, 8 - 5
    // = 3 targeted and 10 - 8 = 2 invalid.
    trace("🍯 PeekRandomSyrup2 DEBUG: Found {0} available syrups after filtering. Total: {1}, BeingTargeted: {2}, "
          "InvalidGameObjects: {3}, "
          "ToRemove: {3}",
          available.size(), ActiveCount(), ActiveCount() - Count(available), registered - ActiveCount());

    const Cell picked = AnyOf(available);
    if (picked == NoCell) {
        trace("🍯 PeekRandomSyrup2 DEBUG: ❌ No available syrups found, clearing {0} targeting flags",
              BeingTargetedCount());
        // This call still answers NoCell; with the marks gone, the next call can choose the cells
        // they were holding back.
        _beingTargeted.clear();
    } else {
        trace("🍯 PeekRandomSyrup2 DEBUG: ✅ Selected syrup at ({0}, {1}) from {2} available", picked.x, picked.y,
              available.size());
    }
    return picked;
}

// NoCell passes through unchanged, because Remove ignores a cell that is not registered.
Cell CellTracker::Take(Cell cell) {
    Remove(cell.x, cell.y);
    return cell;
}

Cell CellTracker::GetAndRemoveNext() {
    return Take(PeekNext());
}

Cell CellTracker::GetAndRemoveRandom() {
    return Take(AnyOf(Pickable()));
}

Cell CellTracker::GetAndRemoveClosest(Cell referencePosition) {
    const std::vector<Cell> cells = Pickable();
    const auto distance = [&](Cell cell) { return Length(Vector2(cell - referencePosition)); };
    // The empty test is required, as std::ranges::min needs at least one element. The first of
    // equals wins: from (0, 0), cells (2, 0) and (0, 2) tie and the earlier slot is taken.
    return cells.empty() ? NoCell : Take(std::ranges::min(cells, {}, distance));
}

} // namespace Tarv::BQY
