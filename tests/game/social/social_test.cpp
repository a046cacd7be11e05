#include "game/account/player_account_data.h"
#include "game/core/global_events.h"
#include "game/game_test.h"
#include "game/social/friends_service.h"
#include "game/social/mailbox.h"
#include "game/social/swear_word_filter.h"
#include "services/cloud/authentication.h"
#include "services/cloud/cloud_save.h"
#include "services/device/storage.h"
#include "services/local/staging.h"
#include "support/debug_build.h"

namespace {

using namespace Tarv;
namespace Staging = Services::Staging;

TEST(SwearWordFilter, MasksWholeListedWordsOnly) {
    SwearWordFilter filter;
    EXPECT_EQ(filter.ReplaceSwearWords("ass class"), "ass class"); // Not ready: passed through.
    EXPECT_FALSE(filter.ContainsSwearWords("ass"));
    filter.LoadSwearWordsFromContent("# a note\nass, world ,,a.b\n #x\nASS\nfoo, foo-bar\n$$\n");
    for (const auto& [text, masked] : std::vector<std::pair<std::string, std::string>>{
             {"ass class", "*** class"},
             {"ASS", "***"},
             {"assess", "assess"},
             {"ass!", "***!"},
             {"Hello, World!", "Hello, *****!"},
             {"a.b axb", "*** axb"},
             {"#x", "#x"}, // Without a word character next to its "#", there is no boundary there.
             {"a#x a #x", "a** a #x"},
             {"foo-bar", "***-bar"},
             {"a$$b pay $$ now", "a**b pay $$ now"},
             {"\xC3\xA9"
              "ass",
              "\xC3\xA9"
              "ass"}, // A letter beyond ASCII is part of the word.
         }) {
        EXPECT_EQ(filter.ReplaceSwearWords(text), masked) << text;
        EXPECT_EQ(filter.ContainsSwearWords(text), masked != text) << text;
    }
}

TEST(SwearWordFilter, AListOfNotesOnlyPassesEverything) {
    SwearWordFilter onlyNotes;
    onlyNotes.LoadSwearWordsFromContent("# nothing but notes\n");
    EXPECT_TRUE(onlyNotes.IsReady());
    EXPECT_EQ(onlyNotes.ReplaceSwearWords("ass"), "ass");
}

class SocialGameTest : public GameTest {
protected:
    int64_t Coins() { return Run("state wallet.Coins")["value"].AsInt(); }
    std::string Me() { return Services::SignIn().PlayerId(); }
    /// Runs frames until the task ends.
    template <class T>
    T Await(Task<T> task) {
        for (int frame = 0; frame < 3000 && !task.IsDone(); ++frame)
            Run("wait 0.02");
        return task.Result();
    }
    void Await(Task<> task) {
        for (int frame = 0; frame < 3000 && !task.IsDone(); ++frame)
            Run("wait 0.02");
        task.Result();
    }
    static std::vector<std::string> Ids() {
        return Mapped(MailboxLocalData::Instance().messages, [](const auto& message) { return message->Id; });
    }
    void StageMail(const std::string& json) { Staging::SetBackEndRecord(Me(), "Mailbox", Json(json).Dump()); }
    /// The cloud's text of the claimed mail.
    std::string Consumed() {
        const Json data = Await(Services::CloudSave().LoadAll());
        const Json* consumed = data.Find("ConsumedMailbox");
        return consumed && consumed->IsString() ? consumed->AsString() : "";
    }
    void Login() { GlobalEvents::Instance().onLoginComplete.Invoke(LoginType::Guest); }
};

TEST_F(SocialGameTest, TheShippedWordListLoadsAtTheChatsStartUp) {
    SKIP_UNLESS_DEBUG_BUILD();
    Run("start");
    Run("until logged \"VL: SwearWordFilter initialized successfully\" within 10");
    EXPECT_TRUE(SwearWordFilter::Instance().IsReady());
    EXPECT_EQ(SwearWordFilter::Instance().ReplaceSwearWords("ass class"), "*** class");
    EXPECT_TRUE(Holds(R"(logged "Swear words loaded successfully" == 1)"));
}

TEST_F(SocialGameTest, FriendsComeUpReadAsRecordsAndChange) {
    SKIP_UNLESS_DEBUG_BUILD();
    Run("start");
    Run("wait 1");
    EXPECT_TRUE(FriendsServiceUtil::IsFriendsServiceInitialized());
    const std::string named = Staging::SetRivalAccount("Ada", 10, 0, false, 0);
    const std::string unnamed = Run("stage player Nameless")["playerId"].AsString();
    Staging::ActAs(named, "request", Me());
    Staging::ActAs(unnamed, "request", Me());
    Run("wait 1");
    const auto incoming = FriendsServiceUtil::GetIncomingFriendRequestsData();
    ASSERT_EQ(incoming.size(), 2u);
    EXPECT_EQ(incoming[0].PlayerName.rfind("Ada#", 0), 0u);
    EXPECT_EQ(incoming[1].PlayerName, FriendsRequestsService::UnknownPlayer);
    EXPECT_EQ(incoming[1].RequestType, FriendsRequestsService::FriendRequestType::Incoming);
    EXPECT_EQ(FriendsServiceUtil::GetIncomingRequestsCount(), 2);

    EXPECT_TRUE(Await(FriendsRequestsService::AcceptFriendRequestAsync(named)));
    EXPECT_TRUE(Await(FriendsRequestsService::DeclineFriendRequestAsync(unnamed)));
    EXPECT_EQ(FriendsRequestsService::GetFriendIds(), std::vector{named});
    EXPECT_EQ(FriendsServiceUtil::GetFriendsData().at(0).Member->id, named);
    EXPECT_TRUE(Holds(R"(logged "GetFriendsData - Successfully processed 1 friends")"));

    Run(R"(allow "Failed to remove friend")");
    EXPECT_FALSE(Await(FriendsRequestsService::RemoveFriendAsync(unnamed)));
    EXPECT_TRUE(Await(FriendsRequestsService::DeleteFriendAsync(named)));
    EXPECT_TRUE(FriendsRequestsService::GetFriendsData().empty());

    // A player with an entry is known to have it; the second call asks nothing.
    EXPECT_TRUE(Await(FriendsServiceUtil::EnsurePlayerInFriendsLeaderboard("friendsLeaderboard")));
    EXPECT_TRUE(Holds(R"(logged "Player successfully added to the friends leaderboard." == 1)"));
    EXPECT_TRUE(Await(FriendsServiceUtil::EnsurePlayerInFriendsLeaderboard("friendsLeaderboard")));
    EXPECT_TRUE(Holds(R"(logged "Player already added to the friends leaderboard in this session." == 1)"));
}

TEST_F(SocialGameTest, AFailedStartReportsOnceAndTheScenesStartMarksItReady) {
    Run("start");
    Run("wait 1");
    FriendsServiceUtil::ResetFriendsServiceState();
    EXPECT_FALSE(FriendsServiceUtil::IsFriendsServiceInitialized());
    EXPECT_FALSE(FriendsServiceUtil::IsPlayerAddedToFriendsLeaderboard());

    int failures = 0;
    GlobalEvents::Instance().onInitializationError.Add(
        Owner::Forever(),
        [&](const std::string& context, const std::string&) { failures += context == "FriendServiceInit_Failed"; });
    Run("fail friends error");
    Run(R"(allow "Unable to initialise friends service.")");
    Await(FriendsServiceUtil::InitializeFriendsServiceAsync());
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(FriendsServiceUtil::IsFriendsServiceInitialized());

    // After a session restart only the game scene's initialiser starts the service again.
    Run("fail friends off");
    Await(FriendsServiceUtil::InitializeAsync());
    EXPECT_TRUE(FriendsServiceUtil::IsFriendsServiceInitialized());
}

TEST_F(SocialGameTest, MailIsTakenInOncePaidOnceAndBadMailIsLeftOut) {
    SKIP_UNLESS_DEBUG_BUILD();
    Run("start");
    Run("wait 1");
    EXPECT_EQ(MailboxManager::GetDump(), "=== Mailbox Messages ===\nNo messages in mailbox\n");
    StageMail(
        R"([{"Id":"a","Subject":"A","Source":"Event Prize","Rewards":{"Awards":[{"Type":"Currency","Currency":"Coins","Amount":100}]}},
                  {"Subject":"No id","Rewards":{"Awards":[]}},
                  {"Id":"b","Subject":"B"}])");
    Login();
    Run("wait 1");
    Login(); // The merge recognises what it holds.
    Run("wait 1");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MailboxManager::GetMessagesBySource(MailboxSourceEnum::Server).size(), 2u); // Whatever it said.
    EXPECT_TRUE(MailboxManager::GetMessagesBySource(MailboxSourceEnum::Event).empty());

    // Two claims at once pay once.
    const int64_t coins = Coins();
    Task<> first = MailboxManager::ClaimMessage("a");
    Task<> second = MailboxManager::ClaimMessage("a");
    Await(std::move(first));
    Await(std::move(second));
    EXPECT_EQ(Coins(), coins + 100);
    EXPECT_TRUE(Holds(R"x(logged "Warning: Message to claim not found (ID: a)" == 1)x"));
    EXPECT_NE(Consumed().find(R"("Id":"a")"), std::string::npos);

    // A message without an award set cannot be claimed, and stays.
    EXPECT_THROW(Await(MailboxManager::ClaimMessage("b")), std::invalid_argument);
    EXPECT_EQ(Ids(), std::vector<std::string>{"b"});

    StageMail(R"({"not": "a list"})");
    Login();
    Run("wait 1");
    EXPECT_TRUE(Holds(R"(logged "Error fetching mail from server: ")"));
    EXPECT_EQ(Ids(), std::vector<std::string>{"b"});
}

