// server_bench: a load generator for brisquay-server on this machine. It signs players up and in, then has them call as
// the game does, over HTTPS on keep-alive connections, for a bounded time and number of calls, and prints calls a
// second and each kind's latency end to end. With --database it first fills a leaderboard with --entries entries
// straight into PostgreSQL. With --listeners it measures how long a chat line's notice takes to reach that many open
// push channels. It only ever connects to 127.0.0.1. tools/server_load.sh starts the database and servers and runs it.

#include <curl/curl.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::vector<std::string> servers; // https://127.0.0.1:PORT, one or more; calls go round them.
    std::string ca;                   // The PEM of the servers' self-signed certificate.
    std::string database;             // For the leaderboard's fill; empty: no fill.
    int players = 2000;
    int connections = 64;
    double seconds = 30;
    long requests = 2000000; // The mixed load stops after this many calls, or `seconds`.
    int entries = 1000000;
    int listeners = 0;
    int lines = 20;
    std::string phases = "signup,load,chat";
    std::string mix = "game"; // Or "no-boards": the game's calls but the leaderboards'.
};

struct Player {
    std::string secret, id, token;
};

/// Latencies of one kind of call, in microseconds.
struct Kind {
    std::vector<double> micros;
    long refused = 0; // Answers 4xx: the back end's limits, mostly.
    long failed = 0;  // 5xx and transport failures.
};

class Tally {
public:
    void Add(const std::string& kind, double micros, long status, const std::string& answer = {}) {
        std::lock_guard lock(mutex);
        Kind& k = kinds[kind];
        if (status != 200 && !samples.contains(kind))
            samples[kind] = std::to_string(status) + " " + answer.substr(0, 300);
        if (status == 200)
            k.micros.push_back(micros);
        else if (status >= 400 && status < 500)
            ++k.refused;
        else
            ++k.failed;
    }
    void Print(double seconds) {
        long calls = 0;
        for (auto& [name, kind] : kinds)
            calls += static_cast<long>(kind.micros.size()) + kind.refused + kind.failed;
        std::printf("  %ld calls in %.1f s: %.0f calls a second\n", calls, seconds, calls / seconds);
        std::printf("  %-22s %9s %9s %9s %9s %8s %8s\n", "kind", "calls", "mean ms", "p50 ms", "p99 ms", "refused",
                    "failed");
        for (auto& [name, kind] : kinds) {
            auto& m = kind.micros;
            std::sort(m.begin(), m.end());
            double sum = 0;
            for (double v : m)
                sum += v;
            const auto at = [&](double q) { return m.empty() ? 0.0 : m[std::min(m.size() - 1, size_t(q * m.size()))]; };
            std::printf("  %-22s %9zu %9.2f %9.2f %9.2f %8ld %8ld\n", name.c_str(), m.size(),
                        m.empty() ? 0.0 : sum / m.size() / 1000, at(0.5) / 1000, at(0.99) / 1000, kind.refused,
                        kind.failed);
        }
        for (auto& [name, sample] : samples)
            std::printf("  first failure of %s: %s\n", name.c_str(), sample.c_str());
        std::fflush(stdout);
    }
    std::map<std::string, Kind> kinds;
    std::map<std::string, std::string> samples;

private:
    std::mutex mutex;
};

