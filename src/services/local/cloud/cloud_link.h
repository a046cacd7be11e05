#pragma once

#include "engine/async/worker.h"
#include "services/backend/api.h"
#include "services/local/cloud/back_end_link.h"

#include <functional>
#include <type_traits>

namespace Services {

/// The embedded back end: this process's line to the back end's file, whose operations run on the worker. The stores
/// are only ever touched there.
class CloudLink : public BackEndLink {
public:
    static constexpr double PollSeconds = 0.5;

    CloudLink(std::filesystem::path file, BackEndContent content) : stores(std::move(content), std::move(file)) {
        stores.offersStandIns = true; // The game's own back end stands in for the platform's store and the providers.
    }
    /// On another store than the file: tests run the embedded back end on PostgreSQL so.
    CloudLink(CloudStore::Connector connect, BackEndContent content) : stores(std::move(content), std::move(connect)) {
        stores.offersStandIns = true;
    }

    using BackEndLink::Call;

    /// For the back end's own tools: runs `work(store, now)` there, unless a fault stands in the way.
    template <class Work>
    Engine::Task<std::invoke_result_t<Work, CloudStore&, int64_t>> Call(Service service, Work work) {
        co_await Reach(service);
        const int64_t now = ServerNow().ToUnixSeconds();
        co_return co_await Engine::RunOnWorker([this, work = std::move(work), now] { return work(stores.cloud, now); });
    }

    /// For staging: runs `work(stores, now)` on the worker and waits for it; its failure is thrown here.
    void CallNow(const std::function<void(BackEndStores&, int64_t)>& work) {
        const int64_t now = ServerNow().ToUnixSeconds();
        std::exception_ptr failure;
        Engine::Worker::Queue([&] {
            try {
                work(stores, now);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        Engine::Worker::Drain();
        if (failure)
            std::rethrow_exception(failure);
    }

    /// Takes the environment, and reads its configuration again.
    void ChooseEnvironment(std::string chosen) override;
    /// Every half second, off the main thread and in one read transaction, reads the signed-in player's change marks
    /// alone (after the call-in when one is due); and gives the stand-ins their turn when the clock or a write can have
    /// brought them something to do.
    Engine::Task<BackEndChanges> NextChanges() override;

protected:
    Engine::Task<Engine::Json> Send(Service service, std::string operation, std::string token,
                                    Engine::Json body) override;

private:
    /// When the stand-ins take their next turn: once the clock brings something, or anything was written since
    /// their last. Only the worker touches it.
    struct Turns {
        bool taken = false; ///< Since they were last switched on.
        int64_t dueAt = 0;
        int64_t othersCommits = 0;
        uint64_t writesBegun = 0;

        /// Gives them the turn if it is due; tells whether it was.
        bool TakeIfDue(BackEndStores& stores, const SocialStore::Look& look, int64_t now);
    };

    std::string environment = "production"; ///< Only the main thread touches it.
    BackEndStores stores;
    Turns turns;
    // What the last look saw; only on the main thread.
    std::optional<SocialStore::Look> seenLook;
    int64_t seenCommits = -1;
    uint64_t seenWrites = 0;
    double lastCallIn = -1e9;
};

/// The embedded back end, for staging that writes its file directly. Throws std::logic_error naming `what` when the
/// game plays on a server, whose records change only through its operations.
CloudLink& EmbeddedBackEnd(std::string_view what);

} // namespace Services
