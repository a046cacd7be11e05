/*
 * Tests the store from its calendar to the purchase. The first tests give hand-made schedule
 * entries and fixed times to the schedule code, with no game running. The StoreInGame tests start
 * a staged account and go further: a placement query turns running entries into lookup records,
 * views and timers show them, and a button press spends, awards and counts the purchase in the
 * account. That count and the server clock are read back when availability is worked out, so the
 * steps inside a test depend on their order. Purchases settle a little later, hence the waits
 * after the presses.
 */
#include "engine/text/label.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/binding/account_adaptors.h"
#include "game/binding/store_item_adaptor.h"
#include "game/core/global_events.h"
#include "game/game_test.h"
#include "game/online/server_time.h"
#include "game/store/store_button_script.h"
#include "game/store/store_item_source.h"
#include "game/store/store_registries.h"
#include "game/store/store_schedule_helper.h"

namespace Tarv {
namespace {

DateTime At(int month, int day, int hour = 0, int year = 2026) {
    return DateTime(year, month, day, hour, 0, 0);
}

// The dates bound the one run of a Timed entry and the first period of a Repeats entry, whose
// interval is the number of days from one period's start to the next. Placement and item keys stay
// unset, so a test that needs them fills them in.
std::shared_ptr<StoreScheduleItem> Entry(ScheduleType type, DateTime start, DateTime end, int interval = 1) {
    auto entry = std::make_shared<StoreScheduleItem>();
    entry->key = "entry";
    entry->scheduleType = type;
    entry->StartDate.SetDateTime(start);
    entry->EndDate.SetDateTime(end);
    entry->RepeatIntervalDays = interval;
    return entry;
}

TEST(StoreSchedule, TimedAndRepeatingEntriesRunBetweenTheirInclusiveEnds) {
    const auto timed = Entry(ScheduleType::Timed, At(1, 1), At(1, 3));
    const auto weekly = Entry(ScheduleType::Repeats, At(1, 1), At(1, 3), 7);
    const auto daily = Entry(ScheduleType::Repeats, At(1, 1), At(1, 3), 1);
    struct Case {
        std::shared_ptr<StoreScheduleItem> entry;
        DateTime now;
        bool running;
        // While running, the time to the end; before a period or between two, the time to the next
        // start; zero once a timed entry is over.
        TimeSpan remaining;
    };
    // Weekly periods start on January 1, 8, 15 and so on and last two days; 270 weeks on, that
    // count reaches March 6, 2031. The daily entry's periods overlap: on June 1 at 7:00 the one
    // begun on May 31 is the first still open, and it ends on June 2 at 0:00, 17 hours away.
    const Case cases[] = {
        {timed, At(1, 1), true, TimeSpan::FromDays(2)},
        {timed, At(1, 3), true, TimeSpan::Zero},
        {timed, At(1, 3) + TimeSpan::FromTicks(1), false, TimeSpan::Zero},
        {weekly, At(1, 2), true, TimeSpan::FromDays(1)},
        {weekly, At(1, 5), false, TimeSpan::FromDays(3)}, // Until the next period starts on the 8th.
        {weekly, At(1, 9), true, TimeSpan::FromDays(1)},
        {weekly, At(1, 10), true, TimeSpan::Zero}, // A period's end instant still belongs to it.
        {weekly, At(12, 31, 0, 2025), false, TimeSpan::FromDays(1)},
        {weekly, At(3, 4, 12, 2031), false, At(3, 6, 0, 2031) - At(3, 4, 12, 2031)}, // Years on, still by weeks.
        {daily, At(6, 1, 7), true, TimeSpan::FromHours(17)}, // Overlapping periods: the first one not yet ended.
    };
    for (const Case& test : cases) {
        TimeSpan remaining;
        EXPECT_EQ(StoreScheduleHelper::IsItemRunningAt(*test.entry, test.now, remaining), test.running)
            << EnumName(test.entry->scheduleType) << " at " << test.now.ToString();
        EXPECT_EQ(remaining, test.remaining) << EnumName(test.entry->scheduleType) << " at " << test.now.ToString();
    }

    TimeSpan remaining;
    bool forever = false;
    // Start and end are the same instant, yet the entry runs in May: a Forever entry ignores its
    // dates and reports MaxValue. The disabled flag overrides that and resets both results.
    const auto always = Entry(ScheduleType::Forever, At(1, 1), At(1, 1));
    EXPECT_TRUE(always->TryGetRemainingTime(remaining, forever, At(5, 5)));
    EXPECT_EQ(std::pair(remaining, forever), std::pair(TimeSpan::MaxValue, true));
    always->IsDisabled = true;
    EXPECT_FALSE(always->TryGetRemainingTime(remaining, forever, At(5, 5)));
    EXPECT_EQ(std::pair(remaining, forever), std::pair(TimeSpan::Zero, false));
}

TEST(StoreSchedule, TheSoonestEndSkipsDisabledAndEndlessEntries) {
    const auto always = Entry(ScheduleType::Forever, At(1, 1), At(1, 1));
    const auto soon = Entry(ScheduleType::Timed, At(1, 1), At(1, 2));
    const auto sooner = Entry(ScheduleType::Timed, At(1, 1), At(1, 1, 6));
    sooner->IsDisabled = true;
    TimeSpan remaining;
    bool forever = false;
    EXPECT_TRUE(StoreScheduleHelper::TryGetLowestRemainingTime({always}, At(1, 1), remaining, forever));
    EXPECT_TRUE(forever);
    // The entry sooner would end after 6 hours but is disabled, so the answer comes from soon, one
    // day away. The endless entry decides the result when no timed one is running, as in the call
    // above.
    EXPECT_TRUE(StoreScheduleHelper::TryGetLowestRemainingTime({always, sooner, soon}, At(1, 1), remaining, forever));
    EXPECT_EQ(std::pair(remaining, forever), std::pair(TimeSpan::FromDays(1), false));
    EXPECT_FALSE(StoreScheduleHelper::TryGetLowestRemainingTime({sooner}, At(1, 1), remaining, forever));
}

TEST(StoreSchedule, TheEditorSummaryNamesAFaultyEntryAndTheTextNamesItsKeys) {
    // The dates are reversed and the placement is empty, and the summary names one fault at a
    // time, the dates before the placement. Each repair below lets the next message through.
    auto entry = Entry(ScheduleType::Repeats, At(1, 3), At(1, 1));
    entry->ItemKeys = {{}, {}};
    entry->ItemKeys[0].ItemKey = "a";
    entry->ItemKeys[1].ItemKey = "b";
    EXPECT_EQ(entry->ToString(), "ItemKeys: [a, b], ContainerKeys: [], ScheduleType: Repeats");
    EXPECT_EQ(entry->GetScheduleSummary(), "Error: The start date cannot be after the end date.");
    entry->EndDate = entry->StartDate;
    EXPECT_EQ(entry->GetScheduleSummary(), "Error: The start date cannot be the same as the end date.");
    entry->EndDate.SetDateTime(At(1, 5));
    EXPECT_EQ(entry->GetScheduleSummary(), "Error: Placement cannot be empty.");
    entry->Placement = "CoinsCurrencyStore";
    entry->RepeatIntervalDays = 0;
    EXPECT_EQ(entry->GetScheduleSummary(), "Error: Repeat interval must be greater than 0.");

    // With two item keys the generated key is built from the schedule type and placement; with one
    // left, from that item's own key. Just the beginning is compared, since the rest is generated.
    entry->AutoGenerateUniqueKeys();
    EXPECT_TRUE(entry->Key().starts_with("Group-Repeats-CoinsCurrencyStore-")) << entry->Key();
    entry->ItemKeys.resize(1);
    entry->AutoGenerateUniqueKeys();
    EXPECT_TRUE(entry->Key().starts_with("a-")) << entry->Key();
}

class StoreInGame : public GameTest {
protected:
    void SetUp() override {
        // The account is staged before the start so that the game begins with it. The purchase
        // tests read its balances first and compare differences.
        Run("stage veteran");
        Run("start");
    }