size_t Append(char* data, size_t size, size_t count, void* text) {
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

/// One keep-alive HTTPS connection to one server.
class Connection {
public:
    Connection(const Options& options, const std::string& server) : server(server) {
        curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.ca.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
    }
    ~Connection() { curl_easy_cleanup(curl); }

    /// The status (0 for a transport failure); the answer's body in `answer`.
    long Call(const std::string& operation, const std::string& body, const std::string& token) {
        answer.clear();
        const std::string url = server + "/v1/" + operation;
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        const std::string bearer = "Authorization: Bearer " + (token.empty() ? std::string("-") : token);
        headers = curl_slist_append(headers, bearer.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        long status = 0;
        if (curl_easy_perform(curl) == CURLE_OK)
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        return status;
    }

    std::string answer;

private:
    std::string server;
    CURL* curl;
};

/// The text of a string member of a JSON answer; enough for the ids and tokens the server gives.
std::string Member(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    size_t at = json.find(key);
    if (at == std::string::npos)
        return {};
    at = json.find('"', at + key.size());
    if (at == std::string::npos)
        return {};
    const size_t end = json.find('"', at + 1);
    return json.substr(at + 1, end - at - 1);
}

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

/// Runs `work(thread, connection)` on `threads` threads, each with its own connection.
template <class Work>
double RunThreads(const Options& options, int threads, Work work) {
    const auto start = Clock::now();
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            Connection connection(options, options.servers[t % options.servers.size()]);
            work(t, connection);
        });
    for (auto& thread : running)
        thread.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void SignUpAndIn(const Options& options, std::vector<Player>& players) {
    for (const char* phase : {"signIn.guest (sign-up)", "signIn.guest (login)"}) {
        Tally tally;
        std::atomic<int> next = 0;
        std::atomic<int> failedOnce = 0; // Players whose first call failed.
        std::atomic<int> failedAll = 0;  // Players whose every call failed.
        const double seconds = RunThreads(options, options.connections, [&](int, Connection& connection) {
            for (int i; (i = next++) < std::ssize(players);) {
                Player& player = players[i];
                // As the game does, a call that met others (503) is made again, a few times; each counts.
                long status = 0;
                for (int attempt = 0; attempt < 10; ++attempt) {
                    const auto start = Clock::now();
                    status = connection.Call("signIn.guest", "{\"deviceSecret\":\"" + player.secret + "\"}", "");
                    tally.Add(phase, MicrosSince(start), status, connection.answer);
                    if (status != 200 && attempt == 0)
                        ++failedOnce;
                    if (status == 200) {
                        player.id = Member(connection.answer, "playerId");
                        player.token = Member(connection.answer, "accessToken");
                    }
                    if (status != 503)
                        break;
                }
                if (status != 200)
                    ++failedAll;
            }
        });
        std::printf("%s, %zu players on %d connections\n", phase, players.size(), options.connections);
        tally.Print(seconds);
        std::printf("  players whose first call failed: %d; whose every call (up to 10) failed: %d\n",
                    failedOnce.load(), failedAll.load());
    }
}

/// Makes a version of each board by a submission through the server, then fills the global board's current version
/// with `entries` entries of players made for it, in the store's own tables.
void FillLeaderboard(const Options& options, Connection& connection, const Player& player) {
    connection.Call("leaderboards.addScore", R"({"leaderboardId":"PlayerXP_Global","score":1})", player.token);
    PGconn* db = PQconnectdb(options.database.c_str());
    if (PQstatus(db) != CONNECTION_OK) {
        std::fprintf(stderr, "server_bench: cannot reach the database: %s", PQerrorMessage(db));
        std::exit(1);
    }
    const auto run = [&](const std::string& sql) {
        PGresult* result = PQexec(db, sql.c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "server_bench: %s\n%s", sql.c_str(), PQerrorMessage(db));
            std::exit(1);
        }
        std::string first = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
        PQclear(result);
        return first;
    };
    const std::string present = run("SELECT count(*) FROM leaderboard_scores WHERE board = 'PlayerXP_Global'");
    const auto start = Clock::now();
    if (std::stol(present) < options.entries) {
        const std::string version =
            run("SELECT version FROM leaderboard_scores WHERE board = 'PlayerXP_Global' LIMIT 1");
        const std::string count = std::to_string(options.entries);
        run("BEGIN");
        run("INSERT INTO players (id, name, last_seen) SELECT 'bench-' || g, 'Bench ' || g, 0 "
            "FROM generate_series(1, " +
            count + ") g ON CONFLICT DO NOTHING");
        run("INSERT INTO leaderboard_scores (board, version, player, score, metadata, updated) "
            "SELECT 'PlayerXP_Global', '" +
            version + "', 'bench-' || g, floor(random() * 1000000), NULL, 0 FROM generate_series(1, " + count +
            ") g ON CONFLICT DO NOTHING");
        // The board's counts by bucket, counted again as the store counts them: a score's place in the order is its
        // bits, those of a negative score turned round, shifted right by 52, 46 and 40 for the three levels.
        run("DELETE FROM leaderboard_buckets WHERE board = 'PlayerXP_Global' AND version = '" + version + "'");
        run("INSERT INTO leaderboard_buckets (board, version, level, bucket, shard, entries) "
            "SELECT 'PlayerXP_Global', '" +
            version +
            "', l.level, p.place >> l.shift, 0, count(*) FROM (SELECT CASE WHEN b >= 0 THEN b "
            "ELSE b # 9223372036854775807 END AS place FROM (SELECT ('x' || encode(float8send(score + 0.0), 'hex'))"
            "::bit(64)::bigint AS b FROM leaderboard_scores WHERE board = 'PlayerXP_Global' AND version = '" +
            version +
            "') s) p CROSS JOIN (VALUES (0, 52), (1, 46), (2, 40)) l (level, shift) GROUP BY l.level, p.place >> "
            "l.shift");
        run("COMMIT");
        // As the database's own vacuum would soon after so many rows: the order's index then answers counts alone.
        run("VACUUM ANALYZE leaderboard_scores");
        run("VACUUM ANALYZE leaderboard_buckets");
        run("ANALYZE");
    }
    std::printf("Leaderboard filled: %s entries in %.1f s\n",
                run("SELECT count(*) FROM leaderboard_scores WHERE board = 'PlayerXP_Global'").c_str(),
                std::chrono::duration<double>(Clock::now() - start).count());
    PQfinish(db);
}

