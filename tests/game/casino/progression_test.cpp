/*
 * Follows progression from upgrade prices through casino completion to player levels and the
 * features they unlock. Pricing is tested on casinos built in memory, while the tests on shipped
 * data walk CasinoDatabase and PlayerAccountLevels, so an edit to that data can break them. A
 * level table read from JSON needs Initialize before it answers, and it holds variants of a level
 * among which the experiments choose. Unlock checks depend on PlayerLevel in the wallet, which the
 * tests overwrite before asking again.
 */
#include "engine/data/serialise.h"
#include "game/account/account_fixture.h"
#include "game/casino/casino_database.h"
#include "game/casino/player_account_levels.h"
#include "game/config/unlockable_icon_database.h"
#include "game/core/global_events.h"
#include "game/tutorials/unlockable_adaptors.h"

using namespace Tarv;
using namespace Tarv::BQY;
using Progression = AccountFixture;

// Makes a building with one upgrade for each price, in the given order, so the number of prices is
// its maximum level.
static CasinoBuildingData BuildingPriced(std::vector<int> prices) {
    return {"", Mapped(prices, [](int price) { return CasinoUpgrade{.Cost = {{"Coins", price}}}; })};
}

TEST_F(Progression, PricesAreCountedAsTheyAreCharged) {
    CasinoDataElement casino;
    casino.Buildings = {BuildingPriced({100, 300}), BuildingPriced({150, 150})};
    // With true, one balance pays for everything: the cheapest three levels cost 100 + 150 + 150 =
    // 400, so 300 buys two. With false, each building is measured against the full 300: one level
    // of the first and both of the second make 3.
    EXPECT_EQ(casino.GetBuildCountAvailable(300, true), 2);
    EXPECT_EQ(casino.GetBuildCountAvailable(300, false), 3);
    // 300 finishes the second building (150 + 150), though the first needs 400. The whole casino
    // costs 700, so 699 is one coin short.
    EXPECT_TRUE(casino.GetEnoughBalanceForAnyBuildingComplete(300));
    EXPECT_FALSE(casino.GetEnoughBalanceForCasinoComplete(699));

    casino.Buildings = {BuildingPriced({999})};
    casino.casinoPriceMultiplier = 1.25f;
    // 999 * 1.25 is 1248.75, which is charged as 1249. The count has to use the same rounded
    // price, or a balance of 1248 would promise a level that cannot be paid for.
    EXPECT_EQ(casino.GetUpgradeCost(0, 0), 1249);
    EXPECT_EQ(casino.GetBuildCountAvailable(1248), 0);
}

TEST_F(Progression, TheCasinoAfterTheLastCompletedOneIsCurrent) {
    CasinoDatabase& casinos = *CasinoDatabase::Instance();
    EXPECT_EQ(Join(" ", casinos.CasinoOrder()), "VoreDadozi DuvuvoZezevi RadaDudo ZozEvoza");
    const auto second = casinos.GetCasinoByIndex(1);
    // Level 99 lies beyond what the buildings offer, yet the completed share below is exactly 1,
    // so surplus levels do not count.
    for (int building = 0; building < Count(second->Buildings); ++building)
        second->SetBuildingLevel(building, 99);
    LogIn();
    EXPECT_EQ(second->PercentageCompleted(), 1);

    casinos.ValidateAndFixCasinoProgression();
    // The third casino becomes current although this test builds nothing in the first: the last
    // completed casino decides, not an unbroken run. The name returned here has a space, unlike
    // the key in CasinoOrder.
    EXPECT_EQ(casinos.FarthestUnlockedCasino(), "Rada Dudo");
    EXPECT_TRUE(casinos.GetCurrentCasino()->IsUnlocked());
    EXPECT_FALSE(casinos.GetCasinoByIndex(3)->IsUnlocked());
}

TEST_F(Progression, TheShippedLevelsHaveNoGapsAndRaiseTheChargerTier) {
    LogIn();
    const auto& levels = PlayerAccountLevels::Current()->GetPlayerLevels();
    ASSERT_GT(levels.size(), 1u);
    for (int position = 0; position < Count(levels); ++position)
        EXPECT_EQ(levels[position]->playerLevel, position + 1);
    EXPECT_TRUE(UnlockablesDatabase::IsUnlocked("triple-flip"));
    EXPECT_FALSE(UnlockablesDatabase::IsUnlocked("shield-rush"));

    const int64_t atFirst = Account().Chargers.GetMax("Moves");
    // The charger's maximum follows the wallet's level, so replacing the level is enough to raise
    // it.
    Account().wallet.Replace("PlayerLevel", Count(levels));
    EXPECT_GT(Account().Chargers.GetMax("Moves"), atFirst);
}

