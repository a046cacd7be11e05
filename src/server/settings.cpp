/*
 * Collects the server's settings and checks them. ParseCommandLine lays the sources over each
 * other, later ones winning: the defaults, the environment variable, the settings file, then the
 * options. File entries and options both pass through Set as text, so they share names, ranges and
 * messages. Validate holds the rules that span settings or need the final value; the parser does
 * not call it, so the caller must, once everything is read. Bad input is thrown as a
 * SettingsError.
 */
#include "server/settings.h"

#include "engine/data/json.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <libpq-fe.h>
#include <sstream>

namespace Server {

namespace {

// The bounds are inclusive. from_chars skips no leading space, takes no plus sign and stops at the
// first character it cannot use, so the text is whole only if end is its end: "80x" stops at the x
// and is refused, as are an empty text and a number too large for 64 bits.
int64_t Whole(std::string_view name, std::string_view text, int64_t lowest, int64_t highest) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        throw SettingsError("--" + std::string(name) + " takes a whole number from " + std::to_string(lowest) + " to " +
                            std::to_string(highest) + ", not \"" + std::string(text) + "\"");
    return value;
}

/// Sets the setting of that long option's name; false if there is none.
bool Set(Settings& settings, std::string_view name, std::string_view value) {
    // A known name with a bad value throws, while false means only that the name is unknown, which
    // the callers report in their own words. That is why the on/off settings are tested twice: the
    // second test catches every other value before it could pass for an unknown name. The
    // narrowing casts lose nothing, because Whole has already held the number to a range that
    // fits, such as 65535 for the 16-bit port.
    auto& limits = settings.limits;
    if (name == "listen")
        settings.address = value;
    else if (name == "port")
        settings.port = static_cast<uint16_t>(Whole(name, value, 0, 65535));
    else if (name == "database")
        settings.database = value;
    else if (name == "cert")
        settings.certificate = value;
    else if (name == "key")
        settings.key = value;
    else if (name == "environment")
        settings.environment = value;
    else if (name == "stand-ins" && (value == "on" || value == "off"))
        settings.standIns = value == "on";
    else if (name == "stand-ins")
        throw SettingsError("--stand-ins takes on or off");
    else if (name == "stand-in-store" && (value == "on" || value == "off"))
        settings.standInStore = value == "on";
    else if (name == "stand-in-store")
        throw SettingsError("--stand-in-store takes on or off");
    else if (name == "threads")
        settings.threads = static_cast<int>(Whole(name, value, 1, 256));
    else if (name == "pool")
        settings.poolSize = static_cast<int>(Whole(name, value, 1, 1000));
    else if (name == "retries")
        settings.retries = static_cast<int>(Whole(name, value, 0, 100));
    else if (name == "retry-ms")
        settings.retryTime = std::chrono::milliseconds(Whole(name, value, 0, 60000));
    else if (name == "notice-interval")
        settings.noticeInterval = std::chrono::milliseconds(Whole(name, value, 0, 60000));
    else if (name == "schedule-period")
        settings.schedulePeriod = std::chrono::seconds(Whole(name, value, 0, 86400));
    else if (name == "max-body")
        limits.bodyBytes = static_cast<std::size_t>(Whole(name, value, 1024, 1 << 30));
    else if (name == "max-header")
        limits.headerBytes = static_cast<std::size_t>(Whole(name, value, 1024, 1 << 20));
    else if (name == "read-timeout")
        limits.readTimeout = std::chrono::seconds(Whole(name, value, 1, 3600));
    else if (name == "max-connections")
        limits.connections = static_cast<int>(Whole(name, value, 1, 1000000));
    else if (name == "push-queue")
        limits.pushQueue = static_cast<int>(Whole(name, value, 1, 100000));
    else if (name == "guest-sign-ups")
        limits.guestSignUpsPerHour = static_cast<int>(Whole(name, value, 0, 1000000000));
    else if (name == "loopback-guest-sign-ups")
        limits.loopbackGuestSignUpsPerHour = static_cast<int>(Whole(name, value, 0, 1000000000));
    else if (name == "log")
        settings.logFile = value;
    else
        return false;
    return true;
}

} // namespace

