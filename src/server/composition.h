#pragma once

#include "server/pool.h"
#include "server/routes.h"
#include "server/scheduler.h"
#include "server/settings.h"
#include "services/backend/api.h"

#include <memory>

namespace Server {

class NoticeOutbox;

/// The back end's stores, one set for each connection to the database, shared by the threads that run calls.
using StoresPool = Pool<Services::BackEndStores>;

/// Opens the back end's PostgreSQL store, whose transactions leave their change notices in `outbox` as they commit (a
/// NOTIFY of their own without one).
Services::CloudStore::Connector DatabaseConnector(const std::string& connection,
                                                  std::shared_ptr<NoticeOutbox> outbox = nullptr);

/// At most `size` sets of stores, each with a connection of its own that `connect` opens. With `outbox`, whose
/// listener hears the change notices, the copies of the leaderboards and the devices' bindings that the stores share
/// are renewed by them.
std::unique_ptr<StoresPool> MakeStoresPool(const Services::BackEndContent& content,
                                           Services::CloudStore::Connector connect, int size,
                                           std::chrono::milliseconds wait = std::chrono::seconds(10),
                                           const std::shared_ptr<NoticeOutbox>& outbox = nullptr);

/// Makes or upgrades the whole schema of the stores' database, every part of it, before the server serves: the first
/// calls at once then never race to make tables. Runs again after a conflict with another server doing the same.
void PrepareSchema(StoresPool& stores, int retries);

/// The back end's operations behind the routes. The caller comes from the session token only, the environment and the
/// clock from the server; the stand-in identity provider is not offered, and the stand-in store only by
/// `settings.standInStore`, each player in an account of their own. A call that conflicts with another transaction runs
/// again, at most `settings.retries` more times.
Routes BackEndRoutes(const Settings& settings, StoresPool& stores);

/// The back end's work on the clock, on stores of its own: the stand-in players' turns, once a period.
std::vector<Scheduler::Job> BackEndJobs(std::shared_ptr<Services::BackEndStores> stores, std::chrono::seconds period);

/// The server's clock, in Unix seconds.
int64_t Now();

} // namespace Server
