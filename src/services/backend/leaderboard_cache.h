#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Services {

/// Copies of the first entries of leaderboards' versions and of their coarser counts, kept by a process whose many
/// players share one store (the server), so that the pages near the top and the ranks are not read whole at each
/// call. What a page shows from here may be up to about a second old, except the reader's own entry, which the page
/// reads as it stands. Any thread.
///
/// A copy is read anew once it is `keptFor` old; while the process hears the change notices (see HearNotices), only
/// once a notice said that the board changed since the copy was read, and that no sooner than `keptFor` after the
/// reading: a copy that no notice touched serves up to `LongestKept`. Whichever way, when a copy is due one call reads
/// it anew while the others go on with the copy there is (or, where there is none yet, wait for that one reading).
class LeaderboardCache {
public:
    using Clock = std::chrono::steady_clock;
    /// How many of the first entries are kept: pages that end within them are served from here.
    static constexpr int KeptEntries = 1000;
    /// How long a copy that no notice touched serves while notices are heard.
    static constexpr Clock::duration LongestKept = std::chrono::seconds(30);
    /// How long a call waits for another's reading of a copy that is not there yet, before it reads one itself.
    static constexpr Clock::duration LongestWait = std::chrono::seconds(1);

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

    /// Which of a board's copies a change touched: its first entries and count of entries, or its coarser counts.
    enum class Part { Top, Counts };

    explicit LeaderboardCache(Clock::duration keptFor = std::chrono::seconds(1)) : keptFor(keptFor) {}

    /// The version's first entries: the copy kept, unless it is due, or else what `read` reads (inside the caller's
    /// transaction, which began at `begun` or later: the copy counts as read then).
    std::shared_ptr<const Top> GetTop(const std::string& board, const std::string& version, Clock::time_point begun,
                                      const std::function<std::shared_ptr<const Top>()>& read);
    std::shared_ptr<const Counts> GetCounts(const std::string& board, const std::string& version,
                                            Clock::time_point begun,
                                            const std::function<std::shared_ptr<const Counts>()>& read);
    /// The version's first entries as last kept, however old; none if none are kept.
    std::shared_ptr<const Top> LastTop(const std::string& board, const std::string& version) const;

    /// Has the copies trust the change notices while `hearing` says that they reach this process: a copy no notice
    /// touched then serves longer. Call it before the first call.
    void HearNotices(std::function<bool()> hearing) { this->hearing = std::move(hearing); }
    /// What a change of the board's `part` tells the servers, `{"changed": "leaderboard", "players": [], ...}`: never
    /// their players.
    static std::string NoticeOf(std::string_view board, Part part);
    /// Whether a notice of that kind is one for the servers' copies, not for players.
    static bool IsNoticeKind(std::string_view changed) { return changed == "leaderboard"; }
    /// Touches what a notice of NoticeOf names; leaves any other.
    void Hear(std::string_view notice);
    /// A notice said that the board's `part` changed: its copies read before now are read anew once due.
    void Touch(std::string_view board, Part part);
    /// Notices may have been lost (the listener stopped or started listening, or another server went away unseen):
    /// every copy read before now is read anew once due.
    void TouchAll();
    /// Lets go of what is kept of the board's versions: the next page reads them anew.
    void Forget(const std::string& board);

private:
    template <class What>
    struct Reading {
        std::shared_ptr<const What> what;
        Clock::time_point readAt;
        bool reading = false; ///< Whether a call reads it anew now.
    };
    struct Kept {
        Reading<Top> top;
        Reading<Counts> counts;
    };
    /// When notices last touched a board's parts.
    struct Touched {
        Clock::time_point top, counts;
    };
    template <class What>
    std::shared_ptr<const What> Get(Reading<What> Kept::* reading, Part part, const std::string& board,
                                    const std::string& version, Clock::time_point begun,
                                    const std::function<std::shared_ptr<const What>()>& read);
    bool IsDue(Clock::time_point readAt, Part part, const std::string& board, Clock::time_point now) const;

    const Clock::duration keptFor;
    std::function<bool()> hearing;
    mutable std::mutex mutex;
    std::condition_variable readDone;
    std::map<std::pair<std::string, std::string>, Kept> kept;
    std::map<std::string, Touched, std::less<>> touched;
    Clock::time_point allTouched;
};

} // namespace Services
