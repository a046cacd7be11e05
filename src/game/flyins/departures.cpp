/*
 * Spawns effects by tag on a canvas, either at once or at the next update of a helper component
 * that is made on first use. A queued request is checked and completed with its defaults on entry,
 * waits in the helper's list, and goes through the same spawn function as an immediate one. Queued
 * departures and text departures are dropped while the shared restart flag is set, and two global
 * session events switch that flag.
 */
#include "game/flyins/departures.h"

#include "engine/render/canvas.h"
#include "engine/text/label.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/effects/punches/stepped_punches.h"
#include "game/effects/scene_links.h"
#include "game/flyins/canvas_spawning.h"

namespace DooberDepartureHelper {

namespace {

constexpr const char* LogCategory = "DooberDepartureHelper";

/// Holds the requests until its next update. It outlives scenes.
class DepartureHelperComponent : public Component {
public:
    struct DepartureRequest {
        std::string tag;
        Ref<Canvas> canvas;
        Vector2 position;
        Vector2 randomOffsetRange;
    };

    // The list is taken out before the loop, so a request queued while these spawn lands in a
    // fresh list and waits for the next update, instead of changing the vector being walked.
    void Update() override {
        for (const DepartureRequest& request : std::exchange(pendingRequests, {})) {
            // QueueDeparture lets no null canvas in, so one found here was lost while the request
            // waited.
            if (!request.canvas)
                Log::Warning("DepartureHelper: Skipping request - Canvas is null");
            else if (!SpawnDeparture(request.tag, *request.canvas, request.position, request.randomOffsetRange))
                Log::Error("DepartureHelper: Failed to spawn effect with tag {0}", request.tag);
        }
    }

    std::vector<DepartureRequest> pendingRequests;
};

// Makes the helper on the first call, and again if the kept reference has become null, so callers
// can use the result without a check.
DepartureHelperComponent& Helper() {
    static Ref<DepartureHelperComponent> helper;
    if (!helper) {
        helper = SceneObject::Create("DepartureHelper")->AddComponent<DepartureHelperComponent>();
        Scenes::KeepAcrossScenes(helper->sceneObject);
    }
    return *helper;
}

} // namespace

// Each axis gets its own random factor, so results fill a rectangle, not a circle. With position
// (100, 50), range (20, 10) and factors 0.5 and -1, the effect appears at (110, 40).
Ref<SceneObject> SpawnDeparture(const std::string& tag, const Canvas& canvas, Vector2 position,
                                Vector2 randomOffsetRange) {
    const Vector2 scatter = randomOffsetRange * Vector2{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    return DooberSpawnHelper::SpawnOnCanvas(tag, canvas, position + scatter);
}

void QueueDeparture(std::string tag, Ref<Canvas> canvas, Vector2 position, Vector2 randomOffsetRange) {
    if (isSessionRestarting)
        return DebugLogs::Add(LogCategory, "Skipping QueueDeparture during session restart");
    if (tag.empty()) {
        Log::Warning("DepartureHelper.QueueDeparture: Tag is empty, using default DooberUISpaceDeparture");
        tag = DEFAULT_DEPARTURE_TAG;
    }
    // The fallback is looked up now, not at the update, so the request is stored with the canvas
    // it will use.
    if (!canvas) {
        Log::Warning("DepartureHelper.QueueDeparture: Canvas is null, trying to find a fallback");
        canvas = FindFallbackCanvas();
    }
    if (!canvas)
        return Log::Error("DepartureHelper.QueueDeparture: No valid canvas found");
    Helper().pendingRequests.push_back({std::move(tag), canvas, position, randomOffsetRange});
}

void SpawnTextDeparture(const std::string& text, Vector2 position, Ref<Canvas> canvas, const std::string& tag) {
    if (isSessionRestarting)
        return DebugLogs::Add(LogCategory, "Skipping SpawnTextDeparture during session restart");
    if (!canvas)
        canvas = FindFallbackCanvas();
    if (!canvas)
        return Log::Error("DepartureHelper.SpawnTextDeparture: No valid canvas found");
    const Ref<SceneObject> effect = DooberSpawnHelper::SpawnOnCanvas(tag, *canvas, position);
    // The text goes to the label that the effect's PunchScale refers to. An effect without that
    // component or label still appears, but its text is not set here.
    const Ref<PunchScale> punch = effect ? effect->GetComponent<PunchScale>() : nullptr;
    if (punch && punch->textMeshPro)
        punch->textMeshPro->SetText(text);
}

Ref<Canvas> FindFallbackCanvas() {
    const Ref<SceneObject> object = Effects::Registered("CanvasParticleImageEffects");
    return object ? object->GetComponent<Canvas>() : nullptr;
}

void PauseDuringSessionRestarts(Ref<Component> owner) {
    // The flag is global and may still be set from an earlier owner that went away between the two
    // events, so it starts cleared.
    isSessionRestarting = false;
    GlobalEvents::Instance().onSessionRestart.Add(owner, [] {
        isSessionRestarting = true;
        DebugLogs::Add(LogCategory, "Session restart detected - skipping departure operations");
    });
    GlobalEvents::Instance().onSessionRestartComplete.Add(owner, [] {
        isSessionRestarting = false;
        DebugLogs::Add(LogCategory, "Session restart complete - resuming departure operations");
    });
}

} // namespace DooberDepartureHelper
