/*
 * Flies trial coins through DooberManagerUISpace so that formations and movement styles can be
 * judged by eye. The key actions only raise flags in pressed; Update takes them once a frame and
 * then cycles, toggles or starts a routine. A test opens a sequence, takes its icons under the
 * returned id and hands each one to Launch with that same id. The waits run in real seconds. Each
 * routine keeps its own id, so a second test may start while the first is still flying.
 */
#include "game/flyins/test_bench.h"

#include "engine/input/input.h"
#include "engine/input/input_action.h"
#include "engine/scene/register.h"
#include "engine/tween/ease.h"
#include "game/effects/effect_helpers.h"
#include "game/flyins/doober_manager_ui_space.h"

REGISTER_COMPONENT(DooberTestBench);

namespace {

constexpr int IconCount = 10;
// Canvas units either way along each axis, so starts fall between -20 and 20 around the origin.
constexpr float StartJitter = 20;

// Fractions of the canvas's height.
constexpr float TargetHeight = 0.4f;
constexpr float LowPoint = -0.2f;

// Real seconds.
constexpr float SpawnGap = 0.03f;
// Ten launches are spread over about 0.2 seconds, shorter than one burst of ExplosionSeconds, so
// the bursts overlap.
constexpr float LaunchGap = 0.02f;
constexpr float ExplosionSeconds = 0.3f;

const char* Describe(DooberTestBench::Direction direction) {
    return direction == DooberTestBench::Direction::Up ? "UP to 80% from top" : "DOWN to 80% from bottom";
}

const char* SpawnMode(bool isStaggered) {
    return isStaggered ? "STAGGERED" : "INSTANT";
}

} // namespace

void DooberTestBench::Awake() {
    service = GetComponent<DooberManagerUISpace>();
    // The last argument is the slot in pressed that Update reads, so the four calls below and the
    // indices there must stay in step. The callback outlives this lambda and therefore copies
    // order, while action refers to the member being filled.
    const auto bind = [this](std::unique_ptr<InputAction>& action, const char* name, Key key, size_t order) {
        action = std::make_unique<InputAction>(name, key);
        action->performed.Add(this, [this, order] { pressed.at(order) = true; });
        if (Lifecycle::IsDebugBuild) // Players type these letters too.
            action->Enable();
    };
    bind(dooberFormationCycle, "DooberFormationCycle", Key::L, 0);
    bind(dooberStaggerToggle, "DooberStaggerToggle", Key::M, 1);
    bind(dooberTestHotkey, "DooberTestUp", Key::K, 2);
    bind(dooberTestHotkeyDown, "DooberTestDown", Key::J, 3);
    // Outside debug builds the actions exist but stay disabled, and Update does not run either.
    SetEnabled(Lifecycle::IsDebugBuild);
}

void DooberTestBench::OnDestroy() {
    for (std::unique_ptr<InputAction>* action :
         {&dooberTestHotkey, &dooberTestHotkeyDown, &dooberFormationCycle, &dooberStaggerToggle}) {
        // An action is empty if Awake never ran. The callbacks hold this, so the actions have to
        // go before the component does.
        if (*action)
            (*action)->Disable();
        action->reset();
    }
}

void DooberTestBench::Update() {
    // Taking and clearing in one step makes a press count once. The order of the checks matters
    // within a frame: with L and K together, the formation changes first and the new one is flown.
    const std::array<bool, 4> keys = std::exchange(pressed, {});
    if (keys[0])
        CycleToNextFormation();
    if (keys[1])
        ToggleStaggerMode();
    if (keys[2]) {
        service->LogDebug("K key pressed! Starting upward formation test...");
        StartRoutine(TestFormationWithDoobers(Direction::Up));
    }
    if (keys[3]) {
        service->LogDebug("J key pressed! Starting downward formation test...");
        StartRoutine(TestFormationWithDoobers(Direction::Down));
    }
}

void DooberTestBench::CycleToNextFormation() {
    // Wraps round: with five formations, index 4 is followed by 0.
    currentFormationIndex = (currentFormationIndex + 1) % Count(allFormationTypes);
    Log::Info("🎆🔄 [FormationTest] Cycled to formation: {0} (index {1})", allFormationTypes[currentFormationIndex],
              currentFormationIndex);
}

void DooberTestBench::ToggleStaggerMode() {
    useStaggeredSpawning = !useStaggeredSpawning;
    Log::Info("⚡🔄 [FormationTest] Spawn mode changed to: {0}", SpawnMode(useStaggeredSpawning));
}

