/*
 * Builds the local services and puts them behind their accessors. InstallLocal sets the order:
 * device services come first, because choosing the server reads the preferences, then the back
 * end's clients, then telemetry, then the listeners that save on pause and quit. The clients run
 * over one BackEndLink, either the embedded back end or a server, and do not need to know which.
 * ClaimDataFolder stands apart and keeps its lock in a static that lasts as long as the process.
 */
#include "services/local/install.h"

#include "engine/async/worker.h"
#include "engine/base/log.h"
#include "engine/scene/frame_loop.h"
#include "services/backend/attack_functions.h"
#include "services/backend/cloud_store.h"
#include "services/backend/limits.h"
#include "services/backend/offer_functions.h"
#include "services/local/cloud/cloud_link.h"
#include "services/local/cloud/local_ads.h"
#include "services/local/cloud/local_cloud.h"
#include "services/local/cloud/local_feature_flags.h"
#include "services/local/cloud/local_remote_settings.h"
#include "services/local/cloud/local_social_network.h"
#include "services/local/cloud/local_telemetry.h"
#include "services/local/device/local_device.h"
#include "services/local/device/local_files.h"
#include "services/local/device/local_http.h"
#include "services/local/device/local_notifications.h"
#include "services/local/device/local_preferences.h"
#include "services/local/device/local_team_chat.h"
#include "services/local/leaderboards/local_leaderboards.h"
#include "services/local/purchasing/local_purchasing.h"
#include "services/local/social/local_social.h"
#include "services/local/storage/folder_lock.h"
#include "services/remote/remote_link.h"

namespace Services {
namespace {

using namespace Engine;
using std::make_shared;
using std::filesystem::path;

void InstallDevice(const LocalOptions& options, const path& folder) {
    // One object serves both accessors, so what is spared or flushed through LocalFiles concerns
    // the same files that DataFiles hands out.
    const auto files = make_shared<LocalFiles>(folder);
    Install<LocalFiles>(files);
    Install<DataFiles>(files);
    Install<Preferences>(make_shared<LocalPreferences>(*files));
    Install<DeviceShell>(make_shared<LocalDevice>(options));
    Install<HapticDevice>(make_shared<LocalHaptics>());
    Install<StoreReview>(make_shared<LocalReview>());
    Install<HttpClient>(make_shared<LocalHttp>());
    const auto teamChat = make_shared<LocalTeamChat>();
    Install<LocalTeamChat>(teamChat);
    Install<TeamChat>(teamChat);
    Install<StorageProbe>(make_shared<LocalStorageProbe>(folder.string()));
    // The callback holds its own copy of postNotification, so it does not depend on the options
    // living on. An empty function is skipped.
    const auto notifications = make_shared<LocalNotificationCenter>(
        [post = options.postNotification](const LocalNotification& notification) {
            if (post)
                post(notification.title, notification.text);
        },
        options.openedNotification);
    Install<LocalNotificationCenter>(notifications);
    Install<LocalNotifications>(notifications);
}

void InstallSocial(const std::shared_ptr<BackEndLink>& link, const std::shared_ptr<LocalAuthentication>& signIn) {
    // The hub and the two services need each other: the hub is made first, the services take it,
    // and Attach then tells it of them.
    const auto hub = make_shared<SocialHub>(link, signIn);
    const auto friends = make_shared<LocalFriends>(hub, *signIn);
    const auto chat = make_shared<LocalChat>(hub, *signIn);
    hub->Attach(friends, chat);
    Install<SocialHub>(hub);
    Install<FriendsService>(friends);
    Install<TextChat>(chat);
}

// The preferences under which InstallLocal keeps the server's address and certificate file, and
// from which ChosenServer reads them back.
constexpr const char* ServerKey = "BackEndServer";
constexpr const char* ServerCaKey = "BackEndServerCertificates";

/// The embedded back end on the file, or a link to the server, if one is named.
void InstallCloud(const LocalOptions& options, const path& file, const std::pair<std::string, std::string>& server) {
    if (!server.first.empty()) {
        // No back end is embedded when a server is used, so this accessor is given null.
        Install<CloudLink>(nullptr);
        InstallCloudClients(make_shared<RemoteLink>(ServerOptions{server.first, server.second}));
        return;
    }
    // A store given in the options wins over the file, which is then not used.
    const auto embedded = options.cloudStore ? make_shared<CloudLink>(options.cloudStore, BackEndContent::Load())
                                             : make_shared<CloudLink>(file, BackEndContent::Load());
    Install<CloudLink>(embedded);
    // The limits and the functions are in place before the clients that call the back end are
    // installed.
    Limits::Load();
    AddOfferFunctions();
    AddAttackFunctions();
    InstallCloudClients(embedded);
}

void InstallTelemetry(const path& folder) {
    Install<CloudAnalyticsSink>(make_shared<LocalCloudAnalytics>(LineLog(folder / "cloud_analytics.jsonl")));
    Install<AppAnalyticsSink>(make_shared<LocalAppAnalytics>(LineLog(folder / "app_analytics.jsonl")));
    Install<InstallAttribution>(make_shared<LocalAttribution>(LineLog(folder / "attribution.jsonl")));
    Install<CrashReportSink>(make_shared<LocalCrashReports>(LineLog(folder / "crashes.jsonl")));
}

/// Once now, as no frame may follow; and once more for what the listeners after this one store.
Task<> FlushOnLeaving() {
    FlushLocal();
    co_await NextFrame();
    FlushLocal();
}

// Turns an exception into a log line and false, so that one failed save does not keep the next
// from being tried.
bool Attempt(const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const std::exception& error) {
        Log::Error("Could not save to this device: {0}", error);
        return false;
    }
}

/// The data folder that this process holds, and its lock.
struct ClaimedFolder {
    path folder;
    std::unique_ptr<FolderLock> lock;
};

// Made at the first call and kept until the process ends, and the folder's lock with it.
ClaimedFolder& Claimed() {
    static ClaimedFolder claimed;
    return claimed;
}

} // namespace