TEST_F(SocialGameTest, AnUnreadableClaimedListIsNeverReplacedNorMailTakenIn) {
    Run("start");
    Run("wait 1");
    StageMail(R"([{"Id":"a","Subject":"A","Rewards":{"Awards":[]}}])");
    Login();
    Run("wait 1");
    ASSERT_EQ(Ids(), std::vector<std::string>{"a"});
    Staging::SetBackEndRecord(Me(), "ConsumedMailbox", R"("not a list")");
    Run(R"(allow "Error fetching claimed message IDs from cloud")");
    // Not known to be unclaimed, so not paid.
    EXPECT_THROW(Await(MailboxManager::ClaimMessage("a")), std::runtime_error);
    EXPECT_EQ(Ids(), std::vector<std::string>{"a"});
    EXPECT_FALSE(Services::Files().Exists(MailboxLocalData::PendingFileName));
    Login();
    Run("wait 1");
    EXPECT_EQ(Ids(), std::vector<std::string>{"a"}); // Neither taken out nor in again.
    EXPECT_EQ(Consumed(), "not a list");
}

/// The cloud's records, with the answers to its loads held back while the test holds them: each load that was read
/// then stays unanswered until the test lets that many through.
class HeldLoads : public Services::PlayerRecords {
public:
    explicit HeldLoads(std::shared_ptr<Services::PlayerRecords> records) : records(std::move(records)) {}

