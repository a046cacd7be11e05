/*
 * Checks the coin history from both ends: the chunked storage that keeps entries in the
 * preferences as a ring, and the tracker that records rewards, spends, purchases and payouts and
 * hands them to that storage. Many tests store entries, destroy the tracker and ask for its
 * instance again, which stands for a relaunch: what the new one knows has to come from storage.
 * Others cover the compressed whole-list manager, the split into sessions and the stored forms of
 * a match's source.
 */
#include "engine/data/serialise.h"
#include "game/account/account_fixture.h"
#include "game/account/coin_history/coin_history_tracker.h"
#include "game/account/coin_history/debug_commands.h"
#include "game/account/coin_history/storage_manager.h"
#include "game/board/zevod_source.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_command_catalog.h"
#include "game/slots/payout_strategies.h"
#include "services/device/storage.h"
#include "support/debug_build.h"

using namespace Tarv;
using namespace Tarv::BQY;
using Tracker = PlayerCoinHistoryTracker;
using Ledger = AccountFixture;
using Velvorn::Game::Common::ZevodSource;
using Velvorn::Game::Common::ZevodSourceType;

// Entry i carries i + 1 coins, so a test can tell from the coin numbers alone which entries were
// dropped, and whether the rest kept their order.
static CoinHistory Numbered(int count) {
    CoinHistory entries;
    for (int number = 1; number <= count; ++number)
        entries.emplace_back(std::make_shared<CoinHistoryEntry>())->CoinChange = number;
    return entries;
}

TEST_F(Ledger, TheStatisticsPageShowsWhatWasStored) {
    SKIP_UNLESS_DEBUG_BUILD();
    DebugCommandCatalog catalog("Catalog");
    AddCoinHistoryDebugCommands(catalog);
    // The commands sit in a folder that is the catalogue's first child, so the lookup goes by name
    // within that folder.
    const auto run = [&](std::string_view name) {
        const auto& folder = dynamic_cast<DebugCommandFolder&>(*catalog.GetChildren().at(0));
        (*FindFirst(folder.GetChildren(), [&](const auto& it) { return it->GetName() == name; }))->DoCommand();
    };
    // The page is opened once before the test entries exist, then the entries are added and saved.
    for (const char* name : {"Statistics", "Add Test Entries", "Force Save"})
        run(name);
    // Without the tracker in memory, the figures on the second page can only come from what Force
    // Save stored.
    Tracker::ForceDestroyIKnowWhatIAmDoing();

    run("Statistics");
    EXPECT_TRUE(Contains(DebugLogs::Instance().Get("CoinHistoryStats"),
                         "Purchases: 5000 coins\n  Rewards: 1500 coins\n  Spent: 1200 coins"));
}

TEST_F(Ledger, AFullRingDropsItsOldestChunk) {
    // Chunks hold 50 entries and the ring 5000. Entry 5001 needs a chunk, so the one holding 1 to
    // 50 is emptied for it: 5001 - 50 leaves 4951, and the oldest is now 51.
    ChunkedCoinHistoryStorage().AddEntries(Numbered(5001));
    const CoinHistory stored = ChunkedCoinHistoryStorage().LoadAllEntries();
    ASSERT_EQ(stored.size(), 4951u);
    EXPECT_EQ(stored.front()->CoinChange, 51);
    EXPECT_EQ(stored.back()->CoinChange, 5001);

    // A chunk whose text cannot be parsed costs its own 50 entries and no others: 4951 - 50 =
    // 4901.
    Services::Prefs().SetString("CoinHistory_Chunk_007", "{cut");
    EXPECT_EQ(ChunkedCoinHistoryStorage().LoadAllEntries().size(), 4901u);
}

