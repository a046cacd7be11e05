#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Server {

class NoticeOutbox;

/// The PostgreSQL channel that the back end's transactions NOTIFY of changes on.
constexpr std::string_view NoticeChannel = "brisquay_changes";

/// What changed, and for whom: {"changed": "social", "players": ["id", ...]}; without "players", everyone.
struct Notice {
    std::string changed;
    std::vector<std::string> players;
    bool everyone = false;
};

/// Nullopt for a payload that is not a notice.
std::optional<Notice> ParseNotice(std::string_view payload);
/// What a WebSocket is sent: {"changed": "social"}.
std::string NoticeMessage(const Notice& notice);

/// A WebSocket of one player's, which takes notices without waiting.
class PushSink {
public:
    virtual ~PushSink() = default;
    virtual void Send(std::shared_ptr<const std::string> message) = 0;
};

/// The open push channels of this process, by player.
class PushHub {
public:
    void Add(const std::string& player, const std::shared_ptr<PushSink>& sink);
    void Remove(const std::string& player, const PushSink* sink);
    /// Sends the notice to the sockets of the players it concerns.
    void Deliver(const Notice& notice);
    /// Reads a payload of the channel; logs and drops one that is no notice.
    void Deliver(std::string_view payload);
    int Count() const;

private:
    mutable std::mutex mutex;
    std::multimap<std::string, std::weak_ptr<PushSink>, std::less<>> sinks;
};

/// Keeps notices for everyone (a channel's line) to at most one of each kind an interval: one that comes within the
/// interval after the last of its kind is held until the interval is over, and then given once for all those held, so
/// however fast the lines come every socket hears of them a few times a second, and of the last one too.
class EveryoneNotices {
public:
    using Clock = std::chrono::steady_clock;
    explicit EveryoneNotices(Clock::duration interval) : interval(interval) {}
    /// Whether to hand the notice on now; if not, it is held.
    bool Take(const Notice& notice, Clock::time_point now);
    /// The held notices whose interval is over, which count as handed on now.
    std::vector<Notice> Due(Clock::time_point now);
    /// When the first held one comes due, if any is held.
    std::optional<Clock::time_point> NextDue() const;

private:
    const Clock::duration interval;
    std::map<std::string, Clock::time_point, std::less<>> handedOn;
    std::map<std::string, Notice, std::less<>> held;
};

/// One connection per process that LISTENs on the notice channel and hands what arrives to the hub, notices for
/// everyone through EveryoneNotices. It reconnects by itself, and then tells every socket that all may have changed,
/// as notices sent meanwhile are lost.
///
/// The same connection sends the notices of this process's committed transactions from the outbox, in one statement
/// all those waiting: at once after a quiet while, and otherwise a `sendInterval` after the last sending. By default
/// the interval grows with the servers that listen on the database, as each sending wakes every one of them: 5 ms for
/// each, at most 100 ms. A server that
/// dies between a commit and the sending loses those: so each listener watches the others of its database, and when one
/// is gone (its server died or stopped, or its connection was cut) tells every socket of its own that all may have
/// changed. The players of the server that is gone open their channel again, which re-reads all too. A listener that
/// stops cleanly sends what waits and then says so on `brisquay_servers`, and the others leave their sockets alone.
class NoticeListener {
public:
    static constexpr std::chrono::milliseconds EveryoneInterval{200};
    static constexpr std::chrono::milliseconds SendIntervalEachServer{5};
    static constexpr std::chrono::milliseconds LongestSendInterval{100};
    /// How often it looks for the other servers' listeners.
    static constexpr std::chrono::milliseconds WatchInterval{1000};

    /// `onServers`, if given, is told how many servers listen on the database (this one among them) whenever that
    /// changes.
    NoticeListener(std::string connection, PushHub& hub, std::shared_ptr<NoticeOutbox> outbox = nullptr,
                   std::optional<std::chrono::milliseconds> sendInterval = std::nullopt,
                   std::function<void(int)> onServers = {});
    ~NoticeListener();
    /// Whether it is listening now.
    bool IsListening() const { return listening; }

private:
    void Run();
    /// Waits as long, or until the listener stops; false if it stops.
    bool Pause(std::chrono::milliseconds time);

    const std::string connection;
    PushHub& hub;
    const std::shared_ptr<NoticeOutbox> outbox;
    const std::optional<std::chrono::milliseconds> sendInterval; ///< None: by the servers that listen.
    const std::function<void(int)> onServers;
    std::atomic<bool> listening = false;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread thread;
};

} // namespace Server
