/*
 * Listens for one event of the game scene's manager, adds each collected fly-in to a tally under
 * its type name, and passes it on as an event for its kind and then as a general one. Initialize
 * has to run before anything is counted. The tallies belong to the process and not to a scene, so
 * they grow until ResetStats.
 */
#include "game/flyins/doober_events.h"

#include "game/effects/punches/scale_lerp_with_punch.h"
#include "game/hub/game_manager.h"

namespace DooberEventListener {

namespace {

struct Tally {
    int count = 0;
    int points = 0;
};

struct Kind {
    std::string_view prefix;
    Event<int, int>& collected;
    const char* buttonKey = nullptr;
};

// The first prefix that fits wins. None of these begins another, so their order is free; a longer
// prefix that overlaps one of them would have to come before it.
const Kind Kinds[] = {{"coin", DooberEvents::CoinCollected},
                      {"shield", DooberEvents::ShieldCollected, "ShieldRushEventButton"},
                      {"move", DooberEvents::MovesCollected},
                      {"bonus", DooberEvents::MovesCollected, "CompetitiveEventButton"},
                      {"flamingo", DooberEvents::FlamingoCollected, "EventSlotsCollect"},
                      {"bombarda", DooberEvents::FlamingoCollected, "BombardaBarButton"}};

OrderedMap<std::string, Tally> tallies;
Ref<GameManagerVavuzZevod3> listenedScene;
bool logEvents = true;

// Looks the type up without inserting it, so asking about an unknown type gives zeros and does not
// add it to the collected types.
Tally TallyOf(const std::string& dooberType) {
    const Tally* tally = tallies.TryGet(dooberType);
    return tally ? *tally : Tally();
}

void Announce(const Kind& kind, int points, int sequenceId) {
    if (kind.buttonKey && logEvents) {
        if (const auto pulse = listenedScene->GetRegisteredComponent<ScaleLerpWithPunch>(kind.buttonKey))
            pulse->PulseOutwardsAndReturn(1);
    }
    // A kind with a button is announced even with logging off; only its pulse is then left out.
    if (kind.buttonKey || logEvents)
        kind.collected.Invoke(points, sequenceId);
}

void OnDooberDeactivated(const std::string& dooberType, int points, int sequenceId) {
    // The tally is updated before any event goes out, so a listener that asks for the totals finds
    // this fly-in included.
    Tally& tally = tallies[dooberType];
    ++tally.count;
    tally.points = SaturatingAdd(tally.points, points);

    // Only the matching ignores case: "CoinBig" becomes "coinbig" and counts as a coin, while its
    // tally stays under "CoinBig".
    const std::string name = ToLower(dooberType);
    const Kind* kind = std::ranges::find_if(Kinds, [&](const Kind& it) { return name.starts_with(it.prefix); });
    if (kind != std::end(Kinds))
        Announce(*kind, points, sequenceId);
    DooberEvents::AnyDooberCollected.Invoke(dooberType, points, sequenceId);
}

} // namespace

void Initialize() {
    GameManagerVavuzZevod3::WhenReady([] {
        const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
        // Subscribes only if the manager differs from the last one, since a second subscription to
        // the same one would count each fly-in twice.
        if (std::exchange(listenedScene, manager) != manager)
            manager->onDooberDeactivated.Add(manager, &OnDooberDeactivated);
    });
}

void SetLogging(bool enabled) {
    logEvents = enabled;
}

int GetDooberCount(const std::string& dooberType) {
    return TallyOf(dooberType).count;
}

int GetDooberPoints(const std::string& dooberType) {
    return TallyOf(dooberType).points;
}

std::vector<std::string> GetCollectedDooberTypes() {
    std::vector<std::string> types;
    for (const auto& [type, tally] : tallies)
        types.push_back(type);
    return types;
}

void ResetStats() {
    tallies.clear();
}

void PrintDooberStats() {
    Log::Info("===== Doober Collection Statistics =====");
    for (const auto& [type, tally] : tallies)
        Log::Info("{0}: {1} collected, {2} points", type, tally.count, tally.points);
    Log::Info("======================================");
}

} // namespace DooberEventListener
