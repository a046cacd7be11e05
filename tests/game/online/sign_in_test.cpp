/*
 * Takes the started game through its login and then links Facebook or Apple against staged
 * services, whose faults the tests switch on and off. What counts is the state left behind: the
 * linked identity, the wallet, the login provider and the player id. The last test breaks the
 * remote configuration instead, and reads the log and the recorded analytics. Tasks are awaited by
 * letting the game run on, so a test body reads from top to bottom.
 */
#include "engine/data/content.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/game_test.h"
#include "game/online/apple_sign_in.h"
#include "game/online/cloud_login.h"
#include "game/online/facebook_manager.h"
#include "game/startup/lifetime_scopes.h"
#include "services/cloud/cloud_save.h"
#include "services/local/staging.h"
#include "support/debug_build.h"

using namespace Services;
using namespace Tarv;

namespace {

class SignInTest : public GameTest {
protected:
    /// The real start-up and login, into a game scene with nothing in it.
    SignInTest() { Content::Provide("scenes/GameScene.json", R"({"objects": []})"); }

    // Both waits are needed: before the login scene has appeared, the second condition alone would
    // already hold. Tests call this again whenever an account switch leads to another login.
    void RunThroughLogin() {
        Run("until scenes contains LoginScene");
        Run("until not scenes contains LoginScene");
    }

    // The game has to keep running between the polls, because the task may need its frames to make
    // progress.
    template <class T>
    T Await(Task<T> task) {
        while (!task.IsDone())
            Run("wait 0.1");
        return task.Result();
    }

    bool ConnectToFacebook() { return Await(FacebookManager::Instance().ConnectToFacebook(true)); }
    static PlayerAccountData& Account() { return PlayerAccountData::Instance(); }
    static int64_t Balance(const char* currency) { return Account().wallet.Get(currency); }
    // The save is awaited, so a sign-out right after this call cannot overtake it. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void SaveWithCoins(int64_t coins) {
        Run(Format("set wallet Coins {0}", coins));
        ASSERT_TRUE(Await(GLifetimeScope::Resolve<SaveMonitor>().AwaitableSave()));
    }
};

} // namespace

TEST_F(SignInTest, LinkingFacebookPaysOnceAndOnlyWhenItHappened) {
    RunThroughLogin();
    Account().SetBool("player-profile-pt2-completed", true);
    const int64_t before = Balance("Moves");
    // Set before the failed attempts, so that the check after the loop can tell whether either of
    // them left the game clock changed.
    Time::SetScale(2);
    // First Facebook itself is cancelled, then the cloud sign-in fails with no fault set on the
    // Facebook side. Neither may leave a link, a user id or a reward.
    for (const auto& [service, mode] : {std::pair("facebook", "cancel"), std::pair("signin", "error")}) {
        Staging::SetFault(service, mode);
        EXPECT_FALSE(ConnectToFacebook());
        EXPECT_FALSE(CloudLogin::IsFacebookLinked());
        EXPECT_EQ(Account().facebookUserId, "");
        EXPECT_EQ(Balance("Moves"), before);
        Staging::SetFault(service, "off");
    }
    EXPECT_EQ(Time::Scale(), 2);
    // The successful connection below is to start logged out, whatever the failed attempts left
    // behind.
    FacebookManager::Instance().Logout();

    EXPECT_TRUE(ConnectToFacebook());
    const int64_t rewarded = Balance("Moves");
    EXPECT_GT(rewarded, before);
    // Gives the public profile time to reach the cloud, which the result of the connection says
    // nothing about.
    Run("wait 1");
    EXPECT_TRUE(Await(CloudSave().LoadAll(Visibility::Public)).Contains("profileImageUrl"));

    EXPECT_TRUE(Await(CloudLogin::Instance().UnlinkFacebookAsync()));
    FacebookManager::Instance().Logout();
    EXPECT_TRUE(ConnectToFacebook());
    // Neither linking again after an unlink nor asking for the reward directly may pay a second
    // time.
    Await(FacebookManager::Instance().CheckAndGrantFirstFacebookLoginReward(true));
    EXPECT_EQ(Balance("Moves"), rewarded);
}

