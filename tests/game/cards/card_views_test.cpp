/*
 * Drives the card screens of a running game: the completion panel, the card detail view, the pack
 * information popups and the seasonal collections. Tests change the account or the first casino's
 * collection directly, then call a view, raise a game event or tap a button, and compare what is
 * shown with what was credited. Much of what they check is that repeating an event or a call
 * neither pays nor counts twice.
 */
#include "game/account/player_account_data.h"
#include "game/cards/card_detail_view.h"
#include "game/cards/card_pack_info_popup_helper.h"
#include "game/cards/card_views.h"
#include "game/cards/seasonal_collections.h"
#include "game/core/game_events.h"
#include "game/game_test.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

class CardScreens : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
        collection = CardDatabase::Instance()->GetCollectionForCasino(0);
    }

    template <class T>
    static Ref<T> View() {
        return Scenes::FindComponents<T>().at(0);
    }

    static int64_t Balance(const char* currency) { return PlayerAccountData::Instance().wallet.Get(currency); }

    CollectionPointer collection;
};

} // namespace

TEST_F(CardScreens, ACompletionIsPresentedAndPaidOnceHoweverOftenThePacksEnd) {
    for (const CardPointer& card : collection->Cards)
        collection->AddCardToCollection(*card);
    // Read once the collection is full but before it is presented, so that the difference is the
    // presentation's payment alone.
    const int64_t coins = Balance("Coins");
    GameEvents::Instance().onPacksOpenComplete.Invoke();
    Run("wait 0.5");
    // This second signal comes before the first presentation is collected. It must not queue
    // another one, as a single Collect has to leave nothing showing.
    GameEvents::Instance().onPacksOpenComplete.Invoke();
    Run("tap Collect");
    Run("wait 0.5");
    EXPECT_FALSE(View<PackCompletionView>()->IsShowing());
    EXPECT_EQ(Balance("Coins"), coins + 5000);
    GameEvents::Instance().onPacksOpenComplete.Invoke();
    Run("wait 0.5");
    EXPECT_FALSE(View<PackCompletionView>()->IsShowing());
    // Collecting also removes the entry from the stored list; one left there would be found again
    // by LoadPending.
    EXPECT_EQ(PlayerAccountData::Instance().GetString(PackCompletionView::PendingKey), "[]");
}

TEST_F(CardScreens, AnUnreadableListOfWaitingCollectionsMeansNoneIsWaiting) {
    Run(R"(allow "Unreadable CardCollection_PendingCompletions")");
    // The text does not parse as JSON, and LoadPending has to answer with an empty list rather
    // than fail.
    PlayerAccountData::Instance().SetString(PackCompletionView::PendingKey, "{not a list");
    EXPECT_TRUE(PackCompletionView::LoadPending().empty());
}

TEST_F(CardScreens, AWildCardUnlocksOnlyAMissingCardAndAPageTurnFinishesTheFlip) {
    Run("set wallet WildCard 2");
    const Ref<CardDetailView> detail = View<CardDetailView>();
    CardData& owned = *collection->Cards[1];
    collection->AddCardToCollection(owned);
    int unlocked = 0;
    // Added after the owned card was credited, so that the count starts with the unlock under
    // test.
    GameEvents::Instance().onCardUnlocked.Add(Owner::Forever(), [&] { ++unlocked; });

    // A confirmation does not follow a page turn to a card already owned.
    detail->Open(collection->Cards[0], collection);
    detail->OnUnlockButton();
    detail->ShowNext();
    EXPECT_FALSE(detail->_confirmationContainer->IsActiveSelf());
    // The card now shown is owned, so neither the button nor a direct confirmation may spend one
    // of the 2 wild cards or add a second copy.
    detail->OnUnlockButton();
    detail->OnConfirmUnlock();
    EXPECT_EQ(Balance("WildCard"), 2);
    EXPECT_EQ(collection->GetCardCount(owned), 1);

    // Paging during the flip ends it: the card is credited, announced once, and put back upright at its size.
    const Vector3 scale = detail->_cardDetailParentObject->LocalScale();
    // Back on the missing card, the confirmation takes the wild card at once, 2 to 1, while the
    // flip is still running.
    detail->ShowPrevious();
    detail->OnConfirmUnlock();
    EXPECT_EQ(Balance("WildCard"), 1);
    EXPECT_TRUE(detail->IsUnlocking());
    Run("wait 0.5");
    detail->ShowNext();
    EXPECT_FALSE(detail->IsUnlocking());
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(collection->GetCardCount(*collection->Cards[0]), 1);
    EXPECT_EQ(detail->_cardDetailParentObject->LocalScale(), scale);
    // Long enough for anything left of the flip to announce the card again, which would make the
    // count 2.
    Run("wait 2");
    EXPECT_EQ(unlocked, 1);
}

