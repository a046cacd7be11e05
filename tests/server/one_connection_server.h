#pragma once

#include "server/composition.h"
#include "server/postgres/postgres_database.h"
#include "server/push.h"
#include "server_fixture.h"

#include <memory>
#include <string>
#include <unistd.h>

namespace ServerTests {

/// The back end's routes on a server with one connection to a schema of its own, made whole before it serves, as
/// brisquay-server makes it: each call measured then meets a connection that has prepared its statements, and no call
/// makes a table.
struct OneConnectionServer {
    explicit OneConnectionServer(const std::string& name)
        : stores(Server::MakeStoresPool(
              Services::BackEndContent::Load(),
              [schema = name + std::to_string(getpid())] {
                  return std::make_unique<Server::PostgresDatabase>(TestDatabase(), schema);
              },
              1)) {
        Server::PrepareSchema(*stores, 3);
        front = std::make_unique<Server::Front>(settings, Server::BackEndRoutes(settings, *stores), hub);
    }

    uint16_t Port() const { return front->Port(); }

    Server::Settings settings = LoopbackSettings();
    std::unique_ptr<Server::StoresPool> stores;
    Server::PushHub hub;
    std::unique_ptr<Server::Front> front;
};

} // namespace ServerTests
