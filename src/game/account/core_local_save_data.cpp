/*
 * Keeps the dates, locale and favourite debug commands of this device in the preferences, and
 * derives day counts from the dates. Construction loads the stored values first and then starts
 * the session if the server's time is known; otherwise SetServerTime starts it later. The stored
 * session start of the last run becomes the previous start, against which the new one is measured.
 * Changes to the locale or the favourites are saved at once.
 */
#include "game/account/core_local_save_data.h"

#include "engine/data/serialise.h"
#include "engine/data/strings.h"
#include "game/account/device_saving.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/debug/debug_main.h"
#include "game/online/server_time.h"
#include "services/device/storage.h"

namespace Tarv {
namespace {

using Services::Prefs;

constexpr const char* InstallDateKey = "installDate";
constexpr const char* SessionStartKey = "thisSessionStart";
constexpr const char* UnbrokenStartKey = "lastUnbrokenSessionStart";
constexpr const char* FavoritesKey = "favoritecheats";
constexpr const char* LocaleKey = "playerLocale";
constexpr int Unknown = -1;

// A missing or unreadable date becomes MinValue, which the rest of this code takes as "not known".
DateTime StoredDate(const char* key) {
    return DateTime::Parse(Prefs().GetString(key)).value_or(DateTime::MinValue);
}

CheatFavoriteCatalog StoredFavorites() {
    try {
        return FromJsonText<CheatFavoriteCatalog>(Prefs().GetString(FavoritesKey, "{}"));
    } catch (const JsonError&) {
        return {};
    }
}

// Part days are dropped: 47 hours give 1.
int WholeDays(TimeSpan span) {
    return ServerTime::Instance().HasServerTime() ? span.Days() : Unknown;
}

} // namespace

CoreLocalSaveData::CoreLocalSaveData() {
    // Must run before Init, which saves this session's start under the key that Load reads the
    // previous one from. In the other order, the previous start would be lost.
    Load();
    Init();
    GlobalEvents::Instance().onCheatFavoriteToggled.Add(this, &CoreLocalSaveData::OnCheatFavoriteToggled);
}

void CoreLocalSaveData::Load() {
    installDate = StoredDate(InstallDateKey);
    prevSessionStart = StoredDate(SessionStartKey);
    lastUnbrokenSessionStart = StoredDate(UnbrokenStartKey);
    if (DebugMain::AllowDebugMain()) {
        favoriteCommands = StoredFavorites();
        PopulateFavoriteCheats();
    }
    PlayerLocale = Prefs().GetString(LocaleKey);
    DebugLogs::Add("Session",
                   "Loading LocalSaveData : Install date {0}, Prev Session Start {1}, last unbroken session start {2}",
                   installDate, prevSessionStart, lastUnbrokenSessionStart);
}

void CoreLocalSaveData::Save() const {
    // Until this session has a start, the stored one is still needed as the previous start.
    const DateTime latestStart = thisSessionStart == DateTime::MinValue ? prevSessionStart : thisSessionStart;
    Prefs().SetString(InstallDateKey, installDate.ToString());
    Prefs().SetString(SessionStartKey, latestStart.ToString());
    Prefs().SetString(UnbrokenStartKey, lastUnbrokenSessionStart.ToString());
    Prefs().SetString(FavoritesKey, ToJsonText(favoriteCommands));
    Prefs().SetString(LocaleKey, PlayerLocale);
    Tarv::DeviceSaving::SavePreferences();
    DebugLogs::Add("Session", "Local save data saved");
}

void CoreLocalSaveData::Init() {
    if (ServerTime::Instance().HasServerTime())
        SetServerTime();
}

// Each call starts the session anew, but still measures from the previous start that was loaded,
// since that one is not moved here.
void CoreLocalSaveData::SetServerTime(DateTime) {
    InitServerTime();
    Save();
}

void CoreLocalSaveData::InitServerTime() {
    DebugLogs::Add("Session", "Initialization Local Save Data");
    thisSessionStart = ServerTime::Instance().GetServerTime();
    // Set only while unknown, so the first session with a server time fixes the install date for
    // good.
    if (installDate == DateTime::MinValue)
        installDate = thisSessionStart;

    const TimeSpan gap = thisSessionStart - prevSessionStart;
    DebugLogs::Add("Session", "Unbroken check {0} since last = now {1} from {2}", gap, thisSessionStart,
                   prevSessionStart);
    // Counts fractions of days. After a start on Monday at 10:00, one on Tuesday at 09:00 keeps
    // the streak, while one at 11:00 (about 1.04 days) begins a new one. With no previous start
    // the gap is huge, so a first session begins a streak as well.
    if (gap.TotalDays() > 1) {
        DebugLogs::Add("Session", "Unbroken reset!");
        lastUnbrokenSessionStart = thisSessionStart;
    }
}

int CoreLocalSaveData::CalcDaysSinceInstall() const {
    return WholeDays(ServerTime::Instance().GetServerTime() - installDate);
}

int CoreLocalSaveData::CalcDaysSinceLastSessionStart() const {
    return DaysSinceLastSession(thisSessionStart - prevSessionStart);
}

// Drops the time of day first: from Monday 23:00 to Tuesday 01:00 is 1 day here, but 0 in
// CalcDaysSinceLastSessionStart.
int CoreLocalSaveData::CalcAbsoluteDaysSinceLastSessionStart() const {
    return DaysSinceLastSession(thisSessionStart.Date() - prevSessionStart.Date());
}

// The missing start is tested first, so 0 wins over the -1 that WholeDays gives without a server
// time. Without this test, the distance from MinValue would count as a huge absence.
int CoreLocalSaveData::DaysSinceLastSession(TimeSpan gap) const {
    return thisSessionStart == DateTime::MinValue || prevSessionStart == DateTime::MinValue ? 0 : WholeDays(gap);
}

int CoreLocalSaveData::CalcUnbrokenSessionsDays() const {
    return WholeDays(thisSessionStart - lastUnbrokenSessionStart);
}

void CoreLocalSaveData::SetPlayerLocale(const std::string& locale) {
    // Tried before anything is stored, so a locale without texts leaves both the current and the
    // saved one as they were.
    if (!Strings::SetLanguage(locale))
        return Log::Warning("There are no texts for the locale {0}", locale);
    PlayerLocale = locale;
    Save();
    Log::Info("Setting Locale to {0}", locale);
}

void CoreLocalSaveData::OnCheatFavoriteToggled(DebugCommandBase& command) {
    const std::optional<std::string>& id = command.GetID();
    if (!id)
        return;
    // IsFavorite is read as the state after the toggle. The check for duplicates matters because
    // RemoveFirst takes out a single copy, so a second one would survive the next removal.
    if (!command.IsFavorite())
        RemoveFirst(favoriteCommands.CheatIDs, *id);
    else if (!Contains(favoriteCommands.CheatIDs, *id))
        favoriteCommands.CheatIDs.push_back(*id);
    Save();
}

void CoreLocalSaveData::PopulateFavoriteCheats() const {
    if (DebugMain::Exists())
        DebugMain::Instance()->SetFavoriteCheats(favoriteCommands.CheatIDs);
}

void CoreLocalSaveData::CheatDeleteAll() {
    // The locale and the favourites are kept. As the dates stay in memory, a later Save writes
    // them again.
    for (const char* key : {InstallDateKey, SessionStartKey, UnbrokenStartKey})
        Prefs().DeleteKey(key);
}

} // namespace Tarv
