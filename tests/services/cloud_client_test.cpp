/*
 * Drives the game's cloud services through ServicesFixture and checks what a player keeps or loses
 * as tokens expire, keys change, files are damaged and calls fail. Calls return tasks: Await gives
 * the result or throws the failure, while FailureOf turns the failure into an ErrorKind, or
 * nothing on success. Staging::SetFault stages a mode under a service's name, and it stays until
 * another replaces it, except "once", which spends itself on one call. Relaunch stands for a new
 * start of the game on the same device, so what passes over it was stored.
 */
#include "engine/data/content.h"
#include "services/cloud/back_end.h"
#include "services/cloud/cloud_save.h"
#include "services/cloud/economy.h"
#include "services/cloud/feature_flags.h"
#include "services/cloud/remote_settings.h"
#include "services/cloud/social_login.h"
#include "services/device/device.h"
#include "services/device/storage.h"
#include "support/services_fixture.h"

using namespace Engine;
using namespace Services;

using CloudClient = ServicesFixture;

TEST_F(CloudClient, AGuestKeepsTheAccountOverLaunchesAndPastTheTokensLife) {
    // INT64_MAX needs 63 bits and a double holds 53, so the comparisons below fail if the number
    // passes through floating point on its way.
    const Json record = Json::Object{{"text", "a"}, {"number", INT64_MAX}, {"flag", true}};
    Await(SignIn().SignInAnonymously());
    const std::string player = SignIn().PlayerId();
    // Two hours outlast the session's one hour, so the save below succeeds only if the client
    // renews the session by itself.
    clock.Advance(2 * 3600);
    Await(CloudSave().Save(record));

    Relaunch();
    EXPECT_THROW(Await(CloudSave().LoadAll()), AuthenticationError);
    Await(SignIn().SignInAnonymously());
    EXPECT_EQ(SignIn().PlayerId(), player);
    EXPECT_EQ(Await(CloudSave().LoadAll()), record);

    // Clearing the credentials cuts the device's tie to its guest account, so the next anonymous
    // sign-in has to make a new player.
    SignIn().SignOut(Credentials::Clear);
    Await(SignIn().SignInAnonymously());
    EXPECT_NE(SignIn().PlayerId(), player);
}

TEST_F(CloudClient, ACallRefusedForItsTokenRenewsTheSessionAndEndsItOnceTheAccountIsGone) {
    const Json record = Json::Object{{"text", "a"}};
    Await(SignIn().SignInAnonymously());
    const std::string player = SignIn().PlayerId(), token = SignIn().AccessToken();
    // The listener shares ownership of the count: it is added for good, and would outlive a local
    // counter if an exception left the test before Remove.
    const auto expiries = std::make_shared<int>(0);
    const ListenerId listening = SignIn().expired.Add(Owner::Forever(), [expiries] { ++*expiries; });

    // The back end's signing key changed, as its check finds once the key it read last is a second old: the refused
    // call is sent again with a new session of the same player.
    const auto store = StoreOf("cloud")();
    store->Execute("UPDATE secrets SET value = 'another key of the back end' WHERE name = 'signing'");
    // Within its second the kept key would still verify the old token: the save would pass without
    // a renewal and the token would not change.
    AgeKeptSecrets();
    Await(CloudSave().Save(record));
    EXPECT_EQ(SignIn().PlayerId(), player);
    EXPECT_NE(SignIn().AccessToken(), token);
    EXPECT_EQ(Await(CloudSave().LoadAll()), record);
    EXPECT_EQ(*expiries, 0);

    // The back end lost its world, a new key and no devices: within a second of its last reading of the key, its check
    // finds the device unbound. The session ends, once, and the call fails as unauthorized.
    store->Execute("UPDATE secrets SET value = 'a third key' WHERE name = 'signing'");
    store->Execute("DELETE FROM devices");
    // Both calls are under way before either is awaited, so two refusals meet one session, and the
    // count must still reach 1, not 2.
    const Task<> first = CloudSave().Save(record);
    const auto second = CloudSave().LoadAll();
    EXPECT_THROW(Await(first), AuthenticationError);
    EXPECT_THROW(Await(second), AuthenticationError);
    EXPECT_FALSE(SignIn().IsSignedIn());
    EXPECT_EQ(*expiries, 1);
    SignIn().expired.Remove(listening);
}

TEST_F(CloudClient, CallsEndOnALaterFrameWhateverTheFault) {
    Await(SignIn().SignInAnonymously());
    const std::pair<const char*, std::optional<ErrorKind>> cases[] = {
        {"error", ErrorKind::HttpRequest}, {"timeout", ErrorKind::Timeout}, {"lag", {}}, {"off", {}}};
    for (const auto& [mode, failure] : cases) {
        Staging::SetFault("load", mode);
        const Task<> load = CloudSave().LoadAll();
        // This holds for "off" too: even a call without a fault does not finish inside the call
        // that starts it.
        EXPECT_FALSE(load.IsDone()) << mode;
        EXPECT_EQ(FailureOf(load), failure) << mode;
    }
    Staging::SetFault("load", "once");
    EXPECT_EQ(FailureOf(CloudSave().LoadAll()), ErrorKind::HttpRequest);
    EXPECT_EQ(FailureOf(CloudSave().LoadAll()), std::nullopt);
    EXPECT_THROW(Staging::SetFault("lode", "off"), std::invalid_argument);
}