    static std::shared_ptr<StoreBaseItemElement> Item(const std::string& key) {
        return StoreItems::FindStoreItemWithDatabase(key).first;
    }

    // Expects StoreLookupRecord entries with a base item, since the cast's result is used
    // directly. The records' order is kept, so a test can compare the order of offers.
    static std::vector<std::string> Keys(const DataList& records) {
        std::vector<std::string> keys;
        for (const DataPointer& record : records)
            keys.push_back(std::dynamic_pointer_cast<StoreLookupRecord>(record)->BaseItem->Key());
        return keys;
    }

    Ref<StoreButtonScript> BuyButton(const std::string& itemKey) {
        const Ref<SceneObject> object = SceneObject::Create("Buy");
        const Ref<StoreButtonScript> button = object->AddComponent<StoreButtonScript>();
        button->SetStoreItem(Item(itemKey));
        return button;
    }
};

TEST_F(StoreInGame, APlacementListsTheOffersRunningNowInScheduleOrderWithTheirEntries) {
    StoreScheduleDatabase& schedule = *StoreScheduleDatabase::Instance();
    EXPECT_EQ(Keys(schedule.Query("MovesCurrencyStore", "")),
              (std::vector<std::string>{"Moves_Small", "Moves_Medium", "Moves_Large", "com.brisquay.moves.20",
                                        "com.brisquay.moves.60", "com.brisquay.moves.150",
                                        "com.brisquay.bundle.outofmoves"}));
    // The launch date is a Wednesday, inside the weekly deal's Monday to Thursday.
    const DataList coins = schedule.Query("CoinsCurrencyStore", "");
    ASSERT_EQ(Keys(coins).size(), 5u);
    EXPECT_EQ(coins.front()->Style(), "Featured");
    EXPECT_EQ(coins.at(1)->Style(), "Default");

    EXPECT_TRUE(schedule.Query("NoSuchPlacement", "").empty());
    EXPECT_TRUE(Holds(R"(logged "Placement type NoSuchPlacement has no entries")"));
    EXPECT_EQ(StorePlacementManager::GetAllStorePlacements().size(), 12u);

    // An entry runs when any of its items is open to it; one gated by an inactive token alone does not.
    const auto gated = std::make_shared<StoreScheduleItem>(*schedule.Elements.at(3));
    // The entry is a copy, so the schedule itself stays as loaded. Its one remaining item sits
    // behind a token that is not active, which keeps the entry from running.
    gated->ItemKeys.resize(1);
    gated->ItemKeys[0].TokenFilter = {true, "SomeEvent_Token"};
    // Copied after the filter was set, so it holds the gated Moves_Small as well as the open
    // Moves_Large added next.
    const auto open = std::make_shared<StoreScheduleItem>(*gated);
    open->ItemKeys.push_back({});
    open->ItemKeys.back().ItemKey = "Moves_Large";
    const auto disabled = std::make_shared<StoreScheduleItem>(*open);
    disabled->IsDisabled = true;
    const auto offered = StoreScheduleHelper::ConvertToStoreScheduleLookup(StoreScheduleHelper::GetItemsForPlacement(
        {gated, open, disabled}, "MovesCurrencyStore", ServerTime::Instance().GetServerTime()));
    // Both records come from the entry open: it runs because of Moves_Large, and the lookup then
    // lists its gated Moves_Small too. A further record would mean that gated or disabled had been
    // let through.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(std::pair(offered[0]->BaseItem->Key(), offered[1]->BaseItem->Key()),
              std::pair(std::string("Moves_Small"), std::string("Moves_Large")));
}

TEST_F(StoreInGame, ACoinOfferIsBoughtOncePerPressWithItsCostAndAwardsInOneBatch) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Balances are read first because the checks are relative: the offer costs 1000 coins and
    // gives 20 moves.
    const int64_t coins = account.wallet.Get("Coins"), moves = account.wallet.Get("Moves");
    const Ref<StoreButtonScript> button = BuyButton("Moves_Small");
    int successes = 0;
    button->OnPurchaseSuccess.Add(button.Get(), [&] { ++successes; });

