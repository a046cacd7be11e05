/*
 * Exercises the heist's tuning, its loot cap and its stand-alone game against the account and
 * configuration singletons. A remote JSON text tunes the config section; drawing a cap writes the
 * result to the account, and clamping and the label then read it from there. The stand-alone game
 * needs a few frames after its component is added before it is used. Tutorial step, account flags
 * and tuning are shared state, so each test sets the ones it depends on.
 */
#include "engine/scene/scene_object.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/config/zevod_game_config.h"
#include "game/game_test.h"
#include "game/minigames/heist/attack_game_manager.h"
#include "game/minigames/vault_heist_config.h"
#include "support/debug_build.h"
#include "support/frames.h"

using namespace Tarv;
using Velvorn::Game::Common::AttackGameManager;
using Velvorn::Game::Common::TextSetterVaultHeistMaxClamp;

namespace {

class Heist : public GameTest {
protected:
    void SetUp() override {
        Run("start");
        Run("stage veteran");
    }
    // The section belongs to a singleton and outlives the test, so a tuning left in force would
    // reach whichever test runs next.
    void TearDown() override { SetVaultHeist(""); }
    static PlayerAccountData& Account() { return PlayerAccountData::Instance(); }
    /// Puts a heist tuning in force in place of the authored one; empty brings the authored one back.
    static void SetVaultHeist(std::string_view json) {
        auto& section = Velvorn::Game::Common::ZevodGameConfig::Instance()->VaultHeist;
        if (json.empty())
            section.ClearRemote();
        else
            section.SetRemoteConfigFromJson(json);
        // Runs after both branches, so clearing the remote text is followed by the same set-up as
        // replacing it.
        section.Initialize();
    }
};

} // namespace

// Steps 0 and 1 force a bag value of 100,000 and 50,000, and only step 1 forces the shield as
// well. The reset is a separate rule: in these rows it clears both fields from step 3 on and
// leaves them alone before that.
TEST_F(Heist, TheTutorialStepsForceTheBagsAndTheShieldAndThenLetGo) {
    struct Case {
        int step;
        float overrideValue;
        bool forcedShield;
        bool clearedByReset;
    };
    for (const Case& expected :
         {Case{-1, 0, false, false}, Case{0, 100'000, false, false}, Case{1, 50'000, true, false},
          Case{2, 0, false, false}, Case{3, 0, false, true}, Case{7, 0, false, true}}) {
        SCOPED_TRACE(expected.step);
        VaultHeistConfig config;
        // Both fields start from values that no row expects from the check together, so a row of 0
        // and false proves that they were written and not merely left at a default.
        config.OverrideCoinValue = 9;
        config.ForceShieldSelection = true;
        VaultHeistConfig::SetTutorialStep(expected.step);
        config.CheckTutorialForceShieldSelection();
        EXPECT_EQ(config.OverrideCoinValue, expected.overrideValue);
        EXPECT_EQ(config.ForceShieldSelection, expected.forcedShield);

        // Dirtied again because the check above has just overwritten them; at step 2 the reset
        // must leave 9 and true, at step 3 it must give 0 and false.
        config.OverrideCoinValue = 9;
        config.ForceShieldSelection = true;
        config.ResetCoinOverrideValue();
        EXPECT_EQ(config.OverrideCoinValue, expected.clearedByReset ? 0 : 9);
        EXPECT_EQ(config.ForceShieldSelection, !expected.clearedByReset);
    }

    // The step is static, so the reset called on one config object is read back through the class:
    // step 1 moves on to 2.
    VaultHeistConfig::SetTutorialStep(1);
    VaultHeistConfig config;
    config.ResetTutorialSequence();
    EXPECT_EQ(VaultHeistConfig::TutorialStep(), 2);
}

// Zero attempts are raised to 1, and a bag range given as 5,000 to 1,000 is turned round. The
// highest bag was not touched and keeps its default.
TEST_F(Heist, AConfigurationThatWouldStopAHeistIsMended) {
    VaultHeistConfig config;
    config.startingAttempts = 0;
    config.lowestBag = {5'000, 1'000};
    config.Initialize();
    EXPECT_EQ(config.startingAttempts, 1);
    EXPECT_EQ(config.lowestBag, Vector2(1'000, 5'000));
    EXPECT_EQ(config.highestBag, Vector2(15'000, 50'000));
}

