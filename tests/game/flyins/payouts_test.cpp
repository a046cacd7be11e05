/*
 * Plays a running game frame by frame and checks that flying rewards launch the right number of
 * icons, land on time and credit the wallet once. A typical test notes a balance, triggers a
 * payout, lets the fixture run until no icon is in flight, and compares balances, events and
 * labels. Counts are taken over the whole scene, which is why many tests settle the game first.
 * Listeners are attached to game-wide singletons, and time scale is global too, so tests that
 * change these within a loop put them back.
 */
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/zevod_game_config.h"
#include "game/core/game_events.h"
#include "game/core/global_events.h"
#include "game/effects/scene_links.h"
#include "game/events/adaptor_base_rewards_counter.h"
#include "game/events/event_schedule.h"
#include "game/flyins/coin_text_doober.h"
#include "game/flyins/doober_events.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/flyins/missile.h"
#include "game/flyins/moves_celebration.h"
#include "game/flyins/service/shared.h"
#include "game/flyins/test_bench.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/slots/bonus/gold_win_popup.h"
#include "game/slots/slot_machine.h"
#include "game/slots/slot_reel_helper.h"
#include "game/slots/slot_round.h"
#include "game/slots/vavuz_score_keeper.h"
#include "playtest/screen.h"
#include "support/debug_build.h"

namespace {

using namespace Velvorn::Game::Common;
using namespace Tarv::BQY;
using BoardScene::ScoreKeeper;

/// Rewards that fly to their counters, watched frame by frame.
class FlyInsTest : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
        Run("set wallet Moves 100");
        // Whatever the start set in motion comes to rest here, so that it does not mix with a
        // test's first counts.
        Run("settle");
    }

    static Tarv::PlayerAccountData& Account() { return Tarv::PlayerAccountData::Instance(); }
    static int64_t Balance(GameCurrencies currency) { return Account().wallet.Get(currency); }
    // Has the same name as the scope in FlyIns::HudCanvas. Both work inside the tests, because C++
    // ignores functions when it looks up a name in front of "::".
    static DooberManagerUISpace& FlyIns() { return *BoardScene::Manager().dooberManagerUISpace; }

    // The check can only confirm a count, not tell it, so this tries 0, 1, 2 and so on until one
    // holds. For a sound played twice it stops at 2; if nothing holds it gives 100.
    int TimesPlayed(std::string_view sound) {
        int times = 0;
        while (times < 100 && !Holds(Format("played {0} == {1}", sound, times)))
            ++times;
        return times;
    }

    /// Whether a label on screen reads `text`.
    static bool Shows(std::string_view text) {
        // The whole text has to match, so "+25" is not found in "+250", and labels on inactive
        // objects do not count.
        return std::ranges::any_of(Scenes::FindComponents<Label>(), [&](Ref<Label> label) {
            return label->Text() == text && label->sceneObject->IsActive();
        });
    }

    /// Runs until no icon is in flight, and gives the real times, after the start, at which icons landed.
    /// `eachFrame` hears how many icons are still in flight.
    std::vector<double> Landings(std::function<void(int)> eachFrame = {}) {
        // Real time, because one test runs this with the time scale at 0, where scaled time would
        // stand still.
        const double start = Time::UnscaledNow();
        std::vector<double> landings;
        // Icons already in the air when the call is made are counted too, so their landings are
        // not lost.
        int flying = Count(Scenes::FindComponents<DooberUISpaceMapper>());
        Driver().RunUntil(
            [&] {
                const int now = Count(Scenes::FindComponents<DooberUISpaceMapper>());
                // Each icon fewer than in the last frame is one landing. A drop from 5 to 3
                // records the same time twice, so the length of the list is the number of icons
                // landed.
                for (; flying > now; --flying)
                    landings.push_back(Time::UnscaledNow() - start);
                // The count can also rise while a stream is still leaving; following it keeps
                // later drops right.
                flying = now;
                if (eachFrame)
                    eachFrame(now);
                // Without the half second this could end on its first frame, before an icon has
                // left. After 10 seconds it ends in any case, with the landings seen so far.
                return now == 0 && Time::UnscaledNow() - start > 0.5;
            },
            10);
        return landings;
    }

    SlotMachineList StartRound(PayoutNames outcome, int count, int bet) {
        // Set before the round is spawned, so that the round already finds the outcome it has to
        // give.
        Account().SetForcedPayoutType(EnumName(outcome));
        return SpawnSlotRound(count, bet);
    }

    // Gives false when the time runs out, which is why callers that depend on the condition assert
    // it.
    bool WaitFor(std::function<bool()> condition, double seconds = 30) {
        return Driver().RunUntil(std::move(condition), seconds);
    }
};