    button->AttemptPurchase();
    Run("wait 0.2");
    EXPECT_EQ(account.wallet.Get("Coins"), coins - 1000);
    EXPECT_EQ(account.wallet.Get("Moves"), moves + 20);
    EXPECT_EQ(account.GetIntPurchases("Moves_Small"), 1);
    EXPECT_EQ(successes, 1);
    // The awards of the last purchase are kept under this key: one award, the moves, without the
    // cost.
    EXPECT_EQ(PersistentData::Instance().Get<AwardSet>(AdaptorLastPurchaseAwardSource::AwardSetKey).Count(), 1);

    button->AttemptPurchase();
    Run("wait 0.2");
    EXPECT_EQ(account.GetIntPurchases("Moves_Small"), 2);

    // Short of coins: the store says so and nothing moves.
    Run("set wallet Coins 500");
    button->AttemptPurchase();
    Run("wait 0.2");
    // 500 coins are under the price of 1000, so the refusal is logged and neither the balance nor
    // the count changes.
    EXPECT_TRUE(Holds(R"(logged "Cannot purchase this item: Moves_Small")"));
    EXPECT_EQ(account.wallet.Get("Coins"), 500);
    EXPECT_EQ(account.GetIntPurchases("Moves_Small"), 2);
}

TEST_F(StoreInGame, AFreeSinglePurchaseOfferSellsOnceAndItsPopupCountsAsSoldOut) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const int64_t coins = account.wallet.Get("Coins");
    const auto rescue = Item("Moves_Rescue");
    ASSERT_TRUE(rescue->IsFree());
    // The records are fetched before the purchase and asked again after it. The sold-out answer
    // turns from false to true on the same records, so it is worked out at the time of the call.
    const DataList records = StoreScheduleDatabase::Instance()->Query("OutOfMovesOffer", "");
    EXPECT_FALSE(AdaptorStoreItemSource::CheckIfAllItemsPurchasedToLimit(records));

    // Two quick presses on a single-purchase offer buy it once.
    const Ref<StoreButtonScript> button = BuyButton("Moves_Rescue");
    button->AttemptPurchase();
    button->AttemptPurchase();
    Run("wait 0.2");
    EXPECT_EQ(account.wallet.Get("Coins"), coins);
    EXPECT_EQ(account.GetIntPurchases("Moves_Rescue"), 1);
    EXPECT_TRUE(AdaptorStoreItemSource::CheckIfAllItemsPurchasedToLimit(records));
    EXPECT_EQ(rescue->GetAvailabilityState(std::nullopt), StoreItemAvailabilityState::Chain_AlreadyPurchased);

    // Already sold, a press that reaches it anyway buys nothing.
    const int64_t moves = account.wallet.Get("Moves");
    button->AttemptPurchase();
    Run("wait 0.2");
    EXPECT_EQ(account.wallet.Get("Moves"), moves);
    EXPECT_EQ(account.GetIntPurchases("Moves_Rescue"), 1);

    // An offer without a limit never makes its placement sold out.
    EXPECT_FALSE(AdaptorStoreItemSource::CheckIfAllItemsPurchasedToLimit(
        StoreScheduleDatabase::Instance()->Query("MovesCurrencyStore", "")));
}