struct Call {
    const char* kind;
    int weight;
};

/// The game's calls, in about the proportions that a playing client makes them.
constexpr Call GameCalls[] = {{"social.callIn", 25},
                              {"records.save", 15},
                              {"leaderboards.page", 10},
                              {"leaderboards.playerScore", 10},
                              {"leaderboards.addScore", 10},
                              {"chat.send", 5},
                              {"friends.add", 5},
                              {"friends.lists", 10},
                              {"attack", 5},
                              {"economy.balances", 5}};
/// The same without the leaderboards' calls, to tell their cost from the rest's.
constexpr Call CallsButBoards[] = {{"social.callIn", 25},  {"records.save", 15},  {"chat.send", 5},
                                   {"friends.add", 5},     {"friends.lists", 10}, {"attack", 5},
                                   {"economy.balances", 5}};
/// The leaderboard's calls alone: a page of 100 near the top, the caller's rank, a submission.
constexpr Call BoardCalls[] = {
    {"leaderboards.page", 45}, {"leaderboards.playerScore", 45}, {"leaderboards.addScore", 10}};

/// Calls of `calls`, each kind as often as its weight says, until the time or the number of calls is up.
void MixedLoad(const Options& options, std::vector<Player>& players, const char* title, std::span<const Call> calls,
               double duration) {
    int total = 0;
    for (const auto& call : calls)
        total += call.weight;
    Tally tally;
    std::atomic<long> made = 0;
    // tools/server_load.sh reads the processor times here, to tell this phase's from those before it.
    std::printf("begins: %s\n", title);
    std::fflush(stdout);
    const auto begun = Clock::now();
    const auto end = begun + std::chrono::duration<double>(duration);
    const double seconds = RunThreads(options, options.connections, [&](int thread, Connection& connection) {
        std::minstd_rand random(thread * 7919 + 1);
        const auto time = [&](const char* kind, const std::string& operation, const std::string& body,
                              const Player& player) {
            const auto start = Clock::now();
            const long status = connection.Call(operation, body, player.token);
            tally.Add(kind, MicrosSince(start), status, connection.answer);
            return status;
        };
        while (Clock::now() < end && made++ < options.requests) {
            const Player& player = players[random() % players.size()];
            const Player& other = players[random() % players.size()];
            int pick = static_cast<int>(random() % total);
            const Call* call = calls.data();
            while (pick >= call->weight)
                pick -= (call++)->weight;
            const std::string kind = call->kind;
            if (kind == "social.callIn" || kind == "friends.lists")
                time(call->kind, kind, "{}", player);
            else if (kind == "records.save")
                time(call->kind, kind,
                     R"({"visibility":"private","items":{"save":{"coins":)" + std::to_string(random() % 100000) +
                         R"(,"level":12,"board":"abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"}}})",
                     player);
            else if (kind == "leaderboards.page")
                time(call->kind, kind,
                     R"({"leaderboardId":"PlayerXP_Global","offset":)" + std::to_string(random() % 1000) +
                         R"(,"limit":100})",
                     player);
            else if (kind == "leaderboards.playerScore")
                time(call->kind, kind, R"({"leaderboardId":"PlayerXP_Global"})", player);
            else if (kind == "leaderboards.addScore") {
                // Experience as play earns it: it grows with the time played, by much less than one submission may
                // add, so that nearly every submission raises the player's score and none is refused as too high.
                const auto played = std::chrono::duration<double>(Clock::now() - begun).count();
                time(call->kind, kind,
                     R"({"leaderboardId":"PlayerXP_Global","score":)" +
                         std::to_string(static_cast<long>(50 * played) + random() % 50) + "}",
                     player);
            } else if (kind == "chat.send")
                time(call->kind, kind, R"({"channel":"global","senderName":"Bench","text":"hello there"})", player);
            else if (kind == "friends.add")
                time(call->kind, kind, R"({"playerId":")" + other.id + "\"}", player);
            else if (kind == "economy.balances")
                time(call->kind, kind, R"({"itemsPerPage":20})", player);
            else if (kind == "attack" && other.id != player.id) {
                // A raid's ticket, then the attack it pays for.
                if (time("attack ticket", "functions.call",
                         R"({"name":"SocialAttackTicket","parameters":{"featureType":"RaidMinigame"}})", player) == 200)
                    time("attack", "functions.call",
                         R"({"name":"SocialAttackPlayer","parameters":{"targetId":")" + other.id +
                             R"(","featureType":"RaidMinigame","coinsStolen":100}})",
                         player);
            }
        }
    });
    std::printf("%s: %zu players signed in, %d connections, %zu servers\n", title, players.size(), options.connections,
                options.servers.size());
    tally.Print(seconds);
}

