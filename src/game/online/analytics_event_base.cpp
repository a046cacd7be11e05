/*
 * Builds the part that analytics records share: session ages, player id, developer flag, device
 * and lifetime play time. The public constructor fills these in, and the protected one adds an
 * event's own fields and then any passthrough fields. Values are read when the record is made; the
 * player id can be refreshed later, which the dispatcher does for records that had to wait.
 */
#include "game/online/analytics_events.h"

#include "game/account/core_local_save_data.h"
#include "game/account/player_account_data.h"
#include "game/online/cloud_startup.h"
#include "game/online/server_time.h"
#include "services/device/device.h"

namespace Tarv {

namespace {

// A name over 72 characters is replaced, not shortened: a 73-character name on model "X1" gives
// "X1_Device". The prefix cut keeps that substitute within the limit too.
std::string DeviceName(const Services::DeviceFacts& device) {
    constexpr int MaxLength = 72;
    if (device.name.empty() || Utf8Length(device.name) > MaxLength)
        return Utf8Prefix(device.model + "_Device", MaxLength);
    return Trim(device.name);
}

// Tries the account id, then the cloud analytics user id, then "Unknown". The second needs both
// the services started and an analytics sink installed, so the sink is not asked for an id before
// then.
std::string BestPlayerId() {
    if (const std::string& id = PlayerAccountData::Instance().PlayerId(); !id.empty())
        return id;
    if (InitializeOrvaneServices::IsInitialised && Services::IsInstalled<Services::CloudAnalyticsSink>())
        return Services::CloudAnalytics().UserId();
    return "Unknown";
}

} // namespace

TarvAnalyticsEventData::TarvAnalyticsEventData(std::string eventName) : AnalyticsEvent(std::move(eventName)) {
    // Room for the common fields below and the event's own, grown once rather than at every few.
    parameters.reserve(16);
    SetCommonParameters(*this, true);
}

// Static and open to the plain event type, so a record that does not derive from this class can
// carry the same fields. Nine are set with the device and seven without.
void TarvAnalyticsEventData::SetCommonParameters(Services::AnalyticsEvent& record, bool withDevice) {
    const CoreLocalSaveData& sessions = CoreLocalSaveData::Instance();
    record.SetParameter("days_since_install", sessions.CalcDaysSinceInstall());
    record.SetParameter("days_since_last_session", sessions.CalcDaysSinceLastSessionStart());
    record.SetParameter("days_since_last_session_abs", sessions.CalcAbsoluteDaysSinceLastSessionStart());
    record.SetParameter("days_consecutive", sessions.CalcUnbrokenSessionsDays());
    record.SetParameter("orvanePlayerID", BestPlayerId());
    record.SetParameter("developer", ToString(PlayerAccountData::Instance().IsDeveloper()));
    if (withDevice) {
        const Services::DeviceFacts& device = Services::Device().Facts();
        record.SetParameter("deviceModel", device.model);
        record.SetParameter("deviceName", DeviceName(device));
    }
    record.SetParameter("lifetime_session_time", ServerTime::Instance().GetLifetimeSessionTimeSeconds());
}

TarvAnalyticsEventData::TarvAnalyticsEventData(std::string eventName, const Services::AnalyticsParameters& own,
                                               const MetricsFieldsPassthrough& passthrough)
    : TarvAnalyticsEventData(std::move(eventName)) {
    // Own fields follow the common ones, and passthrough fields come last.
    for (const auto& [key, value] : own)
        SetParameter(key, value);
    AddPassthroughFields(passthrough);
}

void TarvAnalyticsEventData::UpdateOrvanePlayerID() {
    SetParameter("orvanePlayerID", BestPlayerId());
}

// Unlike BestPlayerId, this has no fallback, so a player without an account id is reported with an
// empty one.
void TarvAnalyticsEventData::UseAccountPlayerId() {
    SetParameter("orvanePlayerID", PlayerAccountData::Instance().PlayerId());
}

void TarvAnalyticsEventData::AddPassthroughFields(const MetricsFieldsPassthrough& passthrough) {
    for (const auto& [key, value] : passthrough.Fields)
        SetParameterTyped(key, value);
}

void TarvAnalyticsEventData::SetParameterTyped(const std::string& key,
                                               const MetricsFieldsPassthrough::FieldValue& value) {
    // The 64-bit and double kinds are dropped with a warning naming the key; the record keeps its
    // other fields.
    const bool isLong = std::holds_alternative<int64_t>(value);
    if (isLong || std::holds_alternative<double>(value))
        Log::Warning("Unsupported data type for key {0}: {1}", key, isLong ? "Int64" : "Double");
    else
        SetParameter(key, value);
}

} // namespace Tarv
