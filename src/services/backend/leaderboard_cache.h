#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Services {

/// The first entries of leaderboards' versions, kept for about a second by a process whose many players share one
/// store (the server), so that the pages near the top are read from the store about once a second, not at each call.
/// What a page shows from here may be that old, except the reader's own entry, which the page reads as it stands. Any
/// thread.
class LeaderboardCache {
public:
    using Clock = std::chrono::steady_clock;
    /// How many of the first entries are kept: pages that end within them are served from here.
    static constexpr int KeptEntries = 1000;

    /// An entry as the store holds it: its number orders the ties.
    struct Entry {
        int64_t entry = 0;
        std::string player;
        std::string name;
        double score = 0;
        std::optional<std::string> metadata;
        int64_t updated = 0;
    };
    /// A version's first entries, in rank order, as they stood at one moment.
    struct Top {
        std::vector<Entry> entries; ///< At most KeptEntries.
        int64_t total = 0;          ///< The version's count of entries.
        bool whole = false;         ///< Whether `entries` are all of them.
    };

    /// A version's counts of entries by bucket at the two coarser levels, by level and bucket, as they stood at one
    /// moment.
    struct Counts {
        std::map<std::pair<int64_t, int64_t>, int64_t> entries;
    };

    explicit LeaderboardCache(Clock::duration keptFor = std::chrono::seconds(1)) : keptFor(keptFor) {}

    /// What is kept of the version, unless it is older than the time it is kept for.
    std::shared_ptr<const Top> Find(const std::string& board, const std::string& version, Clock::time_point now) const;
    /// Keeps `top`, read at `readAt`, in place of what was kept of the version.
    void Keep(const std::string& board, const std::string& version, std::shared_ptr<const Top> top,
              Clock::time_point readAt);
    std::shared_ptr<const Counts> FindCounts(const std::string& board, const std::string& version,
                                             Clock::time_point now) const;
    void KeepCounts(const std::string& board, const std::string& version, std::shared_ptr<const Counts> counts,
                    Clock::time_point readAt);
    /// Lets go of what is kept of the board's versions, whose first entries changed: the next page reads them anew.
    void Forget(const std::string& board);

private:
    template <class What>
    struct Reading {
        std::shared_ptr<const What> what;
        Clock::time_point readAt;
    };
    struct Kept {
        Reading<Top> top;
        Reading<Counts> counts;
    };
    template <class What>
    std::shared_ptr<const What> Find(Reading<What> Kept::* reading, const std::string& board,
                                     const std::string& version, Clock::time_point now) const;
    template <class What>
    void Keep(Reading<What> Kept::* reading, const std::string& board, const std::string& version,
              std::shared_ptr<const What> what, Clock::time_point readAt);

    const Clock::duration keptFor;
    mutable std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Kept> kept;
};

} // namespace Services
