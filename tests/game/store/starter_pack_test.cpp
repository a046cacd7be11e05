/*
 * Checks the starter pack's countdown: its text, the fetch of the back end's answer, and what that
 * answer does to the buy button, the account record and the store card's window. The fixture
 * builds a bare view with a label and a button and stages an error answer, so that the fetch the
 * view makes by itself changes nothing. A test then stages an answer, calls Fetch, which runs the
 * game until the task ends, and reads the result. The refresh test skips the back end and feeds
 * UpdateCountdownText directly.
 */
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/game_test.h"
#include "game/online/server_time.h"
#include "game/store/starter_pack.h"
#include "game/store/store_databases.h"

namespace Tarv {
namespace {

TEST(StarterPackText, HoursCountWholeDaysAndExpiredTimeHasItsOwnForm) {
    // 90'061'000 ms is a day, an hour, a minute and a second: hours run on past 24 instead of
    // turning into days. The 999 ms below are cut to zero, not rounded up.
    EXPECT_EQ(StarterPack::MillisecondsToTime(90'061'000), "25h:01m:01s");
    EXPECT_EQ(StarterPack::MillisecondsToTime(5 * 3'600'000 + 3 * 60'000 + 9'000), "05h:03m:09s");
    EXPECT_EQ(StarterPack::MillisecondsToTime(999), "00h:00m:00s");
    EXPECT_EQ(StarterPack::MillisecondsToTime(100LL * 24 * 3'600'000), "2400h:00m:00s");
}

/// A starter pack view of its own, with a label and a buy button, and the back end's answer staged.
class StarterPackView : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
        Run("remember me playerId");
        // The view's own fetch as it starts finds nothing, so that only the test's calls count.
        Run(R"(allow "not for this test")");
        // Staged before the component exists, because the view fetches as it starts. The label and
        // the button are then set before time runs, so they are in place by that first fetch.
        Run("stage starter-pack " + Answer(true, 0, "not for this test"));
        const Ref<SceneObject> object = SceneObject::Create("Offer");
        pack = object->AddComponent<StarterPack>();
        pack->countdownText = SceneObject::Create("Countdown", object->transform)->AddComponent<Label>();
        pack->purchaseButton = SceneObject::Create("Buy", object->transform)->AddComponent<Button>();
        Run("wait 0.5");
    }

    static std::string Answer(bool available, int64_t milliseconds, const std::string& error = "") {
        return Format(R"({{"item_name": "StarterPack", "remaining_time": 0, "availability": {0}, "message": "", )"
                      R"("remainingTime": {1}, "error": "{2}"}})",
                      available ? "true" : "false", milliseconds, error);
    }

    std::optional<StarterPack::Countdown> Fetch() {
        Task<std::optional<StarterPack::Countdown>> fetch = pack->CallGetItemCountdown();
        // The answer arrives as game time passes, so the loop has to run the game while it waits.
        while (!fetch.IsDone())
            Run("wait 0.05");
        return fetch.Result();
    }

    std::string Text() const { return std::string(pack->countdownText->Text()); }

    Ref<StarterPack> pack;
};

