#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// The trusted clock, and the play time it counts. It is set from the back end and moves only on `Update`, so all
/// readings within one fixed step are equal. Until it is first set it reads the start of year 1.
class ServerTime : public Singleton<ServerTime> {
public:
    void SetServerTime(DateTime serverTime);
    /// One fixed step. The clock advances by real time, whatever the step's length.
    void Update();

    bool HasServerTime() const { return serverTimeSet; }
    /// Of the kind that the clock was last set with.
    DateTime GetServerTime() const;
    DateTime GetServerTimeUTC() const { return GetServerTime().ToUniversalTime(); }
    /// Seconds since 1970.
    float GetCurrentTimeAsFloat() const;
    int64_t GetGameTick() const { return gameTick; }

    void InitializeSessionTime(double totalSessionTimeSeconds);
    void ResetCurrentSessionTime();
    void AddToTotalSessionTime(double seconds);
    double GetTotalSessionTimeSeconds() const { return totalSessionTime; }
    double GetLifetimeSessionTimeSeconds() const { return totalSessionTime; }
    double GetCurrentSessionTimeSeconds() const { return currentSessionTime; }
    TimeSpan GetTotalSessionTime() const { return TimeSpan::FromSeconds(totalSessionTime); }
    TimeSpan GetCurrentSessionTime() const { return TimeSpan::FromSeconds(currentSessionTime); }

    /// Shifts every reading for the rest of the process.
    void CheatAddTime(float seconds);
    /// What the cheats have shifted the clock by, in seconds.
    float GetCheatTimeAdded() const { return cheatTimeAdded; }

private:
    bool serverTimeSet = false;
    DateTime anchor;           ///< What the clock was last set to,
    double anchorRealTime = 0; ///< and when.
    double lastTickRealTime = 0;
    float cheatTimeAdded = 0;
    int64_t gameTick = 0;
    double totalSessionTime = 0;
    double currentSessionTime = 0;
    bool sessionTimeInitialized = false;
};

} // namespace Tarv
