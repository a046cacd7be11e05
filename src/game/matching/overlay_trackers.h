#pragma once

#include "game/board/board_enums.h"

namespace Tarv::BQY {

/// The cells that hold one kind of obstacle, so that combos can aim at them without scanning the board.
class CellTracker {
public:
    using Cell = Vector2Int;
    /// What a pick answers when it finds nothing.
    static constexpr Cell NoCell{-1, -1};
    enum class Kind { Marshmallow, Syrup1, Syrup2 };

    explicit CellTracker(Kind kind) : kind(kind) {}

    void Add(int x, int y);
    /// Drops its targeting mark too.
    void Remove(int x, int y);
    void ClearAll();
    bool HasAt(int x, int y) const;
    int ActiveCount() const { return static_cast<int>(Active().size()); }
    /// A new cell takes the place of the one removed last; picks and ties go by this order.
    std::vector<Cell> Active() const;
    /// The game time at which it was added, or 0.
    float GetTimestamp(int x, int y) const;
    std::vector<Cell> GetOlderThan(float seconds) const;
    std::vector<Cell> GetInColumn(int column) const;
    std::vector<Cell> GetInRow(int row) const;

    // A mark says that something is on its way to the cell, which need not be registered.
    void MarkAsBeingTargeted(int x, int y) { _beingTargeted.insert({x, y}); }
    void UnmarkAsBeingTargeted(int x, int y) { _beingTargeted.erase({x, y}); }
    bool IsBeingTargeted(int x, int y) const { return _beingTargeted.contains({x, y}); }
    int BeingTargetedCount() const { return static_cast<int>(_beingTargeted.size()); }

    Cell PeekNext() const;
    /// Any unmarked cell. Unregisters those whose obstacle is gone; finding none clears every mark.
    Cell PeekRandom();
    Cell GetAndRemoveNext();
    Cell GetAndRemoveRandom();
    Cell GetAndRemoveClosest(Cell referencePosition);

    Event<Cell> OnAdded;
    Event<Cell> OnRemoved;
    Event<> OnAllCleared;

private:
    struct Slot {
        Cell cell = NoCell;
        float timestamp = 0;
        bool used = false;
    };

    const Slot* Find(Cell cell) const;
    std::vector<Cell> Where(const std::function<bool(const Slot&)>& test) const;
    std::vector<Cell> Pickable() const;
    bool IsOnBoard(Cell cell) const;
    Cell Take(Cell cell);

    const Kind kind;
    std::vector<Slot> slots;
    std::vector<size_t> vacatedSlots;
    OrderedSet<Cell> _beingTargeted;
};

// They outlive boards; the level mode refills them for each level. The combos keep their marks, also those on syrup,
// in the marshmallows' tracker.
inline CellTracker MarshmallowTracker{CellTracker::Kind::Marshmallow};
inline CellTracker Syrup1Tracker{CellTracker::Kind::Syrup1};
inline CellTracker Syrup2Tracker{CellTracker::Kind::Syrup2};

} // namespace Tarv::BQY
