#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Services {

class Database;

struct LocalOptions {
    std::string dataFolder; ///< This device's files. Created if need be.
    std::string cloudFile;  ///< The back end's database; empty for one inside the data folder.
    /// Opens the back end's store in place of `cloudFile`: tests run the embedded back end on PostgreSQL so.
    std::function<std::unique_ptr<Database>()> cloudStore;
    /// A back-end server's address, kept in the preferences for the launches after; empty for the one kept there, and
    /// ServerOff (or none kept) for the embedded back end.
    std::string server;
    /// A PEM file of the certificates that the server's must chain to, in place of the system's store; kept with it.
    std::string serverCa;
    std::function<void(const std::string&)> setClipboard; ///< The window's; without it copies are only recorded.
    bool launchesBrowser = false;                         ///< Otherwise links are only recorded.
    bool standIns = false;                                ///< Stand-in players fill a young back end.
    bool countedIds = false;        ///< New players' ids follow the count of accounts, for runs that replay exactly.
    std::string installLink;        ///< The invite link that the install came through; empty for an organic one.
    std::string openedNotification; ///< The title of the notification that the player started the game from.
    /// The desktop's notification service; without it notifications due while the game is away are only recorded.
    std::function<void(const std::string& title, const std::string& text)> postNotification;
};

/// LocalOptions::server for the embedded back end, which forgets the server kept in the preferences.
constexpr const char* ServerOff = "off";

/// The server that the launch with these options plays on, by its options and what the preferences kept: its address
/// and certificate file, or an empty address for the embedded back end. Needs the device's services.
std::pair<std::string, std::string> ChosenServer(const LocalOptions& options);

/// Hands a notification to the desktop's notification service, where it has one; LocalOptions::postNotification.
void PostDesktopNotification(const std::string& title, const std::string& text);

/// Claims the data folder for this process until it ends, with a lock that the system lets go of however it ends.
/// What a claim on the data folder found.
enum class FolderClaim {
    Taken,     ///< Ours, also again at once for the folder this process holds.
    InUse,     ///< Another process has it.
    Unlockable ///< No lock can be made there, so nothing would keep a second copy of the game off it.
};
/// Why the folder could not be locked is put in `problem` when it is given.
FolderClaim ClaimDataFolder(const std::string& folder, std::string* problem = nullptr);

class BackEndLink;

/// Installs the desktop's device services, and the back end's clients over the embedded back end or a server, behind
/// every accessor. Call it once. Throws std::invalid_argument for a server address that cannot be used.
void InstallLocal(LocalOptions options);
/// Installs the clients of the cloud interfaces over a link to the back end, the embedded one or another.
void InstallCloudClients(const std::shared_ptr<BackEndLink>& link);

/// Blocks until preferences and data files are on disk. Pause and quit do this by themselves; call it once more
/// after the last frame. A failure is logged, and gives false.
bool FlushLocal();

} // namespace Services
