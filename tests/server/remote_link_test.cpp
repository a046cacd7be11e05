// The game's clients of the back end, over the remote link to a server on loopback: the same answers and refusals as
// the embedded back end gives, an outage while the server is away and a recovery without a relaunch, the push
// channel's notices, and the checks of the address and the certificate.

#include "engine/base/format.h"
#include "self_signed.h"
#include "server/composition.h"
#include "server/postgres/postgres_database.h"
#include "server_fixture.h"
#include "services/backend/api.h"
#include "services/backend/attack_functions.h"
#include "services/backend/limits.h"
#include "services/backend/offer_functions.h"
#include "services/cloud/authentication.h"
#include "services/cloud/cloud_save.h"
#include "services/local/cloud/cloud_link.h"
#include "services/remote/remote_link.h"
#include "support/services_fixture.h"

using namespace Services;
using Engine::Json;

namespace {

/// brisquay-server's routes and front on loopback, over its pool of the back end's stores on the test cluster.
/// Change notices come from the server's watch of the database; the front here tells every push channel of each call
/// of the friends and the chat itself, so that the tests do not wait on the watch's period.
class LoopbackServer {
public:
    explicit LoopbackServer(bool tls)
        : pool(Server::MakeStoresPool(
              BackEndContent::Load(),
              [connection = ServerTests::TestDatabase()] {
                  // A schema of these tests' own, apart from the tables that the server's other tests make.
                  return std::make_unique<Server::PostgresDatabase>(connection, "remote_link");
              },
              2)) {
        Limits::Load();
        AddOfferFunctions();
        AddAttackFunctions();
        settings = ServerTests::LoopbackSettings();
        settings.limits.bodyBytes = 1 << 20;
        settings.limits.readTimeout = std::chrono::seconds(15);
        if (tls) {
            const auto pair = ServerTests::SelfSigned("remote_link");
            settings.certificate = pair.certificate;
            settings.key = pair.key;
        }
        Start();
    }

    void Start() {
        front.emplace(settings, Routes(), hub);
        settings.port = front->Port(); // The next start takes the same.
    }
    void Stop() {
        front->Stop();
        front.reset();
    }
    bool IsRunning() const { return front.has_value(); }
    std::string Address() const { return (settings.certificate.empty() ? "http" : "https") + Rest(); }
    std::string Rest() const { return "://127.0.0.1:" + std::to_string(settings.port); }
    void Tell(const std::string& changed) { hub.Deliver(Server::Notice{changed, {}, true}); }
    int PushChannels() const { return hub.Count(); }

    Server::Settings settings;

private:
    Server::Routes Routes() {
        Server::Routes routes = Server::BackEndRoutes(settings, *pool);
        routes.dispatch = [this, dispatch = routes.dispatch](const std::string& operation, const std::string& token,
                                                             const Json& body, const std::string& client) {
            if (operation == "test.storeDown")
                throw ServiceError(ErrorKind::Sql, "relation \"records\" does not exist");
            Json result = dispatch(operation, token, body, client);
            if (operation.starts_with("friends.") || operation.starts_with("chat."))
                Tell("social");
            return result;
        };
        return routes;
    }

    std::unique_ptr<Server::StoresPool> pool;
    Server::PushHub hub;
    std::optional<Server::Front> front;
};

class RemoteLinkTest : public ServicesFixture {
protected:
    RemoteLinkTest() { Connect(server.Address(), ca); }
    ~RemoteLinkTest() override {
        if (server.IsRunning())
            server.Stop();
    }

    void Connect(const std::string& address, const std::string& certificates) {
        InstallLocal({.dataFolder = folder, .server = address, .serverCa = certificates});
    }

    /// Runs frames on a clock that keeps to the real one, as the game's does, until `done` or for `seconds`; whether
    /// it was done.
    bool RealWait(const std::function<bool()>& done, double seconds) {
        using Steady = std::chrono::steady_clock;
        const auto until = Steady::now() + std::chrono::duration<double>(seconds);
        for (auto last = Steady::now(); !done() && Steady::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = Steady::now();
            clock.Advance(std::chrono::duration<double>(now - last).count());
            last = now;
            Engine::FrameLoop::Step();
        }
        return done();
    }

    LoopbackServer server{true};
    const std::string ca = server.settings.certificate;
};

/// The error of a call as it reaches a client: its class, kind, code and message.
std::string Refusal(const std::function<Engine::Task<Json>()>& call, const std::function<void(Engine::Task<>)>& wait) {
    try {
        wait([](Engine::Task<Json> task) -> Engine::Task<> { co_await task; }(call()));
        return "none";
    } catch (const std::exception& error) {
        const auto* refused = dynamic_cast<const RequestFailedError*>(&error);
        return Engine::Format("{0} {1} {2} {3}", typeid(error).name(), KindOf(error), refused ? refused->code : 0,
                              error.what());
    }
}

} // namespace