Routine DooberTestBench::TestFormationWithDoobers(Direction direction) {
    // Read once, so pressing L during a test affects only the next one. The spawn mode is read
    // anew for each icon instead, and M changes a layout already under way.
    const DooberFormationType type = allFormationTypes.at(currentFormationIndex);
    const Vector2 target = TargetOf(direction);
    Log::Info("🎆 [FormationTest] Testing formation: {0} (index {1}) - Direction: {2}", type, currentFormationIndex,
              Describe(direction));

    const int id = BeginCoinSequence();
    std::vector<Ref<SceneObject>> doobers;
    for (const Vector2& point :
         DooberFormationSpawner::GetFormationPositions(type, IconCount, {}, service->CanvasSize())) {
        // An icon that the service does not hand out is left out of the list and so never
        // launched.
        if (const Ref<SceneObject> doober = service->TakeIcon(id, point))
            doobers.push_back(doober);
        if (useStaggeredSpawning)
            co_await RealSeconds(SpawnGap);
    }

    // Compares by declaration order: FireworksDynamic and any formation declared after it hold for
    // 0.1 seconds, those before it for 0.2.
    const float hold = type >= DooberFormationType::FireworksDynamic ? 0.1f : 0.2f;
    Log::Info("🎆👀 [FormationTest] Formation shape displayed! ({0} spawn) Holding for {1} seconds...",
              SpawnMode(useStaggeredSpawning), hold);
    co_await RealSeconds(hold);

    Log::Info("🎆🚀 [FormationTest] Starting movement to target destination...");
    for (const Ref<SceneObject>& doober : doobers) {
        // The burst runs as a routine of its own; awaiting it here would make the icons explode
        // one after another.
        if (type == DooberFormationType::FireworksDynamic)
            StartRoutine(FireworksDynamicExplosion(doober, target, id));
        else
            service->Launch({doober, {doober->transform->LocalPosition(), target, MovementStyle::Parabolic}, id});
        co_await RealSeconds(LaunchGap);
    }
    // Reached when the last icon has been sent off, not when it arrives.
    Log::Info("🎆✅ [FormationTest] Successfully spawned {0} doobers in {1} formation moving {2}", Count(doobers), type,
              Describe(direction));
}

Routine DooberTestBench::FireworksDynamicExplosion(Ref<SceneObject> doober, Vector2 target, int sequenceId) {
    const Vector2 start = doober->transform->LocalPosition();
    const float angle = Random::Range(0.0f, 2 * Pi);
    // With a radius of 100 the burst lies 80 to 150 units from the icon's place. At angle 0 and
    // distance 100, an icon at (10, 0) bursts at (110, 0).
    const float distance = Random::Range(0.8f, 1.5f) * DooberFormationSpawner::RadiusOn(service->CanvasSize());
    const Vector2 burst = start + Vector2(std::cos(angle), std::sin(angle)) * distance;
    co_await Effects::Ramp(ExplosionSeconds, Timing::Unscaled, [&](float fraction) {
        doober->transform->SetLocalPosition({Lerp(start, burst, Eased(Ease::OutCubic, fraction)), 0});
    });
    Log::Info("🎆💥 [FireworksDynamic] Doober reached explosion point: {0}, now moving to target: {1}", burst, target);
    // The flight starts at burst, where the ramp ends, so the icon does not jump between the two
    // movements.
    service->Launch({doober, {burst, target, MovementStyle::Bezier}, sequenceId});
}

Routine DooberTestBench::TestMovementStyleWithDoobers(Direction direction) {
    const MovementStyle style = allMovementStyles.at(currentMovementStyleIndex);
    // Advanced before the first wait, so a call made while this one still runs shows the following
    // style.
    currentMovementStyleIndex = (currentMovementStyleIndex + 1) % Count(allMovementStyles);
    Log::Info("🎯 [DooberTest] Testing movement style: {0} (index {1}) - Direction: {2}", style,
              static_cast<int>(style), Describe(direction));

    const int id = BeginCoinSequence();
    for (int index = 0; index < IconCount; ++index) {
        DooberMovementData path = PathInStyle(style, TargetOf(direction));
        // Replaces only the start; the rest of the path was worked out from the origin. The icon
        // is taken at this same point so that it appears where its flight begins.
        path.startPos = {Random::Range(-StartJitter, StartJitter), Random::Range(-StartJitter, StartJitter)};
        if (const Ref<SceneObject> doober = service->TakeIcon(id, path.startPos))
            service->Launch({doober, path, id});
        co_await RealSeconds(SpawnGap);
    }
    Log::Info("🎯✅ [DooberTest] Successfully spawned {0} doobers with {1} movement moving {2}", IconCount, style,
              Describe(direction));
}

int DooberTestBench::BeginCoinSequence() {
    return service->BeginSequence({.points = IconCount, .icon = service->coinSprite}, IconCount);
}

Vector2 DooberTestBench::TargetOf(Direction direction) const {
    // On a canvas 1000 units high the target is at y = 400 for Up and y = -400 for Down.
    return {0, (direction == Direction::Up ? TargetHeight : -TargetHeight) * service->CanvasSize().y};
}

DooberMovementData DooberTestBench::PathInStyle(MovementStyle style, Vector2 target) const {
    const Vector2 size = service->CanvasSize();
    switch (style) {
    case MovementStyle::Bezier: return service->BentPath({}, target, size);
    case MovementStyle::JHook: return service->JHookPath({}, target);
    // The low point sits below the origin in both directions: y = -200 on a canvas 1000 units
    // high.
    default: return {{}, target, style, {0, LowPoint * size.y}};
    }
}
