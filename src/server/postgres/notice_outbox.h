#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Server {

/// The change notices of this process's committed transactions, waiting for the push listener to send them on the
/// notice channel. A transaction queues a NOTIFY of its own only through its commit, where PostgreSQL takes one lock
/// for every database of the cluster; so the notices leave their transactions' commits and go together, a few times
/// in each few milliseconds, from one connection a server. Those sent twice are sent once.
///
/// It also keeps what the listener heard of the schema, for the stores: a store that checked the schema's versions
/// need not check them again while the listener listens and no notice said that they changed.
class NoticeOutbox {
public:
    /// What a transaction that made or upgraded tables tells the servers.
    static constexpr const char* SchemaNotice = R"({"changed":"schema"})";

    /// Distinct notices kept at most; past that they become one that tells everyone that all may have changed.
    static constexpr size_t MostKept = 65536;

    NoticeOutbox();
    ~NoticeOutbox();
    NoticeOutbox(const NoticeOutbox&) = delete;

    /// The notices of a transaction that committed; those `later` (for the servers alone) may wait for the next
    /// sending of others, up to LongestWait.
    void Post(std::vector<std::string> notices, std::vector<std::string> later = {});
    /// Everything waiting, in the order posted; the outbox is empty after.
    std::vector<std::string> Take();
    /// Puts back notices taken that could not be sent.
    void Keep(std::vector<std::string> notices);
    bool IsEmpty() const;
    /// When what waits is due to go: at once for any notice but those posted `later`, which wait at most LongestWait
    /// after the sending before; none when nothing waits.
    std::optional<std::chrono::steady_clock::time_point> DueAt() const;
    /// A descriptor that polls readable once notices wait, and again when the first that is not `later` comes; Take
    /// and Acknowledge clear it.
    int WakeHandle() const { return wake; }
    void Acknowledge();
    /// How long a notice posted `later` waits at most.
    static constexpr std::chrono::milliseconds LongestWait{100};

    /// Counts up on each notice of the schema, and whenever the listener starts or stops listening (notices sent
    /// meanwhile are lost).
    uint64_t SchemaNews() const { return schemaNews; }
    bool IsListening() const { return listening; }
    void HearSchemaChange() { ++schemaNews; }
    void SetListening(bool now) {
        // What the stores kept goes before they trust the notices again, and after they stopped trusting them: a
        // binding kept while notices were lost must never serve as one that they would have dropped.
        if (now)
            HearLoss();
        listening = now;
        ++schemaNews;
        if (!now)
            HearLoss();
    }

    /// Has `heard` given each notice that the listener hears for this process's stores rather than its players (such
    /// as a leaderboard's change), and "" whenever notices may have been lost: the listener starts or stops listening,
    /// or another server went away unseen. Call it before the listener starts.
    void OnStoreNotices(std::function<void(std::string_view notice)> heard) { storeNotices = std::move(heard); }
    void HearStoreNotice(std::string_view notice) {
        if (storeNotices)
            storeNotices(notice);
    }
    void HearLoss() { HearStoreNotice(""); }

private:
    void AddLocked(std::string notice);

    mutable std::mutex mutex;
    std::vector<std::string> waiting;
    bool urgent = false; ///< Whether any of `waiting` was not posted `later`.
    std::chrono::steady_clock::time_point lastTaken;
    std::unordered_set<std::string> known;
    bool overflowed = false;
    int wake = -1;
    std::atomic<uint64_t> schemaNews = 0;
    std::atomic<bool> listening = false;
    std::function<void(std::string_view)> storeNotices;
};

} // namespace Server