TEST_F(StoreInGame, AnItemSourceHandsEachViewItsOwnOfferAndAPlacementTimerShowsTheTimeLeft) {
    const Ref<SceneObject> panel = SceneObject::Create("Panel");
    // The panel stays inactive while it is put together, so the source fills its views when it is
    // switched on, with its placement and views already set.
    panel->SetActive(false);
    const Ref<AdaptorStoreItemSource> source = panel->AddComponent<AdaptorStoreItemSource>();
    source->Placement = "MovesCurrencyStore";
    for (const char* name : {"Second", "Third"}) {
        const Ref<SceneObject> view = SceneObject::Create(name, panel->transform);
        source->AdditionalAdaptorStoreItems.push_back(view->AddComponent<AdaptorStoreItem>());
    }
    const Ref<SceneObject> shown = SceneObject::Create("Shown", panel->transform);
    shown->SetActive(false);
    source->ActiveEnabler.EnableIfTrue = {shown};
    const auto boundKey = [&](int view) {
        const auto record =
            std::dynamic_pointer_cast<StoreLookupRecord>(source->AdditionalAdaptorStoreItems.at(view)->GetElement());
        return record ? record->BaseItem->Key() : "";
    };
    panel->SetActive(true);
    // The first offer, Moves_Small, is not handed to the additional views; they take the offers
    // from the second on.
    EXPECT_EQ(std::pair(boundKey(0), boundKey(1)), std::pair(std::string("Moves_Medium"), std::string("Moves_Large")));
    EXPECT_TRUE(shown->IsActive());
    // With ApplySameItem the additional views repeat the first offer. The changed field takes
    // effect on the refresh that follows.
    source->ApplySameItem = true;
    source->RefreshStoreItems();
    EXPECT_EQ(std::pair(boundKey(0), boundKey(1)), std::pair(std::string("Moves_Small"), std::string("Moves_Small")));
    // A placement with nothing running switches its enabler off.
    source->Placement = "StarterOffer";
    source->RefreshStoreItems();
    EXPECT_FALSE(shown->IsActive());

    Run("trigger ActivateStarterBundle");
    const Ref<SceneObject> timerObject = SceneObject::CreateRect("Timer");
    timerObject->SetActive(false);
    const Ref<AdaptorStorePlacementTimer> timer = timerObject->AddComponent<AdaptorStorePlacementTimer>();
    timer->Placement = "StarterOffer";
    timer->timeRemainingText = timerObject->AddComponent<Label>();
    timerObject->SetActive(true);
    // The offer runs for 30 hours from its trigger, shown as one day and six hours.
    EXPECT_EQ(timer->timeRemainingText->Text(), "Time Remaining: 1d 6h");
}