// Works on its own copy of the settings, so a throw halfway through the file leaves the caller's
// unchanged. Settings that the file does not name keep the values passed in.
Settings ReadSettingsFile(const std::string& path, Settings settings) {
    std::ifstream file(path);
    if (!file)
        throw SettingsError("Cannot read the settings file " + path);
    std::stringstream text;
    text << file.rdbuf();
    Engine::Json json;
    try {
        json = Engine::Json::Parse(text.str());
    } catch (const Engine::JsonError& error) {
        // Thrown again with the path in front, so the message tells which file is at fault.
        throw SettingsError(path + ": " + error.what());
    }
    if (!json.IsObject())
        throw SettingsError(path + " must hold an object of settings");
    for (const auto& [name, value] : json.AsObject()) {
        // The value is turned back into text for Set, so {"port": 443} meets the same check as
        // --port 443. A number such as 1.5 is refused, and so is true: the on/off settings take
        // the texts "on" and "off".
        std::string written;
        if (value.IsString())
            written = value.AsString();
        else if (value.IsInteger())
            written = std::to_string(value.AsInt());
        else
            throw SettingsError(path + ": \"" + name + "\" takes a text or a whole number");
        // A settings file cannot name another one. The test for "config" stands first, so Set is
        // not even tried with it.
        if (name == "config" || !Set(settings, name, written))
            throw SettingsError(path + ": there is no setting \"" + name + "\"");
    }
    return settings;
}

// The arguments must come without the program's own name, since one that does not start with "--"
// is refused. An option given twice keeps its last value.
Settings ParseCommandLine(std::span<const std::string_view> arguments) {
    Settings settings;
    // From the environment, the connection string and its password stay out of the list of processes.
    if (const char* database = std::getenv("BRISQUAY_DATABASE"))
        settings.database = database;
    // The file first, wherever it stands, so that the options override it.
    for (std::size_t index = 0; index < arguments.size(); ++index)
        if (arguments[index] == "--config") {
            if (index + 1 == arguments.size())
                throw SettingsError("--config needs a value");
            // Starts from the settings read so far, so of two files the later one wins where both
            // set a name, and the rest of the earlier one stays.
            settings = ReadSettingsFile(std::string(arguments[index + 1]), settings);
        }
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        std::string_view argument = arguments[index];
        if (!argument.starts_with("--"))
            throw SettingsError("Unexpected argument \"" + std::string(argument) + "\"");
        std::string_view name = argument.substr(2);
        std::string_view value;
        // Only the first '=' divides name from value, so --database=host=db keeps "host=db" whole
        // as the value.
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            // Must come before name is shortened, because the value is cut out of it.
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        } else if (index + 1 < arguments.size()) {
            // Stepping the index here keeps the loop from reading the value as the next option.
            value = arguments[++index];
        } else {
            throw SettingsError("--" + std::string(name) + " needs a value");
        }
        // Set knows no "config" and would return false for it, so it is let past here instead of
        // being reported as unknown.
        if (name != "config" && !Set(settings, name, value))
            throw SettingsError("Unknown option --" + std::string(name));
    }
    return settings;
}