TEST_F(FlyInsTest, ShowDoobersFliesTwentyIconsAndCreditsOnceAtTheSamePaceWhilePaused) {
    // The second pass freezes scaled time and expects the same numbers, which proves that flights
    // run on real time.
    for (const float timeScale : {1.f, 0.f}) {
        SCOPED_TRACE(timeScale);
        Run("settle");
        Run("wait 3"); // Until the last pass's sounds are over.
        // Changed only after the settle and the wait, so those run at normal speed in both passes.
        Time::SetScale(timeScale);
        const int64_t moves = Balance(GameCurrencies::Moves);
        int credits = 0;
        // Owns this pass's handlers. They refer to locals of the pass, so they are removed at its
        // end, before those locals go.
        Object listener;
        Account().wallet.OnWalletChanged.Add(&listener,
                                             [&](Tarv::Wallet::WalletChangeType, const Tarv::Wallet::Deposit& deposit) {
                                                 // Counts the deposits themselves: a credit split
                                                 // over several icons would also add up to 25 and
                                                 // pass the balance check.
                                                 credits += deposit.Type == "Moves" ? 1 : 0;
                                             });
        const int largeSounds = TimesPlayed("WinMedium");
        std::vector<int> collected;
        DooberEvents::MovesCollected.Add(&listener, [&](int points, int) { collected.push_back(points); });
        // Taken before the flight, because the counter goes on from pass to pass and only the
        // difference matters.
        const int collections = DooberEventListener::GetDooberCount("Move");

        FlyIns().ShowDoobers("Moves", 25, Scenes::FindObject("BetButton")->GetComponent<RectTransform>());
        const std::vector<double> landings = Landings();
        // Twenty-five moves still fly as twenty icons; the amount on the label and in the wallet
        // stays 25.
        ASSERT_EQ(landings.size(), 20u);
        EXPECT_NEAR(landings.front(), 1.05, 0.05) << "one second of flight after a short show on the button";
        // Twenty icons leave 19 gaps of 0.02 s, about 0.38 s from the first landing to the last.
        EXPECT_NEAR(landings.back() - landings.front(), 19 * 0.02, 0.05);
        EXPECT_EQ(Balance(GameCurrencies::Moves), moves + 25);
        EXPECT_EQ(credits, 1);
        EXPECT_TRUE(Shows("+25"));
        EXPECT_EQ(TimesPlayed("WinMedium"), largeSounds + 1) << "the sound of a large stream";
        EXPECT_EQ(collected, std::vector<int>{25}) << "one collection for the whole stream";
        EXPECT_EQ(DooberEventListener::GetDooberCount("Move"), collections + 1);
        DooberEvents::MovesCollected.RemoveAll(&listener);
        Account().wallet.OnWalletChanged.RemoveAll(&listener);
    }
    // The scale outlives the test, so leaving it at 0 would freeze the ones after it.
    Time::SetScale(1);
}

