/*
 * Asks a cloud function for recently active players, turns its JSON reply into player records and
 * keeps the latest list in memory. A fetch serves the cache while it is fresh; otherwise it calls
 * through the retry handler, parses the reply and replaces the list and its time together. A
 * failed, unreadable or empty reply leaves the previous list and time as they were. Limits and
 * cache age come from the game configuration at the time of use, or from the struct defaults when
 * there is none.
 */
#include "game/minigames/attacks/active_players_service.h"

#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/online/service_retry_handler.h"
#include "game/social/avatar_manager.h"
#include "services/cloud/back_end.h"

#include <charconv>

namespace Tarv {

REGISTER_CONFIG_TYPE(ActivePlayersConfig);

namespace {

// Strings come back without quotes and other values as their JSON text, so the number 42 and the
// string "42" both read as "42", and a JSON true reads as "true".
std::string TextOf(const Json& value) {
    return value.IsString() ? value.AsString() : value.Dump();
}

// The whole text must be a number that fits the type: "12" gives 12, while "12a", "1.5", an empty
// text or an overflow gives 0. Callers cannot tell such a failure from a real zero.
template <class Number>
Number NumberOf(const Json& value) {
    const std::string text = TextOf(value);
    Number number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

// The empty name needs its own test, because all_of holds for an empty range.
bool IsIndex(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
}

// An unknown key is ignored, so a field whose key never arrives keeps its default. A numeric key
// with unreadable text sets the field to 0.
void Apply(ActivePlayerData& player, const std::string& key, const Json& value) {
    if (key == "playerName")
        player.PlayerName = TextOf(value);
    else if (key == "latestCasino")
        player.LatestCasino = TextOf(value);
    else if (key == "status")
        player.Status = TextOf(value);
    else if (key == "profileImageUrl")
        player.ProfileImageUrl = TextOf(value);
    else if (key == "avatarFilename")
        player.AvatarFilename = TextOf(value);
    else if (key == "playerXP")
        player.PlayerXP = NumberOf<int64_t>(value);
    else if (key == "LastSaveTimestamp")
        player.LastActiveTimestamp = NumberOf<int64_t>(value);
    else if (key == "shieldCount")
        player.ShieldCount = NumberOf<int32_t>(value);
    else if (key == "shieldsUsedInSocialAttacks")
        player.ShieldsUsedInSocialAttacks = NumberOf<int32_t>(value);
    else if (key == "ftue-first-casino-completed") {
        // Covers a JSON true as well as the strings "true" and "True"; anything else, "1"
        // included, counts as not completed.
        const std::string text = TextOf(value);
        player.HasCompletedFTUE = text == "true" || text == "True";
    }
}

ActivePlayersConfig CurrentConfig() {
    if (Velvorn::Game::Common::ZevodGameConfig::Exists())
        if (const auto config = Velvorn::Game::Common::ZevodGameConfig::Instance()->ActivePlayersConfig.Current())
            return *config;
    return {};
}

} // namespace

Task<Ref<Sprite>> ActivePlayerData::GetAvatarAsync() const {
    return AvatarManager::Instance().GetAvatarForPlayer(PlayerId, ProfileImageUrl, AvatarFilename);
}

// The policy is registered under the key that FetchActivePlayersAsync passes, and in the
// constructor, so that it exists before the first fetch.
ActivePlayersService::ActivePlayersService() {
    ServiceRetryHandler::Instance().RegisterStandardPolicy(RetryPolicyKey,
                                                           ServiceRetryHandler::RetryPolicyTemplate::NetworkService);
}

bool ActivePlayersService::IsCacheValid() const {
    return HasActivePlayers() &&
           (Clock::UtcNow() - lastFetchTime).TotalMinutes() < CurrentConfig().CacheDurationMinutes;
}

void ActivePlayersService::InvalidateCache() {
    activePlayers.clear();
    lastFetchTime = DateTime::MinValue;
}

// All or nothing: one malformed entry drops the whole reply and logs it, while a missing "players"
// array gives an empty result without an error.
std::vector<ActivePlayerData> ActivePlayersService::ParseReply(const std::string& reply) {
    std::vector<ActivePlayerData> players;
    try {
        const Json document = Json::Parse(reply);
        if (!document.IsObject())
            throw std::runtime_error("The reply is not an object");
        const Json* list = document.Find("players");
        if (!list || !list->IsArray())
            return {};
        for (const Json& entry : list->AsArray()) {
            if (!entry.IsObject())
                throw std::runtime_error("A player entry is not an object");
            ActivePlayerData player;
            if (const Json* id = entry.Find("playerId"))
                player.PlayerId = TextOf(*id);
            // A player's properties are members named by number, such as "0": {"key":
            // "shieldCount", "value": "2"}, which sets ShieldCount to 2. Names like "playerId" are
            // skipped here, and so is a pair lacking its key or value.
            for (const auto& [name, member] : entry.AsObject()) {
                if (!IsIndex(name))
                    continue;
                if (!member.IsObject())
                    throw std::runtime_error("The property " + name + " is not an object");
                const Json* key = member.Find("key");
                const Json* value = member.Find("value");
                if (key && value)
                    Apply(player, TextOf(*key), *value);
            }
            players.push_back(std::move(player));
        }
    } catch (const std::exception& error) {
        DebugLogs::AddError(LogCategory, "Failed to parse response: {0}", error.what());
        return {};
    }
    return players;
}

// False means that no new list arrived. After an expired cache or a forced refresh the older list
// may still be there, so HasActivePlayers can hold even then.
Task<bool> ActivePlayersService::FetchActivePlayersAsync(bool forceRefresh) {
    if (!forceRefresh && IsCacheValid())
        co_return true;
    const ActivePlayersConfig config = CurrentConfig();
    const Json arguments = Json::Object{{"playerLimit", config.PlayerLimit},
                                        {"lookbackDays", config.LookbackDays},
                                        {"offlineThresholdMinutes", config.OfflineThresholdMinutes}};
    std::string failure;
    std::vector<ActivePlayerData> players;
    try {
        // The arguments are captured by value, so a repeated attempt sends the same request.
        const std::string reply = co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
            RetryPolicyKey, [arguments] { return Services::Cloud().CallFunction(CloudFunction, arguments); });
        players = ParseReply(reply);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        DebugLogs::AddError(LogCategory, "Fetch failed: {0}", failure);
        co_return false;
    }
    if (players.empty()) {
        // A young world may have nobody else in it: that is no fault of the game's.
        DebugLogs::Add(LogCategory, "No players data received");
        co_return false;
    }
    activePlayers = std::move(players);
    lastFetchTime = Clock::UtcNow();
    DebugLogs::Add(LogCategory, "Fetched {0} active players", activePlayers.size());
    co_return true;
}

} // namespace Tarv
