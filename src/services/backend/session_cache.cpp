#include "services/backend/session_cache.h"

#include "engine/data/json.h"
#include "services/backend/cloud_store.h"

#include <algorithm>

namespace Services {

SessionCache::Clock::time_point SessionCache::Now() {
    return CloudStore::SteadyNow();
}

bool SessionCache::Holds(std::string_view device, std::string_view player, Clock::time_point now) const {
    // A loss of notices drops everything, so a binding that serves while they are heard was heard of since its check.
    const Clock::duration trusted = hearing && hearing() ? LongestKept : keptFor;
    const std::scoped_lock held(mutex);
    if (device.empty()) {
        const auto found = playersThere.find(player);
        return found != playersThere.end() && now - found->second < trusted;
    }
    const auto found = devices.find(device);
    return found != devices.end() && found->second.player == player && now - found->second.sent < trusted;
}

void SessionCache::Keep(const std::string& device, const std::string& player, Clock::time_point sent) {
    const std::scoped_lock held(mutex);
    // Its answer may have been read before a change whose drop came first.
    if (sent <= lastDrop)
        return;
    Prune(Now());
    if (device.empty()) {
        const auto [found, made] = playersThere.try_emplace(player, sent);
        found->second = std::max(found->second, sent);
        return;
    }
    // A device is bound to one player at a time: the newer check tells which.
    const auto [found, made] = devices.try_emplace(device, Binding{player, sent});
    if (!made && found->second.sent < sent)
        found->second = {player, sent};
}

void SessionCache::Prune(Clock::time_point now) {
    if (now - lastPruned < LongestKept)
        return;
    lastPruned = now;
    std::erase_if(devices, [&](const auto& entry) { return now - entry.second.sent >= LongestKept; });
    std::erase_if(playersThere, [&](const auto& entry) { return now - entry.second >= LongestKept; });
}

std::string SessionCache::NoticeOfDevice(std::string_view device) {
    // With no players: a server that does not know the kind (an older one, beside this one) tells no player of it.
    return Engine::Json(Engine::Json::Object{{"changed", "sessions"},
                                             {"players", Engine::Json::Array{}},
                                             {"device", std::string(device)}})
        .Dump();
}

std::string SessionCache::NoticeOfPlayer(std::string_view player) {
    return Engine::Json(Engine::Json::Object{{"changed", "sessions"},
                                             {"players", Engine::Json::Array{}},
                                             {"player", std::string(player)}})
        .Dump();
}

void SessionCache::Hear(std::string_view notice) {
    try {
        const auto json = Engine::Json::Parse(notice);
        if (const auto* changed = json.Find("changed");
            !changed || !changed->IsString() || !IsNoticeKind(changed->AsString()))
            return;
        if (const auto* device = json.Find("device"); device && device->IsString())
            return DropDevice(device->AsString());
        if (const auto* player = json.Find("player"); player && player->IsString())
            return DropPlayer(player->AsString());
    } catch (const Engine::JsonError&) {
    }
    // A notice that may be of the kind but names nothing this reads may be of a change that it cannot tell.
    DropAll();
}

void SessionCache::DropDevice(std::string_view device) {
    const auto now = Now();
    const std::scoped_lock held(mutex);
    lastDrop = std::max(lastDrop, now);
    if (const auto found = devices.find(device); found != devices.end())
        devices.erase(found);
}

void SessionCache::DropPlayer(std::string_view player) {
    const auto now = Now();
    const std::scoped_lock held(mutex);
    lastDrop = std::max(lastDrop, now);
    if (const auto found = playersThere.find(player); found != playersThere.end())
        playersThere.erase(found);
    // Removals are rare: a look at every device kept costs less than an index of them by player on every call.
    std::erase_if(devices, [&](const auto& entry) { return entry.second.player == player; });
}

void SessionCache::DropAll() {
    const auto now = Now();
    const std::scoped_lock held(mutex);
    lastDrop = std::max(lastDrop, now);
    devices.clear();
    playersThere.clear();
}

} // namespace Services