TEST_F(FlyInsTest, MovesPaidOutFlyToTheirCounterAndTheFirstArePaidAtOnce) {
    struct Case {
        bool isFirst;
        std::string label;
        int64_t atOnce, onLanding;
    };
    // The first payout gives 5 whatever the round is, and gives it at once. Later ones pay the
    // four machines times the bet of 3, which is 12, and only on landing.
    for (const Case& row : std::vector<Case>{{true, "+5", 5, 0}, {false, "+12", 0, 12}}) {
        SCOPED_TRACE(row.label);
        Run("settle");
        // This property decides between the two rows: while it is false, the next moves payout
        // counts as the first.
        Account().SetBool("tutorial-movescurrency-completed", !row.isFirst);
        const int64_t moves = Balance(GameCurrencies::Moves);
        bool paid = false;
        Object listener;
        GameEvents::Instance().onSlotSpinResultEvent.Add(&listener, [&] { paid = true; });
        StartRound(PayoutNames::MovesCurrency, 4, 3);
        ASSERT_TRUE(WaitFor([&] { return paid; }));
        // A moment for the label to appear, well before an icon can land, so the balance below
        // shows only what was paid at once.
        Run("wait 0.1");
        EXPECT_TRUE(Shows(row.label));
        EXPECT_EQ(Balance(GameCurrencies::Moves), moves + row.atOnce);

        // The last icon lands about a second after the first leaves; until then the balance holds.
        std::vector<int64_t> whileFlying;
        const std::vector<double> landings = Landings([&](int flying) {
            // Frames without an icon are left out, since by then the credit may rightly be there.
            if (flying > 0)
                whileFlying.push_back(Balance(GameCurrencies::Moves));
        });
        // With fewer than two landings, the check that nothing is credited before the last one
        // would prove nothing.
        ASSERT_GE(landings.size(), 2u);
        EXPECT_LT(landings.front(), landings.back()) << "no frame between the first landing and the last";
        ASSERT_FALSE(whileFlying.empty());
        EXPECT_TRUE(std::ranges::all_of(whileFlying, [&](int64_t seen) { return seen == moves + row.atOnce; }))
            << "credited before the last icon landed";
        EXPECT_EQ(Balance(GameCurrencies::Moves), moves + row.atOnce + row.onLanding);
        EXPECT_TRUE(Account().GetBool("tutorial-movescurrency-completed"));
        Run("settle");
        // Read again once the game is at rest, to catch a second credit that comes late.
        EXPECT_EQ(Balance(GameCurrencies::Moves), moves + row.atOnce + row.onLanding) << "paid twice";
    }
}

TEST_F(FlyInsTest, TheCelebrationOfAMovesPayoutIsGoneAfterASecondAndAHalf) {
    // Rules out the first-time payout, which would show "+5" instead of the "+12" expected below.
    Account().SetBool("tutorial-movescurrency-completed", true);
    // Searches anew on each call, because the object is expected to disappear during the test.
    const auto celebration = [] { return Scenes::FindComponent<ScaleMovesCurrencyRewardCelebration>(); };
    StartRound(PayoutNames::MovesCurrency, 4, 3);
    ASSERT_TRUE(WaitFor([&] { return bool(celebration()); }));
    EXPECT_EQ(celebration()->worldTextLabels.at(0)->Text(), "+12");
    // Together with the wait below this brackets the lifetime: still there after 1.3 s, gone after
    // 1.6 s.
    Run("wait 1.3");
    EXPECT_TRUE(celebration());
    Run("wait 0.3");
    EXPECT_FALSE(celebration());
}

TEST_F(FlyInsTest, ShieldsArriveAsManyAsTheBet) {
    const int64_t shields = Balance(GameCurrencies::Shields);
    bool paid = false;
    Object listener;
    GameEvents::Instance().onSlotSpinResultEvent.Add(&listener, [&] { paid = true; });
    int shieldCollections = 0;
    DooberEvents::ShieldCollected.Add(&listener, [&] { ++shieldCollections; });
    // Three machines at a bet of 2 pay 2 shields. The amount follows the bet alone and is not
    // multiplied by the machines, as it is for moves.
    StartRound(PayoutNames::Shields, 3, 2);
    ASSERT_TRUE(WaitFor([&] { return paid; }));
    EXPECT_EQ(Balance(GameCurrencies::Shields), shields) << "before the icons landed";
    Landings();
    EXPECT_EQ(Balance(GameCurrencies::Shields), shields + 2);
    // One collection for the whole payout, although it brings two shields.
    EXPECT_EQ(shieldCollections, 1);
    Run("settle");
    EXPECT_EQ(Balance(GameCurrencies::Shields), shields + 2);
}

