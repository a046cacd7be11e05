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
    Run(R"(allow "Error saving claimed message")");
    Await(MailboxManager::ClaimMessage("a"));
    EXPECT_TRUE(Ids().empty());
    EXPECT_TRUE(Services::Files().Exists(MailboxLocalData::PendingFileName)); // Kept on the device.
    Login();
    Run("wait 1");
    EXPECT_TRUE(Ids().empty()); // Not known to be unclaimed, so not taken in again.
    EXPECT_EQ(Consumed(), "not a list");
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
