#pragma once

#include "services/device/storage.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace Services {

/// The data folder. A change is held in memory until the worker has put it on disk; if that fails it stays held,
/// and the next write of the file or the next flush tries again.
class LocalFiles : public DataFiles {
public:
    /// Clears away what writes that were killed half way left in the folder.
    explicit LocalFiles(std::filesystem::path folder);

    bool Exists(const std::string& name) override;
    std::optional<std::string> Read(const std::string& name) override;
    Engine::Task<> Write(std::string name, std::string contents) override;
    Engine::Task<> WritePieces(std::string name, FilePieces contents) override;
    Engine::Task<> Delete(std::string name) override;
    void WriteNow(const std::string& name, std::string contents) override;
    void WritePiecesNow(const std::string& name, FilePieces contents) override;
    std::string PathOf(const std::string& name) const override;

    void DeleteAll() override;
    /// `DeleteAll` leaves this file, and the journal files beside it that begin with its name.
    void Spare(const std::filesystem::path& file);

    /// Blocks until every held change is on disk. Tries them all before it throws.
    void Flush();

private:
    /// New contents; nothing stands for a deletion.
    using Change = std::shared_ptr<const std::optional<FilePieces>>;

    void Hold(const std::string& path, std::optional<FilePieces> contents);
    Change HeldChange(const std::string& path);
    Engine::Task<> CommitLater(std::string path);
    void Commit(const std::string& path);

    std::filesystem::path folder;
    std::vector<std::filesystem::path> spared;
    std::map<std::string, Change> held;
    std::mutex heldMutex; ///< Never held during disk work, so the main thread does not wait for it.
    std::mutex diskMutex;
};

} // namespace Services
