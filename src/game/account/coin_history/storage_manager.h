#pragma once

#include "game/account/coin_history/coin_history_entry.h"

namespace Tarv::BQY {

/// Keeps a whole list of entries as one preference, compressed when that pays. It shares nothing with the chunked
/// storage that the tracker uses.
class CoinHistoryStorageManager {
public:
    /// `data` must outlive it; `routineRunner` hosts the delayed save.
    CoinHistoryStorageManager(CoinHistory& data, Ref<Component> routineRunner, CoinHistoryLog log = {});
    CoinHistoryStorageManager(const CoinHistoryStorageManager&) = delete;
    ~CoinHistoryStorageManager() { delayedSave.Stop(); }

    /// After each change. Saves on the tenth, or else two seconds after the first.
    void ScheduleSave();
    /// An empty list leaves what is stored.
    Task<> ForceSave();
    /// Leaves the list as it is if nothing is stored.
    void LoadHistory();
    void ClearHistory();

    // Both warn, and give nothing, when they fail.
    static std::optional<std::string> CompressString(std::string_view text);
    static std::optional<std::string> DecompressString(std::string_view bytes);

private:
    Routine SaveAfterDelay();
    std::string StoredText() const;

    CoinHistory& data;
    Ref<Component> routineRunner;
    CoinHistoryLog log;
    RoutineHandle delayedSave;
    CancelSource writes; ///< Cancelled by clearing, so that a save under way cannot bring the entries back.
    int entriesSinceLastSave = 0;
};

} // namespace Tarv::BQY