/// A push channel's reader: the time of each notice that arrives.
struct Listener {
    std::atomic<bool> open = false; // The answer's header arrived: the channel is registered.
    std::mutex mutex;
    std::string buffer;
    std::vector<Clock::time_point> arrivals;
};

size_t Listen(char* data, size_t size, size_t count, void* to) {
    auto* listener = static_cast<Listener*>(to);
    listener->buffer.append(data, size * count);
    size_t at;
    while ((at = listener->buffer.find("\n\n")) != std::string::npos) {
        if (listener->buffer.compare(0, 5, "data:") == 0) {
            std::lock_guard lock(listener->mutex);
            listener->arrivals.push_back(Clock::now());
        }
        listener->buffer.erase(0, at + 2);
    }
    return size * count;
}

size_t Opened(char*, size_t size, size_t count, void* to) {
    static_cast<Listener*>(to)->open = true;
    return size * count;
}

/// `listeners` players hold the push channel open; one sends chat lines a second apart, and each notice's delay is
/// the time from the line's sending to its arrival at each listener. The notices go out as the line's transaction
/// commits, so one may arrive before the sender has the answer: it counts as delivered, and is counted as early.
void ChatDelivery(const Options& options, std::vector<Player>& players) {
    std::printf("begins: Chat delivery\n");
    std::fflush(stdout);
    const int count = std::min<int>(options.listeners, std::ssize(players) - 1);
    CURLM* multi = curl_multi_init();
    std::vector<Listener> listeners(count);
    std::vector<CURL*> handles;
    std::vector<curl_slist*> headers;
    for (int i = 0; i < count; ++i) {
        CURL* curl = curl_easy_init();
        const std::string url = options.servers[i % options.servers.size()] + "/v1/push";
        curl_slist* list = curl_slist_append(nullptr, "Accept: text/event-stream");
        list = curl_slist_append(list, ("Authorization: Bearer " + players[i + 1].token).c_str());
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.ca.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Listen);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listeners[i]);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Opened);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &listeners[i]);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_multi_add_handle(multi, curl);
        handles.push_back(curl);
        headers.push_back(list);
    }
    std::atomic<bool> stop = false;
    std::thread reader([&] {
        int running = 0;
        while (!stop) {
            curl_multi_perform(multi, &running);
            curl_multi_poll(multi, nullptr, 0, 20, nullptr);
        }
    });
    // Until every channel is open, or a minute went by.
    const auto opening = Clock::now();
    while (Clock::now() - opening < std::chrono::seconds(60) &&
           !std::ranges::all_of(listeners, [](const Listener& listener) { return listener.open.load(); }))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("  %ld of %d push channels open in %.1f s\n",
                std::ranges::count_if(listeners, [](const Listener& listener) { return listener.open.load(); }), count,
                std::chrono::duration<double>(Clock::now() - opening).count());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Connection sender(options, options.servers[0]);
    std::vector<Clock::time_point> sent;
    std::vector<double> delays;
    long missing = 0;
    long early = 0; // Before the sender had the answer.
    std::string missingByLine;
    // Line -1 only warms the channels up: a channel that opened late misses it, and it is not counted.
    for (int line = -1; line < options.lines; ++line) {
        const long missingBefore = missing;
        for (auto& listener : listeners) {
            std::lock_guard lock(listener.mutex);
            listener.arrivals.clear();
        }
        const auto sending = Clock::now();
        if (sender.Call("chat.send",
                        R"({"channel":"global","senderName":"Bench","text":"line )" + std::to_string(line) + "\"}",
                        players[0].token) != 200) {
            std::printf("  chat.send failed: %s\n", sender.answer.c_str());
            continue;
        }
        const auto answered = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (line < 0)
            continue;
        for (auto& listener : listeners) {
            std::lock_guard lock(listener.mutex);
            const auto it = std::find_if(listener.arrivals.begin(), listener.arrivals.end(),
                                         [&](auto arrival) { return arrival >= sending; });
            if (it == listener.arrivals.end()) {
                ++missing;
                continue;
            }
            delays.push_back(std::chrono::duration<double, std::milli>(*it - sending).count());
            early += *it < answered;
        }
        missingByLine += " " + std::to_string(missing - missingBefore);
    }
    stop = true;
    reader.join();
    for (size_t i = 0; i < handles.size(); ++i) {
        curl_multi_remove_handle(multi, handles[i]);
        curl_easy_cleanup(handles[i]);
        curl_slist_free_all(headers[i]);
    }
    curl_multi_cleanup(multi);
    std::sort(delays.begin(), delays.end());
    const auto at = [&](double q) {
        return delays.empty() ? 0.0 : delays[std::min(delays.size() - 1, size_t(q * delays.size()))];
    };
    std::printf("Chat line to %d push listeners, %d lines: %zu deliveries (%ld before the sender's answer), %ld "
                "missing; delay from the sending p50 %.0f ms, p99 %.0f ms, max %.0f ms\n",
                count, options.lines, delays.size(), early, missing, at(0.5), at(0.99),
                delays.empty() ? 0 : delays.back());
    std::printf("  missing by line:%s\n", missingByLine.c_str());
}

