/*
 * Checks the card rules without any screens: repairing and looking up the pack configuration,
 * rolling a rarity, drawing a pack, and crediting cards to collections. The CardPacks tests work
 * on plain configuration objects and tables. The Cards tests log in first and mostly put small
 * collections of their own into the database, so that each draw, count and event can be predicted.
 * Opening a pack credits its cards to their collections, which keep the counts and the completion
 * that later checks read.
 */
#include "engine/data/serialise.h"
#include "game/account/account_fixture.h"
#include "game/cards/card_databases.h"
#include "game/cards/card_pack_info.h"
#include "game/core/debug_logs.h"
#include "game/core/game_events.h"
#include "support/debug_build.h"

#include <cmath>

using namespace Tarv;
using namespace Tarv::BQY;
using Cards = AccountFixture;

namespace {

// Builds a collection whose cards are named by position, Card0, Card1 and so on. The casino index
// also matters to the tests: it decides whether packs can draw from the collection, and it appears
// in card ids and in the stored completion key.
CollectionPointer Collection(int casinoIndex, std::vector<CardRarity> rarities, std::string key = "Test") {
    auto collection = std::make_shared<CardCollectionElement>();
    collection->SetKey(std::move(key));
    collection->CollectionName = "Test Collection";
    collection->CasinoIndex = casinoIndex;
    for (const CardRarity rarity : rarities) {
        auto card = std::make_shared<CardData>();
        card->name = Format("Card{0}", collection->Cards.size());
        card->rarity = rarity;
        collection->Cards.push_back(card);
    }
    // Runs last, when the key, the casino index and all the cards are in place.
    collection->OnInit();
    return collection;
}

} // namespace

TEST(CardPacks, ConfigurationRepairsWhatIsMissingOrOutOfRange) {
    Log::SetOutputLevel(LogLevel::Exception);
    CardPackConfigData empty;
    empty.PackDefinitions.clear();
    // With no definitions at all, Initialize puts back the three standard packs.
    empty.Initialize();
    EXPECT_EQ(Join(" ", empty.GetAllPackCurrencyTypes()), "BasicPack NormalPack RarePack");
    EXPECT_EQ(empty.GetCardCountForCurrency("RarePack"), 8);

    struct Case {
        const char* json;
        int cardCount;
        size_t chances;
        float firstChance;
    };
    // A count of 0 or 51 is replaced by the pack's own default, 2 for Basic and 8 for Rare, while
    // 3 is kept. Missing, empty or negative chances bring back the four default rows, the first at
    // 0.6. A single row of 0.9 stays: the chances need not add up to 1.
    const Case cases[] = {
        {R"({"PackDefinitions": [{"CurrencyType": "BasicPack", "CardCount": 3}]})", 3, 4, 0.6f},
        {R"({"PackDefinitions": [{"CurrencyType": "BasicPack", "CardCount": 0}]})", 2, 4, 0.6f},
        {R"({"PackDefinitions": [{"CurrencyType": "RarePack", "CardCount": 51}]})", 8, 4, 0.6f},
        {R"({"PackDefinitions": [{"CurrencyType": "BasicPack", "RarityChances": []}]})", 2, 4, 0.6f},
        {R"({"PackDefinitions": [{"CurrencyType": "BasicPack", "RarityChances": [{"Rarity": 3, "Chance": -0.5}]}]})", 2,
         4, 0.6f},
        {R"({"PackDefinitions": [{"CurrencyType": "BasicPack", "RarityChances": [{"Rarity": 3, "Chance": 0.9}]}]})", 2,
         1, 0.9f},
    };
    for (const Case& example : cases) {
        auto config = FromJsonText<CardPackConfigData>(example.json);
        config.Initialize();
        const PackDefinition& definition = config.PackDefinitions.at(0);
        EXPECT_EQ(definition.CardCount, example.cardCount) << example.json;
        ASSERT_EQ(definition.RarityChances.size(), example.chances) << example.json;
        EXPECT_FLOAT_EQ(definition.RarityChances[0].Chance, example.firstChance) << example.json;
    }

    CardPackConfigData notANumber;
    // NaN is set directly because JSON has no way to write it. It compares false with every
    // number, so a test such as chance < 0 would let it through.
    notANumber.PackDefinitions[0].RarityChances[1].Chance = std::nanf("");
    notANumber.Initialize();
    EXPECT_FLOAT_EQ(notANumber.PackDefinitions[0].RarityChances[1].Chance, 0.25f);
}

