/*
 * Keeps files in a folder, with each write or deletion first held in memory under its full path
 * and then committed to disk. Reads look at the held changes before the disk, so they see a write
 * that is not stored yet. One mutex guards the held changes and another the disk work. Where both
 * are needed, the disk mutex is taken first, and that order must stay the same everywhere to avoid
 * a deadlock.
 */
#include "services/local/device/local_files.h"

#include "engine/async/worker.h"
#include "services/errors.h"
#include "services/local/faults.h"
#include "services/local/storage/disk.h"

#include <algorithm>

namespace Services {
namespace {

FilePieces Whole(std::string contents) {
    return {std::make_shared<const std::string>(std::move(contents))};
}

std::vector<std::string_view> TextsOf(const FilePieces& pieces) {
    std::vector<std::string_view> texts;
    texts.reserve(pieces.size());
    for (const auto& piece : pieces)
        texts.emplace_back(*piece);
    return texts;
}

void ThrowIfStagedFull() {
    if (Strikes(Service::Files))
        throw ServiceError(ErrorKind::Io, "No space left on device");
}

} // namespace

LocalFiles::LocalFiles(std::filesystem::path folder) : folder(std::move(folder)) {
    Disk::RemoveAbandonedDrafts(this->folder);
}

bool LocalFiles::Exists(const std::string& name) {
    const std::string path = PathOf(name);
    // Null means that no change is held; a change without contents is a deletion, which hides a
    // file still on disk.
    const Change change = HeldChange(path);
    return change ? change->has_value() : std::filesystem::exists(path);
}

std::optional<std::string> LocalFiles::Read(const std::string& name) {
    const std::string path = PathOf(name);
    const Change change = HeldChange(path);
    if (!change)
        return Disk::Read(path);
    if (!change->has_value())
        return std::nullopt;
    std::string contents;
    size_t size = 0;
    for (const auto& piece : **change)
        size += piece->size();
    contents.reserve(size);
    for (const auto& piece : **change)
        contents += *piece;
    return contents;
}

Engine::Task<> LocalFiles::Write(std::string name, std::string contents) {
    return WritePieces(std::move(name), Whole(std::move(contents)));
}

Engine::Task<> LocalFiles::WritePieces(std::string name, FilePieces contents) {
    const std::string path = PathOf(name);
    // Held before the first wait, so a write that fails later is still there to be tried again.
    Hold(path, std::move(contents));
    co_await CommitLater(path);
}

Engine::Task<> LocalFiles::Delete(std::string name) {
    const std::string path = PathOf(name);
    Hold(path, std::nullopt);
    co_await CommitLater(path);
}

void LocalFiles::WriteNow(const std::string& name, std::string contents) {
    WritePiecesNow(name, Whole(std::move(contents)));
}

void LocalFiles::WritePiecesNow(const std::string& name, FilePieces contents) {
    const std::string path = PathOf(name);
    Hold(path, std::move(contents));
    // Comes after the hold, so the change stays in memory when this throws, as it does when the
    // disk work itself fails.
    ThrowIfStagedFull();
    Commit(path);
}

std::string LocalFiles::PathOf(const std::string& name) const {
    const std::filesystem::path relative(name);
    const bool climbs = std::ranges::any_of(relative, [](const auto& part) { return part == ".."; });
    // A null character would cut the path short in system calls, and an absolute name would
    // replace the folder when joined to it.
    if (name.empty() || name.find('\0') != std::string::npos || relative.is_absolute() || climbs)
        throw ServiceError(ErrorKind::UnauthorizedAccess, "'" + name + "' is not a name inside the data folder");
    // Normalizing gives one file one key: `a/./b` and `a//b` both become `a/b`.
    return folder / relative.lexically_normal();
}

void LocalFiles::Flush() {
    std::vector<std::string> paths;
    {
        // The paths are copied because `Commit` takes this mutex itself and erases entries.
        const std::scoped_lock lock(heldMutex);
        for (const auto& [path, change] : held)
            paths.push_back(path);
    }
    std::exception_ptr failure;
    for (const std::string& path : paths) {
        try {
            ThrowIfStagedFull();
            Commit(path);
        } catch (const ServiceError&) {
            // With several failures, the last is the one thrown.
            failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void LocalFiles::Spare(const std::filesystem::path& file) {
    spared.push_back(std::filesystem::absolute(file).lexically_normal());
}

void LocalFiles::DeleteAll() {
    // Waits for a running commit; those that come after find nothing held and so write nothing
    // back.
    const std::scoped_lock diskLock(diskMutex);
    {
        const std::scoped_lock lock(heldMutex);
        held.clear();
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    const auto isSpared = [&](const std::filesystem::path& entry) {
        const std::string name = std::filesystem::absolute(entry).lexically_normal().string();
        // A match by prefix: sparing `save.db` also keeps `save.db-wal`.
        return std::ranges::any_of(spared, [&](const std::filesystem::path& file) {
            const std::string kept = file.string();
            return name.compare(0, kept.size(), kept) == 0;
        });
    };
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!isSpared(entry.path()))
            std::filesystem::remove_all(entry.path());
    }
}

void LocalFiles::Hold(const std::string& path, std::optional<FilePieces> contents) {
    // A new pointer for each change lets `Commit` tell it from another with the same contents.
    auto change = std::make_shared<const std::optional<FilePieces>>(std::move(contents));
    const std::scoped_lock lock(heldMutex);
    held[path] = std::move(change);
}

LocalFiles::Change LocalFiles::HeldChange(const std::string& path) {
    const std::scoped_lock lock(heldMutex);
    const auto found = held.find(path);
    return found == held.end() ? nullptr : found->second;
}

Engine::Task<> LocalFiles::CommitLater(std::string path) {
    ThrowIfStagedFull();
    co_await Engine::RunOnWorker([this, path] { Commit(path); });
}

void LocalFiles::Commit(const std::string& path) {
    const std::scoped_lock diskLock(diskMutex);
    // Read only once the disk mutex is taken, so the newest change is the one written. Of two
    // quick writes to a file, the first commit may already store the second's contents; the other
    // then finds nothing held and returns.
    const Change change = HeldChange(path);
    if (!change)
        return;

    if (!change->has_value()) {
        Disk::Remove(path);
    } else {
        const std::vector<std::string_view> texts = TextsOf(**change);
        if (!Disk::Holds(path, texts))
            Disk::Replace(path, texts);
    }

    // A newer change may have come in meanwhile.
    const std::scoped_lock lock(heldMutex);
    // Reached only if the disk work did not throw, so a failed change stays held. The entry must
    // still exist, as erasing and clearing both need the disk mutex.
    if (held.at(path) == change)
        held.erase(path);
}

} // namespace Services
