#pragma once

#include "server/composition.h"
#include "server/postgres/notice_outbox.h"
#include "server/postgres/postgres_database.h"
#include "server/push.h"
#include "server_fixture.h"
#include "services/backend/api.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace ServerTests {

/// A server's stores and listener, as brisquay-server has them: two stores on the schema of the given database, whose
/// change notices the listener hears.
struct ServedStores {
    ServedStores(const std::string& database, const std::string& schema)
        : outbox(std::make_shared<Server::NoticeOutbox>()),
          stores(Server::MakeStoresPool(
              Services::BackEndContent::Load(),
              [database, schema, outbox = outbox] {
                  return std::make_unique<Server::PostgresDatabase>(database, schema, outbox);
              },
              2, std::chrono::seconds(10), outbox)),
          listener(std::make_unique<Server::NoticeListener>(database, hub, outbox)) {}

    /// The operation run for the session's player on one of the stores.
    Engine::Json Call(const Engine::Json& session, std::string_view operation, const Engine::Json& body) {
        auto lease = stores->Acquire();
        return Services::Api::Run(*lease, operation, {session["accessToken"].AsString(), Server::Now()}, body);
    }

    std::shared_ptr<Server::NoticeOutbox> outbox;
    std::unique_ptr<Server::StoresPool> stores;
    Server::PushHub hub;
    std::unique_ptr<Server::NoticeListener> listener;
};

} // namespace ServerTests
