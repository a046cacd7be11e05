#pragma once

#include "game/core/prelude.h"

#include <optional>

namespace Tarv {

/// Writes what this device keeps so that a full disk, a failing file service or a file that became a folder never
/// stops the game: every failure is caught where it arises and logged as a warning, the player is told once a
/// process that the device cannot save right now, and what failed is written again later (the preferences as they
/// are then, each file as it was last asked to be), until it goes through.
class DeviceSaving {
public:
    static constexpr double RetrySeconds = 30;
    /// The string table's key of what the player is told.
    static constexpr const char* CannotSaveKey = "core.DeviceSavingFailedMessage";

    /// Starts the preferences' save, as `Preferences::Save` does.
    static void SavePreferences();
    /// Start a data file's write or its deletion, as `DataFiles` does.
    static void Write(std::string name, std::string contents);
    static void Delete(std::string name);
    /// A data file's text; nothing when it is missing or cannot be read (a folder in its place), the latter logged.
    static std::optional<std::string> Read(const std::string& name);
    /// For a save the caller started and awaited itself.
    static void NoteFailure(const std::string& what, const std::exception& error);
    /// For a save of the preferences that the caller started itself: they are saved again as they are then.
    static void NotePreferencesFailure(const std::exception& error);
    /// Since the last failure nothing has gone through yet.
    static bool IsFailing() { return failing; }

private:
    /// A file to write again: its text, or none for a deletion.
    struct PendingFile {
        std::optional<std::string> contents;
        int request = 0;
    };

    static void Start(std::string name, std::optional<std::string> contents);
    static Task<> Attempt(std::string name, std::optional<std::string> contents, int request);
    static Task<> SavePreferencesCaught();
    static Task<> RetryWhileFailing();
    static void TellPlayerOnce();

    static inline bool failing = false;
    static inline bool retrying = false;
    static inline bool told = false;
    static inline bool preferencesPending = false;
    static inline std::map<std::string, int> requests;
    static inline std::map<std::string, PendingFile> pendingFiles;
};

} // namespace Tarv