TEST_F(Heist, TheLootCapIsAMillionUntilTheRaidTutorialAndThenAMultipleOfTenThousand) {
    const Ref<SceneObject> object = SceneObject::CreateRect("Cap");
    const Ref<Label> label = object->AddComponent<Label>();
    const Ref<TextSetterVaultHeistMaxClamp> cap = object->AddComponent<TextSetterVaultHeistMaxClamp>();
    cap->textComponent = label;
    SetVaultHeist("{}");

    Account().SetBool("ftue-raid-minigame-completed", false);
    // Twenty draws with the tutorial still open must all give the same start value, so a random
    // draw slipping in would show up.
    for (int draw = 0; draw < 20; ++draw) {
        cap->GenerateNewValue();
        ASSERT_EQ(Account().GetVaultHeistMaxValue(), 1'000'000);
    }
    EXPECT_EQ(label->PlainText(), "1,000,000");

    Account().SetBool("ftue-raid-minigame-completed", true);
    std::set<int> seen;
    for (int draw = 0; draw < 200; ++draw) {
        cap->GenerateNewValue();
        const int value = Account().GetVaultHeistMaxValue();
        ASSERT_EQ(value % 10'000, 0);
        ASSERT_GE(value, 1'000'000);
        ASSERT_LE(value, 1'500'000);
        seen.insert(value);
    }
    // Steps of 10,000 from 1,000,000 to 1,500,000 allow 51 different caps; more than ten of them
    // in 200 draws shows that the value really varies.
    EXPECT_GT(seen.size(), 10u);

    // A stored cap of 1,200,000 cuts 1,500,000 down, while a stored 0 means no cap and lets the
    // amount through. A negative cap is shown by its magnitude.
    Account().SetVaultHeistMaxValue(1'200'000);
    EXPECT_EQ(TextSetterVaultHeistMaxClamp::Clamp(1'500'000), 1'200'000);
    Account().SetVaultHeistMaxValue(0);
    EXPECT_EQ(TextSetterVaultHeistMaxClamp::Clamp(1'500'000), 1'500'000);
    Account().SetVaultHeistMaxValue(-1'250'000);
    cap->UpdateText();
    EXPECT_EQ(label->PlainText(), "1,250,000");
}

TEST_F(Heist, TheLootCapFollowsItsConfiguredStartAndDraw) {
    SetVaultHeist(
        R"({"maxValueStart": 100000, "maxValueDrawLow": 150, "maxValueDrawHigh": 90, "maxValueDrawStep": 1000})");
    // With the key gone there is no stored cap, so both the current value and the clamp fall back
    // to the configured start of 100,000.
    Account().CheatRemoveProperty(PlayerAccountData::VaultHeistMaxValueKey);
    EXPECT_EQ(VaultHeistConfig::CurrentMaxValue(), 100'000);
    EXPECT_EQ(TextSetterVaultHeistMaxClamp::Clamp(150'000), 100'000);

    Account().SetBool("ftue-raid-minigame-completed", false);
    TextSetterVaultHeistMaxClamp::DrawNewCap();
    EXPECT_EQ(Account().GetVaultHeistMaxValue(), 100'000);

    // A draw range given high to low is read low to high; draws under the start are raised to it.
    Account().SetBool("ftue-raid-minigame-completed", true);
    std::set<int> seen;
    for (int draw = 0; draw < 200; ++draw) {
        TextSetterVaultHeistMaxClamp::DrawNewCap();
        const int value = Account().GetVaultHeistMaxValue();
        ASSERT_EQ(value % 1'000, 0);
        ASSERT_GE(value, 100'000);
        ASSERT_LE(value, 150'000);
        seen.insert(value);
    }
    EXPECT_GT(seen.size(), 10u);
    // The range covers 90,000 to 150,000 in steps of 1,000. Draws of 90 to 99 are lifted to
    // 100,000 and join the draw of 100 there, which makes the start value far likelier than its
    // neighbours.
    EXPECT_TRUE(seen.contains(100'000));
}

TEST_F(Heist, TheStandAloneGameIsOnePerSceneAndTellsOfEachChangeOfItsLock) {
    const Ref<SceneObject> first = SceneObject::CreateRect("AttackGame");
    const Ref<AttackGameManager> game = first->AddComponent<AttackGameManager>();
    const Ref<SceneObject> second = SceneObject::CreateRect("AttackGame2");
    second->AddComponent<AttackGameManager>();
    // The second manager's object is gone within these frames, and a Ref to a destroyed object
    // tests false.
    Engine::RunFrames(2);
    EXPECT_EQ(AttackGameManager::Instance(), game);
    EXPECT_FALSE(second);

    std::vector<bool> told;
    AttackGameManager::Subscribe(game, [&told](bool locked) { told.push_back(locked); });
    game->LockInput();
    // Locking what is already locked tells nobody, so three calls give two notices: true, then
    // false.
    game->LockInput();
    game->UnlockInput();
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    AttackGameManager::Unsubscribe(game);
}

TEST_F(Heist, TheStandAloneGameFreesTheNextPickFiveSecondsAfterAnEmptyBag) {
    SKIP_UNLESS_DEBUG_BUILD();
    VaultHeistConfig::SetTutorialStep(3);
    const Ref<SceneObject> object = SceneObject::CreateRect("AttackGame");
    const Ref<AttackGameManager> game = object->AddComponent<AttackGameManager>();
    game->startingAttempts = 2;
    Engine::RunFrames(2);
    game->TriggerBonusGame();
    Engine::RunSeconds(5);
    ASSERT_FALSE(game->InputLocked());

    // An empty bag earns 0 and locks the input. The lock is seen after 1 second and is gone after
    // 6, which brackets the five-second wait.
    game->BagRevealed(0, false, nullptr);
    Engine::RunSeconds(1);
    EXPECT_TRUE(game->InputLocked());
    EXPECT_EQ(game->GetEarned(), 0);
    Engine::RunSeconds(5);
    EXPECT_FALSE(game->InputLocked());
    EXPECT_TRUE(Holds("logged \"Step=bag_selected, Data=HeistScreen\""));
}