// The chunk that takes the next entries is kept between saves; what a relaunch reads must still be every entry, also
// where the ring turns over and a chunk is reused.
TEST_F(Ledger, SmallSavesAcrossTheTurnOfTheRingReadBackWhole) {
    const CoinHistory entries = Numbered(ChunkedCoinHistoryStorage::Capacity + 70);
    ChunkedCoinHistoryStorage storage;
    // The first save stores 4930 of the 5070 entries, which leaves 30 in the chunk being filled.
    // Twenty saves of 7 follow: the tenth ends exactly at 5000, the eleventh starts on the reused
    // first chunk, and others straddle a border, as the third does by going from 44 to 51.
    storage.AddEntries(CoinHistory(entries.begin(), entries.end() - 140));
    for (auto batch = entries.end() - 140; batch != entries.end(); batch += 7)
        storage.AddEntries(CoinHistory(batch, batch + 7));

    // A new storage object has no chunk kept from earlier saves, so it has to read the
    // preferences. Entries 5001 and 5051 each took over an old chunk, so 1 to 100 are gone and
    // 4970 remain.
    const CoinHistory stored = ChunkedCoinHistoryStorage().LoadAllEntries();
    ASSERT_EQ(stored.size(), 4970u);
    for (size_t index = 0; index < stored.size(); ++index)
        ASSERT_EQ(stored[index]->CoinChange, 101 + static_cast<int>(index)) << index;
}

// A save puts the chunk's text together from the entries' texts it made before: an entry changed in memory since, as
// a match's tile count is when it is told again, is written anew, and the text is what the whole chunk would give.
TEST_F(Ledger, ASaveWritesTheChunkAsItStandsAlsoWhereAnEntryChangedSince) {
    // All 24 entries fit in one chunk of 50, so each of the three saves rewrites the same text.
    const CoinHistory entries = Numbered(24);
    entries[4]->ZevodSource = std::make_shared<const ZevodSource>(ZevodSourceType::Player);
    entries[5]->ZevodSource = entries[4]->ZevodSource;
    entries[6]->StrategyUsed = "a \"quoted\" name\\ with é\n"; // escaped once in the entry, again in the chunk
    ChunkedCoinHistoryStorage storage;
    // The batches copy pointers, not entries, so the changes made below to entries 3 and 12 reach
    // entries the storage has already written once.
    storage.AddEntries(CoinHistory(entries.begin(), entries.begin() + 10));
    entries[3]->TileCount = 7;
    storage.AddEntries(CoinHistory(entries.begin() + 10, entries.end() - 1));
    entries[12]->TilesGuessed = true;
    storage.AddEntries({entries.back()});

    const CoinHistory stored = ChunkedCoinHistoryStorage().LoadAllEntries();
    ASSERT_EQ(stored.size(), entries.size());
    EXPECT_EQ(stored[3]->TileCount, 7);
    EXPECT_TRUE(stored[12]->TilesGuessed);
    // Comparing the text itself, not only the entries read back, also catches a wrong separator or
    // escape in the joined pieces.
    EXPECT_EQ(Services::Prefs().GetString("CoinHistory_Chunk_000", ""), Engine::ToJsonText(CoinHistoryData{entries}));
    EXPECT_EQ(stored[6]->StrategyUsed, entries[6]->StrategyUsed);
}

TEST_F(Ledger, TheHistoryInMemoryKeepsWhatTheRingKeeps) {
    const int capacity = ChunkedCoinHistoryStorage::Capacity;
    ChunkedCoinHistoryStorage().AddEntries(Numbered(capacity));
    // The next Instance() builds a tracker that loads the 5000 entries just stored.
    Tracker::ForceDestroyIKnowWhatIAmDoing();
    Tracker& tracker = Tracker::Instance();
    ASSERT_EQ(tracker.TotalEntries(), capacity);

    // The reward carries on the numbering with 5001. Memory has to follow the ring in dropping a
    // whole chunk, not one entry: 4951 remain, from 51 to 5001.
    tracker.RecordReward(CoinSourceSubtype::LevelUp, capacity + 1);
    EXPECT_EQ(tracker.TotalEntries(), capacity + 1 - ChunkedCoinHistoryStorage::CHUNK_SIZE);
    EXPECT_EQ(tracker.History().front()->CoinChange, ChunkedCoinHistoryStorage::CHUNK_SIZE + 1);
    EXPECT_EQ(tracker.History().back()->CoinChange, capacity + 1);
}