TEST_F(StarterPackView, AnOfferThatIsOverOrUnavailableTurnsTheButtonOffAndRecordsTheStatus) {
    Run("stage starter-pack " + Answer(true, 0));
    ASSERT_TRUE(Fetch());
    // Zero time left means the offer is over even though it is marked available, and the text
    // takes a short form instead of 00h:00m:00s.
    EXPECT_EQ(Text(), "00:00:00");
    EXPECT_FALSE(pack->purchaseButton->interactable);
    Run(R"(until record me STARTER_PACK_STATUS == {"claimed": true, "startTimer": 0} within 5)");

    // Unavailable with time left: the button goes off, yet the record comes back for the start's countdown.
    pack->purchaseButton->interactable = true;
    Run("stage starter-pack " + Answer(false, 60'000));
    const auto unavailable = Fetch();
    ASSERT_TRUE(unavailable);
    EXPECT_EQ(unavailable->remainingTime, 60'000);
    EXPECT_FALSE(pack->purchaseButton->interactable);
    EXPECT_TRUE(Holds(R"(logged "Item Not available")"));
}

TEST_F(StarterPackView, FailedOrUnreadableAnswersGiveNoRecordAndLeaveTheButtonAlone) {
    Run(R"(allow "no such plan")");
    Run(R"(allow "Starter_Pack")");
    for (const std::string& answer : {Answer(true, 5000, "no such plan"), std::string("[1, 2]"), std::string("42")}) {
        Run("stage starter-pack " + answer);
        EXPECT_FALSE(Fetch()) << answer;
        EXPECT_TRUE(pack->purchaseButton->interactable) << answer;
    }
    Run("stage starter-pack null");
    // Here the call itself fails rather than its answer; the outcome is the same, no record and an
    // untouched button.
    Run("fail functions error");
    Run(R"(allow "Cloud code error")");
    EXPECT_FALSE(Fetch());
    EXPECT_TRUE(Holds(R"(logged "Cloud code error")"));
    EXPECT_TRUE(pack->purchaseButton->interactable);
}

TEST_F(StarterPackView, ARefreshStopsTheRunningCountdownAndAnUnavailableOneStartsNone) {
    StarterPack::Countdown countdown;
    countdown.availability = true;
    countdown.remainingTime = 10'000;
    pack->UpdateCountdownText(countdown);
    Run("wait 0.1");
    EXPECT_EQ(Text(), "00h:00m:10s");
    countdown.remainingTime = 3'600'000;
    pack->UpdateCountdownText(countdown);
    // After two seconds one hour reads 59m:58s. Had the ten-second countdown kept running, it
    // would write its own value over this text.
    Run("wait 2.05");
    EXPECT_EQ(Text(), "00h:59m:58s") << "one countdown writes the text, not two";

    countdown.availability = false;
    pack->UpdateCountdownText(countdown);
    // An unavailable record stops the countdown but leaves the last text and the button as they
    // are; it is the fetch that turns the button off.
    EXPECT_FALSE(pack->IsCountingDown());
    Run("wait 1.5");
    EXPECT_EQ(Text(), "00h:59m:58s");
    EXPECT_TRUE(pack->purchaseButton->interactable);
}

// The offer's cards count from their trigger, as the store's calendar has it: the back end, whose clock for the pack
// starts when the player first opens it, can end them sooner but never lengthen them.
TEST_F(StarterPackView, TheOffersCardsCountFromTheirTriggerAndEndNoLaterThanThePack) {
    Run("trigger ActivateStarterBundle");
    const StoreScheduleItem* card = nullptr;
    for (const auto& entry : StoreScheduleDatabase::Instance()->GetAll()) {
        if (entry && entry->scheduleType == ScheduleType::TriggerTimed && entry->Placement == "StarterOffer")
            card = entry.get();
    }
    ASSERT_TRUE(card);
    const auto start = [&] {
        return PlayerAccountData::Instance().TryGetDateTime(card->TriggerStartProperty(), DateTime::MinValue);
    };
    const DateTime triggered = start();
    ASSERT_NE(triggered, DateTime::MinValue);

    Run("wait 1");
    // The card's own window is 30 hours, so 40 hours from the back end is longer and leaves the
    // stored start alone.
    Run("stage starter-pack " + Answer(true, 40LL * 3'600'000));
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(start(), triggered) << "a pack that sells longer leaves the card's window as its trigger opened it";

    Run("stage starter-pack " + Answer(true, 3'600'000));
    ASSERT_TRUE(Fetch());
    TimeSpan left;
    bool forever = false;
    ASSERT_TRUE(card->TryGetRemainingTime(left, forever, ServerTime::Instance().GetServerTime()));
    // The shorter hour wins. The card's end is its stored start plus a fixed span, so the start is
    // what moves back.
    EXPECT_NEAR(left.TotalSeconds(), 3600, 1);
    const DateTime shortened = start();

    // The same end, told again a second later, writes nothing.
    Run("wait 1");
    Run("stage starter-pack " + Answer(true, 3'599'000));
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(start(), shortened);
}

TEST_F(StarterPackView, HidingByNameHidesOnlyTheNamedObjectsEvenOnceExpired) {
    pack->countdownText->SetText("00:00:00");
    const Ref<SceneObject> banner = SceneObject::Create("StarterBanner");
    const Ref<SceneObject> other = SceneObject::Create("Other");
    // Part of a name is enough to match: "Starter" hides StarterBanner, while Other and the view's
    // own object, named Offer, stay active.
    pack->HideGameObjectsWithName("Starter");
    EXPECT_FALSE(banner->IsActiveSelf());
    EXPECT_TRUE(other->IsActiveSelf());
    EXPECT_TRUE(pack->sceneObject->IsActiveSelf());
}

} // namespace
} // namespace Tarv
