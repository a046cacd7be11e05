/*
 * Remembers feature flag answers and fits each value to the type of the caller's default. Toggles
 * and values have separate caches over one client, and Clear empties both so that the client is
 * asked again.
 */
#include "game/online/cached_feature_flags.h"

#include "game/core/debug_logs.h"

namespace Tarv {
namespace {

std::optional<double> NumberIn(const Json& value) {
    if (value.IsNumber())
        return value.AsDouble();
    if (value.IsBool())
        return value.AsBool();
    return value.IsString() ? ParseDouble(value.AsString()) : std::nullopt;
}

// Order matters: null and matching types leave first, then text, then flags, then numbers. With an
// integer default, "12.4" becomes 12 and true becomes 1; with a text default, 5 becomes "5".
Json Converted(const Json& value, const Json& fallback) {
    if (value.IsNull())
        return fallback;
    if (IsOfSameType(value, fallback))
        return value;
    if (fallback.IsString())
        return value.Dump();
    if (fallback.IsBool() && value.IsString())
        return ParseBool(value.AsString()).value_or(fallback.AsBool());

    const std::optional<double> number = NumberIn(value);
    // Converted numbers beyond the 32-bit range give the default.
    if (!number || std::abs(*number) > INT32_MAX)
        return fallback;
    if (fallback.IsBool())
        return *number != 0;
    return fallback.IsInteger() ? Json(std::llrint(*number)) : Json(*number);
}

} // namespace

bool IsOfSameType(const Json& value, const Json& wanted) {
    return !value.IsNull() && (wanted.IsNull() || value.TypeName() == wanted.TypeName());
}

bool CachedFeatureFlags::IsOn(const std::string& featureName) {
    if (const auto cached = _featureToggleCache.find(featureName); cached != _featureToggleCache.end())
        return cached->second;
    return _featureToggleCache[featureName] = _client->IsOn(featureName);
}

Json CachedFeatureFlags::GetFeatureValue(const std::string& featureName, const Json& defaultValue) {
    const auto cached = _featureValueCache.find(featureName);
    // A cached value of another type is fetched again and replaced.
    if (cached != _featureValueCache.end() && IsOfSameType(cached->second, defaultValue)) {
        DebugLogs::Add("Experiment", "Cached value for {0} is {1}", featureName, cached->second.Dump());
        return cached->second;
    }
    // Defaults are cached too, so a later call with another default of the same type gets the
    // first one.
    return _featureValueCache[featureName] = Converted(_client->Value(featureName), defaultValue);
}

void CachedFeatureFlags::Clear() {
    _featureValueCache.clear();
    _featureToggleCache.clear();
}

} // namespace Tarv