TEST_F(RemoteLinkTest, PlaysOnTheServerAndIsRefusedInTheEmbeddedBackEndsWords) {
    const Json record = Json::Object{{"coins", 12345}, {"name", "Ada"}};
    Await(SignIn().SignInAnonymously());
    const std::string player = SignIn().PlayerId();
    EXPECT_FALSE(player.empty());
    Await(CloudSave().Save(record));
    Relaunch(); // Without the option: the server is kept.
    Await(SignIn().SignInAnonymously());
    EXPECT_EQ(SignIn().PlayerId(), player);
    EXPECT_EQ(Await(CloudSave().LoadAll()), record);
    EXPECT_FALSE(IsInstalled<CloudLink>());

    // The same bad calls on the server and on the embedded back end.
    const std::pair<const char*, Json> calls[] = {
        {"records.save", Json::Object{{"visibility", "secret"}, {"items", Json::Object{}}}},
        {"records.load", Json::Object{}},
        {"economy.increment", Json::Object{{"currencyId", "Coins"}, {"amount", -1}}},
        {"leaderboards.addScore", Json::Object{{"leaderboardId", "NoSuchBoard"}, {"score", 1}}},
        {"friends.add", Json::Object{{"playerId", "nobody"}}},
        {"signIn.renew", Json::Object{{"playerId", player}}},
        {"no.suchOperation", Json::Object{}},
    };
    std::vector<std::string> remote, embedded;
    const auto wait = [this](Engine::Task<> task) { Await(std::move(task)); };
    for (const auto& [operation, body] : calls)
        remote.push_back(Refusal([&] { return Get<BackEndLink>().Call(Service::Functions, operation, body); }, wait));
    Connect(ServerOff, "");
    EXPECT_TRUE(IsInstalled<CloudLink>());
    Await(SignIn().SignInAnonymously());
    for (const auto& [operation, body] : calls)
        embedded.push_back(Refusal([&] { return Get<BackEndLink>().Call(Service::Functions, operation, body); }, wait));
    EXPECT_EQ(remote, embedded);
    for (const std::string& refusal : remote)
        EXPECT_NE(refusal, "none");
    Relaunch(); // "off" is kept too.
    EXPECT_TRUE(IsInstalled<CloudLink>());
}

TEST_F(RemoteLinkTest, AnAbsentServerIsAnOutageThatEndsWithoutARelaunch) {
    Await(SignIn().SignInAnonymously());
    Await(CloudSave().Save(Json::Object{{"coins", 1}}));
    server.Stop();
    EXPECT_EQ(FailureOf(CloudSave().Save(Json::Object{{"coins", 2}})), ErrorKind::HttpRequest);
    EXPECT_EQ(FailureOf([]() -> Engine::Task<> { co_await CloudSave().LoadAll(); }()), ErrorKind::HttpRequest);
    server.Start();
    Await(CloudSave().Save(Json::Object{{"coins", 3}}));
    EXPECT_EQ(Await(CloudSave().LoadAll()), (Json::Object{{"coins", 3}}));

    // A server that cannot reach its records is an outage too, not a fault of this device's disk.
    try {
        Await(Get<BackEndLink>().Call(Service::Save, "test.storeDown"));
        ADD_FAILURE() << "the call went through";
    } catch (const ServiceError& error) {
        EXPECT_EQ(error.kind, ErrorKind::HttpRequest);
        EXPECT_EQ(std::string(error.what()).find("relation"), std::string::npos) << error.what();
    }
}

TEST_F(RemoteLinkTest, ANoticeWakesTheWatchAtOnceAndAClosedChannelIsOpenedAgain) {
    Await(SignIn().SignInAnonymously());
    auto& link = dynamic_cast<RemoteLink&>(Get<BackEndLink>());
    const auto noticed = [&](const std::string& changed) {
        Engine::Task<BackEndChanges> waiting = link.NextChanges();
        EXPECT_FALSE(RealWait([&] { return waiting.IsDone(); }, 0.2)) << "nothing changed yet";
        server.Tell(changed);
        EXPECT_TRUE(RealWait([&] { return waiting.IsDone(); }, 1)) << "a notice ends the look at once";
        return waiting.IsDone() ? waiting.Result() : BackEndChanges();
    };
    // A look that fails while the server is away says so; the next tries again.
    const auto look = [&]() -> std::optional<BackEndChanges> {
        try {
            return Await(link.NextChanges());
        } catch (const ServiceError&) {
            return std::nullopt;
        }
    };

    // The first look calls in and opens the channel; a look tells all when it opens, as what came before is lost.
    look();
    ASSERT_TRUE(RealWait([&] { return link.IsPushOpen() && server.PushChannels() == 1; }, 5));
    look(); // Takes the opening, if the first did not.
    const BackEndChanges social = noticed("social");
    EXPECT_TRUE(social.social && social.written);
    const BackEndChanges chat = noticed("chat"); // A channel's line.
    EXPECT_TRUE(chat.social);
    EXPECT_FALSE(chat.written) << "the friends' lists stay as they were";
    const BackEndChanges all = noticed("all"); // After the server's notices were cut off for a while.
    EXPECT_TRUE(all.social && all.written);

    // Without the server every look tells that all may have changed; once it is back, the channel opens again.
    server.Stop();
    ASSERT_TRUE(RealWait([&] { return !link.IsPushOpen(); }, 5));
    for (int times = 0; times < 3; ++times) {
        if (const auto changes = look())
            EXPECT_TRUE(changes->social && changes->written);
    }
    server.Start();
    ASSERT_TRUE(RealWait([&] { return look() && link.IsPushOpen() && server.PushChannels() == 1; }, 10));
    look(); // Takes the opening, if the last did not.
    EXPECT_TRUE(noticed("social").social);
}

