/*
 * Gives the schedule template its access to the account, the clocks, the feature toggles and the
 * global events, and turns configured date texts into dates. The property functions go straight to
 * the account instance, so callers that may run early ask IsAccountReady first. Both date parsers
 * try the general parser before the exact forms and return nothing, rather than a default, when no
 * form fits.
 */
#include "game/events/event_schedule.h"

#include "game/account/player_account_data.h"
#include "game/config/core_game_config.h"
#include "game/config/feature_toggles.h"
#include "game/core/global_events.h"
#include "game/online/server_time.h"
#include "game/tutorials/unlockables_database.h"

namespace Tarv::EventScheduleSupport {

namespace {

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

/// A date written exactly as one of the calendar's fixed forms, with the day, month and year in the given order.
std::optional<DateTime> ParseExact(std::string_view text, char separator, bool yearFirst, bool monthFirst) {
    const std::vector<std::string> parts = Split(text, separator);
    if (parts.size() != 3)
        return std::nullopt;
    const auto number = [](const std::string& part, size_t digits) -> std::optional<int> {
        // Exact lengths and digits only, so stoi below cannot throw or overflow; "3/5/2024" is
        // refused here because its day and month have one digit.
        if (part.size() != digits || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::stoi(part);
    };
    const auto year = number(yearFirst ? parts[0] : parts[2], 4);
    const auto first = number(yearFirst ? parts[1] : parts[0], 2);
    const auto second = number(yearFirst ? parts[2] : parts[1], 2);
    if (!year || !first || !second)
        return std::nullopt;
    const int month = yearFirst || monthFirst ? *first : *second;
    const int day = yearFirst || monthFirst ? *second : *first;
    // The month is tested first, because DaysInMonth is reached only with a month from 1 to 12.
    if (month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(*year, month))
        return std::nullopt;
    return DateTime(*year, month, day);
}

} // namespace

DateTime ServerNow(bool utc) {
    const ServerTime& clock = ServerTime::Instance();
    return utc ? clock.GetServerTimeUTC() : clock.GetServerTime();
}

DateTime LocalNow() {
    return Clock::LocalNow();
}

bool IsFeatureToggleOn(const std::string& toggle) {
    // Without a configuration a toggle counts as off, so an event that depends on one stays
    // disabled.
    if (!CoreGameConfig::Exists())
        return false;
    const auto toggles = CoreGameConfig::Instance()->FeatureToggles.Current();
    return toggles && toggles->IsEnabled(toggle);
}

bool IsUnlocked(const std::string& unlockKey) {
    return UnlockablesDatabase::IsUnlocked(unlockKey);
}

bool IsAccountReady() {
    // The existence test comes first, so that asking does not touch an account that is not there.
    return PlayerAccountData::Exists() && Account().Initialized;
}

bool HasLong(const std::string& key) {
    return Account().HasLong(key);
}

int64_t GetLong(const std::string& key, int64_t fallback) {
    return Account().TryGetLong(key, fallback);
}

int GetInt(const std::string& key, int fallback) {
    return Account().TryGetInt(key, fallback);
}

std::string GetString(const std::string& key) {
    return Account().TryGetString(key, "");
}

void SetLong(const std::string& key, int64_t value) {
    Account().SetLong(key, value);
}

void SetInt(const std::string& key, int value) {
    Account().SetInt(key, value);
}

void SetString(const std::string& key, std::string value) {
    Account().SetString(key, std::move(value));
}

void Remove(const std::string& key) {
    Account().ResetProperty(key);
}

void CheatRemove(const std::string& key) {
    Account().CheatRemoveProperty(key);
}

void CheatMarkDirty() {
    Account().CheatMarkDirtyForSave();
}

void RaiseTimedEvent(const std::string& eventName, const std::string& startDate, const std::string& source,
                     std::string_view action, const std::string& data) {
    using Action = GlobalEvents::TimedEventAction;
    // Any word but "Start" and "Ended" goes out as Progress.
    const Action parsed = action == "Start" ? Action::Start : action == "Ended" ? Action::Ended : Action::Progress;
    GlobalEvents::Instance().onScheduledEventAction.Invoke(
        GlobalEvents::TimedEventData(eventName, startDate, source, parsed, data));
}

std::optional<DateTime> ParseStartDate(const std::string& text) {
    if (Trim(text).empty())
        return std::nullopt;
    // ISO 8601 and month-first dates; one that names no zone is a UTC time.
    if (const std::optional<DateTime> parsed = DateTime::Parse(Trim(text)))
        return parsed->Kind() == DateTimeKind::Unspecified ? parsed->WithKind(DateTimeKind::Utc) : *parsed;
    // The fixed forms are local dates.
    struct Form {
        char separator;
        bool yearFirst, monthFirst;
    };
    // The order settles doubtful dates, since the first form that fits wins. With 25/12/2024 the
    // month-first form sees month 25 and fails, then the day-first form reads 25 December.
    // 03/04/2024 would be taken as 4 March, because month-first stands before day-first for each
    // separator.
    constexpr Form Forms[] = {{'/', false, true},  {'/', false, false}, {'-', true, true},  {'-', false, true},
                              {'-', false, false}, {'.', false, true},  {'.', false, false}};
    for (const Form& form : Forms) {
        if (const auto date = ParseExact(Trim(text), form.separator, form.yearFirst, form.monthFirst))
            return date->WithKind(DateTimeKind::Local).ToUniversalTime();
    }
    return std::nullopt;
}

std::optional<DateTime> ParseDate(const std::string& text) {
    if (Trim(text).empty())
        return std::nullopt;
    if (const std::optional<DateTime> parsed = DateTime::Parse(Trim(text)))
        return parsed;
    // Here the zone is left as parsed, unlike in ParseStartDate, which always returns UTC or the
    // kind that the text named.
    return ParseExact(Trim(text), '/', false, true);
}

std::string HashOf(const std::string& text) {
    return text; // The text itself tells a changed text from the one cached.
}

} // namespace Tarv::EventScheduleSupport
