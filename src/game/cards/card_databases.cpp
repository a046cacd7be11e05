/*
 * Draws card packs and keeps the player's card counts, new-card flags and collection completion in
 * the player account. OpenPack picks a collection at random for each card,
 * DrawRandomCardFromCollection picks the card, and AddCardToCollection credits it, sets the flag
 * and checks for completion. The card objects are shared between the collections and the drawn
 * lists, and their count is only a copy of the saved one. OnInit must have run on a collection
 * before its cards are counted or looked up by key, because it fills in missing ids and the
 * collection keys. Seasonal collections take part once they are in activeSeasonalCollections,
 * which UpdateSeasonalCollections refills.
 */
#include "game/cards/card_databases.h"

#include "engine/render/sprite.h"
#include "game/account/player_account_data.h"
#include "game/cards/seasonal_collections.h"
#include "game/casino/casino_database.h"
#include "game/core/auto_load.h"
#include "game/core/debug_logs.h"
#include "game/core/game_events.h"

#include <algorithm>

namespace Tarv::BQY {

AUTO_LOAD_SINGLETON(CardDatabase, 25);
AUTO_LOAD_SINGLETON(SeasonalCollectionsData, 26);

namespace {

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

// Deletes the entry instead of storing false: a missing flag reads as false in IsCardNew, so the
// account does not fill up with flags of cards already seen.
void RemoveFlag(const std::string& key) {
    if (Account().PropertyExists(key))
        Account().CheatRemoveProperty(key);
}

void RaiseNewCardsIndicatorUpdate() {
    GameEvents::Instance().onNewCardsIndicatorUpdate.Invoke();
}

} // namespace

// The collection

void CardCollectionElement::OnInit() {
    for (int index = 0; index < Count(Cards); ++index) {
        CardData& card = *Cards[index];
        // A generated id is built from the position, for example card_2_5 for the sixth card of
        // casino 2, and it keys the saved count. Inserting or reordering cards without ids
        // therefore attaches saved counts to other cards.
        if (card.id.empty())
            card.id = Format("card_{0}_{1}", CasinoIndex, index);
        card.collectionKey = Key();
        card.casinoIndex = CasinoIndex;
    }
}

bool CardCollectionElement::IsCardInCollection(const CardData& card) const {
    return std::ranges::any_of(Cards, [&](const CardPointer& mine) { return mine.get() == &card; });
}

// The old count decides about the flag: going from 0 to 1 sets it, going from 1 to 2 leaves it as
// it is.
void CardCollectionElement::AddCardToCollection(CardData& card) {
    const int before = GetCardCount(card);
    SetCardCount(card, before + 1);
    // SetCardCount silently ignores a card from elsewhere, so membership is tested again here;
    // otherwise a flag would be set for a card that was not credited.
    if (before == 0 && IsCardInCollection(card)) {
        Account().SetBool(NewFlagKey(card), true);
        RaiseNewCardsIndicatorUpdate();
    }
    CheckCollectionCompletion();
}

// Clearing the flag raises no indicator update, so a caller that sets 0 has to raise one itself,
// as CheatResetAllCards does after its loops.
void CardCollectionElement::SetCardCount(CardData& card, int count) {
    if (!IsCardInCollection(card))
        return;
    if (count == 0)
        RemoveFlag(NewFlagKey(card));
    card.count = count;
    Account().SetInt(Format(CountKey, card.id), count);
}

// Also refreshes card.count, so the const concerns the collection and not the card. A card without
// a saved count reads as 0.
int CardCollectionElement::GetCardCount(CardData& card) const {
    card.count = Account().TryGetInt(Format(CountKey, card.id), 0);
    return card.count;
}

// IsCardNew and MarkCardAsSeen in the database choose between the same two keys on their own, so a
// change here has to be made there too. Card card_7_0 in season s1 gives
// SeasonalCard_s1_card_7_0_IsNew.
std::string CardCollectionElement::NewFlagKey(const CardData& card) const {
    return CollectionType == CollectionType::Seasonal ? Format(SeasonalNewKey, currentSeasonId, card.id)
                                                      : Format(NewKey, card.id);
}

bool CardCollectionElement::IsCollectionCompleted() const {
    return Account().TryGetBool(Format(CompletedKey, CasinoIndex), false);
}

void CardCollectionElement::SetIsCollectionCompleted(bool completed) {
    Account().SetBool(Format(CompletedKey, CasinoIndex), completed);
}

bool CardCollectionElement::IsCollectionUnlocked() const {
    if (CollectionType == CollectionType::Seasonal)
        return true;
    if (CollectionType != CollectionType::Evergreen)
        return false;
    if (CasinoIndex == 0)
        return true;
    if (!CasinoDatabase::Exists())
        return false;
    const auto casino = CasinoDatabase::Instance()->GetCasinoByIndex(CasinoIndex);
    return casino && casino->IsCompleted();
}

bool CardCollectionElement::IsAvailableForPacks() const {
    // A seasonal collection without an end date gives no cards, and at the exact end moment it is
    // already closed.
    if (CollectionType == CollectionType::Seasonal)
        return seasonEndDate && Clock::LocalNow() < *seasonEndDate;
    return CollectionType == CollectionType::Evergreen && IsCollectionUnlocked();
}

int CardCollectionElement::GetUnlockedCardCount() const {
    return static_cast<int>(
        std::ranges::count_if(Cards, [this](const CardPointer& card) { return GetCardCount(*card) > 0; }));
}

// Asks the database rather than reading the flag by NewFlagKey, so flags of a season past its end
// date do not count.
int CardCollectionElement::GetNewCardCount() const {
    const Ref<CardDatabase> database = CardDatabase::Instance();
    return static_cast<int>(
        std::ranges::count_if(Cards, [&](const CardPointer& card) { return database->IsCardNew(*card); }));
}

bool CardCollectionElement::IsCardNew(const CardData& card) const {
    return CardDatabase::Instance()->IsCardNew(card);
}

void CardCollectionElement::MarkCardAsSeen(const CardData& card) const {
    CardDatabase::Instance()->MarkCardAsSeen(card);
}

void CardCollectionElement::UpdateCards() {
    for (const CardPointer& card : Cards)
        GetCardCount(*card);
}

void CardCollectionElement::CheckCollectionCompletion() {
    if (IsCollectionCompleted())
        return;
    // Counts are read from the account, not from card.count, and the search stops at the first
    // missing card. An empty list has no missing card and so passes as complete.
    if (std::ranges::any_of(Cards, [this](const CardPointer& card) { return GetCardCount(*card) == 0; }))
        return;
    // Saved before the event, so a handler that adds another card returns at the check above
    // instead of raising the event a second time.
    SetIsCollectionCompleted(true);
    GameEvents::Instance().onCardCollectionCompleted.Invoke(*this);
    DebugLogs::Add("Cards", "Collection completed: {0}", CollectionName);
}

void CardCollectionElement::SetSeasonData(std::string seasonId, DateTime endDate) {
    currentSeasonId = std::move(seasonId);
    seasonEndDate = endDate;
}

// The tier is turned into its pack currency because the config is asked by currency. Without a
// config the roll uses the default chances, which do not depend on the tier.
CardRarity CardCollectionElement::GetRandomRarity(PackTier tier) {
    if (const CardPackConfigData* config = CurrentCardPackConfig())
        return config->GetRandomRarityForCurrency(PackCurrencyExtensions::ToPackCurrency(tier));
    Log::Error("[CardDatabase] No CardPackConfig available, using fallback rarity for {0}", tier);
    return RollRarity(DefaultRarityChances(), Random::Value());
}

// The database

int CardDatabase::GetCardCountForCurrency(const std::string& currencyType) {
    if (const CardPackConfigData* config = CurrentCardPackConfig())
        return config->GetCardCountForCurrency(currencyType);
    Log::Error("[CardDatabase] No CardPackConfig available, using fallback for {0}", currencyType);
    return FallbackCardCount(currencyType);
}

int CardDatabase::GetCardCountForTier(PackTier tier) {
    return GetCardCountForCurrency(PackCurrencyExtensions::ToPackCurrency(tier));
}

std::string CardDatabase::GetPackDisplayName(const std::string& currencyType) {
    if (const CardPackConfigData* config = CurrentCardPackConfig())
        return config->GetDisplayNameForCurrency(currencyType);
    Log::Error("[CardDatabase] No CardPackConfig available, using fallback display name for {0}", currencyType);
    return currencyType;
}

CardList CardDatabase::OpenPack(PackTier tier) {
    const int cardCount = GetCardCountForTier(tier);
    CardList drawn;
    Log::Info("[CardDatabase] Opening {0} pack, expecting {1} cards", tier, cardCount);

    // Chosen once for the whole pack, so a season that ends between two cards still serves this
    // one. Dropping empty collections here means a draw finds a card, since
    // DrawRandomCardFromCollection falls back to the full list.
    CollectionList available;
    for (const CollectionPointer& collection : GetAllCollections()) {
        if (collection->IsAvailableForPacks() && !collection->Cards.empty())
            available.push_back(collection);
    }
    Log::Info("[CardDatabase] Found {0} available collections: {1}", Engine::Count(available),
              Join(", ", Mapped(available, [](const CollectionPointer& c) { return c->CollectionName; })));
    // This return comes before the event, so listeners of onCardPackOpened hear nothing of such a
    // pack.
    if (available.empty()) {
        Log::Warning("[CardDatabase] No available collections found for pack opening");
        return drawn;
    }

    for (int number = 1; number <= cardCount; ++number) {
        // A fresh shuffle for each card: collections get random keys and are tried from the lowest
        // up, so keys 0.7, 0.2 and 0.5 give the order second, third, first. The size of a
        // collection has no influence on its place, so a single card of a small collection tends
        // to turn up more often than one of a large collection.
        std::vector<std::pair<float, CollectionPointer>> order;
        for (const CollectionPointer& collection : available)
            order.emplace_back(Random::Value(), collection);
        std::ranges::stable_sort(order, {}, &std::pair<float, CollectionPointer>::first);

        CardPointer card;
        CollectionPointer source;
        for (const auto& [ignored, collection] : order) {
            Log::Info("[CardDatabase] Attempting to draw card {0} from {1}", number, collection->CollectionName);
            card = DrawRandomCardFromCollection(*collection, tier, drawn);
            if (card) {
                source = collection;
                break;
            }
            Log::Warning("[CardDatabase] Failed to draw card {0} from {1}, trying next collection", number,
                         collection->CollectionName);
        }
        if (!card) {
            Log::Error("[CardDatabase] Failed to draw card {0} from ALL available collections - no cards available "
                       "anywhere",
                       number);
            // The pack goes on with the next number, so the result can hold fewer cards than
            // expected.
            continue;
        }
        card->cardBack = source->CardBack;
        drawn.push_back(card);
        // Credited card by card, so onCardCollectionCompleted can be raised in the middle of a
        // pack, before onCardPackOpened.
        source->AddCardToCollection(*card);
        Log::Info("[CardDatabase] Card {0}: {1} ({2}) from {3}", number, card->name, card->rarity,
                  source->CollectionName);
    }
    LogPackResults(drawn);
    GameEvents::Instance().onCardPackOpened.Invoke(tier, drawn);
    return drawn;
}

// Narrows in three steps: the cards of a freshly rolled rarity, then those not yet drawn in this
// pack, then one at random. Where a filter leaves nothing, the wider list is used again, so a draw
// prefers another rarity or a repeat to returning no card. The rarity is rolled on each call, so
// moving on to the next collection also rolls again.
CardPointer CardDatabase::DrawRandomCardFromCollection(CardCollectionElement& collection, PackTier tier,
                                                       const CardList& drawnSoFar) {
    const CardRarity target = CardCollectionElement::GetRandomRarity(tier);
    Log::Info("[CardDatabase] Drawing card from {0}, target rarity: {1}", collection.CollectionName, target);
    CardList candidates;
    std::ranges::copy_if(collection.Cards, std::back_inserter(candidates),
                         [&](const CardPointer& card) { return card->rarity == target; });
    Log::Info("[CardDatabase] Found {0} cards of rarity {1}", Engine::Count(candidates), target);
    if (candidates.empty()) {
        Log::Warning("[CardDatabase] No cards of rarity {0} found in {1}, using all cards", target,
                     collection.CollectionName);
        candidates = collection.Cards;
    }
    if (candidates.empty()) {
        Log::Error("[CardDatabase] No cards available in {0}", collection.CollectionName);
        return nullptr;
    }
    CardList fresh;
    std::ranges::copy_if(candidates, std::back_inserter(fresh),
                         [&](const CardPointer& card) { return !Contains(drawnSoFar, card); });
    Log::Info("[CardDatabase] After filtering ignored cards: {0} cards available (ignored: {1})", Engine::Count(fresh),
              Engine::Count(drawnSoFar));
    if (fresh.empty()) {
        Log::Warning("[CardDatabase] All cards of rarity {0} in {1} are already drawn, allowing duplicates", target,
                     collection.CollectionName);
        // With two Common cards in the collection, both already drawn, another Common roll puts
        // both back and one of them repeats.
        fresh = candidates;
    }
    const CardPointer picked = fresh.at(Random::Range(0, Engine::Count(fresh)));
    Log::Info("[CardDatabase] Selected card: {0} ({1})", picked->name, picked->rarity);
    return picked;
}

CollectionPointer CardDatabase::GetCollectionForCasino(int casinoIndex) {
    for (const CollectionPointer& collection : Elements) {
        if (collection->CasinoIndex == casinoIndex) {
            collection->UpdateCards();
            return collection;
        }
    }
    return nullptr;
}

// OnInit gives the cards their ids and collection keys, which the lookups by key depend on, before
// the list is put in place. Without seasonal data the list becomes empty.
void CardDatabase::UpdateSeasonalCollections() {
    CollectionList collections = SeasonalCollectionsData::Exists()
                                     ? SeasonalCollectionsData::Instance()->GetActiveSeasonalCollections()
                                     : CollectionList{};
    for (const CollectionPointer& collection : collections)
        collection->OnInit();
    activeSeasonalCollections = std::move(collections);
}

// The result is a new list of the same shared collections, so a loop over it goes on undisturbed
// when an event handler replaces activeSeasonalCollections.
CollectionList CardDatabase::GetAllCollections() const {
    CollectionList all = Elements;
    all.insert(all.end(), activeSeasonalCollections.begin(), activeSeasonalCollections.end());
    return all;
}

bool CardDatabase::IsSeasonalCard(const CardData& card) const {
    return std::ranges::any_of(activeSeasonalCollections, [&](const CollectionPointer& collection) {
        return collection->Key() == card.collectionKey && collection->CollectionType == CollectionType::Seasonal;
    });
}

// Goes by the key OnInit wrote into the card, while FindCollectionHolding compares the card object
// itself and so works without that key.
CollectionPointer CardDatabase::GetCollectionForCard(const CardData& card) const {
    for (const CollectionPointer& collection : GetAllCollections()) {
        if (collection->Key() == card.collectionKey)
            return collection;
    }
    return nullptr;
}

CollectionPointer CardDatabase::FindCollectionHolding(const CardData& card) const {
    for (const CollectionPointer& collection : GetAllCollections()) {
        if (collection->IsCardInCollection(card))
            return collection;
    }
    return nullptr;
}

CollectionPointer CardDatabase::FindCollectionByCasinoIndex(int casinoIndex) const {
    for (const CollectionPointer& collection : GetAllCollections()) {
        if (collection->CasinoIndex == casinoIndex)
            return collection;
    }
    return nullptr;
}

bool CardDatabase::IsCardNew(const CardData& card) const {
    if (IsSeasonalCard(card)) {
        const CollectionPointer collection = GetCollectionForCard(card);
        // Once the season is past its end date the card is not new, even while its flag is still
        // stored.
        if (!collection || !collection->IsAvailableForPacks())
            return false;
        return Account().TryGetBool(
            Format(CardCollectionElement::SeasonalNewKey, collection->CurrentSeasonId(), card.id), false);
    }
    return Account().TryGetBool(Format(CardCollectionElement::NewKey, card.id), false);
}

// Removes the flag without asking whether the season still runs, unlike IsCardNew. The update is
// raised even if there was no flag to remove.
void CardDatabase::MarkCardAsSeen(const CardData& card) {
    if (IsSeasonalCard(card)) {
        if (const CollectionPointer collection = GetCollectionForCard(card))
            RemoveFlag(Format(CardCollectionElement::SeasonalNewKey, collection->CurrentSeasonId(), card.id));
    } else {
        RemoveFlag(Format(CardCollectionElement::NewKey, card.id));
    }
    RaiseNewCardsIndicatorUpdate();
}

int CardDatabase::GetNewCardCount() const {
    int count = 0;
    for (const CollectionPointer& collection : GetAllCollections())
        count += collection->GetNewCardCount();
    return count;
}

int CardDatabase::GetNewSeasonalCardCount() const {
    int count = 0;
    for (const CollectionPointer& collection : activeSeasonalCollections)
        count += collection->GetNewCardCount();
    return count;
}

void CardDatabase::CleanupExpiredSeasonalCardIndicators() {
    const bool haveSeasons = SeasonalCollectionsData::Exists();
    for (const std::string& key : Account().GetPropertyKeysStartingWith("SeasonalCard_")) {
        // SeasonalCard_s1_card_7_0_IsNew splits into SeasonalCard, s1, card, 7, 0 and IsNew, so
        // the second part is the season id. This needs season ids without an underscore.
        const std::vector<std::string> parts = Split(key, '_');
        if (parts.size() <= 2)
            continue;
        if (!haveSeasons || !SeasonalCollectionsData::Instance()->IsCollectionActive(parts[1]))
            Account().CheatRemoveProperty(key);
    }
    RaiseNewCardsIndicatorUpdate();
}

void CardDatabase::OnElementsUpdated(const CollectionList& collections) {
    for (const CollectionPointer& collection : collections)
        collection->OnInit();
}

// Pack results

std::string CardDatabase::CollectionNameOf(const CardData& card) const {
    const CollectionPointer collection = FindCollectionHolding(card);
    return collection ? collection->CollectionName : "Unknown";
}

// Groups by name and rarity in order of first draw, so two different cards with equal labels count
// as one. Drawing A, B, A gives 2 unique, 3 total and 3 - 2 = 1 duplicate.
void CardDatabase::LogPackResults(const CardList& cards) const {
    struct Group {
        std::string label;
        CardPointer card;
        int times = 0;
    };
    std::vector<Group> groups;
    for (const CardPointer& card : cards) {
        const std::string label = Format("{0} ({1})", card->name, card->rarity);
        const auto found = std::ranges::find(groups, label, &Group::label);
        if (found != groups.end())
            ++found->times;
        else
            groups.push_back({label, card, 1});
    }
    std::string text = Format("\n=== Pack Opening Results ===\nTotal cards drawn: {0}", Engine::Count(cards));
    for (const Group& group : groups) {
        const std::string rarity = PadRight(EnumName(group.card->rarity), 8);
        const std::string from = CollectionNameOf(*group.card);
        text += group.times > 1
                    ? Format("\n- [{0}] {1} x{2} (DUPLICATE!) from {3}", rarity, group.card->name, group.times, from)
                    : "\n- [" + rarity + "] " + group.card->name + " from " + from;
    }
    text += Format("\n\nSummary: {0} unique cards, {1} total cards, {2} duplicates\n===========================\n",
                   Engine::Count(groups), Engine::Count(cards), Engine::Count(cards) - Engine::Count(groups));
    DebugLogs::Add("Cards", "{0}", text);
}

// Developer console

void CardDatabase::CheatOpenPack(PackTier tier, int count) {
    DebugLogs::Add("Cards", "[CHEAT] Opening {0} {1} pack(s)", count, tier);
    for (int pack = 0; pack < count; ++pack)
        LogPackResults(OpenPack(tier));
}

void CardDatabase::CheatResetAllCards() {
    DebugLogs::Add("Cards", "[CHEAT] Resetting all card collections");
    for (const CollectionPointer& collection : Elements) {
        for (const CardPointer& card : collection->Cards)
            collection->SetCardCount(*card, 0);
        // With the flag set back, the collection can complete again and raise its event once more.
        collection->SetIsCollectionCompleted(false);
    }
    for (const CollectionPointer& collection : activeSeasonalCollections) {
        for (const CardPointer& card : collection->Cards) {
            collection->SetCardCount(*card, 0);
            RemoveFlag(Format(CardCollectionElement::SeasonalNewKey, collection->CurrentSeasonId(), card->id));
        }
        collection->SetIsCollectionCompleted(false);
    }
    RaiseNewCardsIndicatorUpdate();
    for (const char* currency : {"BasicPack", "NormalPack", "RarePack"})
        Account().wallet.CheatSet(currency, 0);
    LogAllCardCounts();
}

// Adds one copy of each evergreen card, owned or not, through the normal path, so new flags are
// set and completion events raised as for drawn cards. Seasonal collections are left alone.
void CardDatabase::CheatUnlockAllCards() {
    for (const CollectionPointer& collection : Elements) {
        for (const CardPointer& card : collection->Cards)
            collection->AddCardToCollection(*card);
    }
}

std::string CardDatabase::GetCardCollectionSummary() const {
    std::vector<std::string> blocks;
    for (const CollectionPointer& collection : Elements) {
        std::string block = "Collection: " + collection->CollectionName +
                            Format("\nCompleted: {0}", collection->IsCollectionCompleted() ? "True" : "False");
        for (int index = 0; index < Engine::Count(collection->Cards); ++index) {
            CardData& card = *collection->Cards[index];
            // Three cards to a row: indexes 0, 3 and 6 start a new line. Names are padded to 20
            // characters and whole cells to 35.
            block += index % 3 == 0 ? "\n" : "";
            block += PadRight(Format("{0}: {1}x", PadRight(card.name, 20), collection->GetCardCount(card)), 35);
        }
        blocks.push_back(std::move(block));
    }
    return Join("\n\n", blocks);
}

// Seasonal collections are not listed. Reading the counts here also refreshes card.count.
void CardDatabase::LogAllCardCounts() const {
    std::string text = "=== Current Card Collection Status ===";
    for (const CollectionPointer& collection : Elements) {
        text += Format("\nCollection: {0} (Casino {1})", collection->CollectionName, collection->CasinoIndex);
        text += Format("\nCompleted: {0}", collection->IsCollectionCompleted() ? "True" : "False");
        for (const CardPointer& card : collection->Cards) {
            text += Format("\n- [{0}] {1}: {2}", PadRight(EnumName(card->rarity), 8), card->name,
                           collection->GetCardCount(*card));
        }
    }
    text += "\n=====================================";
    DebugLogs::Add("Cards", "{0}", text);
}

} // namespace Tarv::BQY