TEST_F(FlyInsTest, ASlotsCollectPayoutWithNoEventRunningLandsItsIconsAndFeedsNothing) {
    // As the console's match cheat pays it: the slots-collect event is not running.
    const auto schedule = ZevodGameConfig::Instance()->SlotsCollectEvent.Current();
    // If the event were running, the payout would rightly feed it and the checks below would fail
    // for no fault, so this is asserted first.
    ASSERT_TRUE(!schedule || schedule->GetCurrentScheduleStatus() != Tarv::ScheduleStatus::Valid);
    Run("settle");
    // The event's counter on the HUD, which the icons fly to.
    const Ref<SceneObject> bar =
        SceneObject::CreateRect(FlyIns::SlotsCollectCounter, Effects::Registered(FlyIns::HudCanvas)->transform);
    const Ref<AdaptorEventRewardsCounter> counter = bar->AddComponent<AdaptorEventRewardsCounter>();
    counter->stickerImage = SceneObject::CreateRect("Sticker", bar->transform)->AddComponent<Image>();
    // The payout finds its target by this name, so the bar has to be registered before the icons
    // are launched.
    BoardScene::Manager().RegisterGameObject(FlyIns::SlotsCollectCounter, bar);

    // An empty prefix matches every key, so this is a full list of the saved properties. Only the
    // keys are compared later, not their values; the listener for "AddProgress" watches progress
    // as it is made.
    const std::vector<std::string> properties = Account().GetPropertyKeysStartingWith("");
    std::map<std::string, int64_t> balances;
    for (const GameCurrencies currency : {GameCurrencies::Coins, GameCurrencies::Moves, GameCurrencies::Shields})
        balances[EnumName(currency)] = Balance(currency);
    Object listener;
    std::vector<std::string> progress;
    GlobalEvents::Instance().onScheduledEventAction.Add(&listener, [&](const GlobalEvents::TimedEventData& action) {
        if (action.Source == "AddProgress")
            progress.push_back(action.EventName + " " + action.Data);
    });

    int launched = 0;
    const std::vector<Vector3> positions = {BoardScene::Board()->CellPosition(3, 3),
                                            BoardScene::Board()->CellPosition(4, 3)};
    FlyIns().RewardPayoutsAndDoobers(PayoutNames::EventSlotsCollect, positions, 2, 1, nullptr, "");
    // Keeps the highest number in the air at once, which is the number launched as long as the
    // icons fly together.
    const std::vector<double> landings = Landings([&](int flying) { launched = std::max(launched, flying); });

    EXPECT_EQ(launched, 2) << "one icon from each machine, to the counter";
    EXPECT_EQ(Count(landings), 2) << "every icon that left landed";
    Run("settle");
    EXPECT_EQ(progress, std::vector<std::string>{}) << "no event took progress";
    for (const GameCurrencies currency : {GameCurrencies::Coins, GameCurrencies::Moves, GameCurrencies::Shields})
        EXPECT_EQ(Balance(currency), balances[EnumName(currency)]) << EnumName(currency);
    // Asking an event for its definition freezes the current period's one, which is no progress.
    std::vector<std::string> after = Account().GetPropertyKeysStartingWith("");
    // Taken out of both lists, because either key may have been there before. Erasing a key that
    // is not in the list does nothing.
    std::erase(after, "SlotsCollectEvent_def");
    std::erase(after, "ShieldRushEvent_def");
    std::vector<std::string> before = properties;
    std::erase(before, "SlotsCollectEvent_def");
    std::erase(before, "ShieldRushEvent_def");
    EXPECT_EQ(after, before) << "no event saved progress";
    GlobalEvents::Instance().onScheduledEventAction.RemoveAll(&listener);
}

TEST_F(FlyInsTest, SummonedIconsLeaveATenthOfASecondAfterTheCallAndOneFrameApart) {
    Run("settle");
    Run("wait 3");
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    // Goes through the claim event and not through the fly-in manager directly, so the link
    // between the two is tested as well. Twelve coins give twelve icons.
    manager->onClaimReward.Invoke("Coins", 12);
    // Each icon flies for the same time, so they land as they left.
    const std::vector<double> landings = Landings();
    ASSERT_EQ(landings.size(), 12u);
    // The spacing below holds only if the driver steps the game at 60 frames a second.
    const double frame = 1.0 / 60;
    EXPECT_NEAR(landings.front(), 0.1 + 1.0, 1.5 * frame) << "a tenth of a second, then a second of flight";
    // Checks each gap on its own. Two icons leaving in the same frame would give a gap of 0 and
    // fail, as the tolerance is only a quarter of a frame, about 4 ms.
    for (size_t index = 1; index < landings.size(); ++index)
        EXPECT_NEAR(landings[index] - landings[index - 1], frame, 0.25 * frame) << "icon " << index;
}

