/*
 * Runs the global chat, the referral rewards and the review prompt in a started game against a
 * staged back end. Asynchronous calls go through Await, which steps the game until the task is
 * done. Chat tests first wait to be in the channel; other players then post through Staging, and
 * the tests compare the component's short buffer with the longer history. Referral tests store a
 * count on the back end, load it into the service and check which tiers can be claimed and what
 * they pay. The order matters there, because the getters work from the loaded count.
 */
#include "game/account/player_account_data.h"
#include "game/game_test.h"
#include "game/social/friends_referral_service.h"
#include "game/social/friends_service.h"
#include "game/social/in_app_review.h"
#include "game/social/murmex_login.h"
#include "services/cloud/authentication.h"
#include "services/cloud/chat.h"
#include "services/cloud/cloud_save.h"
#include "services/device/storage.h"
#include "services/local/staging.h"
#include "support/debug_build.h"

namespace {

using namespace Tarv;
namespace Staging = Services::Staging;

class ChatGameTest : public GameTest {
protected:
    // Steps the game while it waits, at most 3000 times 0.02, or 60 in all. After that the result
    // is asked for even if the task is not done.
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
    std::string Me() { return Services::SignIn().PlayerId(); }
    /// Started, signed in to the chat and in the global channel.
    Ref<MurmexLogin> StartInChannel() {
        Run("start");
        // The channel is joined some time after the start, so a test that posted at once could be
        // too early.
        Run("until social.chat.channels contains GlobalChat within 20");
        return MurmexLogin::Instance();
    }
    std::string Poster() { return Run("stage player Poster")["playerId"].AsString(); }
    void Post(const std::string& player, const std::string& text) {
        // Returns once the message shows up in the log, so a following post or check finds it
        // already received and posts keep their order.
        Staging::ActAs(player, "post", "", text);
        Run(Format("until logged \"in channel GlobalChat: {0}\" within 5", text));
    }
};

TEST(ChatManager, KeepsTheNewestFifty) {
    // A history of its own and not the shared instance, so it starts empty and message 51 pushes
    // out exactly m1.
    ChatManager history;
    for (int index = 1; index <= 51; ++index)
        history.AddMessage({.id = std::to_string(index), .text = Format("m{0}", index)});
    ASSERT_EQ(history.ChatHistory.size(), 50u);
    EXPECT_EQ(history.ChatHistory.front().text, "m2");
    EXPECT_EQ(history.ChatHistory.back().text, "m51");
}

TEST_F(ChatGameTest, LiveTrafficKeepsTheBufferAtTenAndEachMessageOnce) {
    SKIP_UNLESS_DEBUG_BUILD();
    const Ref<MurmexLogin> chat = StartInChannel();
    const std::string poster = Poster();
    int heard = 0;
    chat->MessageReceived.Add(Owner::Forever(), [&](const std::string&, const ChatServiceMessage&) { ++heard; });
    // The shared history may already hold messages, so only its growth is checked.
    const size_t before = ChatManager::Instance().ChatHistory.size();
    for (int index = 1; index <= 12; ++index)
        Post(poster, Format("live {0}", index));
    const auto buffer = chat->GetMessageBuffer("GlobalChat");
    // Twelve posts into a buffer of ten push out the two oldest, so it begins with "live 3".
    ASSERT_EQ(buffer.size(), 10u);
    EXPECT_EQ(buffer.front().text, "live 3");
    EXPECT_EQ(buffer.back().text, "live 12");
    EXPECT_EQ(heard, 12);
    // The history is longer than the channel buffer and keeps all twelve.
    EXPECT_EQ(ChatManager::Instance().ChatHistory.size(), before + 12);

    // A join of a joined channel replays the buffer but buffers nothing twice.
    Await(chat->JoinChatChannel("GlobalChat"));
    // The 12 live messages plus the 10 replayed from the buffer.
    EXPECT_EQ(heard, 22);
    EXPECT_EQ(chat->GetMessageBuffer("GlobalChat").size(), 10u);
}

TEST_F(ChatGameTest, SendingMasksJoinsFirstAndReportsRefusals) {
    SKIP_UNLESS_DEBUG_BUILD();
    const Ref<MurmexLogin> chat = StartInChannel();
    // Leaving first makes the send below show that it joins the channel by itself.
    Await(chat->LeaveChatChannel("GlobalChat"));
    EXPECT_FALSE(chat->IsChannelJoined("GlobalChat"));

    // Masking goes by whole words: the same letters inside "class" stay as they are.
    EXPECT_TRUE(Await(chat->SendMessageToChannel("GlobalChat", "ass class")));
    EXPECT_TRUE(chat->IsChannelJoined("GlobalChat"));
    EXPECT_TRUE(Holds(R"(logged "VL: Murmex Message sent: *** class")"));

    int tooLong = 0;
    chat->MessageTooLong.Add(Owner::Forever(), [&] { ++tooLong; });
    Run(R"(allow "Message text too long")");
    // A text of 201 characters is refused and announced through MessageTooLong as well as by the
    // result.
    EXPECT_FALSE(Await(chat->SendMessageToChannel("GlobalChat", std::string(201, 'x'))));
    EXPECT_EQ(tooLong, 1);

    Run("fail chat error");
    Run(R"(allow "VL: Error sending message")");
    EXPECT_FALSE(Await(chat->SendMessageToChannel("GlobalChat", "lost")));
    // A failed send is reported by its result alone; the count is still 1 from the long text.
    EXPECT_EQ(tooLong, 1);
}

TEST_F(ChatGameTest, ASignOutFromElsewhereRejoinsAtTheNextSignIn) {
    // As a rename does it: signed out and in again behind the component's back.
    const Ref<MurmexLogin> chat = StartInChannel();
    std::vector<std::string> left;
    chat->ChannelLeft.Add(Owner::Forever(), [&](const std::string& channel) { left.push_back(channel); });
    // Signs out through the helper, so the component learns of it from outside: it reports the
    // channel as left but stays initialized.
    Await(BQY::MurmexHelper::Logout());
    EXPECT_EQ(left, std::vector<std::string>{"GlobalChat"});
    EXPECT_TRUE(chat->IsInitialized());
    EXPECT_FALSE(chat->IsChannelJoined("GlobalChat"));

    Await(BQY::MurmexHelper::Login());
    // The test asks for no join here; the component rejoins by itself after the sign-in.
    Run("until social.chat.channels contains GlobalChat within 5");
    EXPECT_TRUE(chat->IsChannelJoined("GlobalChat"));

    // Its own sign-out is not undone.
    Await(chat->Logout());
    // Unlike the outside sign-out, the component's own clears its initialized state.
    EXPECT_FALSE(chat->IsInitialized());
    // Gives an unwanted rejoin time to happen before the channel is checked.
    Run("wait 1");
    EXPECT_FALSE(chat->IsChannelJoined("GlobalChat"));
    Await(chat->EnsureMurmexInitialized());
    EXPECT_TRUE(chat->IsInitialized());
}

// Referrals.

class ReferralTest : public ChatGameTest {
protected:
    // The count is stored as text inside JSON, the number 3 as the string "3". Without the load
    // afterwards the service would go on answering from the count it had before.
    void SetCount(int count) {
        Staging::SetBackEndRecord(Me(), FriendsRequestsService::ReferralCountKey, Json(std::to_string(count)).Dump());
        Await(FriendsRequestsService::LoadReferralDataAsync());
    }
    int64_t Coins() { return Run("state wallet.Coins")["value"].AsInt(); }
};

TEST_F(ReferralTest, TiersFollowTheCountAndTheClaims) {
    Run("start");
    SetCount(3);
    FriendsRequestsService::SetReferralsConsumedForRewards(1);
    // Three referrals with one consumed leave 3 - 1 = 2 rewards unclaimed, but only index 1 is
    // offered, because tiers are claimed in order.
    EXPECT_EQ(FriendsReferralService::GetAvailableRewardIndices(), std::vector<int32_t>{1});
    EXPECT_EQ(FriendsRequestsService::GetUnclaimedReferralRewards(), 2);
    const ReferralUIState state = FriendsReferralService::GetUIState();
    // The first three buttons are on because three referrals reach tiers 0 to 2; only the claimed
    // tier 0 has its group deactivated.
    EXPECT_EQ(state.ButtonStates, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(state.GroupDeactivationStates, (std::vector<bool>{true, false, false, false, false}));
    // Three of the five tiers, 3 / 5.
    EXPECT_FLOAT_EQ(state.ProgressSliderValue, 0.6f);
    EXPECT_EQ(FriendsReferralService::GetRewardCoinAmount(1), 10);
    // The tier at index i needs i + 1 referrals, so index 4 needs 5, two more than the 3 there
    // are.
    EXPECT_EQ(FriendsReferralService::GetReferralsNeededForNextReward(4), 2);

    SetCount(7);
    // Seven referrals for five tiers would be 1.4; the slider stops at 1. The number still needed
    // likewise stops at 0 and does not go negative.
    EXPECT_FLOAT_EQ(FriendsReferralService::GetProgressSliderValue(), 1.0f);
    EXPECT_EQ(FriendsReferralService::GetReferralsNeededForNextReward(2), 0);
    SetCount(0);
    EXPECT_EQ(FriendsReferralService::GetReferralsNeededForNextReward(2), 3);
}

TEST_F(ReferralTest, ClaimsPayTheNextTierOnce) {
    Run("start");
    SetCount(2);
    Run("set wallet Coins 100");
    EXPECT_FALSE(Await(FriendsReferralService::ClaimReferralReward(5)));
    EXPECT_TRUE(Holds(R"(logged "Invalid reward index 5. Must be between 0 and 4")"));
    // Two referrals would be enough for tier 1, but tier 0 has not been claimed yet.
    EXPECT_FALSE(Await(FriendsReferralService::ClaimReferralReward(1)));
    EXPECT_TRUE(Holds(R"(logged "Referral reward 1 is not available to claim")"));

    // Two claims of one tier at once: the second waits for the first and finds the tier claimed.
    const Task<bool> first = FriendsReferralService::ClaimReferralReward(0);
    const Task<bool> second = FriendsReferralService::ClaimReferralReward(0);
    EXPECT_TRUE(Await(first));
    EXPECT_FALSE(Await(second));
    // Tier 0 pays 5, once: 100 + 5. With it claimed, tier 1 becomes available and adds 10.
    EXPECT_EQ(Coins(), 105);
    EXPECT_TRUE(Await(FriendsReferralService::ClaimReferralReward(1)));
    EXPECT_EQ(Coins(), 115);
    EXPECT_EQ(FriendsRequestsService::GetReferralsConsumedForRewards(), 2);
}

TEST_F(ReferralTest, AnUnreadableCountIsNone) {
    Run("start");
    // Valid JSON whose text is not a number, so it is the count that cannot be read and not the
    // record.
    Staging::SetBackEndRecord(Me(), FriendsRequestsService::ReferralCountKey, Json("lots").Dump());
    EXPECT_EQ(Await(FriendsRequestsService::GetReferralsCompletedAsync()), 0);

    // A failed read counts as none and is never written back plus one.
    SetCount(4);
    Run("fail load error");
    Run(R"(allow "Failed to load referral count")");
    Await(FriendsRequestsService::IncrementReferralsCompletedAsync());
    EXPECT_EQ(Await(FriendsRequestsService::GetReferralsCompletedAsync()), 0);
    Run("fail load off");
    // Still 4. Had the failed read been taken as a real 0, the increment would have stored 1 over
    // it.
    EXPECT_EQ(Await(FriendsRequestsService::GetReferralsCompletedAsync()), 4);
}

TEST_F(ReferralTest, TheDebugSimulationCountsOneMore) {
    SKIP_UNLESS_DEBUG_BUILD();
    Run("start");
    Await(FriendsReferralService::SimulateCompletedReferral());
    EXPECT_EQ(FriendsRequestsService::GetReferralsCompleted(), 1);
    EXPECT_TRUE(Holds(R"(logged "Set referral count to: 1")"));
}

TEST_F(ReferralTest, InAnyOrderEachTierPaysOnce) {
    // Lifts the rule that tiers are claimed in order; it is set before the start so that it holds
    // from the beginning.
    Run(R"(set remote Friends {"EnforceSequentialRewardClaiming": false})");
    Run("start");
    SetCount(3);
    Run("set wallet Coins 0");
    // With three referrals tier 2 is reachable, and it is claimed first while tiers 0 and 1 are
    // still open.
    EXPECT_TRUE(Await(FriendsReferralService::ClaimReferralReward(2)));
    EXPECT_FALSE(Await(FriendsReferralService::ClaimReferralReward(2)));
    EXPECT_TRUE(Await(FriendsReferralService::ClaimReferralReward(0)));
    // A gap stays between the claimed tiers, so claims are kept per tier here; a mere number of
    // claims could not tell tier 1 from tier 2.
    EXPECT_EQ(FriendsReferralService::GetRewardGroupDeactivationStates(),
              (std::vector<bool>{true, false, true, false, false}));
    // Tiers 3 and 4 need four and five referrals, which leaves tier 1 as the one still open.
    EXPECT_EQ(FriendsReferralService::GetAvailableRewardIndices(), std::vector<int32_t>{1});
    EXPECT_GT(Run("state wallet.Coins")["value"].AsInt(), 0);
}

TEST_F(ReferralTest, TheDeviceShareNeedsALink) {
    Run("start");
    Run(R"(allow "Cannot share")");
    PlayerAccountData::Instance().inviteLink = "";
    FriendsReferralService::ShareViaDevice();
    EXPECT_EQ(Run("state clipboard")["value"].AsString(), "");
    // Here the share ends up on the clipboard, where the test can read back exactly what was
    // passed on.
    PlayerAccountData::Instance().inviteLink = "https://brisquay.app/invite?x=1";
    FriendsReferralService::ShareViaDevice();
    EXPECT_EQ(Run("state clipboard")["value"].AsString(), "https://brisquay.app/invite?x=1");
}

// The review prompt.

TEST_F(ChatGameTest, TheReviewPromptAsksOncePerInstall) {
    Run("start");
    const Ref<BQY::InAppReview> review = BQY::InAppReview::instance();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->sceneObject->name, "InAppReviewManager");
    // Asking again gives the same component and does not create a second one.
    EXPECT_EQ(BQY::InAppReview::instance(), review);
    review->CheckForReview();
    EXPECT_EQ(Services::Prefs().GetInt(BQY::InAppReview::ReviewShownKey), 2);
    // Lets the first launch finish before the second check, so that the single launch counted
    // below is not just one still pending.
    Run("wait 1");
    review->CheckForReview();
    Run("wait 1");
    EXPECT_EQ(Staging::CountOf(Staging::Channel::Review, "Launch"), 1);

    // A second one destroys its own object; the first stays the instance.
    const Ref<SceneObject> other = SceneObject::Create("Second");
    other->AddComponent<BQY::InAppReview>();
    // The object is not gone at once; after the wait the reference to it reads as false.
    Run("wait 0.1");
    EXPECT_FALSE(other);
    EXPECT_EQ(BQY::InAppReview::instance(), review);
}

} // namespace