// A long session keeps only its newest entries in memory; the history still gives every entry the ring keeps, the
// newest as they stand in memory.
TEST_F(Ledger, OlderEntriesLeaveTheMemoryAndAreReadBackFromTheRing) {
    Tracker& tracker = Tracker::Instance();
    tracker.RecordReward(CoinSourceSubtype::LevelUp, 1);
    // A weak pointer does not keep the entry alive, so it shows when the tracker lets go of it.
    const std::weak_ptr<CoinHistoryEntry> first = tracker.History().back();
    for (int coins = 2; coins <= 120; ++coins)
        tracker.RecordReward(CoinSourceSubtype::LevelUp, coins);
    // Checked before the history is asked for again, as that call hands out owning pointers.
    EXPECT_TRUE(first.expired());

    const CoinHistory history = tracker.History();
    ASSERT_EQ(history.size(), 120u);
    for (size_t index = 0; index < history.size(); ++index)
        ASSERT_EQ(history[index]->CoinChange, 1 + static_cast<int>(index)) << index;
    // Compares pointers: the newest entry is the very object in memory, not a copy read from the
    // ring.
    EXPECT_EQ(tracker.GetRecentEntries(1).at(0), history.back());
    // The last 100 of 120 entries start at 120 - 100 + 1 = 21.
    EXPECT_EQ(tracker.GetRecentEntries(100).front()->CoinChange, 21);
    // The total also counts entries that have left the memory: 1 + 2 + ... + 120 = 7260.
    EXPECT_EQ(tracker.GetTotalCoinsFromSource(CoinSourceType::Reward), 120 * 121 / 2);
}

// A match told again after its entry was handed over raises the entry's tile count: the entry keeps it once it leaves
// the memory and after a relaunch, whether its chunk is still the one being filled or one already left behind.
TEST_F(Ledger, ATileCountRaisedAfterTheEntryWasStoredIsKept) {
    // Fetches the tracker on each call, since every round of the test destroys it at the end.
    const auto payout = [](const ZevodSource& source) {
        PayoutCalculationContext context;
        context.ZevodSource = source;
        context.TileState.TileCount = 3;
        Tracker::Instance().RecordPayoutResult(PayoutResult{.Coins = 10}, context);
    };
    // With 0, the player's last match is the newest entry when it is told again; with 10, ten
    // cascades lie after it, already in the next chunk.
    for (const int cascadesAfter : {0, 10}) {
        // Starts the round from an empty history, so that the positions checked below count from 0
        // again.
        Tracker::Instance().ClearHistory();
        for (int count = 0; count < ChunkedCoinHistoryStorage::CHUNK_SIZE; ++count)
            payout(ZevodSource::Player);
        for (int count = 0; count < cascadesAfter; ++count)
            payout(ZevodSource::Cascade);
        // The source is left at its default, which is the player's. The entry it is matched with
        // is therefore the last player match, at position 49, even with cascades stored after it.
        CoinHistoryEntry again;
        again.TileCount = 5;
        ASSERT_TRUE(Tracker::Instance().TryDeduplicateEntry(again)) << cascadesAfter;
        // Sixty further entries push the changed one out of memory, so the history below has to
        // read it from its chunk.
        for (int count = 0; count < 60; ++count)
            payout(ZevodSource::Cascade);

        const int last = ChunkedCoinHistoryStorage::CHUNK_SIZE - 1;
        EXPECT_EQ(Tracker::Instance().History().at(last)->TileCount, 5) << cascadesAfter;
        // Its neighbour from the same source keeps the 3 tiles it was recorded with: only one
        // entry is raised.
        EXPECT_EQ(Tracker::Instance().History().at(last - 1)->TileCount, 3) << cascadesAfter;
        ASSERT_TRUE(Tracker::Instance().ForceSave());
        Tracker::ForceDestroyIKnowWhatIAmDoing();
        const CoinHistory stored = Tracker::Instance().History();
        // 50 player matches, the 0 or 10 cascades and the 60 after them give 110 or 120.
        EXPECT_EQ(stored.size(), 110u + cascadesAfter);
        EXPECT_EQ(stored.at(last)->TileCount, 5) << cascadesAfter;
        EXPECT_TRUE(stored.at(last)->TilesGuessed) << cascadesAfter;
    }
}