std::pair<std::string, std::string> ChosenServer(const LocalOptions& options) {
    // "off" gives an empty address even when a server is kept in the preferences; that is how a
    // player gets back to the embedded back end.
    if (options.server == ServerOff)
        return {};
    // The certificate path is made absolute because it is kept for later launches, which may start
    // in another working folder. A server named without a certificate file gets an empty one, not
    // the one kept for an earlier server.
    if (!options.server.empty())
        return {options.server, options.serverCa.empty() ? "" : std::filesystem::absolute(options.serverCa).string()};
    return {Prefs().GetString(ServerKey), Prefs().GetString(ServerCaKey)};
}

void InstallCloudClients(const std::shared_ptr<BackEndLink>& link) {
    // Clients such as LocalLeaderboards hold a plain reference to the link, so it has to outlive
    // them.
    Install<BackEndLink>(link);
    const auto signIn = make_shared<LocalAuthentication>(*link);
    // One object stands behind four accessors: BackEnd, PlayerRecords, EconomyBalances and
    // OnceClaims.
    const auto cloud = make_shared<LocalCloud>(*link);
    Install<Authentication>(signIn);
    Install<BackEnd>(cloud);
    Install<PlayerRecords>(cloud);
    Install<EconomyBalances>(cloud);
    Install<OnceClaims>(cloud);
    Install<RemoteSettingsClient>(make_shared<LocalRemoteSettings>(*link));
    Install<SocialNetwork>(make_shared<LocalSocialNetwork>(*link));
    Install<FeatureFlagProvider>(make_shared<LocalFeatureFlags>());
    Install<AdNetwork>(make_shared<LocalAds>());
    const auto leaderboards = make_shared<LocalLeaderboards>(*link);
    Install<LocalLeaderboards>(leaderboards);
    Install<Leaderboards>(leaderboards);
    InstallSocial(link, signIn);
    const auto purchasing = make_shared<LocalPurchasing>(*link);
    Install<LocalPurchasing>(purchasing);
    Install<PurchaseStore>(purchasing);
}

FolderClaim ClaimDataFolder(const std::string& dataFolder, std::string* problem) {
    // Normalised so that "data" and "./data" compare equal below.
    const path folder = std::filesystem::absolute(dataFolder).lexically_normal();
    ClaimedFolder& claimed = Claimed();
    // Asking again for the folder already held succeeds without a second lock, which could
    // otherwise find the folder in use by this very process.
    if (claimed.lock && claimed.folder == folder)
        return FolderClaim::Taken;
    auto lock = std::make_unique<FolderLock>(folder);
    if (!lock->Held())
        return FolderClaim::InUse;
    // Two copies of the game on one player's data each save a wallet that leaves out what the other was paid.
    if (!lock->Problem().empty()) {
        if (problem)
            *problem = lock->Problem();
        return FolderClaim::Unlockable;
    }
    // Reached only with the new lock in hand, so a failed claim leaves the earlier one standing.
    // Claiming a different folder destroys the lock on the one before.
    claimed = {folder, std::move(lock)};
    return FolderClaim::Taken;
}

void InstallLocal(LocalOptions options) {
    const path folder = std::filesystem::absolute(options.dataFolder);
    // Has to come first: the calls to LocalFiles and to the preferences below rely on it.
    InstallDevice(options, folder);
    Get<LocalFiles>().Spare(folder / FolderLock::FileName); // It belongs to the process, not to the player.
    // This and the next setting are made before InstallCloud opens the back end that they are
    // meant for.
    StandIns::SetWanted(options.standIns);
    CloudStore::SetCountedIds(options.countedIds);
    const path cloudFile =
        options.cloudFile.empty() ? folder / "cloud.sqlite" : std::filesystem::absolute(options.cloudFile);
    Get<LocalFiles>().Spare(cloudFile); // The remote back end's stand-in is no save data of this device.
    const std::pair<std::string, std::string> server = ChosenServer(options);
    // Throws for an address that cannot be used, which skips the saving below, so a bad address is
    // not kept for the next launch.
    InstallCloud(options, cloudFile, server);
    // Kept once the address proved usable, for the launches that name none.
    if (Prefs().GetString(ServerKey) != server.first || Prefs().GetString(ServerCaKey) != server.second) {
        // With "off" both values are empty, and writing them is what forgets the kept server.
        Prefs().SetString(ServerKey, server.first);
        Prefs().SetString(ServerCaKey, server.second);
        Prefs().SaveNow();
    }
    Get<LocalFiles>().Spare(folder / "telemetry"); // So is the analytics back end's.
    InstallTelemetry(folder / "telemetry");
    if (!options.installLink.empty())
        LocalAttribution::installLink = options.installLink;

    Lifecycle::OnPause().Add(Owner::Forever(), [](bool paused) {
        if (paused)
            FlushOnLeaving();
    });
    Lifecycle::OnQuit().Add(Owner::Forever(), [] { Lifecycle::HoldQuit(FlushOnLeaving()); });
}

bool FlushLocal() {
    Worker::Drain();
    const bool savedPreferences = Attempt([] { Prefs().SaveNow(); });
    // The files are flushed on the left of the &&, so they are written even when the preferences
    // failed. The other way round, a failure there would skip them.
    return Attempt([] { Get<LocalFiles>().Flush(); }) && savedPreferences;
}

} // namespace Services