    Task<> Save(Json items, Services::Visibility visibility, std::vector<Services::Unchanged> unchanged) override {
        return records->Save(std::move(items), visibility, std::move(unchanged));
    }
    Task<Json> LoadAll(Services::Visibility visibility) override {
        Json data = co_await records->LoadAll(visibility);
        if (holding) {
            const int ticket = ++read;
            while (let < ticket)
                co_await NextFrame();
        }
        co_return data;
    }
    Task<Json> LoadPublic(std::string playerId) override { return records->LoadPublic(std::move(playerId)); }
    Task<> Delete(std::string key, Services::Visibility visibility) override {
        return records->Delete(std::move(key), visibility);
    }
    Task<> SaveIfUnchanged(std::string key, std::optional<Json> lastRead, Json value) override {
        return records->SaveIfUnchanged(std::move(key), std::move(lastRead), std::move(value));
    }

    const std::shared_ptr<Services::PlayerRecords> records;
    bool holding = false;
    int read = 0; ///< Loads answered by the cloud while held.
    int let = 0;  ///< Of those, how many went on.
};

class MailClaimTest : public SocialGameTest {
protected:
    void SetUp() override {
        Run("start");
        Run("wait 1"); // The login's merge is over.
        held = std::make_shared<HeldLoads>(Services::Detail::installed<Services::PlayerRecords>);
        Services::Install<Services::PlayerRecords>(held);
    }
    void TearDown() override {
        Services::Install(held->records);
        SocialGameTest::TearDown();
    }
    /// Runs frames until `count` loads wait to be let through.
    void UntilHeld(int count) {
        for (int frame = 0; frame < 500 && held->read < count; ++frame)
            Run("wait 0.02");
        ASSERT_EQ(held->read, count);
    }
    /// The coins that the cloud's copy of the account holds.
    int64_t CloudCoins() {
        const Json data = Await(held->records->LoadAll(Services::Visibility::Private));
        const Json* wallet = data.Find("CloudWallet");
        if (!wallet || !wallet->IsString())
            return -1;
        const Json parsed = Json::Parse(wallet->AsString());
        for (const Json& deposit : parsed["Deposits"].AsArray()) {
            if (deposit["Type"] == Json("Coins"))
                return deposit["Amount"].AsInt();
        }
        return -1;
    }
    /// Mail "a" of 100 coins, claimed while every save fails; the coins before the claim.
    int64_t ClaimWhileSavesFail() {
        StageMail(
            R"([{"Id":"a","Subject":"A","Rewards":{"Awards":[{"Type":"Currency","Currency":"Coins","Amount":100}]}}])");
        Login();
        Run("wait 1");
        const int64_t coins = Coins();
        Run("fail save error");
        Run(R"(allow "Save operation failed")");
        Run(R"(allow "PlayerAccountData exists")");
        Run(R"(allow "Auth state")");
        Await(MailboxManager::ClaimMessage("a"));
        return coins;
    }
    /// A claim that the cloud has not heard of yet, kept on the device as a game that claimed it while the server was
    /// away left it.
    static void KeptOnTheDevice(const std::string& id) {
        Services::Files().WriteNow(
            MailboxLocalData::PendingFileName,
            Json(Json::Array{Json::Object{{"Id", id}, {"ClaimedAt", "2026-12-31T10:00:00.0000000Z"}}}).Dump());
    }

