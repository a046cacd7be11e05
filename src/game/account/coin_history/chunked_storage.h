#pragma once

#include "game/account/coin_history/coin_history_entry.h"

#include <map>

namespace Tarv::BQY {

struct StorageStats {
    int TotalEntries = 0;
    int TotalChunksUsed = 0;
    int StartChunkIndex = 0;
    int MaxCapacity = 0;
    bool IsAtCapacity = false;
    int DirtyChunksInMemory = 0;
    bool SavePending = false;
    int EntriesSinceLastSave = 0;
    int PendingEntriesInTracker = 0;
    bool TrackerUpdatePending = false;
};

/// Keeps the latest entries in the preferences as a ring of chunks, so that a save rewrites only those it touched. When
/// the ring is full, the oldest chunk is dropped whole.
class ChunkedCoinHistoryStorage {
public:
    static constexpr int CHUNK_SIZE = 50;
    static constexpr int MAX_CHUNKS = 100;
    static constexpr int Capacity = CHUNK_SIZE * MAX_CHUNKS;
    static constexpr int ENTRIES_PER_BATCH = 10;
    static constexpr double SAVE_DELAY_SECONDS = 5;

    struct ChunkMetadata {
        FIELDS(TotalEntries, StartChunkIndex, TotalChunksUsed, LastEntryTimestamp)

        int TotalEntries = 0;
        int StartChunkIndex = 0; ///< The chunk with the oldest entries.
        int TotalChunksUsed = 0;
        int64_t LastEntryTimestamp = 0; ///< Ticks.
    };

    explicit ChunkedCoinHistoryStorage(CoinHistoryLog log = {}) : log(std::move(log)) {}

    /// Saves once a batch is full; until then `CheckDelayedSave` does.
    void AddEntry(std::shared_ptr<CoinHistoryEntry> entry);
    /// Saves at once. False if that failed; the next save then writes them.
    bool AddEntries(const CoinHistory& entries);
    /// Puts an entry that changed since it was added back in its slot, `fromNewest` slots before the newest: the next
    /// save writes its chunk again. Nothing happens where that slot holds another entry, or none.
    void Replace(int fromNewest, std::shared_ptr<CoinHistoryEntry> entry);
    bool ForceSave();
    void CheckDelayedSave();
    bool CanSaveBasedOnTime() const { return Time::UnscaledNow() - lastSaveTime > SAVE_DELAY_SECONDS; }

    CoinHistory LoadAllEntries();
    CoinHistory LoadRecentEntries(int count) { return LastEntries(LoadAllEntries(), count); }
    void ClearAllData();
    StorageStats GetStorageStats();

private:
    void Place(std::shared_ptr<CoinHistoryEntry> entry);
    ChunkMetadata& GetCachedMetadata();
    ChunkMetadata LoadMetadata() const;
    void SaveMetadata();
    /// A slot of a chunk may be null.
    CoinHistory LoadChunk(int index) const;
    /// The chunk's text as it is stored, in the form the preferences write a string (quotes and escapes included).
    /// Only the slots that came or changed since the chunk was last turned into text are turned into text again: a
    /// save, every few seconds, would otherwise write and escape the same fifty entries anew.
    std::string WrittenChunkText(int index, const CoinHistory& chunk);

    /// A slot's text in the written form, without the quotes, with the entry as it stood when the text was made.
    struct WrittenSlot {
        std::shared_ptr<CoinHistoryEntry> entry;
        std::optional<CoinHistoryEntry> asWritten;
        std::string written;
    };

    CoinHistoryLog log;
    std::map<int, CoinHistory> dirtyChunks;
    /// The saved chunk that the next entry goes to, so that it is not read back from its text for every save.
    std::optional<std::pair<int, CoinHistory>> openChunk;
    int lastPlacedChunk = 0;
    std::optional<ChunkMetadata> cachedMetadata;
    bool metadataDirty = false;
    bool savePending = false;
    int entriesSinceLastSave = 0;
    double lastSaveTime = Time::UnscaledNow();
    int writtenChunk = -1;
    std::vector<WrittenSlot> writtenSlots; ///< Of `writtenChunk`.
};

} // namespace Tarv::BQY