TEST_F(FlyInsTest, AScatteredSequenceFliesTwelveIconsForNoPointsAndAtMostTwentyOnTheCanvasItIsGiven) {
    struct Case {
        int points, icons;
        std::string text;
    };
    const Ref<SceneObject> hud = Effects::Registered(FlyIns::HudCanvas);
    // No points still fly twelve icons, a small amount flies one icon a point, and above twenty
    // the number is capped while the label keeps the full 50.
    for (const Case& row : std::vector<Case>{{0, 12, "+0"}, {7, 7, "+7"}, {50, 20, "+50"}}) {
        SCOPED_TRACE(row.points);
        Run("settle");
        FlyIns().Example_CreateScatteredDooberSequence(Effects::Registered(FlyIns::CoinsTarget), hud, hud, nullptr,
                                                       row.points);
        int most = 0;
        // Latches the other way round from showedAmount: one icon on another canvas in one frame
        // makes this false for good, while the label needs to be seen in one frame only.
        bool onTheGivenCanvas = true;
        bool showedAmount = false;
        Landings([&](int flying) {
            most = std::max(most, flying);
            for (const Ref<DooberUISpaceMapper>& icon : Scenes::FindComponents<DooberUISpaceMapper>())
                onTheGivenCanvas &= icon->sceneObject->GetComponentInParent<Canvas>() == hud->GetComponent<Canvas>();
            showedAmount |= Shows(row.text);
        });
        EXPECT_EQ(most, row.icons);
        EXPECT_TRUE(onTheGivenCanvas);
        EXPECT_TRUE(showedAmount);
    }
}

TEST_F(FlyInsTest, ACoinShowerCountsTheDigitsOfItsAmountAsItsPoints) {
    struct Case {
        std::string text;
        int points;
    };
    Object listener;
    // The points are the digits of the text read as one number, so "1.5k" gives 15 and not 1500.
    // Without digits it is 1, and so it is for 98765432101, which does not fit an int.
    for (const Case& row : std::vector<Case>{{"1.5k", 15}, {"", 1}, {"1", 1}, {"250", 250}, {"98765432101B", 1}}) {
        SCOPED_TRACE(row.text);
        Run("settle");
        const int64_t coins = Balance(GameCurrencies::Coins);
        std::vector<std::pair<std::string, int>> collected;
        BoardScene::Manager().onDooberDeactivated.Add(
            &listener, [&](const std::string& kind, int points, int) { collected.emplace_back(kind, points); });
        std::vector<int> tallied;
        // A second way to hear of the same shower. Both must report it once, not once for each of
        // its twenty icons.
        DooberEvents::CoinCollected.Add(&listener, [&](int points, int) { tallied.push_back(points); });

        FlyIns().CreateFallingDooberSequence(row.text);
        EXPECT_EQ(Landings().size(), 20u);
        EXPECT_EQ(collected, (std::vector<std::pair<std::string, int>>{{"Coin", row.points}}));
        EXPECT_EQ(tallied, std::vector<int>{row.points});
        EXPECT_EQ(Balance(GameCurrencies::Coins), coins) << "a shower credits nothing";
        // An empty amount leaves no text to look for.
        if (!row.text.empty())
            EXPECT_TRUE(Shows(row.text) || Shows("+" + row.text));
        // The listener outlives the row, but its handlers refer to the row's vectors. Left
        // attached, they would write to vectors that are gone.
        BoardScene::Manager().onDooberDeactivated.RemoveAll(&listener);
        DooberEvents::CoinCollected.RemoveAll(&listener);
    }
}