TEST(CardPacks, LookupsFallBackForAnUnknownCurrency) {
    Log::SetOutputLevel(LogLevel::Exception);
    CardPackConfigData config;
    // An unknown currency is no error: it gets two cards, its own key as the name, no description
    // and no chances, and its roll gives Common.
    EXPECT_EQ(config.GetCardCountForCurrency("Coins"), 2);
    EXPECT_EQ(config.GetDisplayNameForCurrency("Coins"), "Coins");
    EXPECT_EQ(config.GetDescriptionForCurrency("Coins"), "");
    EXPECT_TRUE(config.GetRarityDistributionForCurrency("Coins").empty());
    EXPECT_EQ(config.GetRandomRarityForCurrency("Coins"), CardRarity::Common);
    EXPECT_TRUE(config.ValidatePackTierMappings());
    // Gems is not one of the pack currencies, so a definition for it makes the mapping check fail.
    config.PackDefinitions.push_back({"Gems", 2, "", ""});
    EXPECT_FALSE(config.ValidatePackTierMappings());

    // Basic is also the answer for an unknown currency, so the tier alone does not tell whether a
    // currency is a pack. IsPackCurrency does, and it is case-sensitive.
    EXPECT_EQ(PackCurrencyExtensions::ToPackTier("Coins"), PackTier::Basic);
    EXPECT_EQ(PackCurrencyExtensions::ToPackTier("RarePack"), PackTier::Rare);
    EXPECT_FALSE(PackCurrencyExtensions::IsPackCurrency("rarepack"));
    EXPECT_EQ(PackCurrencyExtensions::ToPackCurrency(PackTier::Normal), "NormalPack");
}

// The chances are added up row by row, and the first sum strictly above the draw wins. The
// defaults give 0.6, 0.85, 0.97 and 1, so a draw of 0.6 is already Uncommon and 0.9 is Rare.
TEST(CardPacks, TheRarityRollTakesTheFirstRowAboveTheDraw) {
    const std::vector<RarityChance> defaults = DefaultRarityChances();
    // These rows add up to just 0.5. A draw of 0.3 passes 0.25 and lands on Legendary; from 0.5
    // upwards no row is left and the result is Common.
    const std::vector<RarityChance> half = {{CardRarity::Rare, 0.25f}, {CardRarity::Legendary, 0.25f}};
    const struct {
        const std::vector<RarityChance>* table;
        float roll;
        CardRarity expected;
    } cases[] = {
        {&defaults, 0, CardRarity::Common},  {&defaults, 0.6f, CardRarity::Uncommon},
        {&defaults, 0.9f, CardRarity::Rare}, {&defaults, 0.97f, CardRarity::Legendary},
        {&defaults, 1, CardRarity::Common},  {&half, 0.3f, CardRarity::Legendary},
        {&half, 0.5f, CardRarity::Common},   {&half, 0.99f, CardRarity::Common},
    };
    for (const auto& example : cases)
        EXPECT_EQ(RollRarity(*example.table, example.roll), example.expected) << example.roll;
}

TEST(CardPacks, APackRecordDescribesItsChances) {
    Log::SetOutputLevel(LogLevel::Exception);
    // The fallback record takes the key as its name, but still has the pack's count of 4 and the
    // default chances.
    const auto fallback = CardPackInfo::CreateFallbackInfo("NormalPack", {});
    EXPECT_EQ(fallback->DisplayName, "NormalPack");
    EXPECT_EQ(fallback->Description, "Contains cards from the NormalPack");
    EXPECT_EQ(fallback->CardCount, 4);
    EXPECT_EQ(fallback->GetRarityChancesText(), "Common: 60.0%\nUncommon: 25.0%\nRare: 12.0%\nLegendary: 3.0%");
    EXPECT_EQ(CardPackInfo().GetRarityChancesText(), "No rarity information available");
    // 7 lies outside the four rarities, as a bad number in a configuration might, and must still
    // give a text.
    EXPECT_EQ(CardPackInfo::GetRarityDisplayName(static_cast<CardRarity>(7)), "Unknown");
}

