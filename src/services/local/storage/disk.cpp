#include "services/local/storage/disk.h"

#include "services/errors.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <system_error>
#include <vector>

namespace Services::Disk {
namespace {

using std::filesystem::path;

[[noreturn]] void ThrowLastError(const char* action, const path& file) {
    const int code = errno;
    const ErrorKind kind = code == EACCES || code == EPERM ? ErrorKind::UnauthorizedAccess : ErrorKind::Io;
    throw ServiceError(kind, std::string("Cannot ") + action + " " + file.string() + ": " +
                                 std::generic_category().message(code));
}

class OpenFile {
public:
    OpenFile(const path& file, int flags) : file(file), descriptor(open(file.c_str(), flags | O_CLOEXEC, 0600)) {
        if (descriptor < 0)
            ThrowLastError("open", file);
    }
    OpenFile(const OpenFile&) = delete;
    ~OpenFile() { close(descriptor); }

    std::string ReadAll() const {
        std::string contents;
        contents.reserve(StoredSize());
        char buffer[16384];
        while (const ssize_t count = read(descriptor, buffer, sizeof buffer)) {
            if (count > 0)
                contents.append(buffer, count);
            else if (errno != EINTR)
                ThrowLastError("read", file);
        }
        return contents;
    }

    /// Whether the rest of the file is these texts one after the other. Reads a block at a time, so that a large file
    /// is never held whole.
    bool ReadsAs(std::span<const std::string_view> contents) const {
        char buffer[16384];
        size_t piece = 0;
        std::string_view rest = contents.empty() ? std::string_view() : contents.front();
        while (true) {
            const ssize_t count = read(descriptor, buffer, sizeof buffer);
            if (count == 0) {
                while (rest.empty() && piece + 1 < contents.size())
                    rest = contents[++piece];
                return rest.empty();
            }
            if (count < 0) {
                if (errno != EINTR)
                    ThrowLastError("read", file);
                continue;
            }
            for (std::string_view block(buffer, count); !block.empty();) {
                while (rest.empty()) {
                    if (++piece >= contents.size())
                        return false;
                    rest = contents[piece];
                }
                const size_t length = std::min(rest.size(), block.size());
                if (rest.substr(0, length) != block.substr(0, length))
                    return false;
                rest.remove_prefix(length);
                block.remove_prefix(length);
            }
        }
    }

    /// Throws unless it is a regular file. Opened without waiting, a pipe or a device in a file's place is refused at
    /// once rather than read from (or written to) for as long as nothing is at its other end; a regular file reads and
    /// writes as without. `use` says what the caller meant to do with it.
    void RequireRegular(const char* use = "read") const {
        struct stat status{};
        if (fstat(descriptor, &status) != 0)
            ThrowLastError(use, file);
        if (!S_ISREG(status.st_mode))
            throw ServiceError(ErrorKind::Io,
                               std::string("Cannot ") + use + " " + file.string() + ": it is no regular file");
    }

    /// Leaves the position where it is; zero if it cannot be told.
    size_t StoredSize() const {
        struct stat status{};
        return fstat(descriptor, &status) == 0 && status.st_size > 0 ? static_cast<size_t>(status.st_size) : 0;
    }

    void WriteAll(std::string_view contents) const {
        while (!contents.empty()) {
            const ssize_t count = write(descriptor, contents.data(), contents.size());
            if (count >= 0)
                contents.remove_prefix(count);
            else if (errno != EINTR)
                ThrowLastError("write", file);
        }
    }

    /// The texts one after the other, in as few calls as the system takes.
    void WriteAll(std::span<const std::string_view> contents) const {
        std::vector<iovec> pieces;
        pieces.reserve(contents.size());
        for (const std::string_view piece : contents) {
            if (!piece.empty())
                pieces.push_back({const_cast<char*>(piece.data()), piece.size()});
        }
        for (size_t first = 0; first < pieces.size();) {
            const int count = static_cast<int>(std::min<size_t>(pieces.size() - first, IOV_MAX));
            ssize_t written = writev(descriptor, pieces.data() + first, count);
            if (written < 0) {
                if (errno != EINTR)
                    ThrowLastError("write", file);
                continue;
            }
            // Past the pieces written whole, into the one written in part.
            for (; first < pieces.size() && static_cast<size_t>(written) >= pieces[first].iov_len; ++first)
                written -= static_cast<ssize_t>(pieces[first].iov_len);
            if (written > 0) {
                pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + written;
                pieces[first].iov_len -= written;
            }
        }
    }

