/*
 * Works out feature values in the process: a staged value wins, then the first rule that gives the
 * player a value, then the feature's default. Rules pick players by condition, coverage and a
 * hashed bucket, so one player keeps a variation without its being stored. Each client keeps its
 * own context and the exposures it has already told of, while staged flags are shared by all
 * clients. Staging a flag also tells listeners that values changed.
 */
#include "services/local/cloud/local_feature_flags.h"

#include "engine/base/text_utility.h"
#include "services/backend/condition.h"
#include "services/backend/crypto.h"
#include "services/local/staging.h"

#include <set>

namespace Services {
namespace {

using namespace Engine;

// Nothing here removes an entry, so a staged flag holds until it is staged anew or the process
// ends.
Json stagedFlags;

// Strings go without the quotes that a dump would add, so a player key of 7 and one of "7" hash
// alike.
std::string TextOf(const Json& value) {
    return value.IsString() ? value.AsString() : value.Dump();
}

std::string TextOr(const Json& value, const std::string& fallback) {
    return value.IsNull() ? fallback : value.AsString();
}

/// Evenly spread over [0, 1), and always the same for one purpose and player.
double Bucket(const std::string& purpose, const Json& playerKey) {
    // Eight hex digits are 32 bits, scaled by 2 to the power of -32: "80000000" becomes 0.5. A
    // double holds 32 bits exactly, so even "ffffffff" stays below 1.
    constexpr int Digits = 8;
    const std::string digest = Crypto::Digest(purpose + "/" + TextOf(playerKey));
    return std::ldexp(double(std::stoull(digest.substr(0, Digits), nullptr, 16)), -4 * Digits);
}

/// Which variation a bucket falls in. Without weights they are equally likely.
std::optional<int> VariationAt(double bucket, const Json& rule) {
    const size_t count = rule["variations"].AsArray().size();
    // Each share is taken off until the bucket turns negative. With weights 0.2 and 0.3, a bucket
    // of 0.4 drops to 0.2, then to -0.1, and gives index 1. A bucket of 0.9 is still 0.4 at the
    // end, so that player gets no variation.
    for (size_t index = 0; index < count; ++index) {
        bucket -= rule.Contains("weights") ? rule["weights"].AsArray().at(index).AsDouble() : 1.0 / count;
        if (bucket < 0)
            return int(index);
    }
    return std::nullopt;
}

// The context is fixed for the client's lifetime; other attributes or features need a new client.
class Client : public FeatureFlagClient {
public:
    explicit Client(FeatureFlagContext context) : context(std::move(context)) {}

    Json Value(const std::string& feature) override {
        // A staged value skips the rules altogether, so it reports no exposure either.
        if (const Json* staged = stagedFlags.Find(feature))
            return *staged;
        const Json& definition = context.features[feature];
        // The guard spans the whole loop: one malformed rule ends the search, and the default is
        // given without trying the rules after it.
        try {
            if (const Json* rules = definition.Find("rules")) {
                for (const Json& rule : rules->AsArray()) {
                    if (const Json* value = Apply(feature, rule))
                        return *value;
                }
            }
        } catch (const std::exception& error) {
            Report(FlagLogLevel::Warning, Format("A rule of feature {0} is malformed: {1}", feature, error));
        }
        return definition["defaultValue"];
    }

    // Off are null, 0, false, empty text, and the texts "0" and "false" in any case. Anything else
    // is on, even the text "off" or an empty list.
    bool IsOn(const std::string& feature) override {
        const Json value = Value(feature);
        const std::string text = ToLower(TextOf(value));
        return !value.IsNull() && value != Json(0) && !text.empty() && text != "0" && text != "false";
    }

private:
    /// The value that the rule gives this player, if it covers them.
    const Json* Apply(const std::string& feature, const Json& rule) {
        if (!Satisfies(context.attributes, rule["condition"]))
            return nullptr;

        // Rules that name the same key put a player in the same bucket, even across features.
        const std::string key = TextOr(rule["key"], feature);
        const Json& playerKey = context.attributes[TextOr(rule["hashAttribute"], "id")];
        // A player without the hash attribute has no bucket: they fail any coverage and get no
        // variation, but a forced value without coverage still reaches them.
        const bool isKnown = !playerKey.IsNull() && playerKey != Json("");
        // Coverage has a bucket of its own, so that raising it moves nobody to another variation.
        if (rule.Contains("coverage") &&
            !(isKnown && Bucket(key + "/coverage", playerKey) < rule["coverage"].AsDouble()))
            return nullptr;
        // A forced value counts as no exposure, and is given even when the context is not enabled.
        if (const Json* forced = rule.Find("force"))
            return forced;

        const auto variation = context.enabled && isKnown ? VariationAt(Bucket(key, playerKey), rule) : std::nullopt;
        // Null sends Value on to the next rule, not straight to the default.
        if (!variation)
            return nullptr;
        Expose({key, TextOr(rule["name"], key)}, *variation);
        // The pointer leads into this client's own context, and Value copies from it before
        // returning.
        return &rule["variations"].AsArray()[*variation];
    }

    void Expose(const Experiment& experiment, int variation) {
        // The pair is noted before the callback is tried, so each key and variation is told once,
        // and a callback that throws is not called again for it.
        if (!exposed.emplace(experiment.Key, variation).second || !context.onExposure)
            return;
        // Caught here, or Value would take a tracking failure for a malformed rule and give the
        // default.
        try {
            context.onExposure(experiment, {variation});
        } catch (const std::exception& error) {
            Report(FlagLogLevel::Error, Format("Tracking experiment {0} failed: {1}", experiment.Key, error));
        }
    }

    void Report(FlagLogLevel level, const std::string& message) const {
        if (context.log)
            context.log(level, message);
    }

    const FeatureFlagContext context;
    std::set<std::pair<std::string, int>> exposed;
};

} // namespace

std::unique_ptr<FeatureFlagClient> LocalFeatureFlags::CreateClient(FeatureFlagContext context) {
    return std::make_unique<Client>(std::move(context));
}

void Staging::SetFlag(const std::string& feature, Json value) {
    // Stored before the event, so that a listener who reads the flag again gets the new value.
    // Without a provider installed there is nobody to tell.
    stagedFlags[feature] = std::move(value);
    if (IsInstalled<FeatureFlagProvider>())
        FeatureFlags().valuesChanged.Invoke();
}

} // namespace Services