// The tutorial casino is finished by the hand-over: its Entrance has the walk-through's three levels, its last building
// one level that is given, not sold, and the rest nothing. Building every casino reaches the last player level, each
// full casino's 48 levels landing on a level of the table.
TEST_F(Progression, TheTutorialCasinoEndsWithTheHandOverAndTheCasinosReachTheLastLevel) {
    LogIn();
    CasinoDatabase& casinos = *CasinoDatabase::Instance();
    const auto tutorial = casinos.GetCasinoByIndex(0);
    ASSERT_EQ(tutorial->Buildings.size(), 6u);
    EXPECT_EQ(tutorial->Buildings[0].MaxLevel(), 3);
    EXPECT_EQ(tutorial->Buildings[5].MaxLevel(), 1);
    EXPECT_FALSE(tutorial->Buildings[5].Upgrades[0].IsForSale());
    int sold = 0;
    for (int building = 0; building < 6; ++building) {
        for (const CasinoUpgrade& upgrade : tutorial->Buildings[building].Upgrades)
            sold += upgrade.IsForSale() ? 1 : 0;
    }
    EXPECT_EQ(sold, 3) << "the walk-through buys the Entrance three times";
    // Even a balance far above the prices finds only the three levels on sale. The given level of
    // the last building must not be counted as something to buy.
    EXPECT_EQ(tutorial->GetBuildCountAvailable(100'000'000), 3);

    const auto& levels = PlayerAccountLevels::Current()->GetPlayerLevels();
    std::vector<int> reachedAt = {0}; // the XP that reaches each level from level 1
    // A level's levelReq is the XP needed to get there from the level before, so the sum starts at
    // the second entry. Requirements of 3 and 5 would give 0, 3, 8.
    for (size_t position = 1; position < levels.size(); ++position)
        reachedAt.push_back(reachedAt.back() + levels[position]->levelReq);
    // Each level built counts as one XP. The tutorial contributes only its sold levels, leaving
    // out the one that is given, while the later casinos contribute every level they have.
    int xp = sold;
    EXPECT_EQ(std::ranges::count(reachedAt, xp), 1) << "the walk-through's builds reach a level";
    for (int index = 1; index < Count(casinos.CasinoOrder()); ++index) {
        const auto casino = casinos.GetCasinoByIndex(index);
        for (const CasinoBuildingData& building : casino->Buildings)
            xp += building.MaxLevel();
        // Exactly one match is required: none means the casino ends partway through a level, and
        // two would mean a level that needs no XP.
        EXPECT_EQ(std::ranges::count(reachedAt, xp), 1) << "casino " << index << " ends on a level";
    }
    EXPECT_EQ(xp, reachedAt.back()) << "the last casino's last level brings the last player level";
}

// The road shows a level's first unlock with its icon and texts; one the icons leave out would show a blank card.
TEST_F(Progression, EveryShippedLevelShowsWhatItUnlocks) {
    LogIn();
    ASSERT_TRUE(UnlockableIconDatabase::Exists());
    const Ref<UnlockableIconDatabase> icons = UnlockableIconDatabase::Instance();
    for (const auto& level : PlayerAccountLevels::Current()->GetPlayerLevels()) {
        // Skipping empty lists also protects the front() call below. Level 1 is never skipped,
        // because it uses the fixed key "bqy" whatever its list holds.
        if (level->playerLevel != 1 && level->unlocks.empty())
            continue;
        const std::string key = level->playerLevel == 1 ? "bqy" : level->unlocks.front();
        const auto entry = icons->TryFind(key);
        // An assertion rather than an expectation, since the lines after it dereference the entry.
        ASSERT_TRUE(entry) << "level " << level->playerLevel << " unlocks " << key;
        EXPECT_TRUE(entry->Image) << key;
        EXPECT_FALSE(entry->TitleText().empty()) << key;
        EXPECT_FALSE(entry->DescriptionText().empty()) << key;
    }
}