    void Sync() const {
        if (fsync(descriptor) != 0)
            ThrowLastError("sync", file);
    }

    size_t Size() const { return lseek(descriptor, 0, SEEK_END); }

private:
    path file;
    int descriptor;
};

bool IsMissing(const path& file) {
    return access(file.c_str(), F_OK) != 0 && errno == ENOENT;
}

/// Only a regular file is read.
class FileToRead : public OpenFile {
public:
    explicit FileToRead(const path& file) : OpenFile(file, O_RDONLY | O_NONBLOCK) { RequireRegular(); }
};

constexpr std::string_view DraftEnding = ".tmp";

/// Each process writes its drafts under names of its own, so that two never write into one.
path DraftOf(const path& file) {
    return file.string() + "." + std::to_string(getpid()) + std::string(DraftEnding);
}

/// The process that wrote a draft, or nothing if the name is not a draft's.
std::optional<pid_t> WriterOf(const path& file) {
    const std::string name = file.filename().string();
    if (!name.ends_with(DraftEnding))
        return std::nullopt;
    const std::string_view stem = std::string_view(name).substr(0, name.size() - DraftEnding.size());
    const size_t dot = stem.rfind('.');
    pid_t writer = 0;
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const auto [end, error] = std::from_chars(stem.data() + dot + 1, stem.data() + stem.size(), writer);
    if (error != std::errc() || end != stem.data() + stem.size() || writer <= 0)
        return std::nullopt;
    return writer;
}

/// A process that no longer runs, or this one before it replaced its program, finishes no draft.
bool IsAbandoned(pid_t writer) {
    return writer == getpid() || (kill(writer, 0) != 0 && errno == ESRCH);
}

} // namespace

void CreateFolders(const path& folder) {
    if (folder.empty() || !IsMissing(folder))
        return;
    CreateFolders(folder.parent_path());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        ThrowLastError("create", folder);
}

std::optional<std::string> Read(const path& file) {
    if (IsMissing(file))
        return std::nullopt;
    return FileToRead(file).ReadAll();
}

bool Holds(const path& file, std::string_view contents) {
    return Holds(file, std::span(&contents, 1));
}

bool Holds(const path& file, std::span<const std::string_view> contents) {
    if (IsMissing(file))
        return false;
    const FileToRead input(file);
    size_t size = 0;
    for (const std::string_view piece : contents)
        size += piece.size();
    // A file of another size cannot match, and is not worth reading.
    return input.StoredSize() == size && input.ReadsAs(contents);
}

void Replace(const path& file, std::string_view contents) {
    Replace(file, std::span(&contents, 1));
}

void Replace(const path& file, std::span<const std::string_view> contents) {
    const path folder = absolute(file).parent_path();
    const path draft = DraftOf(file);
    CreateFolders(folder);
    try {
        const OpenFile output(draft, O_WRONLY | O_CREAT | O_TRUNC);
        output.WriteAll(contents);
        output.Sync();
        Rename(draft, file);
    } catch (const ServiceError&) {
        unlink(draft.c_str());
        throw;
    }
    // The new name survives a power cut only once its folder is synced.
    OpenFile(folder, O_RDONLY | O_DIRECTORY).Sync();
}

size_t Append(const path& file, std::string_view contents) {
    CreateFolders(file.parent_path());
    const OpenFile output(file, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK);
    output.RequireRegular("append to");
    output.WriteAll(contents);
    return output.Size();
}

void Rename(const path& from, const path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        ThrowLastError("rename", from);
}

void RemoveAbandonedDrafts(const path& folder) {
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        const std::optional<pid_t> writer = WriterOf(entry->path());
        if (writer && entry->is_regular_file(error) && IsAbandoned(*writer))
            unlink(entry->path().c_str());
    }
}

void Remove(const path& file) {
    if (unlink(file.c_str()) != 0 && errno != ENOENT)
        ThrowLastError("remove", file);
}

} // namespace Services::Disk
