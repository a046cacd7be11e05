/*
 * Serves shared copies of leaderboard readings, so that many calls cost one reading of the store.
 * GetTop and GetCounts both go through Get, which returns a copy that is not due, claims the
 * reading of one that is, or waits for another call's first reading. Notices come in as text
 * through Hear and end as timestamps, which IsDue compares with a copy's reading time; they start
 * no reading themselves. One mutex guards copies, timestamps and claims, and is let go while the
 * store is read.
 */
#include "services/backend/leaderboard_cache.h"

#include "engine/data/json.h"

#include <algorithm>

namespace Services {

// Runs with the mutex held, so `hearing` must not call back into the methods that lock it. With
// the default `keptFor`, a copy read at 0 s is due at 1 s when notices are not heard; when they
// are, at 1 s if touched at 0.4 s, and at 30 s if untouched.
bool LeaderboardCache::IsDue(Clock::time_point readAt, Part part, const std::string& board,
                             Clock::time_point now) const {
    const Clock::duration age = now - readAt;
    if (age >= keptFor && !(hearing && hearing()))
        return true;
    Clock::time_point last = allTouched;
    if (const auto found = touched.find(board); found != touched.end())
        last = std::max(last, part == Part::Top ? found->second.top : found->second.counts);
    return age >= (last > readAt ? keptFor : LongestKept);
}

template <class What>
std::shared_ptr<const What> LeaderboardCache::Get(Reading<What> Kept::* reading, Part part, const std::string& board,
                                                  const std::string& version, Clock::time_point begun,
                                                  const std::function<std::shared_ptr<const What>()>& read) {
    const std::pair key{board, version};
    std::unique_lock held(mutex);
    // Set once, so that repeated wake-ups cannot stretch the whole wait past LongestWait.
    const auto waitUntil = Clock::now() + LongestWait;
    bool claimed = false;
    for (;;) {
        // Looked up anew each turn, since another call may have erased the entry during the wait.
        // Making it before the reading also lets Touch remember the board meanwhile.
        Reading<What>& slot = kept[key].*reading;
        if (slot.what && !IsDue(slot.readAt, part, board, Clock::now()))
            return slot.what;
        if (!slot.reading) {
            slot.reading = claimed = true;
            break;
        }
        // Another call reads it anew: the copy there is serves meanwhile.
        if (slot.what)
            return slot.what;
        if (readDone.wait_until(held, waitUntil) == std::cv_status::timeout)
            break; // Its reading is slow: this one reads too, and leaves the claim to it.
    }
    held.unlock();
    std::shared_ptr<const What> what;
    try {
        what = read();
    } catch (...) {
        held.lock();
        // Only the claimant clears the flag. Left set, it would have later calls serve the old
        // copy however old it grew.
        if (claimed)
            (kept[key].*reading).reading = false;
        held.unlock();
        readDone.notify_all();
        throw;
    }
    held.lock();
    // A version that has ended is read no more: only the current ones stay.
    std::erase_if(kept, [&](const auto& entry) { return entry.first.first == board && entry.first.second != version; });
    Reading<What>& slot = kept[key].*reading;
    if (claimed)
        slot.reading = false;
    // Two calls that read at once keep the newer reading.
    if (!slot.what || slot.readAt <= begun) {
        slot.what = what;
        // The start of the reading, not its end: a notice that came while it ran is then later
        // than `readAt` and makes the copy due.
        slot.readAt = begun;
    }
    held.unlock();
    readDone.notify_all();
    return what;
}

std::shared_ptr<const LeaderboardCache::Top>
LeaderboardCache::GetTop(const std::string& board, const std::string& version, Clock::time_point begun,
                         const std::function<std::shared_ptr<const Top>()>& read) {
    return Get(&Kept::top, Part::Top, board, version, begun, read);
}

std::shared_ptr<const LeaderboardCache::Counts>
LeaderboardCache::GetCounts(const std::string& board, const std::string& version, Clock::time_point begun,
                            const std::function<std::shared_ptr<const Counts>()>& read) {
    return Get(&Kept::counts, Part::Counts, board, version, begun, read);
}

std::shared_ptr<const LeaderboardCache::Top> LeaderboardCache::LastTop(const std::string& board,
                                                                       const std::string& version) const {
    const std::scoped_lock held(mutex);
    // Unlike an index, find adds no entry, which would make Touch remember the board.
    const auto found = kept.find({board, version});
    return found == kept.end() ? nullptr : found->second.top.what;
}

std::string LeaderboardCache::NoticeOf(std::string_view board, Part part) {
    // With no players: a server that does not know the kind (an older one, beside this one) tells no player of it.
    return Engine::Json(Engine::Json::Object{{"changed", "leaderboard"},
                                             {"players", Engine::Json::Array{}},
                                             {"board", std::string(board)},
                                             {"kept", part == Part::Top ? "top" : "counts"}})
        .Dump();
}

void LeaderboardCache::Hear(std::string_view notice) {
    try {
        const auto json = Engine::Json::Parse(notice);
        const auto* board = json.Find("board");
        const auto* part = json.Find("kept");
        if (board && board->IsString() && part && part->IsString())
            Touch(board->AsString(), part->AsString() == "top" ? Part::Top : Part::Counts);
    } catch (const Engine::JsonError&) {
    }
}

void LeaderboardCache::Touch(std::string_view board, Part part) {
    const auto now = Clock::now();
    const std::scoped_lock held(mutex);
    auto found = touched.find(board);
    if (found == touched.end()) {
        // Only the boards this process keeps copies of (or reads the first copy of) are remembered.
        if (std::ranges::none_of(kept, [&](const auto& entry) { return entry.first.first == board; }))
            return;
        found = touched.emplace(std::string(board), Touched{}).first;
    }
    (part == Part::Top ? found->second.top : found->second.counts) = now;
}

void LeaderboardCache::TouchAll() {
    const auto now = Clock::now();
    const std::scoped_lock held(mutex);
    // One stamp covers all boards, as IsDue takes the later of it and the board's own.
    allTouched = now;
}

void LeaderboardCache::Forget(const std::string& board) {
    const std::scoped_lock held(mutex);
    for (auto& [key, copies] : kept)
        if (key.first == board) {
            // Only the pointers go: the entry keeps its `reading` flag, so a reading under way
            // keeps its claim.
            copies.top.what = nullptr;
            copies.counts.what = nullptr;
        }
}

} // namespace Services