TEST_F(Ledger, ATheftIsNotTakenTwiceAndAFailedSaveIsReported) {
    // The wallet already stands at its value after the theft. The entry works the earlier balance
    // out backwards, 500 + 200 = 700, and leaves the wallet as it is.
    Account().wallet.Replace("Coins", 500);
    Tracker& tracker = Tracker::Instance();
    tracker.RecordSpend(CoinSourceSubtype::SocialAttack, 200);
    EXPECT_TRUE(Contains(tracker.History().back()->ToString(), "-200 coins (Balance: 700 → 500), +0 moves"));

    Services::Staging::SetFault("files", "error");
    // With file writes failing, the save must say so in its result rather than pass for done.
    EXPECT_FALSE(tracker.ForceSave());
    Services::Staging::SetFault("files", "off");

    tracker.RecordReward(CoinSourceSubtype::LevelUp, 1);
    // Clearing also discards the reward that was recorded but not yet force-saved, so the save
    // that follows has nothing to bring back.
    tracker.ClearHistory();
    EXPECT_TRUE(tracker.ForceSave());
    EXPECT_EQ(tracker.GetStorageStats().TotalEntries, 0);
}

TEST_F(Ledger, APurchaseAfterPlayCarriesThePlayersCountsOn) {
    CoinHistory played = Numbered(1);
    played[0]->LifetimeXP = 3;
    played[0]->SpinCount = 30;
    ChunkedCoinHistoryStorage().AddEntries(played);
    Tracker::ForceDestroyIKnowWhatIAmDoing();
    // The entry's LifetimeXP comes from this wallet balance, so the key has to be spelled exactly
    // like this.
    Account().wallet.Replace("PlayerCommulativeXP", 18);

    Tracker& tracker = Tracker::Instance();
    tracker.RecordPurchase("com.brisquay.coins.weekly", 60000, WalletState::Unchanged);
    const auto bought = tracker.History().back();
    EXPECT_FALSE(bought->HasValidationError);
    EXPECT_EQ(bought->LifetimeXP, 18);
    // The test gives the account no spin count, so the 30 is carried over from the last stored
    // entry, while the XP moved on from 3 to 18.
    EXPECT_EQ(bought->SpinCount, 30);
}

// A killed game may have stored entries whose counts its account never saved: the next run's account counts start from
// its last save, which is no fault. The device's own counts, and the account's within a run, still only grow.
TEST_F(Ledger, AfterAKillOnlyTheAccountsCountsMayStartLower) {
    CoinHistory stored = Numbered(1);
    stored[0]->ZevodCount = 40;
    stored[0]->SpinCount = 30;
    stored[0]->LifetimeXP = 20;
    stored[0]->LifetimeMoves = 5;
    ChunkedCoinHistoryStorage().AddEntries(stored);
    Tracker::ForceDestroyIKnowWhatIAmDoing();
    // Matches 38 against 40, spins 29 against 30 and XP 18 against 20 all start lower than stored.
    // The moves, kept in the device's preferences, start level at 5.
    Account().SetPlayerInputMatchesCount(38);
    Account().SetSpinCount(29);
    Account().wallet.Replace("PlayerCommulativeXP", 18);
    Services::Prefs().SetInt("TotalLifetimeMovesCount", 5);

    Tracker& tracker = Tracker::Instance();
    const auto reward = [&] {
        tracker.RecordReward(CoinSourceSubtype::LevelUp, 100);
        return tracker.History().back()->HasValidationError;
    };
    EXPECT_FALSE(reward());
    // Within a run the count must not fall, so 37 after 38 marks the entry. The next reward
    // compares 37 with 37 and is clean again: each entry is measured against the one before it.
    Account().SetPlayerInputMatchesCount(37);
    EXPECT_TRUE(reward());
    EXPECT_FALSE(reward());

    // Makes an entry with 5 moves the newest in storage once more. The new run may start with
    // lower account counts, but its 4 moves are the device's own count, and that alone marks the
    // entry.
    ChunkedCoinHistoryStorage().AddEntries(stored);
    Tracker::ForceDestroyIKnowWhatIAmDoing();
    Services::Prefs().SetInt("TotalLifetimeMovesCount", 4);
    Tracker& next = Tracker::Instance();
    next.RecordReward(CoinSourceSubtype::LevelUp, 100);
    EXPECT_TRUE(next.History().back()->HasValidationError);
}

