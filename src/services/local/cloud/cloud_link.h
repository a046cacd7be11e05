#pragma once

#include "engine/async/worker.h"
#include "engine/base/date_time.h"
#include "services/backend/cloud_store.h"
#include "services/local/faults.h"

#include <functional>
#include <type_traits>

namespace Services {

/// The back end's clock, in UTC.
Engine::DateTime ServerNow();
std::pair<std::string, std::string> DateHeader();

/// This process's line to the back end. The store is only ever touched on the worker.
class CloudLink {
public:
    explicit CloudLink(const std::filesystem::path& file) : store(file) {}
    explicit CloudLink(CloudStore::Connector connect) : store(std::move(connect)) {}

    /// Runs `work(store, now)` there, unless a fault stands in the way.
    template <class Work>
    Engine::Task<std::invoke_result_t<Work, CloudStore&, int64_t>> Call(Service service, Work work) {
        co_await Reach(service);
        const int64_t now = ServerNow().ToUnixSeconds();
        co_return co_await Engine::RunOnWorker([this, work = std::move(work), now] { return work(store, now); });
    }

    /// For staging: runs `work(store, now)` on the worker and waits for it; its failure is thrown here.
    void CallNow(const std::function<void(CloudStore&, int64_t)>& work) {
        const int64_t now = ServerNow().ToUnixSeconds();
        std::exception_ptr failure;
        Engine::Worker::Queue([&] {
            try {
                work(store, now);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        Engine::Worker::Drain();
        if (failure)
            std::rethrow_exception(failure);
    }

    /// A token of the stand-in identity provider. Without a nonce it carries a random one.
    Engine::Task<std::string> IssueProviderToken(Provider provider, std::string userId, std::string nonce = "");
    static constexpr int64_t ProviderTokenSeconds = 60 * 24 * 3600;

    std::string environment = "production";

private:
    CloudStore store;
};

} // namespace Services