TEST_F(StoreInGame, ASinglePurchaseCountsOnlyWithinTheInstanceItWasBoughtIn) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const auto item = Item("Moves_Rescue");
    const int64_t now = ServerTime::Instance().GetServerTime().ToUnixSeconds();
    account.SetIntPurchasesWithTokenInfo("Moves_Rescue", 1, nullptr);
    // The argument is the start of an offer instance in Unix seconds. A purchase made now counts
    // against an instance that began a minute ago or this very second, but not against one that
    // begins a minute later, so the limit opens again for a later run.
    EXPECT_EQ(item->GetAvailabilityState(now - 60), StoreItemAvailabilityState::Chain_AlreadyPurchased);
    EXPECT_EQ(item->GetAvailabilityState(now), StoreItemAvailabilityState::Chain_AlreadyPurchased);
    EXPECT_EQ(item->GetAvailabilityState(now + 60), StoreItemAvailabilityState::Available);
    EXPECT_EQ(item->GetAvailabilityState(now + 60, nullptr), StoreItemAvailabilityState::Available);
    // Without the limit, buying changes nothing.
    EXPECT_EQ(Item("Moves_Small")->GetAvailabilityState(std::nullopt), StoreItemAvailabilityState::Available);

    // The last argument chooses between setting and adding: false sets the count to 3 over the
    // earlier 1, and true adds 1 to make 4.
    StoreScheduleHelper::RecordPurchaseWithContext(item.get(), 3, false);
    EXPECT_EQ(account.GetIntPurchases("Moves_Rescue"), 3);
    StoreScheduleHelper::RecordPurchaseWithContext(item.get(), 1, true);
    EXPECT_EQ(account.GetIntPurchases("Moves_Rescue"), 4);
    // A product for money is counted under its SKU.
    StoreScheduleHelper::RecordPurchaseWithContext(Item("com.brisquay.coins.5000").get(), 1, true);
    EXPECT_EQ(account.GetIntPurchases("com.brisquay.coins.5000"), 1);
    EXPECT_EQ(StoreScheduleHelper::StoreLookupBySku("com.brisquay.moves.60"), Item("com.brisquay.moves.60"));
}

