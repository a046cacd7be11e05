/*
 * Polls the social version counter on a thread of its own and sends a PostgreSQL notification when
 * the counter has moved. Run keeps one connection, whose session advisory lock decides whether
 * this server may tell. An error drops that connection, and the next round starts over with a new
 * one. The destructor sets `stopping` under the mutex, wakes the thread and joins it.
 */
#include "server/change_watch.h"

#include "engine/base/log.h"
#include "server/libpq_connection.h"
#include "server/push.h"

namespace Server {

namespace {

void Notify(LibpqConnection& connection, const char* changed) {
    connection.Execute("SELECT pg_notify('brisquay_changes', $1)", {NoticeMessage(Notice{changed, {}, true}).c_str()});
}

} // namespace

// The thread is the last member declared, so Run starts once the others are built.
ChangeWatch::ChangeWatch(std::string connection, std::shared_ptr<Services::BackEndStores> stores,
                         std::chrono::milliseconds every, int64_t lock)
    : connection(std::move(connection)), stores(std::move(stores)), every(every), lock(lock),
      thread([this] { Run(); }) {}

ChangeWatch::~ChangeWatch() {
    {
        std::lock_guard guard(mutex);
        stopping = true;
    }
    stopped.notify_all();
    thread.join();
}

void ChangeWatch::Run() {
    std::unique_ptr<LibpqConnection> lockHolder;
    std::optional<int64_t> seen;
    bool reported = false;
    std::unique_lock held(mutex);
    while (!stopped.wait_for(held, every, [&] { return stopping; })) {
        held.unlock();
        try {
            if (!lockHolder || !lockHolder->IsOpen()) {
                watching = false;
                lockHolder = std::make_unique<LibpqConnection>(connection);
            }
            if (!watching) {
                watching =
                    lockHolder->Execute("SELECT pg_try_advisory_lock($1::bigint)", {std::to_string(lock)}).Text(0, 0) ==
                    "t";
                seen.reset(); // What changed while another watched, it told.
            }
            if (watching) {
                const int64_t version = stores->social.Version(stores->cloud);
                // The first look after taking the lock sets the mark and tells nothing; a move
                // from 7 to 9 sends one notice.
                if (seen && version != *seen)
                    Notify(*lockHolder, "social");
                seen = version;
            }
            reported = false;
        } catch (const std::exception& error) {
            if (!reported)
                Engine::Log::Warning("The change watch waits for the database: {0}", error.what());
            reported = true;
            watching = false;
            // The advisory lock goes with its session, so another server can take over.
            lockHolder.reset();
        }
        held.lock();
    }
}

} // namespace Server