TEST_F(Cards, ThePackRecordComesFromTheConfigurationInForce) {
    LogIn();
    const auto rare = CardPackInfo::CreateFromCurrency("RarePack", {});
    EXPECT_EQ(rare->DisplayName, "Rare Pack");
    EXPECT_EQ(rare->CardCount, 8);
    EXPECT_EQ(rare->RarityDistribution.size(), 4u);
    // An unknown currency does not get the fallback record's sentence or chances here: the
    // configuration's own answers are passed on, with an empty description and distribution.
    const auto unknown = CardPackInfo::CreateFromCurrency("Coins", {});
    EXPECT_EQ(unknown->DisplayName, "Coins");
    EXPECT_EQ(unknown->Description, "");
    EXPECT_EQ(unknown->CardCount, 2);
    EXPECT_TRUE(unknown->RarityDistribution.empty());
}

TEST_F(Cards, APackAvoidsCardsItHasDrawnUntilNoneIsLeft) {
    SKIP_UNLESS_DEBUG_BUILD();
    LogIn();
    CardDatabase& database = *CardDatabase::Instance();
    // All three cards are common, so a roll of another rarity must still end in one of them for
    // the pack to be full.
    const CollectionPointer only = Collection(0, {CardRarity::Common, CardRarity::Common, CardRarity::Common});
    database.SetElements({only});
    int opened = 0;
    GameEvents::Instance().onCardPackOpened.Add(Owner::Forever(), [&] { ++opened; });

    // A Normal pack draws four cards from a collection of three, which forces exactly one repeat.
    const CardList cards = database.OpenPack(PackTier::Normal);
    ASSERT_EQ(cards.size(), 4u);
    // The first three are the three cards; only the fourth repeats one.
    for (const CardPointer& card : only->Cards)
        EXPECT_EQ(std::ranges::count(cards.begin(), cards.begin() + 3, card), 1);
    EXPECT_TRUE(Contains(only->Cards, cards[3]));
    // The event is raised once for the pack, not once for each card.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(only->GetUnlockedCardCount(), 3);
    // The repeat adds to its card's count, 1 to 2, and leaves the number of unlocked cards at 3.
    EXPECT_EQ(only->GetCardCount(*cards[3]), 2);
    EXPECT_TRUE(Contains(DebugLogs::Instance().Get("Cards"), "x2 (DUPLICATE!) from Test Collection"));
    EXPECT_TRUE(Contains(DebugLogs::Instance().Get("Cards"), "Summary: 3 unique cards, 4 total cards, 1 duplicates"));
}

TEST_F(Cards, NoPackIsDrawnWithoutAnOpenCollection) {
    LogIn();
    CardDatabase& database = *CardDatabase::Instance();
    // Neither collection belongs to casino 0, the one that the previous test can draw from right
    // after logging in. With nothing to draw, the pack is empty and no opening is announced.
    database.SetElements({Collection(1, {CardRarity::Rare}), Collection(2, {CardRarity::Common}, "Other")});
    int opened = 0;
    GameEvents::Instance().onCardPackOpened.Add(Owner::Forever(), [&] { ++opened; });
    EXPECT_TRUE(database.OpenPack(PackTier::Rare).empty());
    EXPECT_EQ(opened, 0);
}