TEST_F(CardScreens, ThePackInformationPopupsShowThePackInForce) {
    CardPackInfoPopupHelper::OpenDetailedInfoPopup(PackTier::Rare, {}, "Store", "CardPackInfo");
    Run("wait 1");
    Run("screenshot /tmp/cards_pack_info.png");
    EXPECT_TRUE(Holds(R"(menus.current == "CardPackInfoDetailed")"));
    EXPECT_TRUE(Holds(R"(text CardPackInfoDetailedPopup/Title/Label == "Rare Pack")"));
    // The default chances give Legendary 3%, so 10% shows that the popup reads the Rare pack's own
    // table.
    EXPECT_TRUE(Holds(R"(text Chances/Legendary/Value == "10%")"));
    EXPECT_TRUE(Holds(R"(text Count/Amount == "8")"));
    Run("menu Back");
    Run("wait 1");
    CardPackInfoPopupHelper::OpenBasicInfoPopup(PackCurrencies::BasicPack, {}, "Store", "CardPackInfo");
    Run("wait 1");
    EXPECT_TRUE(Holds(R"(text CardPackInfoBasicPopup/Body/Description == "Contains 2 random cards")"));
}

TEST_F(CardScreens, WithoutASeasonNothingSeasonalShowsAndStarsAreKeptOnce) {
    Run("spawn CardsButton KitPopups");
    Run("tap CardsButton");
    Run("wait 0.5");
    EXPECT_TRUE(Holds("not shown Collections/Container/Frame/Seasons"));
    EXPECT_TRUE(Holds("not shown Collections/Container/Frame/Banner"));
    EXPECT_TRUE(CardDatabase::Instance()->GetActiveSeasonalCollections().empty());

    const Ref<SeasonalCollectionManager> manager = SeasonalCollectionManager::Instance();
    EXPECT_EQ(manager->GetTimeRemaining(), TimeSpan::Zero);
    EXPECT_EQ(manager->GetTotalRequired(), 0);
    // A collection is worth 3 stars and its key is paid once, so the total after both calls is 3,
    // not 6.
    manager->AwardCollectionStars("winter_1");
    manager->AwardCollectionStars("winter_1");
    EXPECT_EQ(manager->GetTotalStars(), 3);
    manager->LoadCollectionStars();
    EXPECT_EQ(manager->GetCollectionStars("winter_1"), 3);
    // A save merged another place's stars into the account: a collection finished here keeps them.
    PlayerAccountData::Instance().SetString(SeasonalCollectionManager::StarsKey, R"({"winter_1":3,"spring_2":3})");
    // The manager still holds winter_1 alone in memory. Awarding has to take in the stored stars
    // before it writes, or spring_2 would be lost and the total would be 6 instead of 3 x 3 = 9.
    manager->AwardCollectionStars("autumn_3");
    manager->LoadCollectionStars();
    EXPECT_EQ(manager->GetCollectionStars("spring_2"), 3);
    EXPECT_EQ(manager->GetTotalStars(), 9);

    SeasonalCollectionSaveData record;
    // There are nine places, 0 to 8. The indices -1 and 9 fall outside and are ignored, and the
    // repeated 2 counts once, which leaves a total of 1.
    for (const int index : {-1, 9, 2, 2})
        record.OnCollectionCompleted(index);
    EXPECT_EQ(record.totalCollectionsCompleted, 1);
    SeasonalCollectionSaveData loaded;
    // No save is asked for above: OnCollectionCompleted has stored the record itself, so a second
    // object can load it.
    EXPECT_TRUE(loaded.LoadData());
    EXPECT_TRUE(loaded.collectionCompletionStatus.at(2));

    SeasonalCollectionDefinition season;
    // One collection is required and one is completed, so the event is over and the final
    // collection is still asked for. Without a definition no event counts as completed.
    season.totalCollectionsRequired = 1;
    bool needsFinalCollection = false;
    EXPECT_TRUE(loaded.IsEventCompleted(&season, needsFinalCollection));
    EXPECT_TRUE(needsFinalCollection);
    EXPECT_FALSE(loaded.IsEventCompleted(nullptr, needsFinalCollection));

    Run(R"(allow "Unreadable SeasonalCollection_save")");
    PlayerAccountData::Instance().SetString(SeasonalCollectionSaveData::SaveKey, "{\"totalCollectionsCompleted\": [");
    // An unreadable save still reports success, but it clears what the object held before: the
    // total falls from 1 to 0 and the nine places are there again.
    EXPECT_TRUE(loaded.LoadData());
    EXPECT_EQ(loaded.totalCollectionsCompleted, 0);
    EXPECT_EQ(loaded.collectionCompletionStatus.size(), 9u);
}