TEST_F(CloudClient, AGuestWhoseSecretIsDamagedKeepsTheAccount) {
    Await(SignIn().SignInAnonymously());
    const std::string player = SignIn().PlayerId();
    const auto half = [](const std::string& text) { return text.substr(0, text.size() / 2); };
    // Swaps two bytes from index 3 and keeps the length: "abcdefgh" becomes "abc\xff?fgh", which
    // is not UTF-8. A text shorter than three bytes would make replace throw.
    const auto garbled = [](std::string text) { return text.replace(3, 2, "\xff?"); };
    const std::pair<const char*, std::function<std::string(const std::string&)>> damages[] = {
        {"emptied", [](const std::string&) { return ""; }}, {"truncated", half}, {"garbled", garbled}};
    // Each round damages one file and leaves the other to recover from. Sign-in must also mend the
    // damaged one, or the rounds on the copy would find no whole secret left.
    for (const char* file : {"credentials/device_secret", "credentials/device_secret.copy"}) {
        for (const auto& [name, damage] : damages) {
            Relaunch();
            Files().WriteNow(file, damage(Files().Read(file).value()));
            Await(SignIn().SignInAnonymously());
            EXPECT_EQ(SignIn().PlayerId(), player) << file << " " << name;
        }
    }
}

// Drops a task's result so that calls of different types fit the one std::function type of the
// table below. A failure still passes through the co_await.
template <class T>
Task<> Ignoring(Task<T> task) {
    co_await task;
}

TEST_F(CloudClient, EveryRemoteServiceFailsTimesOutAndLagsOnRequest) {
    Await(SignIn().SignInAnonymously());
    const std::pair<const char*, std::function<Task<>()>> calls[] = {
        {"init", [] { return Cloud().Initialize("production"); }},
        {"signin", [] { return SignIn().SignInAnonymously(); }},
        {"save", [] { return CloudSave().Save(Json::Object{{"coins", 1}}); }},
        {"load", [] { return Ignoring(CloudSave().LoadAll()); }},
        {"economy", [] { return Ignoring(Economy().GetBalances(10)); }},
        {"functions", [] { return Ignoring(Cloud().CallFunction("UpdateUserState_Dev", Json::Object())); }},
        {"config", [] { return RemoteSettings().Fetch({}); }},
        {"time", [] { return Ignoring(Cloud().FetchServerTime()); }},
        {"review", [] { return Ignoring(Review().RequestFlow()); }},
    };
    for (const char* service : {"", "network"}) {
        for (const auto& [name, call] : calls) {
            // "network" puts the fault on all the calls of the table at once; otherwise it is
            // staged under the call's own name, such as "save".
            const std::string faulty = *service ? service : name;
            for (const char* mode : {"error", "timeout", "lag"}) {
                Staging::SetFault(faulty, mode);
                const double began = Time::UnscaledNow();
                const Task<> task = call();
                EXPECT_FALSE(task.IsDone()) << faulty << " " << mode << " " << name;
                const std::optional<ErrorKind> failure = FailureOf(task);
                const std::string_view is = mode;
                EXPECT_EQ(failure.has_value(), is != "lag") << faulty << " " << mode << " " << name;
                // The kind is compared for timeouts alone, as "error" differs by service: a load
                // gives HttpRequest, a settings fetch Web.
                if (is == "timeout")
                    EXPECT_EQ(failure, ErrorKind::Timeout) << faulty << " " << name;
                // A lagging call succeeds just as one without a fault does, so only the time it
                // took shows that the lag happened.
                if (is != "error")
                    EXPECT_GE(Time::UnscaledNow() - began, 2.9) << faulty << " " << mode << " " << name;
            }
            Staging::SetFault(faulty, "off");
            EXPECT_EQ(FailureOf(call()), std::nullopt) << name;
        }
    }
}

// It never goes to the account signed in to meanwhile; as the device left its own account, it is refused there too.
TEST_F(CloudClient, ASlowSaveStaysWithThePlayerWhoMadeIt) {
    Await(SignIn().SignInAnonymously());
    // The lag keeps the save on its way while the sign-in below changes the player.
    Staging::SetFault("save", "lag");
    const Task<> save = CloudSave().Save(Json::Object{{"coins", 1}});
    Await(SignIn().SignInWith(Provider::Apple, Await(Staging::IssueProviderToken(Provider::Apple, "other"))));
    EXPECT_THROW(Await(save), AuthenticationError);
    EXPECT_EQ(Await(CloudSave().LoadAll()), Json(Json::Object()));
}

