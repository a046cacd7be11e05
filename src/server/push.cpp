#include "server/push.h"

#include "engine/base/log.h"
#include "engine/data/json.h"
#include "server/libpq_connection.h"
#include "server/postgres/notice_outbox.h"
#include "services/backend/leaderboard_cache.h"
#include "services/backend/session_cache.h"

#include <algorithm>
#include <libpq-fe.h>
#include <poll.h>
#include <set>
#include <unistd.h>

namespace Server {

std::optional<Notice> ParseNotice(std::string_view payload) {
    try {
        const auto json = Engine::Json::Parse(payload);
        const auto* changed = json.Find("changed");
        if (!changed || !changed->IsString() || changed->AsString().empty())
            return std::nullopt;
        Notice notice{changed->AsString()};
        const auto* players = json.Find("players");
        notice.everyone = !players;
        if (players) {
            if (!players->IsArray())
                return std::nullopt;
            for (const auto& player : players->AsArray()) {
                if (!player.IsString())
                    return std::nullopt;
                notice.players.push_back(player.AsString());
            }
        }
        return notice;
    } catch (const Engine::JsonError&) {
        return std::nullopt;
    }
}

std::string NoticeMessage(const Notice& notice) {
    return Engine::Json(Engine::Json::Object{{"changed", notice.changed}}).Dump();
}

void PushHub::Add(const std::string& player, const std::shared_ptr<PushSink>& sink) {
    std::lock_guard lock(mutex);
    sinks.emplace(player, sink);
}

void PushHub::Remove(const std::string& player, const PushSink* sink) {
    std::lock_guard lock(mutex);
    const auto [first, last] = sinks.equal_range(player);
    for (auto at = first; at != last;) {
        const auto held = at->second.lock();
        at = !held || held.get() == sink ? sinks.erase(at) : std::next(at);
    }
}

void PushHub::Deliver(const Notice& notice) {
    const auto message = std::make_shared<const std::string>(NoticeMessage(notice));
    std::vector<std::shared_ptr<PushSink>> receivers;
    {
        std::lock_guard lock(mutex);
        const auto take = [&](const std::weak_ptr<PushSink>& sink) {
            if (auto held = sink.lock())
                receivers.push_back(std::move(held));
        };
        if (notice.everyone)
            for (const auto& [player, sink] : sinks)
                take(sink);
        else
            for (const auto& player : notice.players)
                for (auto [at, last] = sinks.equal_range(player); at != last; ++at)
                    take(at->second);
    }
    // Outside the lock: a socket only queues the message on its own strand.
    for (const auto& receiver : receivers)
        receiver->Send(message);
}

void PushHub::Deliver(std::string_view payload) {
    if (const auto notice = ParseNotice(payload))
        Deliver(*notice);
    else
        Engine::Log::Warning("A change notice that is not one was dropped ({0} bytes)", payload.size());
}

int PushHub::Count() const {
    std::lock_guard lock(mutex);
    return static_cast<int>(sinks.size());
}

bool EveryoneNotices::Take(const Notice& notice, Clock::time_point now) {
    const auto last = handedOn.find(notice.changed);
    if (held.contains(notice.changed) || (last != handedOn.end() && now - last->second < interval)) {
        held.insert_or_assign(notice.changed, notice);
        return false;
    }
    handedOn.insert_or_assign(notice.changed, now);
    return true;
}

std::vector<Notice> EveryoneNotices::Due(Clock::time_point now) {
    std::vector<Notice> due;
    for (auto at = held.begin(); at != held.end();) {
        auto& last = handedOn.at(at->first);
        if (now - last < interval) {
            ++at;
            continue;
        }
        last = now;
        due.push_back(std::move(at->second));
        at = held.erase(at);
    }
    return due;
}

std::optional<EveryoneNotices::Clock::time_point> EveryoneNotices::NextDue() const {
    std::optional<Clock::time_point> next;
    for (const auto& [changed, notice] : held) {
        const auto due = handedOn.at(changed) + interval;
        next = next ? std::min(*next, due) : due;
    }
    return next;
}

NoticeListener::NoticeListener(std::string connection, PushHub& hub, std::shared_ptr<NoticeOutbox> outbox,
                               std::optional<std::chrono::milliseconds> sendInterval,
                               std::function<void(int)> onServers)
    : connection(std::move(connection)), hub(hub), outbox(std::move(outbox)), sendInterval(sendInterval),
      onServers(std::move(onServers)), thread([this] { Run(); }) {}

NoticeListener::~NoticeListener() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    stopped.notify_all();
    thread.join();
}

