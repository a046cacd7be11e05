#pragma once

#include "engine/async/task.h"
#include "services/registry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Services {

/// Small values kept on this device. Reading a key as another type than it was set gives the fallback.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual float GetFloat(const std::string& key, float fallback = 0) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    /// `SetString` of a text given as the JSON writer writes a string, quotes included (`Engine::Json::Written`), so
    /// that a long text kept in that form is not escaped again at every change.
    virtual void SetWrittenString(const std::string& key, std::string_view written) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    /// Starts writing the changes to disk, as pause and quit do. Await it only to learn of a failure.
    virtual Engine::Task<> Save() = 0;
    /// Blocks until they are on disk, or throws. For when no further frame may come.
    virtual void SaveNow() = 0;
};

/// A file's contents as texts one after the other. A long text kept elsewhere goes to the file as it is, shared, and
/// is not copied into one text with the rest first.
using FilePieces = std::vector<std::shared_ptr<const std::string>>;

/// Files in this device's data folder, by relative name ("game_save.json", "avatars/a.png"). A name that leads out
/// of the folder is an error. A file is replaced whole or not at all, and only its owner can read it.
class DataFiles {
public:
    virtual ~DataFiles() = default;

    virtual bool Exists(const std::string& name) = 0;
    /// Nothing if there is no such file.
    virtual std::optional<std::string> Read(const std::string& name) = 0;
    /// Reads see these two at once; the disk follows off the main thread. Await them only to learn of a failure.
    virtual Engine::Task<> Write(std::string name, std::string contents) = 0;
    /// `Write` of the pieces' texts one after the other. They must not change afterwards.
    virtual Engine::Task<> WritePieces(std::string name, FilePieces contents) = 0;
    virtual Engine::Task<> Delete(std::string name) = 0;
    /// Blocks until the file is on disk, or throws. For when no further frame may come.
    virtual void WriteNow(const std::string& name, std::string contents) = 0;
    virtual void WritePiecesNow(const std::string& name, FilePieces contents) = 0;
    /// Where the file is, for messages.
    virtual std::string PathOf(const std::string& name) const = 0;
    /// Deletes every file and folder in the data folder, and every change not yet on disk, but spares what the back
    /// end keeps there. Blocks. A link is removed, never followed.
    virtual void DeleteAll() = 0;
};

inline Preferences& Prefs() {
    return Get<Preferences>();
}
inline DataFiles& Files() {
    return Get<DataFiles>();
}

} // namespace Services
