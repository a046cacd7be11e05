#pragma once

#include "game/account/wallet.h"
#include "game/cards/card_pack_config.h"
#include "game/core/database.h"

namespace Tarv::BQY {

ENUM(CollectionType, Evergreen, Seasonal);

/// One collectible card. Cards are the same card only when they are the same object of a collection's list.
class CardData {
    FIELDS(id, name, rarity, cardImage)

public:
    std::string id; ///< Keys the saved count; given one at the collection's initialisation when empty.
    std::string name;
    CardRarity rarity = CardRarity::Common;
    Ref<Sprite> cardImage;

    // Filled in by the collection.
    int casinoIndex = 0;
    std::string collectionKey;
    int count = 0;        ///< The saved count, as last read or written.
    Ref<Sprite> cardBack; ///< The collection's back, set each time the card is drawn from a pack.
};

using CardPointer = std::shared_ptr<CardData>;
using CardList = std::vector<CardPointer>;

/// A set of cards: an evergreen one tied to a casino, or one of the running season. Its saved state is the counts of
/// its cards and a completion flag, both in the player account.
class CardCollectionElement : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, CollectionType, CasinoIndex, CollectionName, Cards, CompletionReward,
                   CollectionIcon, CardBack, currentSeasonId)

public:
    // The saved keys; {0} is a card id, a casino index or a season id.
    static constexpr const char* CountKey = "Card_{0}_Count";
    static constexpr const char* NewKey = "Card_{0}_IsNew";
    static constexpr const char* SeasonalNewKey = "SeasonalCard_{0}_{1}_IsNew";
    static constexpr const char* CompletedKey = "CardCollection_{0}_Completed";

    /// One copy more: the first sets the card's new flag. Then the completion check.
    void AddCardToCollection(CardData& card);
    /// Only for a card of this collection. 0 also clears its new flag.
    void SetCardCount(CardData& card, int count);
    int GetCardCount(CardData& card) const;
    bool IsCardInCollection(const CardData& card) const;

    bool IsCollectionCompleted() const;
    void SetIsCollectionCompleted(bool completed);
    /// Collection 0 always; any other evergreen one once the casino of its index is completed; a seasonal one always.
    bool IsCollectionUnlocked() const;
    /// Evergreen: when unlocked. Seasonal: until its end date on the local clock.
    bool IsAvailableForPacks() const;
    /// Distinct cards owned.
    int GetUnlockedCardCount() const;
    int GetNewCardCount() const;
    bool IsCardNew(const CardData& card) const;
    void MarkCardAsSeen(const CardData& card) const;
    void UpdateCards();
    /// Once, when no card is missing: sets the flag and raises `onCardCollectionCompleted`.
    void CheckCollectionCompletion();
    void SetSeasonData(std::string seasonId, DateTime endDate);
    const std::string& CurrentSeasonId() const { return currentSeasonId; }
    /// The key of this collection's new flag for the card.
    std::string NewFlagKey(const CardData& card) const;

    static CardRarity GetRandomRarity(PackTier tier);

    /// Gives cards without an id "card_{CasinoIndex}_{position}", and tells every card its collection.
    void OnInit() override;

    CollectionType CollectionType = CollectionType::Evergreen;
    int CasinoIndex = 0; ///< Also keys the completion flag, so it is unique across all collections.
    std::string CollectionName;
    CardList Cards;
    Wallet CompletionReward;
    Ref<Sprite> CollectionIcon;
    Ref<Sprite> CardBack;
    std::string currentSeasonId; ///< Empty for a collection without a season.
    std::optional<DateTime> seasonEndDate;
};

using CollectionPointer = std::shared_ptr<CardCollectionElement>;
using CollectionList = std::vector<CollectionPointer>;

/// The evergreen collections, in order, and the running season's. It draws packs and keeps the new-card flags.
class CardDatabase : public ScriptableDatabase<CardDatabase, CardCollectionElement> {
public:
    /// Draws a pack's cards, credits them and raises `onCardPackOpened`; empty when no collection is available.
    CardList OpenPack(PackTier tier);
    static int GetCardCountForCurrency(const std::string& currencyType);
    static int GetCardCountForTier(PackTier tier);
    static std::string GetPackDisplayName(const std::string& currencyType);

    /// The first evergreen collection of that index, its counts refreshed.
    CollectionPointer GetCollectionForCasino(int casinoIndex);
    void UpdateSeasonalCollections();
    CollectionList GetEvergreenCollections() const { return Elements; }
    const CollectionList& GetActiveSeasonalCollections() const { return activeSeasonalCollections; }
    /// Evergreen ones, then seasonal ones.
    CollectionList GetAllCollections() const;
    bool IsSeasonalCard(const CardData& card) const;
    CollectionPointer GetCollectionForCard(const CardData& card) const;
    /// The collection of either list that holds that very card.
    CollectionPointer FindCollectionHolding(const CardData& card) const;
    CollectionPointer FindCollectionByCasinoIndex(int casinoIndex) const;

    bool IsCardNew(const CardData& card) const;
    void MarkCardAsSeen(const CardData& card);
    int GetNewCardCount() const;
    int GetNewSeasonalCardCount() const;
    /// Removes the seasonal new flags of every season but the running one.
    void CleanupExpiredSeasonalCardIndicators();
    void OnElementsUpdated(const CollectionList& collections);

    // Developer console ("Cards").
    void CheatOpenPack(PackTier tier, int count);
    void CheatResetAllCards();
    void CheatUnlockAllCards();
    std::string GetCardCollectionSummary() const;
    void LogAllCardCounts() const;

    CollectionList activeSeasonalCollections;

private:
    CardPointer DrawRandomCardFromCollection(CardCollectionElement& collection, PackTier tier,
                                             const CardList& drawnSoFar);
    void LogPackResults(const CardList& cards) const;
    std::string CollectionNameOf(const CardData& card) const;
};

} // namespace Tarv::BQY