TEST_F(StoreInGame, ATriggeredOfferRunsForItsSpanFromTheLatestFiring) {
    StoreScheduleDatabase& schedule = *StoreScheduleDatabase::Instance();
    const auto starter = schedule.TryFind("StarterOffer-Bundle");
    // The offsets below are measured from here, before the firing. The test counts on no server
    // time passing in between, since exactly zero has to be left at 30 hours.
    const DateTime start = ServerTime::Instance().GetServerTime();
    TimeSpan remaining;
    EXPECT_FALSE(StoreScheduleHelper::IsTriggerTimedRunning(*starter, start, remaining));
    EXPECT_TRUE(schedule.Query("StarterOffer", "").empty());

    GlobalEvents::Instance().onTriggerFired.Invoke("ActivateStarterBundle");
    EXPECT_EQ(Keys(schedule.Query("StarterOffer", "")), std::vector<std::string>{"com.brisquay.bundle.starter"});
    // The last instant of the 30 hours still belongs to the offer. An hour later it is over, and
    // an hour before the firing it has not begun.
    EXPECT_TRUE(StoreScheduleHelper::IsTriggerTimedRunning(*starter, start + TimeSpan::FromHours(30), remaining));
    EXPECT_EQ(remaining, TimeSpan::Zero);
    EXPECT_FALSE(StoreScheduleHelper::IsTriggerTimedRunning(*starter, start + TimeSpan::FromHours(31), remaining));
    EXPECT_FALSE(StoreScheduleHelper::IsTriggerTimedRunning(*starter, start - TimeSpan::FromHours(1), remaining));

    // Fired again ten hours later, it ends 40 hours after the first firing.
    ServerTime::Instance().CheatAddTime(36000);
    // 36000 seconds are ten hours. The new firing replaces the stored start, so the end becomes 10
    // + 30 = 40 hours after the first one.
    GlobalEvents::Instance().onTriggerFired.Invoke("ActivateStarterBundle");
    EXPECT_TRUE(StoreScheduleHelper::IsTriggerTimedRunning(*starter, start + TimeSpan::FromHours(40), remaining));
    EXPECT_FALSE(StoreScheduleHelper::IsTriggerTimedRunning(*starter, start + TimeSpan::FromHours(41), remaining));
    // Another trigger's name opens nothing else.
    EXPECT_FALSE(PlayerAccountData::Instance().HasLong("OnePlusOne-Deal_trigger_start"));
}

TEST_F(StoreInGame, ARepeatingEntryWithoutAnIntervalNeverRunsAndIsReportedOnce) {
    Run(R"(allow "and so never runs")");
    // January 2 lies between the entry's dates, so it is the interval of 0 that keeps it from
    // running.
    const auto stuck = Entry(ScheduleType::Repeats, At(1, 1), At(1, 3), 0);
    TimeSpan remaining;
    // Asking three times shows that the message is logged once per entry and not once per call.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(StoreScheduleHelper::IsItemRunningAt(*stuck, At(1, 2), remaining));
    EXPECT_TRUE(Holds(R"(logged "and so never runs" == 1)"));
}

} // namespace
} // namespace Tarv
