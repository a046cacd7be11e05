/*
 * Keeps coin history entries in the preferences as a ring of 100 chunks of 50, with a metadata
 * record that tells where the ring starts and how many entries it holds. A new entry goes into a
 * dirty chunk in memory, and ForceSave later turns the dirty chunks into text and writes them,
 * followed by the metadata. The metadata is read on first use and then kept in memory, and the
 * chunk and slot of an entry are worked out from it. While a chunk is dirty, its copy in memory
 * counts and the stored text is out of date.
 */
#include "game/account/coin_history/chunked_storage.h"
#include "game/board/zevod_source.h"

#include "engine/data/serialise.h"
#include "game/account/device_saving.h"
#include "services/device/storage.h"

namespace Tarv::BQY {

using Services::Prefs;

static constexpr const char* METADATA_KEY = "CoinHistory_Metadata";

static constexpr std::string_view CHUNK_PREFIX = "CoinHistory_Chunk_";

// The number has three digits: chunk 7 is stored under CoinHistory_Chunk_007.
static std::string ChunkKey(int index) {
    return Format("{0}{1:D3}", CHUNK_PREFIX, index);
}

void ChunkedCoinHistoryStorage::AddEntry(std::shared_ptr<CoinHistoryEntry> entry) {
    Place(std::move(entry));
    savePending = true;
    // A failed save leaves the counter as it is, so the next entry tries again at once instead of
    // waiting for another batch.
    if (++entriesSinceLastSave >= ENTRIES_PER_BATCH)
        ForceSave();
}

bool ChunkedCoinHistoryStorage::AddEntries(const CoinHistory& entries) {
    for (const auto& entry : entries)
        Place(entry);
    return entries.empty() || ForceSave();
}

void ChunkedCoinHistoryStorage::Replace(int fromNewest, std::shared_ptr<CoinHistoryEntry> entry) {
    const ChunkMetadata& metadata = GetCachedMetadata();
    // Positions count from the oldest entry. With 120 entries, a ring starting at chunk 98 and
    // fromNewest 0, the position is 119: chunk (98 + 2) % 100 = 0, slot 19.
    const int position = metadata.TotalEntries - 1 - fromNewest;
    if (fromNewest < 0 || position < 0)
        return;
    const int index = (metadata.StartChunkIndex + position / CHUNK_SIZE) % MAX_CHUNKS;
    CoinHistory held;
    // The dirty copy comes first, as it may hold entries that neither the open chunk nor the
    // stored text has yet.
    if (const auto dirty = dirtyChunks.find(index); dirty != dirtyChunks.end())
        held = dirty->second;
    else
        held = openChunk && openChunk->first == index ? openChunk->second : LoadChunk(index);
    const size_t slot = position % CHUNK_SIZE;
    // The slot's text holds the entry as it was added: the same time, another tile count.
    if (slot >= held.size() || !held[slot] || (held[slot] != entry && held[slot]->Timestamp != entry->Timestamp))
        return;
    held[slot] = std::move(entry);
    // The open copy lacks the new entry; from here on the dirty one stands for this chunk.
    if (openChunk && openChunk->first == index)
        openChunk.reset();
    dirtyChunks[index] = std::move(held);
    savePending = true;
}

void ChunkedCoinHistoryStorage::Place(std::shared_ptr<CoinHistoryEntry> entry) {
    ChunkMetadata& metadata = GetCachedMetadata();
    // Dropping the oldest chunk frees its number for the newest. With the start at 0 and 5000
    // entries, the start becomes 1 and the count 4950, so the entry goes to chunk (1 + 99) % 100 =
    // 0.
    if (metadata.TotalEntries == Capacity) {
        metadata.StartChunkIndex = (metadata.StartChunkIndex + 1) % MAX_CHUNKS;
        metadata.TotalEntries -= CHUNK_SIZE;
    }

    const int index = (metadata.StartChunkIndex + metadata.TotalEntries / CHUNK_SIZE) % MAX_CHUNKS;
    const auto [chunk, isNew] = dirtyChunks.try_emplace(index);
    if (isNew) {
        chunk->second = openChunk && openChunk->first == index ? std::move(openChunk->second) : LoadChunk(index);
        openChunk.reset();
    }
    lastPlacedChunk = index;
    metadata.LastEntryTimestamp = entry->Timestamp.Ticks();
    // Brings the chunk to exactly the slots before this entry. In a reused chunk that is 0, which
    // removes the dropped entries; a chunk that was read back too short is filled up with nulls,
    // so that slots still match positions.
    chunk->second.resize(metadata.TotalEntries % CHUNK_SIZE);
    chunk->second.push_back(std::move(entry));

    ++metadata.TotalEntries;
    metadata.TotalChunksUsed = (metadata.TotalEntries + CHUNK_SIZE - 1) / CHUNK_SIZE;
    metadataDirty = true;
}

bool ChunkedCoinHistoryStorage::ForceSave() {
    try {
        // If a write throws, the dirty chunks and the flags stay as they are, and a later save
        // writes all of them again.
        for (const auto& [index, chunk] : dirtyChunks)
            Prefs().SetWrittenString(ChunkKey(index), WrittenChunkText(index, chunk));
        if (metadataDirty)
            SaveMetadata();
    } catch (const std::exception& error) {
        log.error(Format("[CoinHistory] Force save failed: {0}", error.what()));
        return false;
    }

    if (Lifecycle::IsDebugBuild)
        log.info(Format("[CoinHistory] Forced save completed - {0} chunks saved", dirtyChunks.size()));
    // Must come before the clear below, which would drop the chunk that the next entry most likely
    // needs.
    if (const auto open = dirtyChunks.find(lastPlacedChunk); open != dirtyChunks.end())
        openChunk.emplace(open->first, std::move(open->second));
    dirtyChunks.clear();
    savePending = false;
    entriesSinceLastSave = 0;
    lastSaveTime = Time::UnscaledNow();
    return true;
}

/// `Json::Written` of the same text as `ToJsonText(CoinHistoryData{chunk})`, put together from the slots' texts: the
/// written form of a text is that of its pieces one after the other, less their quotes.
std::string ChunkedCoinHistoryStorage::WrittenChunkText(int index, const CoinHistory& chunk) {
    const auto unquoted = [](std::string_view text) {
        std::string written = Json::Written(text);
        return written.substr(1, written.size() - 2);
    };
    static const std::string opening = unquoted(R"({"entries":[)");
    static const std::string closing = unquoted("]}");

    // Texts are kept for one chunk only; going to another chunk makes all of its slots anew.
    if (std::exchange(writtenChunk, index) != index)
        writtenSlots.clear();
    writtenSlots.resize(chunk.size());
    size_t length = opening.size() + closing.size() + chunk.size() + 2;
    for (size_t slot = 0; slot < chunk.size(); ++slot) {
        const std::shared_ptr<CoinHistoryEntry>& entry = chunk[slot];
        WrittenSlot& written = writtenSlots[slot];
        // Entries are shared and may change in place, so the same pointer is not enough and the
        // values are compared with the copy. The test for empty text is for new slots: their null
        // entry would otherwise pass for a null slot already written.
        if (written.written.empty() || written.entry != entry || (entry && *entry != *written.asWritten))
            written = {entry, entry ? std::optional(*entry) : std::nullopt, unquoted(ToJsonText(entry))};
        length += written.written.size();
    }
    // Put together in place, as the chunk is tens of kilobytes.
    std::string text;
    text.reserve(length);
    text += '"';
    text += opening;
    for (size_t slot = 0; slot < chunk.size(); ++slot) {
        if (slot > 0)
            text += ',';
        text += writtenSlots[slot].written;
    }
    text += closing;
    text += '"';
    return text;
}

void ChunkedCoinHistoryStorage::CheckDelayedSave() {
    if (savePending && CanSaveBasedOnTime())
        ForceSave();
}

CoinHistory ChunkedCoinHistoryStorage::LoadAllEntries() {
    const ChunkMetadata& metadata = GetCachedMetadata();
    CoinHistory entries;
    for (int first = 0; first < metadata.TotalEntries; first += CHUNK_SIZE) {
        const int index = (metadata.StartChunkIndex + first / CHUNK_SIZE) % MAX_CHUNKS;
        CoinHistory chunk = dirtyChunks.contains(index) ? dirtyChunks.at(index) : LoadChunk(index);
        // The last chunk may be partly filled: 120 entries are read as 50, 50 and 20. Slots
        // missing from the text become null and are erased with the other nulls.
        chunk.resize(std::min(CHUNK_SIZE, metadata.TotalEntries - first));
        std::erase(chunk, nullptr);
        AppendAll(entries, chunk);
    }
    return entries;
}

CoinHistory ChunkedCoinHistoryStorage::LoadChunk(int index) const {
    try {
        return FromJsonText<CoinHistoryData>(Prefs().GetString(ChunkKey(index), "{}")).entries;
    } catch (const JsonError& error) {
        log.error(Format("[CoinHistory] Failed to load chunk {0}: {1}", index, error.what()));
        return {};
    }
}

ChunkedCoinHistoryStorage::ChunkMetadata& ChunkedCoinHistoryStorage::GetCachedMetadata() {
    if (!cachedMetadata)
        cachedMetadata = LoadMetadata();
    return *cachedMetadata;
}

ChunkedCoinHistoryStorage::ChunkMetadata ChunkedCoinHistoryStorage::LoadMetadata() const {
    try {
        const auto stored = FromJsonText<ChunkMetadata>(Prefs().GetString(METADATA_KEY, "{}"));
        // Place compares the count with Capacity for equality only, so a larger one must not get
        // in. The throw leads to the same end as unreadable text: an empty ring.
        if (stored.TotalEntries < 0 || stored.TotalEntries > Capacity || stored.StartChunkIndex < 0 ||
            stored.StartChunkIndex >= MAX_CHUNKS)
            throw JsonError("it points outside the ring");
        return stored;
    } catch (const JsonError& error) {
        log.error(Format("[CoinHistory] Failed to load metadata: {0}", error.what()));
        return {};
    }
}

void ChunkedCoinHistoryStorage::SaveMetadata() {
    Prefs().SetString(METADATA_KEY, ToJsonText(GetCachedMetadata()));
    Tarv::DeviceSaving::SavePreferences();
    metadataDirty = false;
}

void ChunkedCoinHistoryStorage::ClearAllData() {
    dirtyChunks.clear();
    openChunk.reset();
    // No chunk has the number -1, so the next save starts with no kept texts.
    writtenChunk = -1;
    writtenSlots.clear();
    savePending = false;
    entriesSinceLastSave = 0;
    for (int index = 0; index < MAX_CHUNKS; ++index) {
        Prefs().DeleteKey(ChunkKey(index));
        Prefs().DeleteKey(ChunkKey(index) + "_Compressed");
    }
    cachedMetadata = ChunkMetadata();
    SaveMetadata();
}

StorageStats ChunkedCoinHistoryStorage::GetStorageStats() {
    const ChunkMetadata& metadata = GetCachedMetadata();
    return {.TotalEntries = metadata.TotalEntries,
            .TotalChunksUsed = metadata.TotalChunksUsed,
            .StartChunkIndex = metadata.StartChunkIndex,
            .MaxCapacity = Capacity,
            .IsAtCapacity = metadata.TotalEntries >= Capacity,
            .DirtyChunksInMemory = Count(dirtyChunks),
            .SavePending = savePending,
            .EntriesSinceLastSave = entriesSinceLastSave};
}

} // namespace Tarv::BQY