TEST_F(Cards, TheFirstCopyIsNewAndTheLastMissingCardCompletesTheCollectionOnce) {
    LogIn();
    CardDatabase& database = *CardDatabase::Instance();
    const CollectionPointer collection = Collection(5, {CardRarity::Common, CardRarity::Rare, CardRarity::Legendary});
    database.SetElements({collection});
    // The id is made of the casino index, 5, and the card's position counted from 0.
    EXPECT_EQ(collection->Cards[2]->id, "card_5_2");
    EXPECT_EQ(collection->Cards[2]->collectionKey, "Test");

    int indicatorUpdates = 0, completions = 0;
    GameEvents::Instance().onNewCardsIndicatorUpdate.Add(Owner::Forever(), [&] { ++indicatorUpdates; });
    GameEvents::Instance().onCardCollectionCompleted.Add(Owner::Forever(), [&] { ++completions; });
    // This has to be a reference: the collection knows its cards by object, so a copy would not be
    // credited.
    CardData& first = *collection->Cards[0];
    collection->AddCardToCollection(first);
    EXPECT_TRUE(database.IsCardNew(first));
    EXPECT_EQ(indicatorUpdates, 1);
    database.MarkCardAsSeen(first);
    collection->AddCardToCollection(first);
    EXPECT_FALSE(database.IsCardNew(first));
    // Marking the card as seen and adding its second copy bring one more update between them, not
    // two.
    EXPECT_EQ(indicatorUpdates, 2);
    EXPECT_EQ(collection->GetCardCount(first), 2);

    collection->AddCardToCollection(*collection->Cards[1]);
    EXPECT_EQ(completions, 0);
    collection->AddCardToCollection(*collection->Cards[2]);
    // The extra copy comes after the collection is full, so it must not announce the completion
    // again.
    collection->AddCardToCollection(*collection->Cards[2]);
    EXPECT_EQ(completions, 1);
    // Taking the last card away clears its new mark but not the completion, which is stored in the
    // account and not worked out again from the counts.
    collection->SetCardCount(*collection->Cards[2], 0);
    EXPECT_FALSE(database.IsCardNew(*collection->Cards[2]));
    EXPECT_TRUE(collection->IsCollectionCompleted());
    EXPECT_TRUE(Account().GetBool("CardCollection_5_Completed"));

    // A card of another collection, even one with the same id, is not this collection's.
    CardData stranger = first;
    // The copy has the same id and collection key but is another object, so the call changes
    // nothing and the original keeps its count of 2.
    collection->SetCardCount(stranger, 9);
    EXPECT_EQ(collection->GetCardCount(first), 2);
}

// The console's collection report: each collection's name and completion, then its cards three to a line, in columns.
TEST_F(Cards, TheCollectionSummaryListsTheCardsThreeToALine) {
    LogIn();
    CardDatabase& database = *CardDatabase::Instance();
    const CollectionPointer first = Collection(5, std::vector(4, CardRarity::Common), "First");
    const CollectionPointer second = Collection(6, {CardRarity::Rare}, "Second");
    // The report's heading uses this name, not the key Second.
    second->CollectionName = "Other";
    database.SetElements({first, second});
    first->AddCardToCollection(*first->Cards[1]);
    first->AddCardToCollection(*first->Cards[1]);
    second->AddCardToCollection(*second->Cards[0]);

    // Builds one column of the report: the name padded to 20 characters, then the count, all
    // padded to 35. Card1 with two copies gets 15 blanks, ": 2x" and 11 more. Names must not
    // exceed 20 characters, since the unsigned subtraction would wrap around.
    const auto cell = [](const std::string& name, int count) {
        std::string text = name + std::string(20 - name.size(), ' ') + Format(": {0}x", count);
        return text + std::string(35 - text.size(), ' ');
    };
    // The fourth card starts a new line. The last cell of a line keeps its padding, a blank line
    // separates the collections, and nothing follows the final cell.
    EXPECT_EQ(database.GetCardCollectionSummary(), "Collection: Test Collection\nCompleted: False\n" +
                                                       cell("Card0", 0) + cell("Card1", 2) + cell("Card2", 0) + "\n" +
                                                       cell("Card3", 0) + "\n\nCollection: Other\nCompleted: True\n" +
                                                       cell("Card0", 1));
}