TEST_F(Progression, AnExperimentChoosesALevelsVariant) {
    PlayerAccountLevels table;
    // A table without data answers 0 instead of failing.
    EXPECT_EQ(table.GetNextLevelRequirement(1), 0);
    // The levels are listed as 3, 1, 2 on purpose: lookups must go by playerLevel and not by
    // position in the file.
    ReadInto(table, Json::Parse(R"({"playerLevelData": [
        {"variants": [{"playerLevel": 3}]},
        {"variants": [{"playerLevel": 1}]},
        {"variants": [{"playerLevel": 2, "levelReq": 10},
                      {"playerLevel": 2, "levelReq": 20, "experimentKey": "pace", "experimentRequiredValue": 1},
                      {"playerLevel": 2, "levelReq": 30, "experimentKey": "pace", "isLastLevel": true}]}]})"));
    table.Initialize();
    EXPECT_EQ(table.GetNextLevelRequirement(1), 10);

    // The value 2 rules out the second variant, which requires 1. The third names no required
    // value, so having the experiment on is enough and its 30 replaces the default 10.
    experiments.OverrideFeatureToggle("pace", true, 2);
    GlobalEvents::Instance().onExperimentsInitialized.Invoke();
    EXPECT_EQ(table.GetNextLevelRequirement(1), 30);
    // The flag comes from the variant in force, so level 2 counts as last even though the table
    // also holds a level 3.
    EXPECT_TRUE(table.IsLastLevel(2));
}

// A player at level L has what the levels before L unlock; the answer follows the level and the experiments.
TEST_F(Progression, TheUnlocksFollowTheLevelAndTheExperiments) {
    LogIn();
    PlayerAccountLevels table;
    // "bombarda" appears at level 3 and in the default variant of level 2. Turning on "rush" swaps
    // that variant out and leaves only the later entry.
    ReadInto(table, Json::Parse(R"({"playerLevelData": [
        {"variants": [{"playerLevel": 1, "unlocks": ["Triple Flip"]}]},
        {"variants": [{"playerLevel": 2, "unlocks": ["bombarda"]},
                      {"playerLevel": 2, "unlocks": ["shield-rush"], "experimentKey": "rush"}]},
        {"variants": [{"playerLevel": 3, "unlocks": ["bombarda"]}]}]})"));
    table.Initialize();
    std::string log;
    Account().wallet.Replace("PlayerLevel", 1);
    // The second argument is the key in lower case without spaces or hyphens: "tripleflip" finds
    // "Triple Flip", and "shieldrush" finds "shield-rush".
    EXPECT_TRUE(table.CheckUnlock("", "tripleflip", &log));
    EXPECT_FALSE(table.CheckUnlock("", "bombarda", nullptr));
    Account().wallet.Replace("PlayerLevel", 3);
    log.clear();
    EXPECT_TRUE(table.CheckUnlock("", "bombarda", &log));
    // The log prints the player's level less one, 3 - 1 = 2, and the entry's position counted from
    // zero.
    EXPECT_EQ(log, "Player Level 2 >= Required Level 2 (index 1)");
    EXPECT_FALSE(table.CheckUnlock("", "shieldrush", nullptr));

    experiments.OverrideFeatureToggle("rush", true, 1);
    GlobalEvents::Instance().onExperimentsInitialized.Invoke();
    EXPECT_TRUE(table.CheckUnlock("", "shieldrush", nullptr));
    log.clear();
    EXPECT_TRUE(table.CheckUnlock("", "bombarda", &log));
    // With the level 2 entry gone, the match moves to index 2, which 3 - 1 = 2 just reaches. At
    // player level 2 the value is 1, so the same key is locked again below.
    EXPECT_EQ(log, "Player Level 2 >= Required Level 3 (index 2)");
    Account().wallet.Replace("PlayerLevel", 2);
    EXPECT_FALSE(table.CheckUnlock("", "bombarda", nullptr));
    table.Dispose();
}

TEST_F(Progression, AnUnlockReachesItsObjectsAndOutlastsItsCause) {
    LogIn();
    UnlockablesDatabase::RegisterUnlockChecker(&Account());
    const Ref<SceneObject> host = SceneObject::Create("Host");
    const Ref<SceneObject> feature = SceneObject::Create("Feature");
    // The host stays inactive until the key and the target list are set, so the component wakes
    // with both in place.
    host->SetActive(false);
    const Ref<AdaptorUnlockable> adaptor = host->AddComponent<AdaptorUnlockable>();
    adaptor->UnlockableKey = "bombarda";
    adaptor->EnableIfUnlocked.EnableIfTrue = {feature};
    host->SetActive(true);

    // The steps run in order and share state: level 2 is too low, level 3 unlocks, and falling
    // back to level 1 keeps the feature shown.
    for (const auto& [level, shown] : {std::pair{2, false}, {3, true}, {1, true}}) {
        Account().wallet.Replace("PlayerLevel", level);
        UnlockablesDatabase::RecheckAllUnlockables();
        EXPECT_EQ(feature->IsActiveSelf(), shown) << level;
    }
    // Locking by hand reaches the object at once, without another recheck.
    UnlockablesDatabase::ManuallyLock("bombarda");
    EXPECT_FALSE(feature->IsActiveSelf());
}
