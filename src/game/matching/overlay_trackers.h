#pragma once

#include "game/board/board_enums.h"

namespace Tarv::BQY {

/// The cells that hold one kind of obstacle, so that combos can aim at them without scanning the board. The three
/// trackers below each keep one; code that works on any of them takes it from their `Registry()`.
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

/// Which cells hold a marshmallow. The combos also keep here their marks on the syrup cells they aim at.
/// One registry for the process: it outlives boards, and the level mode refills it for each level.
class MarshmallowTracker {
public:
    using Cell = CellTracker::Cell;

    static CellTracker& Registry();

    static int ActiveMarshmallowCount() { return Registry().ActiveCount(); }
    static std::vector<Cell> ActiveMarshmallows() { return Registry().Active(); }
    static void AddMarshmallow(int x, int y) { Registry().Add(x, y); }
    static void RemoveMarshmallow(int x, int y) { Registry().Remove(x, y); }
    static void MarkAsBeingTargeted(int x, int y) { Registry().MarkAsBeingTargeted(x, y); }
    static void UnmarkAsBeingTargeted(int x, int y) { Registry().UnmarkAsBeingTargeted(x, y); }
    static bool IsBeingTargeted(int x, int y) { return Registry().IsBeingTargeted(x, y); }
    static bool HasMarshmallowAt(int x, int y) { return Registry().HasAt(x, y); }
    static float GetMarshmallowTimestamp(int x, int y) { return Registry().GetTimestamp(x, y); }
    static std::vector<Cell> GetMarshmallowsOlderThan(float seconds) { return Registry().GetOlderThan(seconds); }
    static void ClearAllMarshmallows() { Registry().ClearAll(); }
    /// Writes an empty line to the console.
    static void LogComprehensiveTargetingSummary(std::string_view context);
    static std::vector<Cell> GetMarshmallowsInColumn(int column) { return Registry().GetInColumn(column); }
    static std::vector<Cell> GetMarshmallowsInRow(int row) { return Registry().GetInRow(row); }
    static Cell PeekNextMarshmallow() { return Registry().PeekNext(); }
    static Cell GetAndRemoveNextMarshmallow() { return Registry().GetAndRemoveNext(); }
    static Cell PeekRandomMarshmallow() { return Registry().PeekRandom(); }
    static Cell GetAndRemoveRandomMarshmallow() { return Registry().GetAndRemoveRandom(); }
    static Cell GetAndRemoveClosestMarshmallow(Cell referencePosition) {
        return Registry().GetAndRemoveClosest(referencePosition);
    }

    static inline Event<Cell>& OnMarshmallowAdded = Registry().OnAdded;
    static inline Event<Cell>& OnMarshmallowRemoved = Registry().OnRemoved;
    static inline Event<>& OnAllMarshmallowsCleared = Registry().OnAllCleared;
};

/// Which cells hold a syrup that takes one hit.
class Syrup1Tracker {
public:
    using Cell = CellTracker::Cell;

    static CellTracker& Registry();

    static int ActiveSyrup1Count() { return Registry().ActiveCount(); }
    static std::vector<Cell> ActiveSyrup1() { return Registry().Active(); }
    static void AddSyrup1(int x, int y) { Registry().Add(x, y); }
    static void RemoveSyrup1(int x, int y) { Registry().Remove(x, y); }
    static bool HasSyrup1At(int x, int y) { return Registry().HasAt(x, y); }
    static float GetSyrup1Timestamp(int x, int y) { return Registry().GetTimestamp(x, y); }
    static std::vector<Cell> GetSyrups1OlderThan(float seconds) { return Registry().GetOlderThan(seconds); }
    static void ClearAllSyrup1() { Registry().ClearAll(); }
    static std::vector<Cell> GetSyrups1InColumn(int column) { return Registry().GetInColumn(column); }
    static std::vector<Cell> GetSyrups1InRow(int row) { return Registry().GetInRow(row); }
    static int BeingTargetedCount() { return Registry().BeingTargetedCount(); }
    static Cell PeekNextSyrup1() { return Registry().PeekNext(); }
    static Cell GetAndRemoveNextSyrup1() { return Registry().GetAndRemoveNext(); }
    static Cell PeekRandomSyrup1() { return Registry().PeekRandom(); }
    static Cell GetAndRemoveRandomSyrup1() { return Registry().GetAndRemoveRandom(); }
    static Cell GetAndRemoveClosestSyrup1(Cell referencePosition) {
        return Registry().GetAndRemoveClosest(referencePosition);
    }

    static inline Event<Cell>& OnSyrup1Added = Registry().OnAdded;
    static inline Event<Cell>& OnSyrup1Removed = Registry().OnRemoved;
    static inline Event<>& OnAllSyrup1Cleared = Registry().OnAllCleared;
};

/// Which cells hold a syrup that takes two hits.
class Syrup2Tracker {
public:
    using Cell = CellTracker::Cell;

    static CellTracker& Registry();

    static int ActiveSyrup2Count() { return Registry().ActiveCount(); }
    static std::vector<Cell> ActiveSyrup2() { return Registry().Active(); }
    static void AddSyrup2(int x, int y) { Registry().Add(x, y); }
    static void RemoveSyrup2(int x, int y) { Registry().Remove(x, y); }
    static bool HasSyrup2At(int x, int y) { return Registry().HasAt(x, y); }
    static float GetSyrup2Timestamp(int x, int y) { return Registry().GetTimestamp(x, y); }
    static std::vector<Cell> GetSyrups2OlderThan(float seconds) { return Registry().GetOlderThan(seconds); }
    static void ClearAllSyrup2() { Registry().ClearAll(); }
    static std::vector<Cell> GetSyrups2InColumn(int column) { return Registry().GetInColumn(column); }
    static std::vector<Cell> GetSyrups2InRow(int row) { return Registry().GetInRow(row); }
    static int BeingTargetedCount() { return Registry().BeingTargetedCount(); }
    static Cell PeekNextSyrup2() { return Registry().PeekNext(); }
    static Cell GetAndRemoveNextSyrup2() { return Registry().GetAndRemoveNext(); }
    /// Traces each step to the console.
    static Cell PeekRandomSyrup2() { return Registry().PeekRandom(); }
    static Cell GetAndRemoveRandomSyrup2() { return Registry().GetAndRemoveRandom(); }
    static Cell GetAndRemoveClosestSyrup2(Cell referencePosition) {
        return Registry().GetAndRemoveClosest(referencePosition);
    }

    static inline Event<Cell>& OnSyrup2Added = Registry().OnAdded;
    static inline Event<Cell>& OnSyrup2Removed = Registry().OnRemoved;
    static inline Event<>& OnAllSyrup2Cleared = Registry().OnAllCleared;
};

} // namespace Tarv::BQY