TEST_F(FlyInsTest, AChainOfPayoutsCountsUpOnOneCounterAndCreditsEachOnce) {
    const int64_t coins = Balance(GameCurrencies::Coins);
    const Ref<SceneObject> over = BoardScene::Board()->GetTile(4, 4)->sceneObject;
    // Read from the helper on each call, so that the test sees the counter in use at that moment.
    const auto counter = [] { return BoardScene::Manager().gameObjectManagerHelper->DooberCoinTextPrime; };
    const auto missiles = [] {
        // The name is checked too, because the movement component alone does not say that a
        // missile is a coin.
        return static_cast<int>(std::ranges::count_if(Scenes::FindComponents<TopDownMissileMovement>(),
                                                      [](auto missile) { return missile->Name() == "CoinMissile"; }));
    };

    ScoreKeeper().SpawnPayoutDooberAndApply(1000, over);
    ASSERT_TRUE(WaitFor([&] { return Balance(GameCurrencies::Coins) == coins + 1000; }, 5));
    // Paid as soon as the first credit is seen, while its counter is still up; the two form a
    // chain only if the second comes in time.
    ScoreKeeper().SpawnPayoutDooberAndApply(250, over);
    ASSERT_TRUE(WaitFor([&] { return Balance(GameCurrencies::Coins) == coins + 1250; }, 5));
    const Ref<SceneObject> shown = counter();
    ASSERT_TRUE(shown && shown->IsActive());
    const Ref<Label> amount = shown->GetComponent<CoinTextDoober>()->textLabels.at(0);
    // Counted from the second credit, 0.35 s is just short of the 0.4 s of counting and 0.45 s
    // just past it. The wallet is thus ahead of the text.
    Run("wait 0.35");
    EXPECT_NE(amount->Text(), "+1,250") << "it counts up for 0.4 s";
    Run("wait 0.1");
    EXPECT_EQ(amount->Text(), "+1,250");
    // The second payout took over the first one's counter and did not open another above it.
    EXPECT_EQ(Count(Scenes::FindComponents<CoinTextDoober>()), 1);

    int most = 0;
    // Run for the sampling: it notes the most missiles seen in a frame until the counter is
    // switched off.
    WaitFor([&] {
        most = std::max(most, missiles());
        return !shown->IsActive();
    });
    EXPECT_GT(most, 0);
    EXPECT_LE(most, 10);
    Run("wait 0.05");
    // Fixes the size of the last volley, which the maximum above would not tell apart from earlier
    // missiles.
    EXPECT_EQ(missiles(), 5) << "as it vanishes";
    Run("settle");
    // Time for the last missiles to arrive. The balance must not move, since both payouts were
    // credited before the missiles left.
    Run("wait 5");
    EXPECT_EQ(Balance(GameCurrencies::Coins), coins + 1250);
}

TEST_F(FlyInsTest, TheBenchKeysCycleTheFormationToggleTheStaggerAndFlyTenCoinsThatPayNothing) {
    SKIP_UNLESS_DEBUG_BUILD();
    const Ref<DooberTestBench> bench = Scenes::FindComponent<DooberTestBench>();
    ASSERT_TRUE(bench);
    // The counts are fixed here, so a formation or style added to the bench has to be added to
    // these numbers too.
    ASSERT_EQ(bench->allFormationTypes.size(), 15u);
    ASSERT_EQ(bench->allMovementStyles.size(), 14u);
    Run("key L");
    // Gives the game some frames to take in the key before its effect is read.
    Run("wait 0.1");
    // One press moves one step on from the first formation.
    EXPECT_EQ(bench->currentFormationIndex, 1);
    Run("key M");
    Run("wait 0.1");
    EXPECT_FALSE(bench->useStaggeredSpawning);

    const int64_t coins = Balance(GameCurrencies::Coins);
    int most = 0;
    Run("key K");
    WaitFor(
        [&] {
            most = std::max(most, Count(Scenes::FindComponents<DooberUISpaceMapper>()));
            // Never true, so the full second is played and each frame is sampled; the result of
            // the wait has no meaning here.
            return false;
        },
        1);
    EXPECT_EQ(most, 10);
    Landings();
    EXPECT_EQ(Balance(GameCurrencies::Coins), coins);
}

