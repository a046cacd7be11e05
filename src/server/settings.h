#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Server {

/// What the front takes from whoever connects.
struct Limits {
    std::size_t bodyBytes = 1 << 20;    ///< A request's body.
    std::size_t headerBytes = 16 << 10; ///< A request's line and headers together.
    /// A whole request, from its first byte or from the end of the last answer on a kept connection, must arrive
    /// within this, and an answer must be taken within it.
    std::chrono::seconds readTimeout{15};
    int connections = 10000; ///< Open connections, WebSockets among them. Those beyond are closed at once.
    int pushQueue = 64;      ///< Notices waiting for a slow WebSocket; one more closes it, and its client fetches all.
    /// New guest accounts that one client address (an IPv6 one's first 64 bits) may make in an hour; more are refused
    /// with 429. Loopback addresses have their own, which a proxy on this machine would make everyone's.
    int guestSignUpsPerHour = 30;
    int loopbackGuestSignUpsPerHour = 100000;
};

struct Settings {
    std::string address = "127.0.0.1";
    uint16_t port = 8443; ///< 0 takes a free one.
    /// A libpq connection string or URL. It may hold a password, so it is never logged whole.
    std::string database;
    /// The PEM files of the TLS certificate (its chain) and private key. Without them the server speaks plain HTTP,
    /// which it does only on a loopback address.
    std::string certificate;
    std::string key;
    /// The back end's environment, whose remote configuration it serves: "production" or "dev". Callers never choose
    /// it.
    std::string environment = "production";
    bool standIns = true; ///< Stand-in players fill a young world and act in it, as in the embedded back end.
    /// The stand-in platform store sells to signed-in players, each in a store account of their own, where no real
    /// store takes payments.
    bool standInStore = false;
    int threads = 4; ///< Threads of the network front.
    /// Connections to the database, which the servers on it share (each opens its part, as they count each other);
    /// twice as many threads run calls on them.
    int poolSize = 16;
    int retries = 12; ///< Times a call is run again after a conflict with another transaction, at least.
    /// How long a call goes on running again after conflicts, past its `retries`, before it is refused as too many at
    /// once.
    std::chrono::milliseconds retryTime{5000};
    /// The change notices of the calls that committed go out together, at most once this often.
    std::optional<std::chrono::milliseconds> noticeInterval; ///< None: by the servers that listen (push.h).
    /// How often scheduled back-end work comes due; 0 runs none in this server.
    std::chrono::seconds schedulePeriod{30};
    Limits limits;
    std::string logFile; ///< Empty: the standard error stream.
};

/// A setting that cannot be read, naming it.
struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The settings file's members have the names of the long options: {"listen": "0.0.0.0", "port": 443, ...}.
Settings ReadSettingsFile(const std::string& path, Settings settings = {});
/// Reads BRISQUAY_DATABASE from the environment, then `--config FILE`, if given, and then the other options over it.
/// Throws SettingsError.
Settings ParseCommandLine(std::span<const std::string_view> arguments);
std::string Usage();

/// Whether connections to this address can only come from this machine.
bool IsLoopback(const std::string& address);
/// Throws SettingsError for settings the server must not run with: plain HTTP on an address others can reach, half of
/// a key pair, no database.
void Validate(const Settings& settings);

/// The connection string without its password, for the log: "host=127.0.0.1 port=5432 dbname=brisquay user=...".
std::string DescribeDatabase(const std::string& connection);

} // namespace Server