    std::shared_ptr<HeldLoads> held;
};

TEST_F(MailClaimTest, MailClaimedWhileTheServerWasAwayNeverComesBackAsTheCloudLearnsOfIt) {
    // The server's mail is claimed on this device: paid, gone from the store, its id kept here for the cloud.
    StageMail(
        R"([{"Id":"a","Subject":"A","Rewards":{"Awards":[{"Type":"Currency","Currency":"Coins","Amount":100}]}}])");
    KeptOnTheDevice("a");
    const int64_t coins = Coins();

    // The next login's merge reads what is claimed just before the pending claims move to the cloud, and goes on after.
    held->holding = true;
    Task<> check = MailboxManager::CheckForNewServerMessages();
    UntilHeld(1); // The mail.
    held->let = 1;
    UntilHeld(2); // The claimed list, without "a".
    held->holding = false;
    Task<bool> moved = MailboxManager::SavePendingConsumedToCloud();
    Run("wait 1");
    held->let = 2;
    Await(std::move(check));
    EXPECT_TRUE(Await(std::move(moved)));
    EXPECT_NE(Consumed().find(R"("Id":"a")"), std::string::npos);
    EXPECT_FALSE(Services::Files().Exists(MailboxLocalData::PendingFileName));
    EXPECT_TRUE(Ids().empty());

    // Shown again, it would pay again where the cloud cannot tell it was claimed.
    Run("fail load error");
    Run(R"(allow "Error fetching claimed message IDs from cloud")");
    Run(R"(allow "Error saving claimed message")");
    if (!Ids().empty())
        Await(MailboxManager::ClaimMessage("a"));
    EXPECT_EQ(Coins(), coins);
}

TEST_F(MailClaimTest, AMailClaimIsPaidOnceWhileTheDeviceKeepsItsId) {
    // A game ended after the claim kept its id on the device and before the message left the store.
    StageMail(
        R"([{"Id":"a","Subject":"A","Rewards":{"Awards":[{"Type":"Currency","Currency":"Coins","Amount":100}]}}])");
    Login();
    Run("wait 1");
    ASSERT_EQ(Ids(), std::vector<std::string>{"a"});
    KeptOnTheDevice("a"); // Not in the cloud's list yet.
    const int64_t coins = Coins();
    Run("fail load error"); // Whether or not the cloud can tell.
    Run(R"(allow "Error fetching claimed message IDs from cloud")");
    Run(R"(allow "Error saving claimed message")");
    Await(MailboxManager::ClaimMessage("a"));
    EXPECT_EQ(Coins(), coins);
    EXPECT_TRUE(Ids().empty());
}