TEST_F(Ledger, SessionsSplitWherePlayTimeGoesBack) {
    const CoinHistory entries = Numbered(5);
    // The time falls from 120 to 5, which starts a second session. The first lasts 120 - 10 = 110
    // seconds, the second 40 - 5 = 35, together 145: a session counts from its first entry, not
    // from zero.
    for (int index = 0; const double seconds : {10, 50, 120, 5, 40})
        entries[index++]->CurrentSessionTimeSeconds = seconds;
    const SessionTimeAnalysis analysis = SessionTimeAnalysis::Of(entries);
    EXPECT_EQ(analysis.TotalSessions, 2);
    EXPECT_EQ(analysis.LongestSessionSeconds, 110);
    EXPECT_EQ(analysis.TotalPlayTimeSeconds, 145);
}

TEST_F(Ledger, TheWholeListIsSavedCompressedAfterADelay) {
    CoinHistory entries = Numbered(200);
    CoinHistoryStorageManager manager(entries, SceneObject::Create("Host")->AddComponent<Component>());
    manager.ScheduleSave();
    // Nothing may be written at 1.9 seconds, and the save must be there by 2.2, which pins the
    // delay at about two seconds.
    RunSeconds(1.9);
    EXPECT_FALSE(Services::Prefs().HasKey("PlayerCoinHistoryCompressed"));
    RunSeconds(0.3);
    ASSERT_TRUE(Services::Prefs().HasKey("PlayerCoinHistoryCompressed"));

    // The manager works on this very list, not a copy, so loading has to refill it after it is
    // emptied.
    entries.clear();
    manager.LoadHistory();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.back()->CoinChange, 200);
    // Text that is not compressed data gives an empty result and does not throw.
    EXPECT_FALSE(CoinHistoryStorageManager::DecompressString("not gzip"));
}