TEST_F(CloudClient, RemoteSettingsFollowEnvironmentAttributesAndFilter) {
    Content::Provide("cloud/dev.json", R"({"settings": {"b": 1, "a": 1},
        "overrides": [{"condition": {"coins": {"atLeast": 10}}, "settings": {"a": 2}}]})");
    ConfigResponse response;
    RemoteSettings().fetchCompleted.Add(Owner::Forever(), [&](const ConfigResponse& latest) { response = latest; });
    Await(Cloud().Initialize("dev"));

    // 9 coins miss the override's "atLeast" of 10, so a stays 1; the next fetch, with 10, meets it
    // and gets 2, and its keys leave b out.
    Await(RemoteSettings().Fetch({.userAttributes = Json::Object{{"coins", 9}}}));
    EXPECT_EQ(response.body.Dump(), R"({"b":1,"a":1})");
    EXPECT_EQ(DateTime::Parse(FindHeader(response.headers, "date").value()), clock.dateAtLaunch);
    Await(RemoteSettings().Fetch({.userAttributes = Json::Object{{"coins", 10}}, .keys = {"a"}}));
    EXPECT_EQ(response.body.Dump(), R"({"a":2})");

    Staging::SetFault("network", "error");
    // The fetch fails for its caller, yet the listener still gets a response, marked as cached.
    EXPECT_EQ(FailureOf(RemoteSettings().Fetch({})), ErrorKind::Web);
    EXPECT_EQ(response.origin, ConfigOrigin::Cached);
}

TEST_F(CloudClient, ASocialLoginCanBeCancelledLastsAndGivesAPicture) {
    Await(Facebook().Initialize());
    Staging::SetFault("facebook", "cancel");
    EXPECT_TRUE(Await(Facebook().LogIn({"public_profile"})).cancelled);
    EXPECT_FALSE(Facebook().IsLoggedIn());
    Staging::SetFault("facebook", "off");
    Await(Facebook().LogIn({"public_profile"}));

    // A link share ends in a post, an error or the player's backing out.
    const std::string link = "https://example.com/invite?from=me";
    EXPECT_FALSE(Await(Facebook().ShareLink(link, "Title", "Text", "")).postId.empty());
    Staging::SetFault("facebook", "cancel");
    const ShareLinkResult cancelled = Await(Facebook().ShareLink(link, "Title", "Text", ""));
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.error.empty() && cancelled.postId.empty());
    Staging::SetFault("facebook", "error");
    const ShareLinkResult failed = Await(Facebook().ShareLink(link, "Title", "Text", ""));
    EXPECT_FALSE(failed.cancelled);
    EXPECT_FALSE(failed.error.empty());
    Staging::SetFault("facebook", "off");

    Relaunch();
    Await(Facebook().Initialize());
    Await(SignIn().SignInWith(Provider::Facebook, Facebook().CurrentAccessToken().value().text));
    const GraphResult me = Await(Facebook().Graph("/me?fields=picture"));
    // A PNG file starts with the byte 0x89 and then the letters PNG, hence the offset of 1.
    EXPECT_EQ(Await(Http().Send({me.body["picture"]["data"]["url"].AsString()})).body.substr(1, 3), "PNG");
}

TEST_F(CloudClient, FlagsFollowRulesSplitByWeightAndExposeOnce) {
    // Of 2000 ids, half fall outside the coverage and keep -1, about 1000. The weights split the
    // rest: 0.2 of 1000, about 200, get 0, and about 800 get 1. The first rule is for "boss"
    // alone.
    const Json features = Json::Parse(R"({"test": {"defaultValue": -1, "rules": [
        {"condition": {"id": "boss"}, "force": 9},
        {"coverage": 0.5, "variations": [0, 1], "weights": [0.2, 0.8]}]},
        "off": {"defaultValue": "False"}, "broken": {"defaultValue": 3, "rules": [{"variations": 1}]}})");
    int exposures = 0;
    const auto clientFor = [&](const std::string& id) {
        return FeatureFlags().CreateClient({.features = features,
                                            .attributes = Json::Object{{"id", id}},
                                            .onExposure = [&](auto&&...) { ++exposures; }});
    };

    std::map<int64_t, int> players;
    for (int id = 0; id < 2000; ++id) {
        const auto client = clientFor(std::to_string(id));
        ++players[client->Value("test").AsInt()];
        // Asks for the same flag a second time: a client reports its exposure once, and not at all
        // for a player left with the default.
        client->IsOn("test");
    }
    EXPECT_NEAR(players[-1], 1000, 80);
    EXPECT_NEAR(players[0], 200, 50);
    EXPECT_EQ(exposures, players[0] + players[1]);

    const auto boss = clientFor("boss");
    EXPECT_EQ(boss->Value("test"), Json(9));
    // The rule's "variations" is a number where a list belongs, so the rule is passed over and the
    // default stands.
    EXPECT_EQ(boss->Value("broken"), Json(3));
    // The text "False" counts as off although it is not empty, and so does a flag that the
    // features do not name.
    EXPECT_FALSE(boss->IsOn("off") || boss->IsOn("unknown"));
}