bool NoticeListener::Pause(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex);
    return !stopped.wait_for(lock, time, [&] { return stopping; });
}

namespace {

using Clock = std::chrono::steady_clock;

/// Sends the notices in one statement, one NOTIFY each; gives them back to the outbox if that fails.
void SendNotices(LibpqConnection& listener, NoticeOutbox& outbox) {
    std::vector<std::string> notices = outbox.Take();
    if (notices.empty())
        return;
    Engine::Json::Array payloads;
    for (const std::string& notice : notices)
        payloads.emplace_back(notice);
    try {
        listener.Execute("SELECT pg_catalog.pg_notify('brisquay_changes', notice) "
                         "FROM json_array_elements_text($1::json) AS notice",
                         {Engine::Json(std::move(payloads)).Dump()});
    } catch (...) {
        outbox.Keep(std::move(notices));
        throw;
    }
}

/// The backends of the other servers' listeners on this database.
std::set<std::string> OtherListeners(LibpqConnection& listener) {
    const auto result = listener.Execute("SELECT pid FROM pg_catalog.pg_stat_activity WHERE datname = "
                                         "current_database() AND application_name LIKE 'brisquay-server push %' "
                                         "AND pid <> pg_catalog.pg_backend_pid()");
    std::set<std::string> found;
    for (int row = 0; row < result.Rows(); ++row)
        found.insert(result.Text(row, 0));
    return found;
}

int MillisecondsUntil(Clock::time_point when) {
    return static_cast<int>(
        std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count()));
}

} // namespace