TEST_F(MailClaimTest, AClaimWhoseSaveFailsMarksItWithWhatItPaidInTheAccountsNextSave) {
    const int64_t coins = ClaimWhileSavesFail();
    EXPECT_EQ(Coins(), coins + 100);
    EXPECT_TRUE(Ids().empty());
    // Nothing of the claim is kept anywhere yet: a game that ended now would find the mail again, and pay it once.
    EXPECT_FALSE(Services::Files().Exists(MailboxLocalData::PendingFileName));
    EXPECT_EQ(Consumed(), "");
    EXPECT_EQ(CloudCoins(), coins);
    Login(); // Nor does this game take it in again meanwhile.
    Run("wait 1");
    EXPECT_TRUE(Ids().empty());

    Run("fail save off");
    Run("wait 10"); // The account's next save.
    EXPECT_NE(Consumed().find(R"("Id":"a")"), std::string::npos);
    EXPECT_EQ(CloudCoins(), coins + 100);
    Login();
    Run("wait 1");
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(Coins(), coins + 100);
}

TEST_F(MailClaimTest, AClaimWhoseSaveFailedKeepsItsPaymentAndItsMarkOverAReloadOfTheAccount) {
    const int64_t coins = ClaimWhileSavesFail();
    ASSERT_EQ(Coins(), coins + 100);

    // The account is read from the cloud again, as a new session does, before any save went through: what this
    // device kept unsaved, the claim's coins and its mark, is merged over it.
    PlayerAccountData& account = PlayerAccountData::Instance();
    ASSERT_EQ(Await(account.LoadCloudSave()), CloudLoadResult::Loaded);
    account.PerformMigrationChecks();
    GlobalEvents::Instance().onPlayerSaveLoaded.Invoke();
    EXPECT_EQ(Coins(), coins + 100);
    EXPECT_TRUE(Ids().empty());
    Run("fail save off");
    Run("wait 10");
    EXPECT_NE(Consumed().find(R"("Id":"a")"), std::string::npos); // Marked with its payment.
    EXPECT_EQ(CloudCoins(), coins + 100);
    Login();
    Run("wait 1");
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(Coins(), coins + 100);
}

TEST_F(MailClaimTest, TheCloudKeepsAClaimWrittenBetweenTheReadAndTheWriteOfTheList) {
    // Another game of the player's, on any server, claims "b" while this one moves its pending "a" to the cloud.
    KeptOnTheDevice("a");
    held->holding = true;
    Task<bool> moved = MailboxManager::SavePendingConsumedToCloud();
    UntilHeld(1);
    Staging::SetBackEndRecord(Me(), "ConsumedMailbox",
                              Json(R"([{"Id":"b","ClaimedAt":"2026-12-31T11:00:00.0000000Z"}])").Dump());
    held->holding = false;
    held->let = 1;
    EXPECT_TRUE(Await(std::move(moved)));
    EXPECT_EQ(Consumed(), R"([{"Id":"b","ClaimedAt":"2026-12-31T11:00:00.0000000Z"},)"
                          R"({"Id":"a","ClaimedAt":"2026-12-31T10:00:00.0000000Z"}])");
    EXPECT_FALSE(Services::Files().Exists(MailboxLocalData::PendingFileName));

    // A claim whose save reached the cloud before its answer was lost is in the list once.
    const std::string listed = Consumed();
    KeptOnTheDevice("a");
    EXPECT_TRUE(Await(MailboxManager::SavePendingConsumedToCloud()));
    EXPECT_EQ(Consumed(), listed);
    EXPECT_FALSE(Services::Files().Exists(MailboxLocalData::PendingFileName));
}

TEST_F(SocialGameTest, TheMailboxFileBelongsToOnePlayerAndABadOneIsSetAside) {
    Run("start");
    Run("wait 1");
    auto message = std::make_shared<MailMessage>(MailMessage{.Id = "e", .Subject = "Prize", .Source = "Event Prize"});
    MailboxManager::AddMessage(message);
    EXPECT_EQ(MailboxManager::GetMessagesBySource(MailboxSourceEnum::Event).size(), 1u);
    EXPECT_TRUE(MailboxManager::HasMessagesFromSource(MailboxSourceEnum::Event));
    MailboxLocalData::Instance().LoadFromLocal();
    EXPECT_EQ(Ids(), std::vector<std::string>{"e"});

    MailboxLocalData::Instance().KeepFor("someone else");
    EXPECT_TRUE(Ids().empty());
    EXPECT_TRUE(Services::Files().Read("mailbox_data.json.previous").value_or("").find("\"e\"") != std::string::npos);

    Services::Files().WriteNow(MailboxLocalData::MailboxFileName, "{ not json");
    Run(R"(allow "Failed to load mailbox data")");
    MailboxLocalData::Instance().LoadFromLocal();
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(Services::Files().Read("mailbox_data.json.unreadable"), "{ not json");
}

} // namespace
