/*
 * Runs one recurring kind of event. The calendar part works out, from an origin date and an event
 * length alone, which event a moment falls in and which definition it has. StartNextEvent freezes
 * that result in the account under keys that begin with PlayerSaveKey, and from then on the
 * status, end time and save data follow the frozen values until TryRollover finds the event over.
 * Initialize has to run first, as it registers the schedule, listens for account changes and makes
 * the leaderboard handler. With a leaderboard, the board and not the local clock decides when an
 * ended event gives way.
 */
#pragma once

#include "game/account/awards.h"
#include "game/config/config_value.h"
#include "game/config/token_activator.h"
#include "game/core/debug_logs.h"
#include "game/core/random_extensions.h"
#include "game/events/event_awards.h"
#include "game/events/event_image_databases.h"
#include "game/events/event_kinds.h"
#include "game/events/event_save_data.h"
#include "game/events/leaderboards/event_leaderboard_handler.h"

namespace Tarv {

ENUM(TimeUnit, Days, Hours, Minutes, Months);
// VudaziruShuffle draws a definition from the seed and the cycle number; SimpleRotation walks
// through DefaultDefinitions in order.
ENUM(PeriodSystem, VudaziruShuffle, SimpleRotation);

/// What a schedule needs of the rest of the game, kept out of this header.
namespace EventScheduleSupport {
/// The trusted clock: in UTC for a schedule with a leaderboard, else of the kind the clock keeps.
DateTime ServerNow(bool utc);
/// The device's own clock, for the calendar tools.
DateTime LocalNow();
// Also false while there is no game configuration or it has no toggles.
bool IsFeatureToggleOn(const std::string& toggle);
bool IsUnlocked(const std::string& unlockKey);
// The property functions below do not make this test themselves, so code that can run before an
// account has loaded must ask here first.
bool IsAccountReady();

bool HasLong(const std::string& key);
int64_t GetLong(const std::string& key, int64_t fallback);
int GetInt(const std::string& key, int fallback);
std::string GetString(const std::string& key);
void SetLong(const std::string& key, int64_t value);
void SetInt(const std::string& key, int value);
void SetString(const std::string& key, std::string value);
/// Removes a property; the account is saved when one was there.
void Remove(const std::string& key);
void CheatRemove(const std::string& key);
void CheatMarkDirty();

// The action is a word, which keeps global_events.h out of this header: "Start", "Ended", and
// anything else means Progress.
void RaiseTimedEvent(const std::string& eventName, const std::string& startDate, const std::string& source,
                     std::string_view action, const std::string& data = "");

/// The origin of a calendar: ISO 8601 or month-first dates, a date without zone taken as UTC, then the day-first and
/// dotted forms. None when the text fits none of them.
std::optional<DateTime> ParseStartDate(const std::string& text);
/// A date as configuration writes it, month first; none when it does not parse.
std::optional<DateTime> ParseDate(const std::string& text);
// GetStartDate compares this value to learn whether OriginalStartDate has changed since it was
// last parsed.
std::string HashOf(const std::string& text);
} // namespace EventScheduleSupport

/// How a definition class goes to and from the JSON that freezes it in the account. Filled in by
/// REGISTER_EVENT_DEFINITION (event_registration.h) in a source file.
template <class T>
struct EventDefinitionJson {
    // Both pointers stay null for a class that was not registered. Its definition is then kept in
    // memory only, and the next run takes it from the calendar again.
    static inline std::string (*write)(const T& definition) = nullptr;
    static inline std::shared_ptr<T> (*read)(const std::string& json) = nullptr;
};

/// One recurring kind of event: when its events run and which definition each one has, the state of the running
/// event, its start and rollover, and its leaderboard score.
template <class TDefinition, class TSaveDefinition, class TAvatarMetadata, class TCustomLogic>
class EventSchedule
    : public IEventSchedule,
      public ITokenActivator,
      public IInitializable,
      public std::enable_shared_from_this<EventSchedule<TDefinition, TSaveDefinition, TAvatarMetadata, TCustomLogic>> {
    FIELDS(FeatureToggleKey, UnlockableKey, PlayerSaveKey, HasLeaderboard, MinimumLeaderboardScore, LeaderboardId,
           LeaderboardMinutesBetweenFetches, LeaderboardRolloverSubject, LeaderboardRolloverContent, OriginalStartDate,
           TimeUnit, DaysDuration, HoursDuration, MinutesDuration, MonthsDuration, StartGraceMinutes, EventsPerPeriod,
           RandomSeed, PeriodSystem, CheatPeriodNumberOverride, DefaultDefinitions, OverrideCalendar)

public:
    using Definition = TDefinition;
    using SaveDefinition = TSaveDefinition;
    using Handler = EventLeaderboardHandler<TAvatarMetadata>;
    using Self = EventSchedule<TDefinition, TSaveDefinition, TAvatarMetadata, TCustomLogic>;
    // Definition and save classes may do without the common bases. These two flags let `if
    // constexpr` leave out calls that such a class cannot take, and the getters of IEventSchedule
    // then return null.
    static constexpr bool HasSaveBase = std::derived_from<TSaveDefinition, EventSaveDefinitionBase>;
    static constexpr bool HasDefinitionBase = std::derived_from<TDefinition, EventDefinitionBase>;

    /// A calendar day that gets a definition of its own.
    class OverrideNode {
        FIELDS(Date, CustomDefinition)

    public:
        // Needed before GetPeriodDetails can answer. Nodes that come from configuration get their
        // pointer in Initialize, new ones in AddOverride.
        void InitializeScheduleReference(const Self* parentSchedule) { schedule = parentSchedule; }

        std::string GetPeriodDetails() const {
            const auto date = EventScheduleSupport::ParseDate(Date);
            // A date that does not parse gives the same answer as a missing schedule.
            if (!schedule || !date)
                return "No schedule set";
            const auto period = schedule->CalcNewEventPeriod(*date);
            const DateTime local = EventScheduleSupport::LocalNow();
            // The start belongs to the period and the end does not: on 8 March at midnight a
            // period of 1 to 8 March is already past. A period still to come gets no mark.
            const char* when = local >= period.StartDate && local < period.EndDate ? " (Now)"
                               : local >= period.EndDate                           ? " (Past)"
                                                                                   : "";
            return Format("Period {0}\t{1} - {2}{3}", period.PeriodNumber, period.StartDate.ToString("MM.dd.yyyy"),
                          period.EndDate.ToString("MM.dd.yyyy"), when);
        }
        int CompareTo(const OverrideNode* other) const {
            if (!other)
                return 1;
            // A date that does not parse counts as the earliest date, so such nodes gather at the
            // front of the sorted calendar.
            const DateTime mine = EventScheduleSupport::ParseDate(Date).value_or(DateTime::MinValue);
            const DateTime theirs = EventScheduleSupport::ParseDate(other->Date).value_or(DateTime::MinValue);
            return mine < theirs ? -1 : mine > theirs ? 1 : 0;
        }

        // Read month first; AddOverride writes it as MM/dd/yyyy. It has to be the day on which an
        // event starts, because OverrideFor compares it with start dates.
        std::string Date;
        // May be null: the day then keeps the definition that the regular rotation gives it.
        std::shared_ptr<TDefinition> CustomDefinition;

    private:
        // Not owned; the schedule holds the nodes and so outlives them in its own calendar.
        const Self* schedule = nullptr;
    };

    // The answer of CalcNewEventPeriod for one moment. When IsValid is false, EndDate and
    // Definition are not set; the numbers are then -1 for a time before the origin or for unusable
    // settings, and 0 when there are no definitions.
    struct PeriodInfo {
        int IndexInPeriod = 0;
        int PeriodNumber = 0;
        DateTime StartDate;
        DateTime EndDate;
        bool IsValid = false;
        std::shared_ptr<TDefinition> Definition;
    };

    // Configuration

    std::string FeatureToggleKey;
    // Like the toggle key above, an empty key sets no condition. When both are given, both have to
    // hold.
    std::string UnlockableKey;
    // The prefix of the account properties that hold the running event. After a change the old
    // properties are no longer found, and the schedule behaves as if no event had been started.
    std::string PlayerSaveKey;
    // Besides the board itself this switches the clock to UTC, makes the calendar look five
    // minutes ahead, and keeps an ended event waiting until the board has rolled over.
    bool HasLeaderboard = false;
    // SetLeaderboardScore refuses scores below this. With 0 the handler may enter the player
    // automatically from the start.
    int MinimumLeaderboardScore = 0;
    std::string LeaderboardId;
    int LeaderboardMinutesBetweenFetches = 15;
    SerializableLocalizedString LeaderboardRolloverSubject;
    SerializableLocalizedString LeaderboardRolloverContent;
    // The moment from which periods are counted. Moving it changes the numbers and definitions of
    // later events, while an event that has started keeps its stored start.
    std::string OriginalStartDate;
    // Chooses which one of the four durations below counts; the other three are ignored.
    Tarv::TimeUnit TimeUnit = Tarv::TimeUnit::Days;
    int DaysDuration = 0;
    int HoursDuration = 0;
    int MinutesDuration = 0;
    int MonthsDuration = 0;
    // For this long after its start an event has the status Valid_WaitForStart, in which
    // TakesProgress is false and scores are refused. 0 means no such time.
    int StartGraceMinutes = 0;
    // How many events in a row share one period number; IndexInPeriod runs from 0 to one less than
    // this.
    int EventsPerPeriod = 1;
    // Stored at each start. When the configured seed differs from the stored one, the running
    // event counts as expired, so a new seed ends it at the next rollover test.
    int RandomSeed = 0;
    Tarv::PeriodSystem PeriodSystem = Tarv::PeriodSystem::VudaziruShuffle;
    // -1 for none. From 0 up it replaces the period number in the choice of a definition, but
    // leaves the dates alone; below -1 the settings are invalid.
    int CheatPeriodNumberOverride = -1;
    std::vector<TDefinition> DefaultDefinitions;
    std::vector<OverrideNode> OverrideCalendar;

    // Null until Initialize has run, and afterwards too for a schedule without a leaderboard,
    // which is why the methods test for it as well as for HasLeaderboard.
    std::shared_ptr<Handler> LeaderboardHandler;

    // EventManager passes this to its lookup as the type arguments that the caller expected.
    static std::string TypeArgumentNames() {
        return SimpleTypeName(typeid(TDefinition)) + ", " + SimpleTypeName(typeid(TSaveDefinition)) + ", " +
               SimpleTypeName(typeid(TAvatarMetadata)) + ", " + SimpleTypeName(typeid(TCustomLogic));
    }

    // Identity

    std::string GetLogName() const override { return SimpleTypeName(typeid(TDefinition)); }
    std::string GetMetricsEventTypeID() const override { return GetLogName(); }
    // Carries the day only, so events of a few hours that start on the same day share this text.
    std::string GetMetricsEventStartDate() const override { return GetCurrentStartDateTime().ToString("yyyy-MM-dd"); }

    // Set-up

    void Initialize() override {
        customLogic = std::make_shared<TCustomLogic>();
        customLogic->Initialize(this);
        // For a schedule that no shared_ptr owns, lock() gives null. The pointer made below then
        // refers to this object without owning it, so the object must not be destroyed while it is
        // registered.
        std::shared_ptr<Self> self = this->weak_from_this().lock();
        if (!self) // Held by value, as the seasons hold theirs: it lives as long as its owner, for the process.
            self = std::shared_ptr<Self>(std::shared_ptr<Self>(), this);
        EventManager::Instance().RegisterEventSchedule(self);
        // Removing before adding lets Initialize run again on the same object without the
        // listeners being called twice.
        EventManager::Instance().onAccountChanged.RemoveAll(&accountListener);
        EventManager::Instance().onAccountChanged.Add(&accountListener, [this] { ForgetAccount(); });
        EventManager::Instance().onRecordMerged.RemoveAll(&accountListener);
        // No capture is needed, as the save data is static. The next GetSaveData reads the merged
        // record.
        EventManager::Instance().onRecordMerged.Add(&accountListener, [] { cachedSaveDefinition = nullptr; });
        if (HasLeaderboard) {
            LeaderboardHandler = std::make_shared<Handler>();
            // The callback holds a bare `this`, so the schedule has to live as long as the handler
            // can call it.
            LeaderboardHandler->Initialize(
                LeaderboardId, LeaderboardMinutesBetweenFetches, GetLogName(), PlayerSaveKey,
                [this](const LeaderboardRolloverResult& result) { HandleLeaderboardRollover(result); },
                MinimumLeaderboardScore == 0);
        }
        for (OverrideNode& node : OverrideCalendar)
            node.InitializeScheduleReference(this);
        ReportBadTiers();
    }

    std::shared_ptr<TCustomLogic> GetCustomLogic() const { return customLogic; }

    // Calendar

    DateTime GetServerTime() const { return EventScheduleSupport::ServerNow(HasLeaderboard); }
    DateTime CheatGetServerTime() const { return GetServerTime(); }

    DateTime GetStartDate() const {
        // The parsed date is kept together with its text: a changed text is parsed anew, and an
        // unreadable one is reported once and not at each call.
        const std::string hash = EventScheduleSupport::HashOf(OriginalStartDate);
        if (hasCachedStartDate && cachedStartDateHash == hash)
            return cachedStartDate;
        const std::optional<DateTime> parsed = EventScheduleSupport::ParseStartDate(OriginalStartDate);
        if (!parsed && !OriginalStartDate.empty())
            DebugLogs::AddError(GetLogName(), "The start date \"{0}\" of {1} does not parse; counting from year 1",
                                OriginalStartDate, PlayerSaveKey);
        // An empty text falls back to year 1 without an error, an unreadable one after the error
        // above.
        cachedStartDate = parsed.value_or(DateTime::MinValue);
        cachedStartDateHash = hash;
        hasCachedStartDate = true;
        return cachedStartDate;
    }

    bool IsValidDuration() const {
        switch (TimeUnit) {
        case Tarv::TimeUnit::Days: return DaysDuration > 0;
        case Tarv::TimeUnit::Hours: return HoursDuration > 0;
        case Tarv::TimeUnit::Minutes: return MinutesDuration > 0;
        case Tarv::TimeUnit::Months: return MonthsDuration > 0;
        }
        return false;
    }

    // Only months depend on the reference date: one month from 1 February 2024 is 29 days, from 1
    // March it is 31. Callers therefore pass the date at which the length is to be laid.
    TimeSpan GetDurationTimeSpan(DateTime referenceDate) const {
        switch (TimeUnit) {
        case Tarv::TimeUnit::Hours: return TimeSpan::FromHours(HoursDuration);
        case Tarv::TimeUnit::Minutes: return TimeSpan::FromMinutes(MinutesDuration);
        case Tarv::TimeUnit::Months: return referenceDate.AddMonths(MonthsDuration) - referenceDate;
        default: return TimeSpan::FromDays(DaysDuration);
        }
    }
    TimeSpan GetDurationTimeSpan() const { return GetDurationTimeSpan(GetServerTime()); }

    DateTime AddEventDuration(DateTime date) const {
        return TimeUnit == Tarv::TimeUnit::Months ? date.AddMonths(MonthsDuration) : date + GetDurationTimeSpan(date);
    }

    /// In whole days.
    int GetDuration() const {
        // Hours and minutes round up: 25 hours give 48 / 24 = 2 days, 24 hours give 47 / 24 = 1. A
        // month counts as 30 days here, whereas AddEventDuration follows the calendar.
        switch (TimeUnit) {
        case Tarv::TimeUnit::Hours: return (HoursDuration + 23) / 24;
        case Tarv::TimeUnit::Minutes: return (MinutesDuration + 1439) / 1440;
        case Tarv::TimeUnit::Months: return MonthsDuration * 30;
        default: return DaysDuration;
        }
    }
    void SetDuration(int days) {
        switch (TimeUnit) {
        case Tarv::TimeUnit::Hours: HoursDuration = days * 24; break;
        case Tarv::TimeUnit::Minutes: MinutesDuration = days * 1440; break;
        case Tarv::TimeUnit::Months: MonthsDuration = days; break;
        default: DaysDuration = days; break;
        }
    }

    /// A schedule that no calendar can come from: a length of 0 or less, no events in a period, or a bad override.
    bool HasInvalidSettings() const {
        // Guards the arithmetic of CalcNewEventPeriod: a zero length or zero events would divide
        // by zero, and with zero months its loop would never move forward.
        return !IsValidDuration() || EventsPerPeriod < 1 || CheatPeriodNumberOverride < -1;
    }

    // Uses the configuration and `now` alone and reads nothing stored about the running event, so
    // it can be asked about past and future moments too.
    PeriodInfo CalcNewEventPeriod(DateTime now) const {
        PeriodInfo period;
        const DateTime origin = GetStartDate();
        period.StartDate = origin;
        // With a leaderboard the next event is found up to five minutes early. If one event ends
        // at 12:00, a call at 11:56 counts as 12:01 and gives the event that starts at 12:00, so a
        // rollover seen slightly before the local end does not start the old event again.
        if (HasLeaderboard)
            now += TimeSpan::FromMinutes(5);
        // Tested after the five minutes were added, so a leaderboard schedule can start its very
        // first event that much early as well.
        if (now < origin || HasInvalidSettings()) {
            period.IndexInPeriod = period.PeriodNumber = -1;
            return period;
        }
        if (DefaultDefinitions.empty())
            return period;

        // With 24-hour events, 3 to a period, and 100 hours since the origin, a period has 72
        // hours. PeriodNumber is 100 / 72 cut to 1, IndexInPeriod is (100 - 72) / 24 cut to 1, and
        // the event starts at hour 72 + 24 = 96.
        if (TimeUnit != Tarv::TimeUnit::Months) {
            const double eventHours = GetDurationTimeSpan().TotalHours();
            const double elapsedHours = (now - origin).TotalHours();
            const double periodHours = eventHours * EventsPerPeriod;
            period.PeriodNumber = static_cast<int>(elapsedHours / periodHours);
            period.IndexInPeriod = static_cast<int>((elapsedHours - periodHours * period.PeriodNumber) / eventHours);
            const double startHours = periodHours * period.PeriodNumber + eventHours * period.IndexInPeriod;
            // Rounding to whole milliseconds removes the error of fractional hours: the third
            // 20-minute event starts at 0.666... hours, which becomes exactly 2,400,000 ms.
            const auto milliseconds = static_cast<int64_t>(std::round(startHours * 3'600'000.0));
            period.StartDate = origin + TimeSpan::FromTicks(milliseconds * TimeSpan::TicksPerMillisecond);
        } else {
            DateTime step = origin;
            int64_t months = 0;
            // Months differ in length, so the events are stepped through one by one. With `<=`,
            // the moment at which an event ends already belongs to the next one.
            for (DateTime next = AddEventDuration(step); next <= now; next = AddEventDuration(step)) {
                step = next;
                months += MonthsDuration;
            }
            // For 2-month events, 3 to a period, and 10 months passed, a period has 6 months:
            // number 10 / 6 = 1, index 10 % 6 / 2 = 2. The start is then origin plus 2 * 2 + 6 * 1
            // = 10 months, added in one step from the origin. The product is taken in 64 bits so
            // that large settings do not overflow.
            const int64_t monthsPerPeriod = int64_t{MonthsDuration} * EventsPerPeriod;
            period.PeriodNumber = static_cast<int>(months / monthsPerPeriod);
            period.IndexInPeriod = static_cast<int>(months % monthsPerPeriod / MonthsDuration);
            period.StartDate = origin.AddMonths(
                static_cast<int>(MonthsDuration * period.IndexInPeriod + monthsPerPeriod * period.PeriodNumber));
        }
        period.EndDate = AddEventDuration(period.StartDate);
        period.IsValid = true;
        // An override is looked up by the event's start and not by `now`, and it goes before the
        // regular choice.
        period.Definition = OverrideFor(period.StartDate);
        if (!period.Definition)
            period.Definition = GetDefinitionForPeriod(period.PeriodNumber, period.IndexInPeriod);
        return period;
    }
    PeriodInfo CheatCalcNewEventPeriod(DateTime now) const { return CalcNewEventPeriod(now); }

    /// The same on every device for the same seed, cycle and definitions.
    std::shared_ptr<TDefinition> GetDefinitionForPeriod(int periodNumber, int indexInPeriod) const {
        if (DefaultDefinitions.empty() || EventsPerPeriod < 1)
            return nullptr;
        // The override replaces the number before the sign test, so it works for any period.
        const int cycle = CheatPeriodNumberOverride != -1 ? CheatPeriodNumberOverride : periodNumber;
        if (cycle < 0)
            return nullptr;
        const int count = Count(DefaultDefinitions);
        int position = 0;
        if (PeriodSystem == Tarv::PeriodSystem::SimpleRotation) {
            // With 3 events in a period and 5 definitions, event 1 of cycle 2 gets (1 + 2 * 3) % 5
            // = 2, the third definition. The sum is taken in 64 bits, since a schedule of short
            // events reaches high cycle numbers.
            position = static_cast<int>((indexInPeriod + int64_t{cycle} * EventsPerPeriod) % count);
            if (position < 0)
                return nullptr;
        } else {
            std::vector<int> positions(count);
            std::iota(positions.begin(), positions.end(), 0);
            int seed = 0;
            // A position is drawn and not a definition, so the pick rests on the number and order
            // of DefaultDefinitions. Reordering them changes what the same cycle yields.
            position = Vudaziru<int>::PickRandomElement(RandomSeed, 100, cycle, positions, seed);
        }
        // The caller gets a copy; changes to it do not reach the configuration.
        return std::make_shared<TDefinition>(DefaultDefinitions.at(position));
    }

    /// The start of the current period and of the 51 after it, by the device's clock.
    std::vector<DateTime> GenerateAllPeriodStartDates() const {
        std::vector<DateTime> dates;
        const DateTime local = EventScheduleSupport::LocalNow();
        // With an origin still in the future the list begins there, as there is no current period
        // yet.
        DateTime date = CalcNewEventPeriod(std::max(local, GetStartDate())).StartDate;
        for (int index = 0; index < 52; ++index) {
            dates.push_back(date);
            date = AddEventDuration(date);
        }
        return dates;
    }

    std::vector<std::string> GetAvailableOverrideDates() const {
        std::vector<std::string> texts;
        const DateTime local = EventScheduleSupport::LocalNow();
        for (const DateTime date : GenerateAllPeriodStartDates()) {
            const bool taken = std::ranges::any_of(OverrideCalendar, [&](const OverrideNode& node) {
                return EventScheduleSupport::ParseDate(node.Date) == date;
            });
            if (taken)
                continue;
            const PeriodInfo period = CalcNewEventPeriod(date);
            // AddOverride takes this text apart again: the tab ends the period name and the first
            // '-' ends the start date. Both places have to change together.
            texts.push_back(Format("Period {0}\t{1} - {2}{3}", period.PeriodNumber,
                                   period.StartDate.ToString("MM.dd.yyyy"), period.EndDate.ToString("MM.dd.yyyy"),
                                   date <= local && local < period.EndDate ? " (Now)" : ""));
        }
        return texts;
    }

    void AddOverride() {
        if (SelectedOverrideDateString.empty())
            return DebugLogs::Add(GetLogName(), "Please select a date first.");
        const std::vector<std::string> parts = Split(SelectedOverrideDateString, '\t');
        if (parts.size() < 2)
            return DebugLogs::Add(GetLogName(), "Invalid date string format");
        // From "Period 3", a tab and "03.15.2024 - 03.22.2024" this leaves "03.15.2024". Text
        // without a dash is kept whole, because substr accepts npos as a length.
        const std::string dateText = Trim(parts[1].substr(0, parts[1].find('-')));
        const auto date = EventScheduleSupport::ParseDate(dateText);
        if (!date)
            return DebugLogs::Add(GetLogName(), "Failed to parse date: {0}", dateText);
        OverrideNode& node = OverrideCalendar.emplace_back();
        // Written in the form that ParseDate reads as its last resort, so the entry can be read
        // back.
        node.Date = date->ToString("MM/dd/yyyy");
        node.InitializeScheduleReference(this);
        // Sorting moves the entries, so `node` may refer to a different one afterwards and must
        // not be used again.
        std::ranges::stable_sort(OverrideCalendar,
                                 [](const OverrideNode& a, const OverrideNode& b) { return a.CompareTo(&b) < 0; });
        SelectedOverrideDateString.clear();
    }

    // One of the texts of GetAvailableOverrideDates. It is cleared when the override has been
    // added and stays after a failure.
    std::string SelectedOverrideDateString;

    // The running event

    bool IsEnabled() const {
        bool enabled = true;
        if (!FeatureToggleKey.empty())
            enabled = enabled && EventScheduleSupport::IsFeatureToggleOn(FeatureToggleKey);
        if (!UnlockableKey.empty())
            enabled = enabled && EventScheduleSupport::IsUnlocked(UnlockableKey);
        return enabled;
    }

    // The first case that fits wins: disabled, bad settings, nothing stored, changed seed, ended,
    // completed, grace time, valid. Save data is used only if it is loaded already; loading it
    // here would recurse, since LoadSaveData calls this method.
    ScheduleStatus GetCurrentScheduleStatus_Internal(double& timeToEndSeconds, std::string* diagnosticLog) const {
        using enum ScheduleStatus;
        // Stays 0 for every status except Expired_WaitForVantel.
        timeToEndSeconds = 0;
        if (!IsEnabled())
            return Disabled;
        if (HasInvalidSettings()) {
            ReportInvalidSettings();
            return Invalid;
        }
        const DateTime now = GetServerTime();
        // Without a stored start no event has begun, and the calendar only tells whether one
        // could.
        if (!EventScheduleSupport::HasLong(TimeKey()))
            return CalcNewEventPeriod(now).IsValid ? CanStart : Invalid;
        // A missing seed reads as -1 and so counts as changed, unless -1 is the configured seed.
        if (EventScheduleSupport::GetInt(SeedKey(), -1) != RandomSeed)
            return Expired;

        // The end is worked out from the stored start, so an event already running is not moved by
        // a new OriginalStartDate. A changed duration does move its end.
        const DateTime start = GetCurrentStartDateTime();
        const DateTime end = AddEventDuration(start);
        if (diagnosticLog) {
            *diagnosticLog += "Status comparison diagnostics:\n";
            *diagnosticLog += Format("HasLeaderboard: {0}\n", HasLeaderboard);
            *diagnosticLog += Format("Now: {0}\nSaved start: {1}\nSaved end: {2}\nPeriod end: {3}\n", Described(now),
                                     Described(start), Described(end), Described(CalcNewEventPeriod(now).EndDate));
            *diagnosticLog += Format("Now after end: {0} (UTC: {1}), difference {2:F2} hours\n", now > end,
                                     now.ToUniversalTime() > end.ToUniversalTime(), (now - end).TotalHours());
        }
        // An event that has ended is over, also when the player had completed it.
        const bool expired = now > end;
        ScheduleStatus status = Valid;
        if (expired) {
            status = Expired;
            if (HasLeaderboard) {
                // Negative here: 30 seconds after the end it is -30. Rollover uses it to decide
                // whether to force a fetch.
                timeToEndSeconds = (end - now).TotalSeconds();
                DebugLogs::Add(GetLogName(), "Event expired locally - Time difference to end: {0:F2} seconds",
                               timeToEndSeconds);
                status = Expired_WaitForVantel;
            }
        } else if (bool needsFinalCollection = false;
                   cachedSaveDefinition && CallIsEventCompleted(*cachedSaveDefinition, needsFinalCollection)) {
            // Seen only through loaded save data. While nothing is loaded, a completed event shows
            // as Valid or Valid_WaitForStart.
            status = needsFinalCollection ? Completed_NeedFinalCollect : Completed;
        } else if (StartGraceMinutes >= 1 && (now - start).TotalMinutes() < StartGraceMinutes) {
            // A start that lies slightly ahead, as the five-minute lead allows, gives negative
            // minutes and counts as grace time too.
            status = Valid_WaitForStart;
        }
        if (diagnosticLog) {
            *diagnosticLog += Format("  Final status: {0}", status);
            DebugLogs::Add(GetLogName(), *diagnosticLog);
        }
        return status;
    }

    ScheduleStatus GetCurrentScheduleStatus() const override {
        double timeToEnd = 0;
        if (cachedSaveDefinition)
            return GetCurrentScheduleStatus_Internal(timeToEnd, nullptr);
        ScheduleStatus status;
        // Only the status is kept; the save data read for it is dropped and not cached. Until
        // GetSaveData has filled the cache, each call reads the record again.
        LoadSaveData(status);
        return status;
    }

    ScheduleStatus GetCurrentScheduleStatus(double& timeToEndSeconds) const {
        timeToEndSeconds = 0;
        if (!cachedSaveDefinition) {
            ScheduleStatus status;
            LoadSaveData(status);
            // LoadSaveData does not hand out its time to end. This is the one status that has such
            // a time, so only then is the status worked out once more.
            if (status != ScheduleStatus::Expired_WaitForVantel)
                return status;
        }
        return GetCurrentScheduleStatus_Internal(timeToEndSeconds, nullptr);
    }

    std::shared_ptr<TSaveDefinition> LoadSaveData(ScheduleStatus& status) const {
        double timeToEnd = 0;
        status = GetCurrentScheduleStatus_Internal(timeToEnd, nullptr);
        using enum ScheduleStatus;
        // An ended event that still waits for its board keeps its save data, so Rollover can
        // compare its progress with the minimum score.
        if (status != Valid && status != Valid_WaitForStart && status != Expired_WaitForVantel)
            return nullptr;
        auto save = std::make_shared<TSaveDefinition>();
        // Has to come before LoadData, which builds the name of the stored property from this key.
        // Save classes without an Initialize skip it.
        if constexpr (requires { save->Initialize(PlayerSaveKey); })
            save->Initialize(PlayerSaveKey);
        if (!save->LoadData()) {
            DebugLogs::Add(GetLogName(), "No save data found for {0}, resetting",
                           SimpleTypeName(typeid(TSaveDefinition)));
            // The fresh record exists in memory only as far as this method is concerned; writing
            // it is left to the save class.
            CallReset(*save, GetCurrentDefinition());
        }
        status = GetCurrentScheduleStatus_Internal(timeToEnd, nullptr);
        return save;
    }

    std::shared_ptr<TSaveDefinition> GetSaveData() const {
        if (!cachedSaveDefinition) {
            ScheduleStatus status;
            // A null result is not remembered, so a later call tries again once an event runs.
            // Otherwise all callers share one object, and a change made through one pointer is
            // seen by the others.
            cachedSaveDefinition = LoadSaveData(status);
            if (!cachedSaveDefinition)
                DebugLogs::AddWarning(GetLogName(), "No save data found for {0}",
                                      SimpleTypeName(typeid(TSaveDefinition)));
        }
        return cachedSaveDefinition;
    }

    DateTime GetCurrentStartDateTime() const {
        const int64_t ticks = EventScheduleSupport::GetLong(TimeKey(), 0);
        // StartNextEvent stores UTC ticks. When nothing is stored, the answer is the calendar's
        // origin and not the start of the current period.
        return ticks == 0 ? GetStartDate() : DateTime::FromTicks(ticks, DateTimeKind::Utc);
    }

    DateTime CalcEndTime() const {
        const DateTime end = AddEventDuration(GetCurrentStartDateTime());
        if (HasLeaderboard && LeaderboardHandler) {
            const DateTime leaderboardEnd = LeaderboardHandler->GetCurrentEndDateTime();
            // MinValue means that the handler knows no end. A known one takes precedence over the
            // local end, while the status keeps to the local end, so the two can disagree for a
            // while.
            if (leaderboardEnd != DateTime::MinValue && leaderboardEnd != end)
                return leaderboardEnd;
        }
        return end;
    }

    TimeSpan GetTimeLeftToEnd() const override {
        const TimeSpan left = CalcEndTime() - GetServerTime();
        // Never negative, also for an ended event that waits for its leaderboard.
        return left < TimeSpan::Zero ? TimeSpan::Zero : left;
    }

    // Looks in memory, then in the stored JSON, then in the calendar. What the calendar gives is
    // stored at once, so a later change of configuration does not swap the definition under a
    // running event. The method is const but can write to the account.
    std::shared_ptr<TDefinition> GetCurrentDefinition() const {
        if (hasLoadedDefinition)
            return cachedCurrentDefinition;
        if (const std::string stored = EventScheduleSupport::GetString(DefinitionKey());
            !stored.empty() && EventDefinitionJson<TDefinition>::read) {
            if (auto definition = EventDefinitionJson<TDefinition>::read(stored)) {
                cachedCurrentDefinition = std::move(definition);
                hasLoadedDefinition = true;
                return cachedCurrentDefinition;
            }
            // An unreadable definition is replaced by the current period's, which need not be the
            // one the event began with.
            DebugLogs::AddWarning(GetLogName(), "The stored definition does not read; taking the current period's");
        }
        const PeriodInfo period = CalcNewEventPeriod(GetServerTime());
        SaveCurrentDefinition(period.Definition);
        return period.Definition;
    }

    void SaveCurrentDefinition(std::shared_ptr<TDefinition> definition) const {
        // A null definition writes nothing and leaves the stored text as it is; StartNextEvent
        // removes the old text before it calls this.
        if (definition && EventDefinitionJson<TDefinition>::write)
            EventScheduleSupport::SetString(DefinitionKey(), EventDefinitionJson<TDefinition>::write(*definition));
        cachedCurrentDefinition = std::move(definition);
        hasLoadedDefinition = true;
    }

    void StartNextEvent() override {
        const DateTime now = GetServerTime();
        const PeriodInfo period = CalcNewEventPeriod(now);
        DebugLogs::Add(GetLogName(), "StartNextEvent initiated - Server time: {0}, Period: {1}, Definition: {2}",
                       now.ToString(), period.PeriodNumber,
                       period.Definition ? DefinitionName(*period.Definition) : "");
        // Leaves before anything is stored or removed, so the previous event's state stays as it
        // was.
        if (!period.IsValid)
            return DebugLogs::Add(GetLogName(), "Cannot start event - Invalid period for {0}", GetMetricsEventTypeID());

        DebugLogs::Add(GetLogName(), "Validating leaderboard timing - Start date: {0}", period.StartDate.ToString());
        // Only logs a mismatch; the event starts all the same.
        ValidateLeaderboardStartTime(period.StartDate, "About to start event with mismatched timing!");
        DebugLogs::Add(GetLogName(), "Saving event data - Start time: {0}, Seed: {1}", period.StartDate.ToString(),
                       RandomSeed);
        // Ticks carry no zone, and GetCurrentStartDateTime reads them as UTC. A local start stored
        // unconverted would shift the event by the zone's offset.
        const DateTime start =
            period.StartDate.Kind() == DateTimeKind::Utc ? period.StartDate : period.StartDate.ToUniversalTime();
        EventScheduleSupport::SetLong(TimeKey(), start.Ticks());
        EventScheduleSupport::SetInt(SeedKey(), RandomSeed);
        EventScheduleSupport::Remove(DefinitionKey());
        // Must spell the same key as EventSaveDefinitionBase::PropertyKey.
        EventScheduleSupport::Remove(PlayerSaveKey + "_save");
        SaveCurrentDefinition(period.Definition);

        // Comes after the new time and seed are stored: GetSaveData asks for the status first and
        // would still see the old event, or none. Save data that was already cached is reset in
        // place, so pointers held elsewhere stay in use.
        if (const auto save = GetSaveData())
            CallReset(*save, period.Definition);
        else
            DebugLogs::Add(GetLogName(), "No save data to reset: the new event does not run yet");
        if (HasLeaderboard) {
            int progress = 0;
            // Called for its effect on the handler; the progress it returns is not needed here.
            UpdateMinimumLeaderboardScore(progress);
        }

        const std::string startDate = GetMetricsEventStartDate();
        DebugLogs::Add(GetLogName(), "Broadcasting event start - Type: {0}, Start Date: {1}", GetMetricsEventTypeID(),
                       startDate);
        // Raised last, so that listeners who ask the schedule find the new event in place.
        EventScheduleSupport::RaiseTimedEvent(GetMetricsEventTypeID(), startDate, "StartNextEvent", "Start");
        DebugLogs::Add(GetLogName(), "StartNextEvent completed successfully");
    }

    Task<bool> TryRollover(bool forceLeaderboardPull) override {
        // RunRollover is a coroutine that takes the schedule as a parameter, which keeps a shared
        // schedule alive across its waits; a bare `this` would not.
        return RunRollover(SelfPointer(), forceLeaderboardPull);
    }

    // Has to run before StartNextEvent, because until then the current definition and start date
    // are those of the finished event whose placement is being paid.
    void HandleLeaderboardRollover(const LeaderboardRolloverResult& result) {
        DebugLogs::Add(GetLogName(), "HandleLeaderboardRollover called - HasRollover: {0}, Rank: {1}",
                       result.HasRollover, result.Rank);
        if (!result.HasRollover)
            return DebugLogs::Add(GetLogName(), "Skipping rollover handling - No rollover indicated in result");
        const auto definition = GetCurrentDefinition();
        if (!definition || !LeaderboardHandler)
            return DebugLogs::Add(GetLogName(), "Skipping rollover handling - no definition of the finished event");
        DebugLogs::Add(GetLogName(), "Calculating awards for rank {0}", result.Rank);
        AwardSet awards;
        // A definition without the common base pays no awards, but the handler is still told of
        // the rank.
        if constexpr (HasDefinitionBase)
            awards = definition->CalcAwardsForLeaderboardRollover(result.Rank, "", GetLogName());
        DebugLogs::Add(GetLogName(), "Awards calculated: {0}", awards.Count() > 0 ? "Success" : "None");
        DebugLogs::Add(GetLogName(), "Delegating award handling to LeaderboardHandler");
        const auto images = GetEventImageSet();
        LeaderboardHandler->HandleRolloverAwards(result.Rank, awards, GetMetricsEventTypeID(),
                                                 GetMetricsEventStartDate(), images ? images->Key() : "",
                                                 LeaderboardRolloverSubject, LeaderboardRolloverContent, result.Score);
        DebugLogs::Add(GetLogName(), "Leaderboard rollover handling completed");
    }

    void UpdateMinimumLeaderboardScore(int& progress) {
        progress = 0;
        if (!HasLeaderboard || !LeaderboardHandler)
            return;
        if (const auto progression = ProgressionData())
            progress = progression->GetProgress();
        // With a minimum of 50, progress of 40 turns automatic entry off and 50 turns it on. A
        // schedule without progress data counts as 0, so only a minimum of 0 or less lets it in.
        LeaderboardHandler->SetAllowAutomaticEntry(progress >= MinimumLeaderboardScore);
    }

    Task<bool> SetLeaderboardScore(int64_t score) override { return SubmitScore(SelfPointer(), score); }

    void SyncLocalProgressWithOnlineScore() {
        const auto database = LeaderboardHandler ? LeaderboardHandler->GetLeaderboardDatabase(false) : nullptr;
        const auto local = database ? database->GetLocalPlayer() : nullptr;
        if (!local)
            return DebugLogs::Add(GetLogName(), "Cannot sync progress - local player not found in leaderboard");
        const double minutes = (GetServerTime() - GetCurrentStartDateTime()).TotalMinutes();
        // Just after a rollover the fetched board may still show the last event's score, and
        // copying it would carry old points into the new event.
        if (minutes < 2.0)
            return DebugLogs::Add(GetLogName(),
                                  "Skipping progress sync - Event started {0:F2} minutes ago, likely after rollover",
                                  minutes);
        const auto progression = ProgressionData();
        if (!progression)
            return DebugLogs::Add(GetLogName(), "Cannot sync progress - no progression data found");
        const int localProgress = progression->GetProgress();
        DebugLogs::Add(GetLogName(), "Syncing progress - Local: {0}, Online: {1}", localProgress, local->Score);
        // The board can only raise the local progress, never lower it.
        if (local->Score <= localProgress)
            return DebugLogs::Add(GetLogName(), "Local progress is higher or equal to online score - no update needed");
        DebugLogs::Add(GetLogName(), "Updating local progress from {0} to {1}", localProgress, local->Score);
        // AddProgress adds to what is there, so the reset has to come first: with 40 local and 70
        // online points the total would otherwise be 110.
        progression->ResetProgress();
        progression->AddProgress(*this, static_cast<int>(local->Score));
    }

    void ValidateLeaderboardStartTime(DateTime proposedStartTime, const std::string& context) const {
        if (!HasLeaderboard || !LeaderboardHandler)
            return;
        const DateTime reference = LeaderboardHandler->GetCurrentEndDateTime();
        if (reference == DateTime::MinValue)
            return;
        // Counts back one event length from the board's end. A board that ends on 8 March at 00:00
        // gives, for a 7-day event, 1 March at 00:00; a start at 00:45 passes and one at 01:30 is
        // reported.
        const DateTime expected = TimeUnit == Tarv::TimeUnit::Months ? reference.AddMonths(-MonthsDuration)
                                                                     : reference - GetDurationTimeSpan(reference);
        if (std::abs((proposedStartTime - expected).TotalHours()) <= 1.0)
            return;
        DebugLogs::AddError(GetLogName(),
                            "WARNING: {0}\nLocal start time would be: {1}\nExpected start from leaderboard: {2}\nThis "
                            "may cause issues with leaderboard rewards!",
                            context, Described(proposedStartTime), Described(expected));
    }

    bool HasJoinedLeaderboard() const override {
        if (!HasLeaderboard || !LeaderboardHandler)
            return false;
        // Progress below the minimum counts as not joined, without asking the handler. When there
        // is no progress data, the handler alone decides.
        if (const auto progression = ProgressionData();
            progression && progression->GetProgress() < MinimumLeaderboardScore)
            return false;
        return LeaderboardHandler->HasJoinedLeaderboard();
    }

    std::shared_ptr<LeaderboardDatabaseBase<TAvatarMetadata>> GetOwnLeaderboardDatabase(bool fetchFirst) const {
        if (!HasLeaderboard || !LeaderboardHandler) {
            DebugLogs::Add(GetLogName(),
                           "Cannot get leaderboard database - HasLeaderboard: {0} LeaderboardHandler: {1}",
                           HasLeaderboard, LeaderboardHandler != nullptr);
            return nullptr;
        }
        return LeaderboardHandler->GetLeaderboardDatabase(fetchFirst);
    }

    std::shared_ptr<EventImageSetBase> GetEventImageSet() const override {
        if constexpr (HasDefinitionBase) {
            if (const auto definition = GetCurrentDefinition())
                return definition->GetEventImageSetBase();
        }
        return nullptr;
    }

    std::vector<TokenInfo> GetActiveTokens() override {
        std::vector<TokenInfo> tokens;
        if (!TakesProgress(GetCurrentScheduleStatus()))
            return tokens;
        const auto definition = GetCurrentDefinition();
        // Definitions without an InternalName still compile and yield no token.
        if constexpr (requires { definition->InternalName; }) {
            if (!definition || definition->InternalName.empty())
                return tokens;
            // The token takes its start in UTC seconds. A start of unspecified kind is already UTC
            // for a leaderboard schedule and only gets the mark; any other non-UTC start is
            // converted.
            DateTime start = GetCurrentStartDateTime();
            if (start.Kind() == DateTimeKind::Unspecified && HasLeaderboard)
                start = start.WithKind(DateTimeKind::Utc);
            else if (start.Kind() != DateTimeKind::Utc)
                start = start.ToUniversalTime();
            // A definition class Race with the InternalName "spring" gives "Race_spring". The open
            // end does not keep it active, since this method stops returning the token once the
            // status takes no more progress.
            tokens.emplace_back(GetMetricsEventTypeID() + "_" + definition->InternalName, start.ToUnixSeconds(),
                                DateTime::MaxValue);
        }
        return tokens;
    }

    // Debug operations

    void CheatClearEvent() {
        GetCurrentDefinition();
        // Raised before the keys are removed, because the start date it reports is read from them.
        EventScheduleSupport::RaiseTimedEvent(GetMetricsEventTypeID(), GetMetricsEventStartDate(), "ClearEvent",
                                              "Ended");
        for (const std::string& key : {TimeKey(), SeedKey(), DefinitionKey(), PlayerSaveKey + "_save"})
            EventScheduleSupport::CheatRemove(key);
        EventScheduleSupport::CheatMarkDirty();
        ForgetCachedEvent();
    }

    void CheatDeleteAllData() {
        for (const std::string& key : {TimeKey(), SeedKey(), DefinitionKey(), PlayerSaveKey + "_save"})
            EventScheduleSupport::Remove(key);
        if (HasLeaderboard) {
            EventScheduleSupport::Remove(PlayerSaveKey + "_leaderboard_version_id");
            EventScheduleSupport::Remove(PlayerSaveKey + "_leaderboard_end_date");
        }
        ForgetCachedEvent();
    }

    void CheatAwardRollover() {
        if (!HasLeaderboard)
            return DebugLogs::Add(GetLogName(), "Cannot simulate rollover - no leaderboard configured");
        int rank = LeaderboardHandler ? LeaderboardHandler->GetLocalPlayerRank() : -1;
        if (rank < 0) {
            // Ranks count from 0, so this is the first place, which the message calls rank 1.
            rank = 0;
            DebugLogs::Add(GetLogName(), "Assuming rank 1 for cheat as no local player rank found");
        }
        DebugLogs::Add(GetLogName(), "Simulated rollover for rank {0}", rank);
        HandleLeaderboardRollover({.HasRollover = true, .Rank = rank});
    }

    std::string CheatCreateScheduleLog(int periodsToLog, DateTime now) const {
        // MinValue asks for the present server time.
        if (now == DateTime::MinValue)
            now = GetServerTime();
        std::string text = Format("Schedule ({0} Duration: {1}", TimeUnit, UnitCount());
        if (StartGraceMinutes > 0)
            text += Format(", Grace Period: {0}m", StartGraceMinutes);
        text += ")\n" + std::string(40, '-') + "\n";
        const char* pattern = TimeUnit == Tarv::TimeUnit::Hours || TimeUnit == Tarv::TimeUnit::Minutes
                                  ? "yyyy-MM-dd HH:mm:ss"
                              : TimeUnit == Tarv::TimeUnit::Months ? "MM.dd.yyyy"
                                                                   : "yyyy-MM-dd";
        DateTime t = now;
        for (int index = 0; index < periodsToLog; ++index) {
            const PeriodInfo period = CalcNewEventPeriod(t);
            if (period.IsValid) {
                text += EventsPerPeriod >= 2
                            ? Format("Period {0} (Event {1})", period.PeriodNumber, period.IndexInPeriod)
                            : Format("Period {0}", period.PeriodNumber);
                text += "\t " + period.StartDate.ToString(pattern) + " - " + period.EndDate.ToString(pattern) + "\t";
                // `t` moves on by whole event lengths and not to the start of the next event, so
                // later lines look at about the same point within their events as the first one.
                const double minutesIn = (t - period.StartDate).TotalMinutes();
                if (StartGraceMinutes > 0 && minutesIn >= 0 && minutesIn < StartGraceMinutes)
                    text += Format("[GRACE: {0:F1}m left] ", StartGraceMinutes - minutesIn);
                text += (period.Definition ? DefinitionName(*period.Definition) : std::string("None")) + "\n";
            } else {
                text += t.ToString("MM/dd/yyyy") + " is before system's start date or no definitions available.\n";
            }
            t = AddEventDuration(t);
        }
        return text;
    }

    std::string GenerateNextPeriodsJSON() const {
        if (GetDurationTimeSpan().TotalHours() <= 0 || GetStartDate() == DateTime::MinValue ||
            DefaultDefinitions.empty())
            return "No Schedule Yet: Duration <= 0, OriginalStartDate not set, or no DefaultDefinitions.";
        return CheatCreateScheduleLog(20, EventScheduleSupport::LocalNow());
    }

    /// A plain-text report of the running event.
    std::string GenerateCurrentEventJSON() const override {
        // Has to come first, as the status below reads account properties.
        if (!EventScheduleSupport::IsAccountReady())
            return "Not in Play Mode\nLog Name: " + GetLogName();
        double timeToEnd = 0;
        const ScheduleStatus status = GetCurrentScheduleStatus(timeToEnd);
        switch (status) {
        case ScheduleStatus::CanStart: return "Event can be started\nLog Name: " + GetLogName();
        case ScheduleStatus::Invalid: return "No valid event period\nLog Name: " + GetLogName();
        case ScheduleStatus::Disabled: return "Event is currently disabled\nLog Name: " + GetLogName();
        default: break;
        }
        const auto line = [](std::string& into, const std::string& item) { into += item + "\n"; };
        const auto stamp = [](DateTime date) { return date.ToString("yyyy-MM-dd HH:mm:ss"); };
        std::string text;
        line(text, "Log Name: " + GetLogName());
        line(text, Format("Status: {0}", status));
        const DateTime now = GetServerTime();
        const PeriodInfo period = CalcNewEventPeriod(now);
        if (status == ScheduleStatus::Valid_WaitForStart)
            line(text, Format("Grace Period: {0:F1} minutes remaining",
                              StartGraceMinutes - (now - period.StartDate).TotalMinutes()));
        if (status == ScheduleStatus::Expired_WaitForVantel) {
            line(text, Format("Time difference to end: {0:F2} seconds", timeToEnd));
            line(text, Format("Grace period active: {0}", timeToEnd > -3.0));
        }
        line(text,
             Format("HasLeaderboard: {0} LeaderboardHandler: {1}", HasLeaderboard, LeaderboardHandler != nullptr));
        const bool hasTime = EventScheduleSupport::HasLong(TimeKey());
        line(text, Format("Has Time Value: {0} ({1})", hasTime,
                          hasTime ? stamp(GetCurrentStartDateTime()) : std::string("None")));
        line(text, Format("Saved Seed: {0}", EventScheduleSupport::GetInt(SeedKey(), -1)));
        line(text, Format("Current Seed: {0}\n", RandomSeed));
        text += "\n=== Time Information ===\n";
        line(text, Format("Server Now: {0} ({1})", stamp(now), HasLeaderboard ? "UTC" : "Local"));
        line(text, "Original Start: " + stamp(GetStartDate()) + " (UTC)");
        line(text, "Current Start: " + stamp(GetCurrentStartDateTime()) + " (UTC)");
        line(text, "Expected End: " + stamp(AddEventDuration(GetCurrentStartDateTime())) + " (UTC)");
        line(text, "Actual End: " + stamp(CalcEndTime()) + " (UTC)");
        text += "\n=== Period Information ===\n";
        line(text, Format("Period {0}", period.PeriodNumber));
        line(text, "Period Start: " + stamp(period.StartDate));
        line(text, "Period End: " + stamp(period.EndDate));
        line(text, Format("Index in Period: {0}", period.IndexInPeriod));
        if (HasLeaderboard && LeaderboardHandler) {
            text += "\n=== Leaderboard Times ===\n";
            const DateTime leaderboardEnd = LeaderboardHandler->GetCurrentEndDateTime();
            line(text, "Leaderboard End: " + stamp(leaderboardEnd));
            if (leaderboardEnd != CalcEndTime())
                line(text, "WARNING: Leaderboard end time differs from local end time!");
            DebugLogs::Add(GetLogName(), "Leaderboard end time kind: {0}, Local end time kind: {1}",
                           static_cast<int>(leaderboardEnd.Kind()), static_cast<int>(CalcEndTime().Kind()));
        }
        if (const auto definition = GetCurrentDefinition())
            line(text, "\nCurrent Definition: " + DefinitionName(*definition));
        text += "\n----\n";
        // Looks at loaded data only, so "No Save Data" also appears when a record is stored but
        // nothing has asked for it yet.
        if (cachedSaveDefinition) {
            if constexpr (HasSaveBase)
                line(text, "Save Data: " + cachedSaveDefinition->CheatGetSummary(GetCurrentDefinition().get()));
            else
                line(text, "Save Data: No save data available");
        } else {
            line(text, "No Save Data");
        }
        if (status == ScheduleStatus::Valid || status == ScheduleStatus::Valid_WaitForStart) {
            const TimeSpan left = GetTimeLeftToEnd();
            // Total hours and not the hours of the day: with 26.5 hours left an hourly event shows
            // "26h 30m", a daily one "1d 2h 30m".
            const auto hours = static_cast<int64_t>(left.TotalHours());
            line(text,
                 TimeUnit == Tarv::TimeUnit::Hours ? Format("Time Remaining: {0}h {1}m", hours, left.Minutes())
                 : TimeUnit == Tarv::TimeUnit::Minutes
                     ? Format("Time Remaining: {0}m {1}s", static_cast<int64_t>(left.TotalMinutes()), left.Seconds())
                     : Format("Time Remaining: {0}d {1}h {2}m", left.Days(), left.Hours(), left.Minutes()));
        }
        if (HasLeaderboard && LeaderboardHandler) {
            text += "\n=== Leaderboard Data ===\n";
            const auto database = LeaderboardHandler->GetLeaderboardDatabase(false);
            if (!database) {
                line(text, "Leaderboard database not initialized");
            } else {
                typename LeaderboardDatabaseBase<TAvatarMetadata>::RowPointer local;
                const auto rows = database->GetInRankedOrder(local, false);
                if (rows.empty())
                    line(text, "No leaderboard entries found");
                for (const auto& row : rows)
                    line(text, Format("Rank {0}: {1}{2} - Score: {3}", row->Rank, row->Name,
                                      row->IsLocalPlayer ? " (YOU)" : "", row->Score));
            }
        }
        return text;
    }

protected:
    std::shared_ptr<EventDefinitionBase> CurrentDefinitionBase() const override {
        // The name finds this class's own method, which hides the one in IEventSchedule. The
        // inherited one calls CurrentDefinitionBase and would recurse without end.
        if constexpr (HasDefinitionBase)
            return GetCurrentDefinition();
        else
            return nullptr;
    }
    std::shared_ptr<EventSaveDefinitionBase> SaveDataBase() override {
        if constexpr (HasSaveBase)
            return GetSaveData();
        else
            return nullptr;
    }
    std::shared_ptr<EventSaveDefinitionBase> LoadedSaveDataBase() const override {
        // Hands out the cache as it is, so asking neither loads a record nor logs a warning.
        if constexpr (HasSaveBase)
            return cachedSaveDefinition;
        else
            return nullptr;
    }
    std::shared_ptr<void> GetLeaderboardDatabaseOf(const std::type_info& metadataType, bool fetchFirst) override {
        // The interface casts the returned void pointer back to the database type that the caller
        // named, which is valid only for exactly this metadata class. A related class must get
        // null.
        if (metadataType != typeid(TAvatarMetadata))
            return nullptr;
        return GetOwnLeaderboardDatabase(fetchFirst);
    }

private:
    // The presence of this property is what marks an event as started; it holds the start in UTC
    // ticks.
    std::string TimeKey() const { return PlayerSaveKey + "_time"; }
    std::string SeedKey() const { return PlayerSaveKey + "_seed"; }
    std::string DefinitionKey() const { return PlayerSaveKey + "_def"; }

    int UnitCount() const {
        switch (TimeUnit) {
        case Tarv::TimeUnit::Hours: return HoursDuration;
        case Tarv::TimeUnit::Minutes: return MinutesDuration;
        case Tarv::TimeUnit::Months: return MonthsDuration;
        default: return DaysDuration;
        }
    }

    static std::string Described(DateTime date) {
        // Indexed by the enum's value, so the order has to follow DateTimeKind.
        constexpr const char* Kinds[] = {"Unspecified", "Utc", "Local"};
        return Format("{0} (Kind: {1})", date.ToString(), Kinds[static_cast<int>(date.Kind())]);
    }

    static std::string DefinitionName(const TDefinition& definition) { return definition.ToString(); }

    void ReportInvalidSettings() const {
        // The flag is set by the first call even if nothing is logged, so each schedule object
        // reports at most once, however often its status is asked.
        if (std::exchange(reportedInvalidSettings, true) || PlayerSaveKey.empty()) // Unconfigured: nothing to say.
            return;
        DebugLogs::AddError(GetLogName(),
                            "The schedule {0} cannot run: its length must be above 0 ({1} {2}), EventsPerPeriod at "
                            "least 1 ({3}) and CheatPeriodNumberOverride -1 or more ({4})",
                            PlayerSaveKey, UnitCount(), TimeUnit, EventsPerPeriod, CheatPeriodNumberOverride);
    }

    /// Tiers that could never be reached or pay nothing are configuration faults; the screens step over them.
    void ReportBadTiers() const {
        // Only logs; the faulty definitions stay in use.
        if constexpr (HasDefinitionBase) {
            const auto check = [this](const TDefinition& definition) {
                const TieredAwards* tiers = definition.ProgressTieredAwards();
                for (int index = 0; tiers && index < Count(tiers->Awards); ++index) {
                    const auto& tier = tiers->Awards[index];
                    if (!tier || tier->Threshold <= 0 || tier->Award.Count() == 0)
                        DebugLogs::AddError(GetLogName(),
                                            "Tier {0} of {1} in {2} needs a threshold above 0 and at least one award",
                                            index + 1, definition.InternalName, PlayerSaveKey);
                }
                // Validate is optional and is called only for definition classes that have one.
                if constexpr (requires { definition.Validate(); }) {
                    if (!definition.Validate())
                        DebugLogs::AddError(GetLogName(), "The definition {0} in {1} does not validate",
                                            definition.InternalName, PlayerSaveKey);
                }
            };
            for (const TDefinition& definition : DefaultDefinitions)
                check(definition);
            for (const OverrideNode& node : OverrideCalendar) {
                if (node.CustomDefinition)
                    check(*node.CustomDefinition);
            }
        }
    }

    std::shared_ptr<TDefinition> OverrideFor(DateTime startDate) const {
        for (const OverrideNode& node : OverrideCalendar) {
            const auto date = EventScheduleSupport::ParseDate(node.Date);
            if (!date) // An entry whose date does not read pins nothing.
                continue;
            // Compared by day, so with 6-hour events each one that starts on that day gets the
            // override. The first entry for a day ends the search, even when it has no definition.
            if (date->Date() == startDate.Date())
                return node.CustomDefinition ? std::make_shared<TDefinition>(*node.CustomDefinition) : nullptr;
        }
        return nullptr;
    }

    bool CallIsEventCompleted(TSaveDefinition& save, bool& needsFinalCollection) const {
        // Cleared here, so that a save class which leaves the flag alone does not pass on an old
        // value.
        needsFinalCollection = false;
        const auto definition = GetCurrentDefinition();
        return save.IsEventCompleted(definition.get(), needsFinalCollection);
    }

    void CallReset(TSaveDefinition& save, const std::shared_ptr<TDefinition>& definition) const {
        // Classes with the common base take a pointer and have to cope with null. The others take
        // a reference, so without a definition they are not reset.
        if constexpr (HasSaveBase)
            save.Reset(definition.get());
        else if (definition)
            save.Reset(*definition);
    }

    std::shared_ptr<IProgressionEvent> ProgressionData() const {
        // dynamic_pointer_cast compiles only for polymorphic classes. The result is null as well
        // when the save class does not track progress or no save data can be loaded.
        if constexpr (std::is_polymorphic_v<TSaveDefinition>)
            return std::dynamic_pointer_cast<IProgressionEvent>(GetSaveData());
        else
            return nullptr;
    }

    std::shared_ptr<Self> SelfPointer() {
        std::shared_ptr<Self> self = this->weak_from_this().lock();
        // Owns nothing when the schedule is held by value; a running coroutine then relies on the
        // owner keeping the schedule alive.
        return self ? self : std::shared_ptr<Self>(std::shared_ptr<Self>(), this);
    }

    void ForgetCachedEvent() const {
        cachedSaveDefinition = nullptr;
        cachedCurrentDefinition = nullptr;
        // Loaded, yet null: GetCurrentDefinition now answers none until the next start, where
        // false would make it freeze the calendar's definition again. ForgetAccount sets false,
        // because the new account has a definition of its own to read.
        hasLoadedDefinition = true;
    }

    /// Another account loaded: nothing cached of the last one may reach it.
    void ForgetAccount() {
        cachedSaveDefinition = nullptr;
        cachedCurrentDefinition = nullptr;
        hasLoadedDefinition = false;
        if (LeaderboardHandler)
            LeaderboardHandler->ForgetAccount();
    }

    static Task<bool> RunRollover(std::shared_ptr<Self> self, bool forceLeaderboardPull) {
        // The test waits on the network, so a second call can arrive meanwhile; two at once could
        // start the next event twice.
        if (self->isRollingOver) {
            DebugLogs::Add(self->GetLogName(), "A rollover test is already running - skipping this one");
            co_return false;
        }
        self->isRollingOver = true;
        // Clears the flag on every way out, exceptions included. Otherwise one failed fetch would
        // block all later tests.
        Finally done([self] { self->isRollingOver = false; });
        co_return co_await self->Rollover(forceLeaderboardPull);
    }

    Task<bool> Rollover(bool forceLeaderboardPull) {
        double timeToEnd = 0;
        std::string diagnostics;
        ScheduleStatus status = GetCurrentScheduleStatus_Internal(timeToEnd, &diagnostics);
        DebugLogs::Add(
            GetLogName(),
            "TryRollover initiated - Current status: {0}, Force pull: {1}, LeaderboardHandler Auto Entry: {2}", status,
            forceLeaderboardPull, LeaderboardHandler && LeaderboardHandler->GetAllowAutomaticEntry());
        if (status == ScheduleStatus::Disabled) {
            DebugLogs::Add(GetLogName(), "Event is disabled - No need to fetch leaderboards");
            co_return false;
        }
        if (HasLeaderboard && LeaderboardHandler) {
            int progress = 0;
            UpdateMinimumLeaderboardScore(progress);
            // A leaderboard event with no stored start is begun before the fetch, so that the
            // board's end can be compared with an event that exists.
            if (!EventScheduleSupport::HasLong(TimeKey())) {
                const PeriodInfo period = CalcNewEventPeriod(GetServerTime());
                DebugLogs::Add(GetLogName(),
                               "Missing time values for leaderboard event - reconstructing with local start time: {0}",
                               period.StartDate.ToString());
                ValidateLeaderboardStartTime(period.StartDate,
                                             "About to reconstruct event data with mismatched timing!");
                StartNextEvent();
                status = GetCurrentScheduleStatus(timeToEnd);
                DebugLogs::Add(GetLogName(), "Event data reconstructed - New status: {0}", status);
            }
            DebugLogs::Add(GetLogName(), "Attempting leaderboard fetch - Status: {0}, Force: {1}", status,
                           forceLeaderboardPull);
            bool force = forceLeaderboardPull;
            if (status == ScheduleStatus::Expired_WaitForVantel) {
                // Up to one second after the end an unforced fetch is enough: at -0.4 seconds
                // `force` stays as passed in, at -5 it becomes true.
                if (forceLeaderboardPull || timeToEnd < -1.0) {
                    DebugLogs::Add(GetLogName(), "Forcing leaderboard fetch - Time to end: {0:F2} seconds", timeToEnd);
                    force = true;
                } else {
                    DebugLogs::Add(GetLogName(), "In grace period for expired event - Time to end: {0:F2} seconds",
                                   timeToEnd);
                }
            }
            // A copy of its own keeps the handler alive during the wait, even if the member is
            // replaced.
            const std::shared_ptr<Handler> handler = LeaderboardHandler;
            LeaderboardFetchResult fetched = co_await handler->TryFetchLeaderboards(force);
            // A reset that an earlier fetch saw first (a score submission's, or one whose later step failed) has
            // stored the new version already; a board that now ends past this event's own end has rolled over.
            if (fetched == LeaderboardFetchResult::Success && status == ScheduleStatus::Expired_WaitForVantel &&
                handler->GetCurrentEndDateTime() > AddEventDuration(GetCurrentStartDateTime()))
                fetched = LeaderboardFetchResult::SuccessWithRollover;
            DebugLogs::Add(GetLogName(), "Leaderboard fetch completed - Result: {0}", fetched);
            if (fetched == LeaderboardFetchResult::Success) {
                SyncLocalProgressWithOnlineScore();
            } else if (fetched == LeaderboardFetchResult::SuccessWithRollover) {
                DebugLogs::Add(GetLogName(),
                               "Leaderboard indicates rollover needed - Overriding status from {0} to Expired", status);
                // The board's word overrides the local status, also when the event still looks
                // valid here.
                status = ScheduleStatus::Expired;
            }
        }
        // Expired_WaitForVantel is left out on purpose of the rule above: such an event stays
        // until a fetch reports a rollover. Without a leaderboard, the local clock alone leads
        // here.
        if (status == ScheduleStatus::Expired || status == ScheduleStatus::CanStart) {
            DebugLogs::Add(GetLogName(), "Starting rollover process for status: {0}", status);
            StartNextEvent();
            DebugLogs::Add(GetLogName(), "Rollover completed successfully");
            co_return true;
        }
        DebugLogs::Add(GetLogName(), "No rollover needed - Final status: {0}", status);
        co_return false;
    }

    static Task<bool> SubmitScore(std::shared_ptr<Self> self, int64_t score) {
        const std::string log = self->GetLogName();
        if (!self->HasLeaderboard || !self->LeaderboardHandler) {
            DebugLogs::Add(log, "Cannot set leaderboard score - no leaderboard configured");
            co_return false;
        }
        // A second score is refused and not queued. Progress made in the meantime is picked up by
        // the loop of the submission already running.
        if (self->isSubmittingScore) {
            DebugLogs::Add(log, "Cannot set leaderboard score - submission already in progress");
            co_return false;
        }
        if (score < self->MinimumLeaderboardScore) {
            DebugLogs::Add(log, "Cannot set leaderboard score - score {0} is below minimum required score {1}", score,
                           self->MinimumLeaderboardScore);
            co_return false;
        }
        // The score has met the minimum, so automatic entry is allowed even if the status checks
        // below then refuse this submission.
        self->LeaderboardHandler->SetAllowAutomaticEntry(true);
        const ScheduleStatus status = self->GetCurrentScheduleStatus();
        if (status == ScheduleStatus::Valid_WaitForStart) {
            DebugLogs::Add(log, "Cannot set leaderboard score - event is in grace period ({0} minutes at start)",
                           self->StartGraceMinutes);
            co_return false;
        }
        if (!TakesProgress(status)) {
            DebugLogs::Add(log, "Cannot set leaderboard score - invalid status: {0}", status);
            co_return false;
        }
        // Set only after the refusals above, so none of them has to clear it.
        self->isSubmittingScore = true;
        Finally done([self] { self->isSubmittingScore = false; });
        const std::shared_ptr<Handler> handler = self->LeaderboardHandler;
        // If 100 is being sent while progress rises to 130, the next round sends 130. The loop
        // ends when nothing was added or the event no longer takes points.
        for (int64_t submitted = score;;) {
            TAvatarMetadata metadata;
            metadata.CreateLocalPlayerMetadata();
            // Each round waits first, so repeated submissions are at least a second apart.
            co_await Seconds(1.0f);
            const auto definition = self->GetCurrentDefinition();
            DebugLogs::Add(log, "Submitting score {0} for {1}", submitted,
                           definition ? DefinitionName(*definition) : std::string());
            co_await handler->SubmitScore(submitted, metadata.ToDictionary());
            // Points that came while this one was on its way are sent too, so that the board ends on the last total.
            const auto progression = self->ProgressionData();
            // Without progress data the latest total equals the one sent, which ends the loop
            // after one round.
            const int64_t latest = progression ? progression->GetProgress() : submitted;
            if (latest <= submitted || !TakesProgress(self->GetCurrentScheduleStatus()))
                break;
            submitted = latest;
        }
        co_return true;
    }

    std::shared_ptr<TCustomLogic> customLogic;
    bool isSubmittingScore = false;
    bool isRollingOver = false;
    mutable bool reportedInvalidSettings = false;
    // This and the other mutable members are filled by const getters; they hold nothing that
    // cannot be read or worked out again.
    mutable DateTime cachedStartDate;
    mutable std::string cachedStartDateHash;
    mutable bool hasCachedStartDate = false;
    mutable std::shared_ptr<TDefinition> cachedCurrentDefinition;
    // Kept apart from the pointer, so that "looked up, and there is none" differs from "not looked
    // up yet".
    mutable bool hasLoadedDefinition = false;
    /// One for each kind of event, whichever of its schedule objects loaded it.
    static inline std::shared_ptr<TSaveDefinition> cachedSaveDefinition;
    // Stands for this schedule in EventManager's events, so Initialize can remove its own
    // listeners without touching those of others.
    Object accountListener;
};

} // namespace Tarv
