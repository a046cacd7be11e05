#include "services/local/storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Services {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    const std::string file = (folder / FileName).string();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // Closed when the process runs another program, so that a replacement takes the lock afresh. A read-only file
    // system still lends an existing file to the lock.
    descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        problem = std::strerror(errno);
        return;
    }
    int taken = 0;
    while ((taken = flock(descriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    takenElsewhere = taken != 0 && errno == EWOULDBLOCK;
    if (taken != 0 && !takenElsewhere)
        problem = std::strerror(errno);
}

FolderLock::~FolderLock() {
    if (descriptor >= 0)
        close(descriptor);
}

} // namespace Services