TEST_F(RemoteLinkTest, AServerThatAnswersAgainOpensThePushChannelAtOnceAfterALongOutage) {
    Await(SignIn().SignInAnonymously());
    auto& link = dynamic_cast<RemoteLink&>(Get<BackEndLink>());
    // Runs frames on a clock that goes `pace` times as fast as the real one, so that the channel's thread and the
    // calls take their own time, until the task is done; its failure, if any.
    const auto run = [&]<class T>(Engine::Task<T> task, double pace) -> std::optional<ErrorKind> {
        while (!task.IsDone()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            clock.Advance(pace / 1000);
            Engine::FrameLoop::Step();
        }
        try {
            task.Result();
            return std::nullopt;
        } catch (const ServiceError& error) {
            return error.kind;
        }
    };
    run(link.NextChanges(), 1);
    ASSERT_TRUE(RealWait([&] { return link.IsPushOpen(); }, 5));

    // Tries of a minute and more without the server lengthen the pause to its longest.
    server.Stop();
    for (int looks = 0; looks < 40 && link.PushPauseLeft() <= RemoteLink::LongestPushPause - 1; ++looks)
        run(link.NextChanges(), 100);
    ASSERT_GT(link.PushPauseLeft(), RemoteLink::LongestPushPause - 1);

    // A server that answers that it cannot serve the call is still away: the pause goes on.
    server.Start();
    EXPECT_EQ(run(Get<BackEndLink>().Call(Service::Save, "test.storeDown"), 1), ErrorKind::HttpRequest);
    EXPECT_GT(link.PushPauseLeft(), RemoteLink::LongestPushPause - 5);

    // The first call that the server answers again ends the pause, and the next look opens the channel.
    EXPECT_EQ(run(CloudSave().Save(Json::Object{{"coins", 1}}), 1), std::nullopt);
    EXPECT_EQ(link.PushPauseLeft(), 0);
    Engine::Task<BackEndChanges> watching = link.NextChanges();
    EXPECT_TRUE(RealWait([&] { return link.IsPushOpen() && server.PushChannels() == 1; }, 3));
    server.Tell("social");
    EXPECT_TRUE(RealWait([&] { return watching.IsDone(); }, 3));
}

TEST(RemoteLinkAddress, TakesHttpsAnywhereAndPlainHttpOnlyToThisMachine) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://play.example.com/", "https://play.example.com"},
        {"https://play.example.com:8443/brisquay", "https://play.example.com:8443/brisquay"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost:8080/", "http://localhost:8080"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"http://play.example.com", nullptr},
        {"http://10.0.0.7:8080", nullptr},
        {"http://127.0.0.1.example.com", nullptr},
        {"http://128.0.0.1", nullptr},
        {"https://user:secret@play.example.com", nullptr},
        {"https://play.example.com/?token=1", nullptr},
        {"ftp://play.example.com", nullptr},
        {"play.example.com", nullptr},
        {"https://", nullptr},
    };
    for (const auto& [url, checked] : cases) {
        if (checked)
            EXPECT_EQ(RemoteLink::CheckAddress(url), checked) << url;
        else
            EXPECT_THROW(RemoteLink::CheckAddress(url), std::invalid_argument) << url;
    }
}

TEST_F(RemoteLinkTest, TrustsOnlyACertificateThatChainsToItsAuthorities) {
    // The system's store knows nothing of the test's own authority.
    Connect(server.Address(), "");
    EXPECT_EQ(FailureOf(SignIn().SignInAnonymously()), ErrorKind::RequestFailed);
    // Nor does another authority's file.
    const auto stranger = ServerTests::SelfSigned("remote_link_other");
    Connect(server.Address(), stranger.certificate);
    EXPECT_EQ(FailureOf(SignIn().SignInAnonymously()), ErrorKind::RequestFailed);
    // Nor plain http to a server that speaks TLS.
    Connect("http" + server.Rest(), "");
    EXPECT_EQ(FailureOf(SignIn().SignInAnonymously()), ErrorKind::RequestFailed);
    Connect(server.Address(), ca);
    Await(SignIn().SignInAnonymously());
    EXPECT_TRUE(SignIn().IsSignedIn());
    EXPECT_THROW(Connect(server.Address(), (folder / "missing.pem").string()), std::invalid_argument);
}