TEST_F(Ledger, StoredEntriesKeepTheirMatchSourceInEveryForm) {
    // Entries as older builds stored them: the type as a number, or only in the legacy member.
    struct Case {
        const char* stored;
        ZevodSourceType type;
    };
    // A bare number is the type itself. A 0 gives way to the legacy member, so 0 with 3 reads as
    // MiniGame, while the object form wins over it, so 1 with 3 stays Auto. Null falls back to
    // Player.
    const std::vector<Case> cases = {
        {R"({"ZevodSource": 2})", ZevodSourceType::Cascade},
        {R"({"ZevodSource": 0, "_legacyZevodSource": 3})", ZevodSourceType::MiniGame},
        {R"({"ZevodSource": {"_type": 1}, "_legacyZevodSource": 3})", ZevodSourceType::Auto},
        {R"({"ZevodSource": null})", ZevodSourceType::Player},
    };
    std::string chunk;
    for (const Case& each : cases)
        chunk += (chunk.empty() ? "" : ", ") + std::string(each.stored);
    Services::Prefs().SetString("CoinHistory_Chunk_000", "{\"entries\": [" + chunk + "]}");
    // The metadata has to agree with the handwritten chunk: four entries in one chunk. Doubled
    // braces are literal ones to Format.
    Services::Prefs().SetString("CoinHistory_Metadata",
                                Format(R"({{"TotalEntries": {0}, "TotalChunksUsed": 1}})", cases.size()));
    const CoinHistory old = ChunkedCoinHistoryStorage().LoadAllEntries();
    ASSERT_EQ(old.size(), cases.size());
    for (size_t index = 0; index < cases.size(); ++index) {
        // Even the entry stored with null must come back with a source, as the checks after it
        // read through the pointer.
        ASSERT_TRUE(old[index]->ZevodSource) << cases[index].stored;
        EXPECT_EQ(old[index]->ZevodSource->Type(), cases[index].type) << cases[index].stored;
        EXPECT_FALSE(old[index]->ZevodSource->HasContext()) << cases[index].stored;
    }
    EXPECT_EQ(old[0]->GetZevodSource(), "Cascade");

    // What this build writes comes back with its type and its context, in the chunks and in the compressed list.
    ChunkedCoinHistoryStorage().ClearAllData();
    CoinHistory entries = Numbered(2);
    // Only the first entry gets a source of its own; the second shows that the default one
    // survives both forms without gaining a context.
    entries[0]->ZevodSource =
        std::make_shared<ZevodSource>(ZevodSource::BoostExplodedByBoost.WithCombo("Bomb").WithChainDepth(2));
    ChunkedCoinHistoryStorage().AddEntries(entries);
    CoinHistoryStorageManager manager(entries, SceneObject::Create("Host")->AddComponent<Component>());
    Await(manager.ForceSave());
    const CoinHistory chunked = ChunkedCoinHistoryStorage().LoadAllEntries();
    // The chunks have been read into their own list by now, so emptying this one leaves only what
    // the compressed list brings back.
    entries.clear();
    manager.LoadHistory();
    for (const CoinHistory& stored : {chunked, entries}) {
        ASSERT_EQ(stored.size(), 2u);
        const ZevodSource& source = *stored[0]->ZevodSource;
        EXPECT_EQ(source.Type(), ZevodSourceType::BoostExplodedByBoost);
        EXPECT_EQ(source.GetCombo(), "Bomb");
        // The depth was given as a number and is read back here as text.
        EXPECT_EQ(source.GetContext<std::string>("chainDepth"), "2");
        EXPECT_EQ(stored[1]->ZevodSource->Type(), ZevodSourceType::Player);
        EXPECT_FALSE(stored[1]->ZevodSource->HasContext());
    }
}

// A long session records thousands of payouts from a few sources: the entries share them rather than each holding a
// copy, and a source is only shared with one that has the same context.
TEST_F(Ledger, PayoutsFromTheSameSourceShareIt) {
    Tracker& tracker = Tracker::Instance();
    const ZevodSource bomb = ZevodSource::Player.WithCombo("Bomb");
    // Returns the stored pointer, so the comparisons below ask whether two entries hold the same
    // object, not merely equal sources.
    const auto record = [&](const ZevodSource& source) {
        PayoutCalculationContext context;
        context.ZevodSource = source;
        tracker.RecordPayoutResult(PayoutResult{.Coins = 10}, context);
        return tracker.History().back()->ZevodSource;
    };
    const auto first = record(bomb);
    EXPECT_EQ(record(ZevodSource::Auto), record(ZevodSource::Auto));
    // Two payouts from Auto came in between, so sharing reaches further back than the previous
    // entry.
    EXPECT_EQ(record(bomb), first);
    const auto line = record(ZevodSource::Player.WithCombo("Line"));
    EXPECT_NE(line, first);
    EXPECT_EQ(line->GetCombo(), "Line");
    // The same combo under another type must not be taken for the player's bomb.
    EXPECT_EQ(record(ZevodSource::Cascade.WithCombo("Bomb"))->Type(), ZevodSourceType::Cascade);
    tracker.RecordReward(CoinSourceSubtype::LevelUp, 5);
    // Entries that are given no source all point to one default object, which a newly made entry
    // shows.
    EXPECT_EQ(tracker.History().back()->ZevodSource, std::make_shared<CoinHistoryEntry>()->ZevodSource);
}
