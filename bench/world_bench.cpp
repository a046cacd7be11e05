// Times a launch of the stand-in players' world: the first launch, which makes them in an empty back end, and a launch
// into a back end of 100,000 players, where they look whether they are needed and then act for the first time.

#include "services/backend/attack_functions.h"
#include "services/backend/cloud_store.h"
#include "services/backend/leaderboard_store.h"
#include "services/backend/social_store.h"
#include "services/backend/stand_ins.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>

using namespace Services;

namespace {

constexpr int Players = 100'000;
constexpr int Launches = 20;
constexpr int64_t Now = 1'772'625'600; // 2026-03-04 12:00 UTC.

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// What a launch does in the back end's process, with nothing kept from an earlier one: it opens the file, the
/// stand-ins fill a young world, and the watch's first poll lets them play and act.
double Launch(const std::filesystem::path& file, const StandInContent& content, int64_t now) {
    const Clock::time_point start = Clock::now();
    CloudStore store(file);
    LeaderboardStore boards(LoadLeaderboardDefinitions());
    StandIns standIns(content);
    SocialStore social;
    const CloudStore::Session session = store.SignInAsGuest("bench device", now);
    standIns.Fill(store, boards, now);
    standIns.Play(store, boards, now);
    social.ActForStandIns(store, content, now);
    AttackFunctions::RaidAsStandIns(store, now);
    social.CallIn(store, {session.accessToken, now});
    return MillisecondsSince(start);
}

void Report(std::string_view title, std::vector<double> milliseconds) {
    std::ranges::sort(milliseconds);
    std::cout << title << ": median " << milliseconds[milliseconds.size() / 2] << " ms, worst " << milliseconds.back()
              << " ms over " << milliseconds.size() << " launches\n";
}

} // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() / "world_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    StandIns::SetWanted(true);
    const StandInContent content = StandIns::Load();

    // The first launch of each of these finds an empty back end.
    std::vector<double> firstLaunches;
    for (int launch = 0; launch < Launches; ++launch)
        firstLaunches.push_back(Launch(folder / ("young" + std::to_string(launch) + ".sqlite"), content, Now));
    Report("First launch, the stand-ins made", firstLaunches);

    // A world that began with the stand-ins and grew to 100,000 players, each with a score.
    const auto file = folder / "grown.sqlite";
    Launch(file, content, Now);
    const Clock::time_point started = Clock::now();
    {
        CloudStore store(file);
        LeaderboardStore boards(LoadLeaderboardDefinitions());
        std::mt19937_64 random(7);
        std::uniform_int_distribution<int> scores(0, 5'000);
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            const int64_t have = database.QueryInteger("SELECT count(*) FROM players").value_or(0);
            for (int64_t player = have; player < Players; ++player)
                boards.SetScoreIn(database, Now, store.AddNamedPlayer("Rival"), "PlayerXP_Global", scores(random));
        });
    }
    std::cout << "Filled to " << Players << " players in " << MillisecondsSince(started) / 1000 << " s\n";

    std::vector<double> launches;
    for (int launch = 0; launch < Launches; ++launch)
        launches.push_back(Launch(file, content, Now + 600 * (launch + 1)));
    Report("Launch at 100,000 players", launches);
    std::filesystem::remove_all(folder);
}
