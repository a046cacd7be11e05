#include "server/change_watch.h"
#include "server/composition.h"
#include "server_fixture.h"
#include "services/local/storage/sqlite_database.h"

#include <unistd.h>

using namespace ServerTests;

namespace {

/// A player's socket that keeps what it is sent.
class Kept : public Server::PushSink {
public:
    void Send(std::shared_ptr<const std::string> message) override {
        std::lock_guard lock(mutex);
        messages.push_back(*message);
    }
    std::vector<std::string> Messages() {
        std::lock_guard lock(mutex);
        return messages;
    }

private:
    std::mutex mutex;
    std::vector<std::string> messages;
};

TEST(ChangeWatch, AFriendRequestIsToldOnceToEveryServersPlayersWithinASecond) {
    // Of its own: a change watch tells every player on its database, and other tests' notices would reach these.
    const auto database = DatabaseOfItsOwn("change_watch_test");
    // Of this process alone: other checkouts of the machine run the same test in the same temporary folder.
    const auto file = testing::TempDir() + "server_change_watch." + std::to_string(getpid()) + ".sqlite";
    struct Removed {
        std::string file;
        Removed(std::string name) : file(std::move(name)) { Remove(); }
        ~Removed() { Remove(); }
        void Remove() const {
            for (const char* end : {"", "-wal", "-shm"})
                std::filesystem::remove(file + end);
        }
    } removed{file}; // Before the stores and after them.
    const auto content = Services::BackEndContent::Load();
    const auto stores = [&] {
        return std::make_shared<Services::BackEndStores>(
            content, [file] { return std::make_unique<Services::SqliteDatabase>(file); });
    };
    const auto caller = [](const std::string& token) { return Services::Api::Caller{token, Server::Now()}; };
    auto game = stores();
    const auto signIn = [&](const std::string& device) {
        return Services::Api::Run(*game, "signIn.guest", caller(""), Engine::Json::Object{{"deviceSecret", device}});
    };
    const auto ann = signIn("ann-device-secret-0123456789");
    const auto bob = signIn("bob-device-secret-0123456789");

    // Two servers, each with its watch and its listener; a player of each.
    Server::PushHub hubs[2];
    std::vector<std::unique_ptr<Server::NoticeListener>> listeners;
    std::vector<std::unique_ptr<Server::ChangeWatch>> watches;
    const auto players = std::array{std::make_shared<Kept>(), std::make_shared<Kept>()};
    for (int index = 0; index < 2; ++index) {
        listeners.push_back(std::make_unique<Server::NoticeListener>(database, hubs[index]));
        // A lock of the test's own, as other tests' servers share the database.
        watches.push_back(
            std::make_unique<Server::ChangeWatch>(database, stores(), std::chrono::milliseconds(200), 424242));
        hubs[index].Add(index == 0 ? ann["playerId"].AsString() : bob["playerId"].AsString(), players[index]);
    }
    const auto settled = [&] {
        return listeners[0]->IsListening() && listeners[1]->IsListening() &&
               watches[0]->IsWatching() != watches[1]->IsWatching();
    };
    for (int tries = 0; tries < 300 && !settled(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(settled());
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // The watching one has looked once.

    const auto sent = std::chrono::steady_clock::now();
    Services::Api::Run(*game, "friends.add", caller(ann["accessToken"].AsString()),
                       Engine::Json::Object{{"playerId", bob["playerId"]}});
    for (int tries = 0; tries < 200 && players[1]->Messages().empty(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    for (const auto& player : players)
        EXPECT_EQ(player->Messages(), std::vector<std::string>{R"({"changed":"social"})"});

    // The watching server goes; the other takes over.
    const int watching = watches[0]->IsWatching() ? 0 : 1;
    watches[watching].reset();
    for (int tries = 0; tries < 300 && !watches[1 - watching]->IsWatching(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(watches[1 - watching]->IsWatching());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Services::Api::Run(*game, "friends.add", caller(bob["accessToken"].AsString()),
                       Engine::Json::Object{{"playerId", ann["playerId"]}});
    for (int tries = 0; tries < 200 && players[0]->Messages().size() < 2; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(players[0]->Messages().size(), 2u);
}

} // namespace
