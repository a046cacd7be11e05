#pragma once

#include <filesystem>

namespace Services {

/// An exclusive advisory lock on a file in a folder, held until it is destroyed or the process ends, however it ends.
/// A process that the lock's holder replaces by another program hands nothing on: the new one takes it again.
class FolderLock {
public:
    static constexpr const char* FileName = "running.lock";

    /// Takes the lock, making the folder and the file if need be. Held() tells whether another process had it.
    explicit FolderLock(const std::filesystem::path& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    /// False only while another process holds the lock. A folder where no lock can be made counts as held: it is
    /// nobody's to share.
    bool Held() const { return !takenElsewhere; }
    /// Why no lock file could be opened; empty if one was.
    const std::string& Problem() const { return problem; }

private:
    int descriptor = -1;
    bool takenElsewhere = false;
    std::string problem;
};

} // namespace Services