TEST_F(FlyInsTest, AClosedWinPopupShowersCoinsThatAddNothing) {
    ScoreKeeper().SetBetMultiplier(1);
    const int64_t coins = Balance(GameCurrencies::Coins);
    BoardScene::Board()->gameScene->OpenSureWinGoldPopup(1500);
    // The popup exists before it is ready to be left, so the tap waits until its continue text is
    // showing.
    ASSERT_TRUE(WaitFor([] {
        const auto popup = Scenes::FindComponent<Velvorn::Game::Popups::GoldWinPopup>();
        return popup && popup->textContinuegameObject->IsActive();
    }));
    Run("tap 270 600");
    ASSERT_TRUE(WaitFor([] { return !Scenes::FindComponent<Velvorn::Game::Popups::GoldWinPopup>(); }, 5));
    // The gold is in the wallet by the time the popup has closed. This makes the same check at the
    // end meaningful: the shower that follows must add nothing.
    EXPECT_EQ(Balance(GameCurrencies::Coins), coins + 1500);
    Object listener;
    std::vector<std::pair<std::string, int>> collected;
    BoardScene::Manager().onDooberDeactivated.Add(
        &listener, [&](const std::string& kind, int points, int) { collected.emplace_back(kind, points); });

    bool showedAmount = false;
    int most = 0;
    // Samples a fixed three seconds, because the amount may show for only part of them and the
    // icons need to be seen at their peak.
    WaitFor(
        [&] {
            showedAmount |= Shows("1.5k") || Shows("+1.5k");
            most = std::max(most, Count(Scenes::FindComponents<DooberUISpaceMapper>()));
            return false;
        },
        3);
    EXPECT_EQ(most, 20);
    EXPECT_TRUE(showedAmount);
    Run("settle");
    // The win of 1500 is shortened to "1.5k" for the shower, and the shower takes the digits of
    // that text as its points, hence 15.
    EXPECT_EQ(collected, (std::vector<std::pair<std::string, int>>{{"Coin", 15}})) << "the digits of 1.5k";
    EXPECT_EQ(Balance(GameCurrencies::Coins), coins + 1500);
    BoardScene::Manager().onDooberDeactivated.RemoveAll(&listener);
}

} // namespace

/// A returning player's week, whose daily objectives show in a popup.
class PopupFlyInsTest : public FlyInsTest {
protected:
    // Replaces the base setup and does not call it: no wallet is set and the game is not settled.
    // The unlock goes in before the start, so the objectives are open from the beginning.
    void SetUp() override {
        Run("stage veteran");
        Run("set property UNLOCK_daily-objectives true");
        Run("start");
    }
};

TEST_F(PopupFlyInsTest, AnObjectivesPointsFlyToTheCounterOfThePopupThatShowsThem) {
    Run("tap DailyObjectivesSticker/Button");
    Run("until shown DailyObjectivesPopup/Body/Days/Tabs/Day1 within 3");
    // Lets the popup come to rest after its tab appears, because the counter's rectangle is
    // measured only once, before the icons leave.
    Run("wait 1");
    const Ref<SceneObject> counter = Effects::Registered("ProgressionPointsIcon");
    ASSERT_TRUE(counter);
    const std::optional<Rect> target = Playtest::RectOnScreen(*counter);
    ASSERT_TRUE(target);
    Run("tap Objective_daily-login/RewardPanel/Collect");
    // Where each icon of the points was last seen before it landed.
    const Ref<Sprite> points = FlyIns::IconNamed("objective-progression-points");
    ASSERT_TRUE(points);
    // The pointers serve only to tell icons apart. By the time the map is read the icons have
    // landed and may be gone, so the keys must not be dereferenced.
    std::map<SceneObject*, Vector2> lastSeen;
    Landings([&](int) {
        for (const Ref<DooberUISpaceMapper>& icon : Scenes::FindComponents<DooberUISpaceMapper>()) {
            const auto images = icon->sceneObject->GetComponentsInChildren<Image>();
            // Other rewards may be in the air at the same time, so only icons that carry the
            // points sprite somewhere among their children are followed.
            if (std::ranges::any_of(images, [&](const Ref<Image>& image) { return image->sprite == points; }))
                if (const std::optional<Rect> rect = Playtest::RectOnScreen(*icon->sceneObject))
                    lastSeen[icon->sceneObject.Get()] = rect->Center();
        }
    });
    // An empty map would let the loop below pass without having checked an icon.
    ASSERT_FALSE(lastSeen.empty());
    // The target grown by its own size on each side: a counter at x 100 that is 40 wide accepts 60
    // to 180. The slack is needed because the last position seen is from just before the landing.
    const Rect near{target->x - target->width, target->y - target->height, 3 * target->width, 3 * target->height};
    for (const auto& [icon, point] : lastSeen)
        EXPECT_TRUE(near.Contains(point)) << "an icon ended at " << point.x << ", " << point.y << ", not at "
                                          << target->Center().x << ", " << target->Center().y;
}