TEST_F(SignInTest, LinkingAnIdentityThatHasAnAccountLoadsThatAccount) {
    RunThroughLogin();
    ASSERT_TRUE(ConnectToFacebook());
    const std::string linkedPlayer = Account().PlayerId();
    SaveWithCoins(777);

    // The same person starts afresh as a guest, and then links again.
    SignIn().SignOut(Credentials::Clear);
    // The credentials and the stored provider both go before the switch is announced, so the login
    // that follows has nothing to lead it back to the old account.
    CloudLogin::ClearLoginProvider();
    CloudLogin::Instance().onAccountSwitched.Invoke();
    RunThroughLogin();
    // Without a different player here, the comparison of ids at the end would prove nothing.
    ASSERT_NE(Account().PlayerId(), linkedPlayer);
    // 5 differs from the 777 saved before, so the final balance tells which account's data was
    // loaded.
    SaveWithCoins(5);

    EXPECT_TRUE(ConnectToFacebook());
    // The identity already belongs to another account, so linking it sends the game through the
    // login once more. The account is read only after that.
    RunThroughLogin();
    EXPECT_EQ(Account().PlayerId(), linkedPlayer);
    EXPECT_EQ(Balance("Coins"), 777);
}

TEST_F(SignInTest, AnAppleTokenCountsOnlyIfTheCloudTookIt) {
    RunThroughLogin();
    AppleSignInManager& apple = AppleSignInManager::Instance();
    EXPECT_FALSE(Await(apple.ProcessAppleIDToken("forged")));
    const std::string token = Await(Staging::IssueProviderToken(Provider::Apple, "user"));
    // The token is genuine this time, so the refusal comes from the staged fault alone.
    Staging::SetFault("signin", "error");
    EXPECT_FALSE(Await(apple.ProcessAppleIDToken(token)));
    EXPECT_FALSE(Await(apple.LinkWithAppleID()));
    EXPECT_FALSE(apple.IsSignedIn);

    Staging::SetFault("signin", "off");
    // Once the fault is gone, linking succeeds without another call to ProcessAppleIDToken.
    EXPECT_TRUE(Await(apple.LinkWithAppleID()));
    EXPECT_EQ(CloudLogin::GetLoginProvider(), LoginType::Apple);
}

TEST_F(SignInTest, RemoteConfigurationThatNeverAnswersIsTriedTwiceAndReported) {
    SKIP_UNLESS_DEBUG_BUILD();
    // Set before the login, during which the configuration is fetched. Two attempts in all mean
    // one retry, and the game scene must be reached all the same.
    Run("fail config timeout");
    RunThroughLogin();
    EXPECT_TRUE(Holds(R"(logged "Retrying service RemoteConfig.FetchConfigsAsync (attempt 1/2) after 3000ms")"));
    EXPECT_TRUE(Holds(R"(logged "Service RemoteConfig.FetchConfigsAsync failed after 2 attempts")"));
    EXPECT_TRUE(Holds("scenes contains GameScene"));

    // The failure is reported first, then the service that caused it.
    std::vector<std::string> reports;
    for (const Staging::Activity& activity : Staging::RecentActivity()) {
        if (activity.channel != Staging::Channel::AppAnalytics)
            continue;
        if (activity.name == "initialization_error")
            reports.push_back(activity.details["errorContext"].AsString());
        else if (activity.name == "service_performance_issue")
            reports.push_back(activity.name);
    }
    // Guards front() and back(), which must not be called on an empty vector, and makes sure that
    // they are two different reports.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), "RemoteConfig_FetchConfigsAsync_Failed");
    EXPECT_EQ(reports.back(), "service_performance_issue");
}
