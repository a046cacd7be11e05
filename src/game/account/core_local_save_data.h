#pragma once

#include "game/core/singleton.h"

namespace Tarv {

class DebugCommandBase;

struct CheatFavoriteCatalog {
    FIELDS(CheatIDs)

    std::vector<std::string> CheatIDs;
};

/// What belongs to the device and not to the account: install and session dates, language, favourite debug commands.
class CoreLocalSaveData : public Singleton<CoreLocalSaveData> {
public:
    CoreLocalSaveData();

    void Load();
    void Save() const;
    /// Starts the session now, if the server's time is known.
    void Init();
    /// For whenever the server's clock has been set; the time is read from there.
    void SetServerTime(DateTime = {});

    // The first possible date while not known.
    DateTime GetInstallDate() const { return installDate; }
    DateTime GetSessionStartTime() const { return thisSessionStart; }

    // Each is -1 without the server's time, but the two about the last session are 0 when there was none.
    int CalcDaysSinceInstall() const;
    int CalcDaysSinceLastSessionStart() const;
    /// In calendar dates.
    int CalcAbsoluteDaysSinceLastSessionStart() const;
    /// For how long sessions have started no more than a day apart.
    int CalcUnbrokenSessionsDays() const;

    void SetPlayerLocale(const std::string& locale);
    void PopulateFavoriteCheats() const;
    void CheatForceInit() { Init(); }
    /// Deletes the stored dates; those in memory stay.
    void CheatDeleteAll();

    std::string PlayerLocale;
    CheatFavoriteCatalog favoriteCommands;

private:
    void InitServerTime();
    void OnCheatFavoriteToggled(DebugCommandBase& command);
    int DaysSinceLastSession(TimeSpan gap) const;

    DateTime installDate;
    DateTime thisSessionStart;
    DateTime prevSessionStart;
    DateTime lastUnbrokenSessionStart;
};

} // namespace Tarv
