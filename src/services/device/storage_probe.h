#pragma once

#include "services/registry.h"

#include <string>

namespace Services {

enum class ProbedFolder { Data, Temporary };

/// Whether this app can write and read files where it keeps them. Each probe blocks while it works, and throws what
/// stopped it.
class StorageProbe {
public:
    virtual ~StorageProbe() = default;

    /// The folder's full path.
    virtual std::string PathOf(ProbedFolder folder) const = 0;
    /// Writes a small file into the folder and deletes it.
    virtual void ProbeWrite(ProbedFolder folder) = 0;
    /// Writes a small file into the folder, reads it back whole and deletes it.
    virtual void ProbeRead(ProbedFolder folder) = 0;
    /// Whether the data folder holds something under this relative name that is not a regular file: a link, a folder
    /// or a device. False when nothing is there on disk.
    virtual bool IsOtherThanRegularFile(const std::string& dataFileName) const = 0;
    /// Makes this folder of the data folder, relative name, unless it is there; true if it was made. Throws what
    /// stopped it.
    virtual bool MakeDataFolder(const std::string& dataFolderName) = 0;
};

inline StorageProbe& Storage() {
    return Get<StorageProbe>();
}

} // namespace Services