std::string Usage() {
    // Nothing ties this text to the code: an option added to Set, or a changed name or default,
    // must be written here as well.
    return R"(Usage: brisquay-server --database CONNINFO [OPTION...]
The Brisquay back end over HTTPS, keeping its records in PostgreSQL.

  --config FILE           a JSON object of these settings by their names ({"port": 443}); options override it
  --listen ADDRESS        the address to listen on (default 127.0.0.1)
  --port PORT             the port (default 8443; 0 takes a free one)
  --database CONNINFO     the PostgreSQL connection string or URL; better in the environment as
                          BRISQUAY_DATABASE, or in the settings file, where other users cannot list it
  --cert FILE, --key FILE the TLS certificate chain and private key, PEM; without them only a loopback address is
                          served, over plain HTTP
  --environment NAME      the back end's environment, production (the default) or dev
  --stand-ins on|off      stand-in players fill a young world and act in it (default on)
  --stand-in-store on|off the stand-in store sells to each player in a store account of their own; nothing is
                          paid (default off)
  --threads N             threads of the network front (default 4)
  --pool N                connections to the database that the servers on it share, each opening its part,
                          and twice as many threads running calls on them (default 16)
  --retries N             runs of a call again after a conflict with another transaction, at least (default 12)
  --retry-ms MS           milliseconds a call goes on running again after conflicts, past its retries, before it
                          is refused as too many at once (429; default 5000)
  --notice-interval MS    milliseconds between sendings of the committed calls' change notices (default 5 for
                          each server that listens on the database, at most 100)
  --schedule-period S     seconds between runs of the scheduled back-end work (default 30; 0 runs none here)
  --max-body BYTES        the largest request body (default 1048576)
  --max-header BYTES      the largest request line and headers (default 16384)
  --read-timeout S        seconds a request may take to arrive, or an answer to be taken (default 15)
  --max-connections N     open connections at once (default 10000)
  --push-queue N          notices kept for a slow WebSocket before it is closed (default 64)
  --guest-sign-ups N      new guest accounts that one client address may make in an hour (default 30)
  --loopback-guest-sign-ups N
                          the same for a loopback address, as a proxy on this machine is (default 100000)
  --log FILE              the log (default: the standard error stream)
)";
}

bool IsLoopback(const std::string& address) {
    if (address == "localhost")
        return true;
    boost::system::error_code error;
    const auto parsed = boost::asio::ip::make_address(address, error);
    return !error && parsed.is_loopback();
}

// Throws at the first rule broken, so one problem is reported at a time. The address is checked
// first, which means the loopback rule below works on one that can be read.
void Validate(const Settings& settings) {
    // Starts out as no error, so "localhost", which is not parsed, passes the test below.
    boost::system::error_code error;
    if (settings.address != "localhost")
        boost::asio::ip::make_address(settings.address, error);
    if (error)
        throw SettingsError("--listen takes a numeric address, not \"" + settings.address + "\"");
    // Comparing the two answers is true when exactly one of the files is given.
    if (settings.certificate.empty() != settings.key.empty())
        throw SettingsError("--cert and --key go together");
    if (settings.certificate.empty() && !IsLoopback(settings.address))
        throw SettingsError("Plain HTTP is served only on a loopback address: give --cert and --key to listen on " +
                            settings.address);
    // Only its presence is checked; whether the connection string can be read or reaches a
    // database shows later.
    if (settings.database.empty())
        throw SettingsError("--database is needed");
    if (settings.environment != "production" && settings.environment != "dev")
        throw SettingsError("--environment is \"production\" or \"dev\", not \"" + settings.environment + "\"");
}

// Gives a form of the connection string without its password. libpq only parses it here, whether
// keywords or a URL, and opens no connection.
std::string DescribeDatabase(const std::string& connection) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
    if (!options) {
        PQfreemem(error); // It may quote the text, password and all.
        return "(a connection string that cannot be read)";
    }
    std::string described;
    // libpq ends the array with an entry whose keyword is null. Options that the string does not
    // set are listed too, with a null val, which must be tested before val is used below.
    for (const auto* option = options; option->keyword; ++option) {
        const std::string_view keyword = option->keyword;
        if (!option->val || keyword == "password" || std::string_view(option->dispchar) == "*")
            continue;
        // Only these six are ever shown, so an option that a newer libpq adds stays out until it
        // is named here. For example, "host=db password=x" is described as "host=db".
        if (keyword == "host" || keyword == "hostaddr" || keyword == "port" || keyword == "dbname" ||
            keyword == "user" || keyword == "sslmode") {
            described += described.empty() ? "" : " ";
            described += std::string(keyword) + "=" + option->val;
        }
    }
    // The text built above holds copies, so the array can be freed before it is returned.
    PQconninfoFree(options);
    return described.empty() ? "(the defaults of libpq)" : described;
}

} // namespace Server
