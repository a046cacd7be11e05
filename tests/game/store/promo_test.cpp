/*
 * Exercises the popup list and its show history under a server clock that the tests set by hand.
 * Messages go into a shared singleton; a pick weighs priority, waiting days and a validation hook,
 * and records the show in the history that later picks consult. The list, the hook and that
 * history outlive a test body, so time is set before a show is recorded, and the first test puts
 * the list and the hook back at its end. The second test works on a history object of its own and
 * clears it first.
 */
#include "game/core/global_events.h"
#include "game/online/server_time.h"
#include "game/store/local_interstitial_ads.h"

#include <gtest/gtest.h>

namespace Tarv {
namespace {

using Message = LocalInterstitialAds::PopupMessage;

const DateTime Start(2026, 3, 2, 12, 0, 0);

void SetNow(DateTime now) {
    ServerTime::Instance().SetServerTime(now);
}

Message Promo(std::string id, int priority, int days = Message::NeverShowAgain, std::string sku = "") {
    Message message;
    message.interstitialId = std::move(id);
    message.priority = priority;
    message.daysUntilShowAgain = days;
    message.sku = std::move(sku);
    return message;
}

// Picking consumes the whole list, so messages have to be added again before the next call; "none"
// means nothing was eligible.
std::string Best(LocalInterstitialAds& promos) {
    const auto message = promos.GetAndConsumeBestMessage();
    return message ? message->interstitialId : "none";
}

TEST(Promos, TheBestEligibleMessageWinsAndAConsumingPickEmptiesTheList) {
    SetNow(Start);
    LocalInterstitialAds& promos = LocalInterstitialAds::Instance();
    EXPECT_FALSE(promos.NeedToShow());
    promos.Add(Promo("first", 5, Message::NeverShowAgain, "com.brisquay.coins.5000"));
    promos.Add(Promo("second", 5));
    promos.Add(Promo("low", 1));
    EXPECT_TRUE(promos.NeedToShow());
    EXPECT_EQ(promos.Count(), 3) << "looking does not consume";

    std::vector<std::string> triggered;
    GlobalEvents::Instance().onUIEvent.Add(&promos, [&](const GlobalEvents::UIEvent& event) {
        triggered.push_back(event.Menu + "/" + event.Source + "/" + event.Action);
    });
    const auto picked = promos.GetAndConsumeBestMessage();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->interstitialId, "first") << "equal priorities: the one added first";
    // Although it was added with a SKU, the message comes back as a deeplink into the store with
    // its SKU emptied.
    EXPECT_EQ(picked->GetPopupType(), Message::PopupType::Deeplink);
    EXPECT_EQ(picked->deeplink, "DEEPLINK_STORE_COSTUME_PACKS");
    EXPECT_TRUE(picked->sku.empty());
    EXPECT_EQ(Best(promos), "none");
    EXPECT_EQ(triggered, std::vector<std::string>{"LocalInterstitial/first/Trigger"});
    EXPECT_EQ(promos.history.TimesShown("first"), 1);

    // A message that never waits passes whatever its history; others wait their days.
    SetNow(Start + TimeSpan::FromMinutes(1));
    promos.Add(Promo("first", 1));
    promos.Add(Promo("waits", 9, 3));
    promos.history.AddToShowHistory("waits");
    SetNow(Start + TimeSpan::FromMinutes(1) + TimeSpan::FromDays(2.5));
    EXPECT_EQ(Best(promos), "first");
    promos.Add(Promo("waits", 9, 3));
    promos.Add(Promo("other", 1));
    // The message "waits" was last shown at Start plus one minute: 2.5 days later its priority of
    // 9 was passed over, and at exactly 3 days it wins.
    SetNow(Start + TimeSpan::FromMinutes(1) + TimeSpan::FromDays(3));
    EXPECT_EQ(Best(promos), "waits");

    promos.Add(Promo("vetoed", 9));
    promos.ValidateMessageCanBeShown = [](const Message& message) { return message.interstitialId != "vetoed"; };
    EXPECT_FALSE(promos.NeedToShow());
    promos.ValidateMessageCanBeShown = nullptr;
    promos.Clear();
}

TEST(Promos, TheHistoryForgetsShowsOlderThanItsAgeAndCountsItsChanges) {
    SetNow(Start);
    PlayerInterstitialHistory history;
    history.Clear();
    EXPECT_EQ(history.DataVersion, 0);
    EXPECT_EQ(history.ToString(), "No history available.");
    history.AddToShowHistory("old");
    EXPECT_EQ(history.DataVersion, 2) << "a new entry and its show";
    SetNow(Start + TimeSpan::FromTicks(1));
    history.AddToShowHistory("kept");

    SetNow(Start + TimeSpan::FromDays(31) + TimeSpan::FromTicks(1));
    history.CleanupHistory(TimeSpan::FromDays(31));
    EXPECT_EQ(history.TimesShown("old"), 0);
    EXPECT_EQ(history.GetLastShowTime("old"), DateTime::MinValue);
    EXPECT_EQ(history.TimesShown("kept"), 1) << "exactly 31 days old stays";
    // Two entries with a show each make 4, and the cleanup that drops "old" adds 1; a cleanup with
    // nothing to drop adds none.
    EXPECT_EQ(history.DataVersion, 5);
    history.CleanupHistory(TimeSpan::FromDays(31));
    EXPECT_EQ(history.DataVersion, 5);
    EXPECT_EQ(history.ToString(),
              "Interstitial History Summary:\nInterstitial ID: kept, Times Shown: 1, Last Shown: 2026-03-02 12:00:00");
}

} // namespace
} // namespace Tarv