int Usage() {
    std::fprintf(stderr,
                 "Usage: server_bench --server https://127.0.0.1:PORT [--server ...] --ca CERT.pem [--database "
                 "CONNINFO]\n"
                 "  [--players 2000] [--connections 64] [--seconds 30] [--requests 2000000] [--entries 1000000]\n"
                 "  [--listeners 1000] [--lines 20] [--phases signup,fill,load,chat] [--mix game|no-boards]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        if (name == "--server") {
            if (value.rfind("https://127.0.0.1:", 0) != 0) {
                std::fprintf(stderr, "server_bench: it loads only servers on https://127.0.0.1\n");
                return 2;
            }
            options.servers.push_back(value);
        } else if (name == "--ca")
            options.ca = value;
        else if (name == "--database")
            options.database = value;
        else if (name == "--players")
            options.players = std::atoi(value.c_str());
        else if (name == "--connections")
            options.connections = std::atoi(value.c_str());
        else if (name == "--seconds")
            options.seconds = std::atof(value.c_str());
        else if (name == "--requests")
            options.requests = std::atol(value.c_str());
        else if (name == "--entries")
            options.entries = std::atoi(value.c_str());
        else if (name == "--listeners")
            options.listeners = std::atoi(value.c_str());
        else if (name == "--lines")
            options.lines = std::atoi(value.c_str());
        else if (name == "--phases")
            options.phases = value;
        else if (name == "--mix" && (value == "game" || value == "no-boards"))
            options.mix = value;
        else
            return Usage();
    }
    if (options.servers.empty() || options.ca.empty() || options.players < 2)
        return Usage();
    curl_global_init(CURL_GLOBAL_ALL);
    std::vector<Player> players(options.players);
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (auto& player : players)
        player.secret = "bench-" + std::to_string(random()) + std::to_string(random());
    const auto has = [&](const char* phase) { return options.phases.find(phase) != std::string::npos; };
    SignUpAndIn(options, players);
    if (std::ranges::any_of(players, [](const Player& p) { return p.token.empty(); })) {
        std::fprintf(stderr, "server_bench: some players could not sign in\n");
        return 1;
    }
    // As the game does once signed in: it joins the world's chat channel and has an entry on the global board.
    {
        std::atomic<int> next = 0;
        RunThreads(options, options.connections, [&](int, Connection& connection) {
            for (int i; (i = next++) < std::ssize(players);) {
                connection.Call("chat.join", R"({"channel":"global"})", players[i].token);
                for (int attempt = 0; attempt < 10; ++attempt)
                    if (connection.Call("leaderboards.addScore",
                                        R"({"leaderboardId":"PlayerXP_Global","score":)" + std::to_string(i) + "}",
                                        players[i].token) != 503)
                        break;
            }
        });
    }
    if (has("load") && options.mix == "no-boards")
        MixedLoad(options, players, "Mixed load without the leaderboards", CallsButBoards, options.seconds);
    else if (has("load"))
        MixedLoad(options, players, "Mixed load", GameCalls, options.seconds);
    if (has("chat") && options.listeners > 0)
        ChatDelivery(options, players);
    if (has("fill") && !options.database.empty()) {
        Connection connection(options, options.servers[0]);
        FillLeaderboard(options, connection, players[0]);
        MixedLoad(options, players, "Leaderboard of a million entries", BoardCalls, std::min(options.seconds, 20.0));
    }
    curl_global_cleanup();
    return 0;
}