void NoticeListener::Run() {
    const auto isStopping = [&] {
        std::lock_guard lock(mutex);
        return stopping;
    };
    bool wasListening = false;
    bool reported = false;
    int servers = 0; // As last told to onServers.
    const auto count = [&](const std::set<std::string>& others) {
        const int now = static_cast<int>(others.size()) + 1;
        if (onServers && now != servers)
            onServers(now);
        servers = now;
    };
    auto wait = std::chrono::milliseconds(250);
    while (!isStopping()) {
        try {
            LibpqConnection listener(connection);
            // Which server's listener it is, for whoever reads pg_stat_activity, and for the other listeners.
            listener.Execute("SELECT pg_catalog.set_config('application_name', $1, false)",
                             {"brisquay-server push " + std::to_string(getpid())});
            listener.Execute("LISTEN brisquay_changes");
            // Where a listener that stops cleanly, having sent all it had, says so: the others then need not tell their
            // players to read all, as for one that died.
            listener.Execute("LISTEN brisquay_servers");
            // And says that it listens, before its notices wait for it: the others then watch it from now, however
            // soon it dies, where their look at pg_stat_activity, once a second, could miss a server that lived less.
            listener.Execute(
                "SELECT pg_catalog.pg_notify('brisquay_servers', 'listening ' || pg_catalog.pg_backend_pid())");
            listening = true;
            if (outbox)
                outbox->SetListening(true);
            wait = std::chrono::milliseconds(250);
            if (wasListening || reported) {
                Engine::Log::Info("Listening for change notices again");
                hub.Deliver(Notice{"all", {}, true});
            }
            wasListening = true;
            reported = false;
            PGconn* native = listener.Native();
            EveryoneNotices everyone(EveryoneInterval);
            // The other listeners that said they stopped cleanly, while they may still show.
            std::set<std::string> stoppedCleanly;
            // The other listeners, whose going unannounced may have lost notices.
            std::set<std::string> others;
            const std::string own = std::to_string(PQbackendPID(native));
            constexpr std::string_view Listening = "listening ";
            // Hands on what arrived.
            const auto takeNotices = [&] {
                while (PGnotify* received = PQnotifies(native)) {
                    const std::string_view payload(received->extra);
                    if (std::string_view(received->relname) == "brisquay_servers" && payload.starts_with(Listening)) {
                        if (const auto pid = payload.substr(Listening.size()); pid != own)
                            others.emplace(pid);
                    } else if (std::string_view(received->relname) == "brisquay_servers") {
                        stoppedCleanly.emplace(payload);
                    } else if (const auto notice = ParseNotice(payload); notice && notice->changed == "schema") {
                        if (outbox) // For the stores, not the players.
                            outbox->HearSchemaChange();
                    } else if (notice && (Services::LeaderboardCache::IsNoticeKind(notice->changed) ||
                                          Services::SessionCache::IsNoticeKind(notice->changed))) {
                        if (outbox) // For the stores' copies of the leaderboards and bindings, not the players.
                            outbox->HearStoreNotice(payload);
                    } else if (notice) {
                        // A server whose outbox overflowed sends this in place of what it lost, the servers' own
                        // notices among them.
                        if (notice->changed == "all" && outbox)
                            outbox->HearLoss();
                        if (!notice->everyone || everyone.Take(*notice, Clock::now()))
                            hub.Deliver(*notice);
                    } else {
                        hub.Deliver(payload); // Logged and dropped.
                    }
                    PQfreemem(received);
                }
            };
            others = OtherListeners(listener);
            count(others);
            auto nextWatch = Clock::now() + WatchInterval;
            // The notices that wait go at once after a quiet while, and otherwise a `sendInterval` after the last
            // sending, together with all that came meanwhile; those for the servers alone wait for others' up to the
            // outbox's longest wait.
            auto nextSend = Clock::now();
            while (!isStopping()) {
                auto until = std::min(Clock::now() + std::chrono::milliseconds(200), nextWatch);
                if (const auto due = everyone.NextDue())
                    until = std::min(until, *due);
                const auto due = outbox ? outbox->DueAt() : std::nullopt;
                const bool mayWait = due && *due != Clock::time_point{};
                std::optional<Clock::time_point> sendAt;
                if (due)
                    sendAt = std::max({Clock::now(), nextSend, *due});
                if (sendAt)
                    until = std::min(until, *sendAt);
                pollfd sockets[2] = {{PQsocket(native), POLLIN, 0}, {outbox ? outbox->WakeHandle() : -1, POLLIN, 0}};
                // While notices wait for their time, only the database's answers wake it, and a notice that may not
                // wait as long as those waiting.
                const bool watchOutbox = outbox && (!sendAt || mayWait);
                if (poll(sockets, watchOutbox ? 2 : 1, MillisecondsUntil(until)) < 0 && errno != EINTR)
                    throw Services::ServiceError(Services::ErrorKind::Database, "Cannot wait for change notices");
                if (watchOutbox && (sockets[1].revents & POLLIN))
                    outbox->Acknowledge();
                if (sendAt && Clock::now() >= *sendAt) {
                    SendNotices(listener, *outbox);
                    nextSend = Clock::now() + sendInterval.value_or(std::min(
                                                  SendIntervalEachServer * std::max(1, servers), LongestSendInterval));
                }
                if (!PQconsumeInput(native) || PQstatus(native) != CONNECTION_OK)
                    throw Services::ServiceError(Services::ErrorKind::Database, "The database closed the connection");
                takeNotices();
                for (const Notice& notice : everyone.Due(Clock::now()))
                    hub.Deliver(notice);
                if (Clock::now() >= nextWatch) {
                    std::set<std::string> found = OtherListeners(listener);
                    // One that stopped cleanly may have said so while the look ran.
                    takeNotices();
                    std::erase_if(others, [&](const std::string& pid) { return stoppedCleanly.contains(pid); });
                    // One that is gone otherwise may have died with notices it had not sent yet.
                    if (!std::ranges::includes(found, others)) {
                        hub.Deliver(Notice{"all", {}, true});
                        if (outbox)
                            outbox->HearLoss();
                    }
                    std::erase_if(stoppedCleanly, [&](const std::string& pid) { return !found.contains(pid); });
                    std::erase_if(found, [&](const std::string& pid) { return stoppedCleanly.contains(pid); });
                    others = std::move(found);
                    count(others);
                    nextWatch = Clock::now() + WatchInterval;
                }
            }
            // Stopping: what committed is told before the connection goes, and then that this listener stops.
            if (outbox) {
                outbox->SetListening(false);
                SendNotices(listener, *outbox);
            }
            listener.Execute("SELECT pg_catalog.pg_notify('brisquay_servers', pg_catalog.pg_backend_pid()::text)");
        } catch (const std::exception& error) {
            listening = false;
            if (outbox)
                outbox->SetListening(false);
            if (!reported)
                Engine::Log::Warning("Change notices stopped, retrying: {0}", error.what());
            reported = true;
        }
        listening = false;
        if (!Pause(wait))
            break;
        wait = std::min(wait * 2, std::chrono::milliseconds(5000));
    }
}

} // namespace Server
