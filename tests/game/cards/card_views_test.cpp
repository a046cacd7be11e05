#include "game/account/player_account_data.h"
#include "game/cards/card_detail_view.h"
#include "game/cards/card_views.h"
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
    const int64_t coins = Balance("Coins");
    GameEvents::Instance().onPacksOpenComplete.Invoke();
    Run("wait 0.5");
    GameEvents::Instance().onPacksOpenComplete.Invoke();
    Run("tap Collect");
    Run("wait 0.5");
    EXPECT_FALSE(View<PackCompletionView>()->IsShowing());
    EXPECT_EQ(Balance("Coins"), coins + 5000);
    GameEvents::Instance().onPacksOpenComplete.Invoke();
    Run("wait 0.5");
    EXPECT_FALSE(View<PackCompletionView>()->IsShowing());
    EXPECT_EQ(PlayerAccountData::Instance().GetString(PackCompletionView::PendingKey), "[]");
}

TEST_F(CardScreens, AnUnreadableListOfWaitingCollectionsMeansNoneIsWaiting) {
    Run(R"(allow "Unreadable CardCollection_PendingCompletions")");
    PlayerAccountData::Instance().SetString(PackCompletionView::PendingKey, "{not a list");
    EXPECT_TRUE(PackCompletionView::LoadPending().empty());
}

TEST_F(CardScreens, AWildCardUnlocksOnlyAMissingCardAndAPageTurnFinishesTheFlip) {
    Run("set wallet WildCard 2");
    const Ref<CardDetailView> detail = View<CardDetailView>();
    CardData& owned = *collection->Cards[1];
    collection->AddCardToCollection(owned);
    int unlocked = 0;
    GameEvents::Instance().onCardUnlocked.Add(Owner::Forever(), [&] { ++unlocked; });

    // A confirmation does not follow a page turn to a card already owned.
    detail->Open(collection->Cards[0], collection);
    detail->OnUnlockButton();
    detail->ShowNext();
    EXPECT_FALSE(detail->_confirmationContainer->IsActiveSelf());
    detail->OnUnlockButton();
    detail->OnConfirmUnlock();
    EXPECT_EQ(Balance("WildCard"), 2);
    EXPECT_EQ(collection->GetCardCount(owned), 1);

    // Paging during the flip ends it: the card is credited, announced once, and put back upright at its size.
    const Vector3 scale = detail->_cardDetailParentObject->LocalScale();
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
    Run("wait 2");
    EXPECT_EQ(unlocked, 1);
}
