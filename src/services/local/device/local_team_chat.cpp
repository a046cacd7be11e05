/*
 * Fills the team chat settings from environment variables in a debug build, and tests whether a
 * storage folder can be used. ProbeWrite and ProbeRead share Probe, which creates a small file,
 * writes to it, reads it back if asked and deletes it. A step that fails throws with the system's
 * reason.
 */
#include "services/local/device/local_team_chat.h"

#include "engine/scene/frame_loop.h"
#include "services/local/staging.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace Services {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Call it right after the failed system call, before another one changes errno.
[[noreturn]] void ThrowSystemError(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

/// Closes the descriptor on every way out.
struct OpenFile {
    explicit OpenFile(int descriptor) : descriptor(descriptor) {}
    // A copy would close the same descriptor twice.
    OpenFile(const OpenFile&) = delete;
    ~OpenFile() {
        if (descriptor >= 0)
            close(descriptor);
    }
    int descriptor;
};

constexpr std::string_view ProbeText = "Test";

} // namespace

LocalTeamChat::LocalTeamChat() {
    if (!Engine::Lifecycle::IsDebugBuild)
        return;
    settings = {
        .botToken = Environment("BRISQUAY_TEAM_CHAT_TOKEN"),
        .channel = Environment("BRISQUAY_TEAM_CHAT_CHANNEL"),
        .botUserId = Environment("BRISQUAY_TEAM_CHAT_BOT_USER"),
        .apiBaseUrl = Environment("BRISQUAY_TEAM_CHAT_API"),
        .fileLinkBaseUrl = Environment("BRISQUAY_TEAM_CHAT_FILES"),
        .webhookUrl = Environment("BRISQUAY_TEAM_CHAT_WEBHOOK"),
    };
}

void Staging::SetTeamChat(TeamChatSettings settings) {
    Get<LocalTeamChat>().Replace(std::move(settings));
}

std::string LocalStorageProbe::PathOf(ProbedFolder folder) const {
    // The path is tidied as text, without looking at the disk: "data/../save" under "/home/p"
    // becomes "/home/p/save".
    if (folder == ProbedFolder::Data)
        return std::filesystem::absolute(dataFolder).lexically_normal().string();
    return std::filesystem::temp_directory_path().string();
}

void LocalStorageProbe::ProbeWrite(ProbedFolder folder) {
    Probe(folder, false);
}

void LocalStorageProbe::ProbeRead(ProbedFolder folder) {
    Probe(folder, true);
}

// The link itself is examined, not its target, so a symbolic link gives true even when it leads to
// a regular file. A missing name gives false.
bool LocalStorageProbe::IsOtherThanRegularFile(const std::string& dataFileName) const {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(std::filesystem::path(dataFolder) / dataFileName, error);
    return !error && status.type() != std::filesystem::file_type::not_found &&
           status.type() != std::filesystem::file_type::regular;
}

// Makes missing parents too, and returns false when the folder already exists.
bool LocalStorageProbe::MakeDataFolder(const std::string& dataFolderName) {
    // Throws when something else stands under the name, or the folder cannot be made.
    return std::filesystem::create_directories(std::filesystem::path(dataFolder) / dataFolderName);
}

void LocalStorageProbe::Probe(ProbedFolder folder, bool readBack) {
    const std::filesystem::path base = PathOf(folder);
    std::string path;
    int descriptor = -1;
    if (folder == ProbedFolder::Temporary) {
        // A name that nobody could have planted beforehand, made new (mkstemp opens it exclusively).
        path = (base / "brisquay-probe-XXXXXX").string();
        // Replaces the X's in place, so path then holds the real name that unlink needs.
        descriptor = mkstemp(path.data());
    } else {
        path = (base / "testfile.txt").string();
        // A leftover file is emptied and reused, but a symbolic link under this name makes the
        // open fail.
        descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (descriptor < 0)
        ThrowSystemError("Cannot create " + path);
    OpenFile file(descriptor);
    if (write(file.descriptor, ProbeText.data(), ProbeText.size()) != static_cast<ssize_t>(ProbeText.size()))
        ThrowSystemError("Cannot write " + path);
    if (readBack) {
        std::string back(ProbeText.size() + 1, '\0');
        // Writing left the position at 4, the end of the file, where a read would find nothing.
        if (lseek(file.descriptor, 0, SEEK_SET) != 0)
            ThrowSystemError("Cannot read " + path);
        const ssize_t length = read(file.descriptor, back.data(), back.size());
        if (length < 0)
            ThrowSystemError("Cannot read " + path);
    }
    // The name goes while the file is still open; OpenFile closes it afterwards.
    if (unlink(path.c_str()) != 0)
        ThrowSystemError("Cannot delete " + path);
}

} // namespace Services
