/*
 * Keeps a clock as an anchor plus the real time up to the last tick, and adds up session time from
 * the same ticks. Session time grows in Update only once both SetServerTime and
 * InitializeSessionTime have been called.
 */
#include "game/online/server_time.h"

#include "game/core/debug_logs.h"

namespace Tarv {

void ServerTime::SetServerTime(DateTime serverTime) {
    anchor = serverTime;
    // Both stamps are equal, so no time has passed since the anchor. A cheat offset stays in
    // force.
    anchorRealTime = lastTickRealTime = Time::Real();
    serverTimeSet = true;
    DebugLogs::Add("Session", "Server time updated :{0}", serverTime);
}

void ServerTime::Update() {
    ++gameTick;
    if (!serverTimeSet)
        return;

    const double now = Time::Real();
    // The stamp moves even while session time is off; otherwise the first counted step would
    // include the whole wait.
    const double elapsed = now - std::exchange(lastTickRealTime, now);
    if (sessionTimeInitialized) {
        totalSessionTime += elapsed;
        currentSessionTime += elapsed;
    }
}

// An anchor of 12:00:00 set at real time 100, a last tick at 112.5 and 60 s of cheats read as
// 12:01:12.5.
DateTime ServerTime::GetServerTime() const {
    // Rounded once, from the anchor: rounding each tick's share would make the clock drift.
    return anchor.AddMilliseconds(std::round((lastTickRealTime - anchorRealTime + cheatTimeAdded) * 1000));
}

float ServerTime::GetCurrentTimeAsFloat() const {
    return float((GetServerTime() - DateTime::UnixEpoch).TotalSeconds());
}

void ServerTime::InitializeSessionTime(double totalSessionTimeSeconds) {
    totalSessionTime = totalSessionTimeSeconds;
    currentSessionTime = 0;
    sessionTimeInitialized = true;
    if (Lifecycle::IsDebugBuild) {
        Log::Info("[ServerTime] Session time initialized. Total: {0:F2}s, Current: {1:F2}s", totalSessionTime,
                  currentSessionTime);
    }
}

void ServerTime::ResetCurrentSessionTime() {
    currentSessionTime = 0;
    if (Lifecycle::IsDebugBuild) {
        Log::Info("[ServerTime] Current session time reset. Total: {0:F2}s, Current: {1:F2}s", totalSessionTime,
                  currentSessionTime);
    }
}

void ServerTime::AddToTotalSessionTime(double seconds) {
    totalSessionTime += seconds;
    if (Lifecycle::IsDebugBuild)
        Log::Info("[ServerTime] Added {0:F2}s to total session time. New total: {1:F2}s", seconds, totalSessionTime);
}

void ServerTime::CheatAddTime(float seconds) {
    cheatTimeAdded += seconds;
    Log::Info("Cheat time {0}", cheatTimeAdded);
}

} // namespace Tarv
