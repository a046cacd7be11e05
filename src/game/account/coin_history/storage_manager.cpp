/*
 * Saves a list of coin history entries to the preferences and loads it back, as JSON text either
 * plain or compressed and in Base64. Changes reported to ScheduleSave are gathered into batches,
 * and ForceSave then turns the list into JSON and leaves the dumping and compressing to a worker.
 * The two forms have separate keys, and a save deletes the one it did not write, so that loading
 * finds only the newest. Clearing cancels the token that a running save holds.
 */
#include "game/account/coin_history/storage_manager.h"
#include "game/board/zevod_source.h"

#include "engine/async/worker.h"
#include "engine/base/digest.h"
#include "engine/base/gzip.h"
#include "engine/data/serialise.h"
#include "game/account/device_saving.h"
#include "services/device/storage.h"

namespace Tarv::BQY {
namespace {

using Services::Prefs;

constexpr const char* HISTORY_SAVE_KEY = "PlayerCoinHistory";
constexpr const char* HISTORY_SAVE_KEY_COMPRESSED = "PlayerCoinHistoryCompressed";
constexpr int SAVE_BATCH_SIZE = 10;
constexpr double SAVE_DELAY = 2;

// The parameters are taken by value because the coroutine goes on after ForceSave has returned,
// when references to its temporaries would be gone.
Task<> SaveHistory(Json document, size_t entryCount, CoinHistoryLog log, CancelToken token) {
    try {
        std::string text;
        const std::optional<std::string> compressed = co_await RunOnWorker([&] {
            text = document.Dump();
            return CoinHistoryStorageManager::CompressString(text);
        });
        // Has to come after the worker and before the first write: the history may have been
        // cleared meanwhile, and writing now would restore it.
        if (token.IsCancelled())
            co_return;

        // Compares the gzip bytes before Base64. For a text of 1000 bytes, 799 count as enough
        // (3995 < 4000) and 800 do not.
        const bool savesAFifth = compressed && compressed->size() * 5 < text.size() * 4;
        Prefs().SetString(savesAFifth ? HISTORY_SAVE_KEY_COMPRESSED : HISTORY_SAVE_KEY,
                          savesAFifth ? ToBase64(*compressed) : text);
        // StoredText looks at the compressed key first, so an old value left there would hide a
        // newer plain one.
        Prefs().DeleteKey(savesAFifth ? HISTORY_SAVE_KEY : HISTORY_SAVE_KEY_COMPRESSED);
        co_await Prefs().Save();
        log.info(Format("[CoinHistory] Saved {0} entries ({1} bytes)", entryCount, text.size()));
    } catch (const std::exception& error) {
        log.error(Format("[CoinHistory] Background save failed: {0}", error.what()));
        Tarv::DeviceSaving::NotePreferencesFailure(error);
    }
}

} // namespace

CoinHistoryStorageManager::CoinHistoryStorageManager(CoinHistory& data, Ref<Component> routineRunner,
                                                     CoinHistoryLog log)
    : data(data), routineRunner(routineRunner), log(std::move(log)) {}

void CoinHistoryStorageManager::ScheduleSave() {
    // A running delay is not restarted, so steady changes cannot put the save off: changes at 0, 1
    // and 1.5 seconds are saved together at 2.
    if (++entriesSinceLastSave >= SAVE_BATCH_SIZE)
        ForceSave();
    else if (!delayedSave.IsRunning())
        delayedSave = routineRunner->StartRoutine(SaveAfterDelay());
}

Routine CoinHistoryStorageManager::SaveAfterDelay() {
    co_await Seconds(SAVE_DELAY);
    ForceSave();
}

Task<> CoinHistoryStorageManager::ForceSave() {
    entriesSinceLastSave = 0;
    delayedSave.Stop();
    // The JSON is built before the task starts, so later changes to the list do not reach the save
    // under way.
    return data.empty() ? Task<>() : SaveHistory(ToJson(CoinHistoryData{data}), data.size(), log, writes.Token());
}

std::string CoinHistoryStorageManager::StoredText() const {
    if (Prefs().HasKey(HISTORY_SAVE_KEY_COMPRESSED)) {
        const std::string stored = Prefs().GetString(HISTORY_SAVE_KEY_COMPRESSED);
        const std::optional<std::string> bytes = FromBase64(stored);
        if (!bytes)
            throw std::runtime_error("The text is not Base64.");
        log.info(Format("[CoinHistory] Loaded compressed data ({0} bytes)", stored.size()));
        // Bytes that cannot be unpacked give an empty text, which LoadHistory treats as nothing
        // stored.
        return DecompressString(*bytes).value_or("");
    }
    const std::string stored = Prefs().GetString(HISTORY_SAVE_KEY);
    if (!stored.empty())
        log.info(Format("[CoinHistory] Loaded uncompressed data ({0} bytes)", stored.size()));
    return stored;
}

void CoinHistoryStorageManager::LoadHistory() {
    try {
        const std::string text = StoredText();
        if (text.empty())
            return;
        // The list is replaced only once the whole text has been parsed, so a parsing error cannot
        // leave it half filled; the handler below empties it instead.
        data = FromJsonText<CoinHistoryData>(text).entries;
        log.info(Format("[CoinHistory] Loaded {0} entries from persistent storage", data.size()));
    } catch (const std::exception& error) {
        log.error(Format("[CoinHistory] Failed to load history: {0}", error.what()));
        data.clear();
    }
}

void CoinHistoryStorageManager::ClearHistory() {
    // A new source is put in place before the old one is cancelled, so saves started from now on
    // are not cancelled too. A delayed save that is still waiting may run: it writes nothing if
    // the list is still empty.
    std::exchange(writes, CancelSource()).Cancel();
    data.clear();
    Prefs().DeleteKey(HISTORY_SAVE_KEY);
    Prefs().DeleteKey(HISTORY_SAVE_KEY_COMPRESSED);
    Tarv::DeviceSaving::SavePreferences();
}

std::optional<std::string> CoinHistoryStorageManager::CompressString(std::string_view text) {
    try {
        return Gzip(text);
    } catch (const std::exception& error) {
        Log::Warning("[CoinHistory] Compression failed: {0}", error.what());
        return std::nullopt;
    }
}

std::optional<std::string> CoinHistoryStorageManager::DecompressString(std::string_view bytes) {
    try {
        return Gunzip(bytes);
    } catch (const std::exception& error) {
        Log::Warning("[CoinHistory] Decompression failed: {0}", error.what());
        return std::nullopt;
    }
}

} // namespace Tarv::BQY
