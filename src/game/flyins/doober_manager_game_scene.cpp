/*
 * Sends an element flying from a vanished tile to the goal icon registered under the tile type's
 * name, and shows "+1" where it ends. A tile's flight starts after a short delay on the scene
 * manager; the goal is then looked up, the element spawned and launched, and a coroutine on the
 * board's manager waits for it to go inactive. The bombarda flight skips the delay and the goal
 * lookup, but shares that wait. A session restart stops tile flights both before and after the
 * delay.
 */
#include "game/flyins/doober_manager_game_scene.h"

#include "engine/render/canvas.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/core/debug_logs.h"
#include "game/effects/scene_links.h"
#include "game/flyins/canvas_spawning.h"
#include "game/flyins/departures.h"
#include "game/flyins/goal_element.h"
#include "game/flyins/missile.h"
#include "game/hub/game_manager.h"
#include "game/hub/registration.h"
#include "game/levels/objective_icon_mapper.h"

using namespace Velvorn::Game::Common;

namespace DooberManagerGameScene {

namespace {

constexpr const char* LogCategory = "DooberManager";
/// Tiles that go together leave in turn.
constexpr float StartDelays[] = {0, 0.1f, 0.2f};
constexpr float LandingPollSeconds = 0.1f;

// The counter is shared by all launches and never starts over for a new group: delays run 0, 0.1,
// 0.2, 0 and so on, so a group may begin at any of the three.
float GetAndIncrementDelay() {
    static size_t launches = 0;
    return StartDelays[launches++ % std::size(StartDelays)];
}

// A zero vector stands for no answer. The mapper is asked first, then the registration, and zero
// comes back if neither gives a place.
Vector3 PlaceOfGoalIcon(const SceneObject& icon) {
    const Ref<ObjectiveIconMapper> mapper = icon.GetComponent<ObjectiveIconMapper>();
    if (const Vector3 place = mapper ? mapper->GetWorldPositionFromUI() : Vector3(); place != Vector3())
        return place;
    const Ref<RegisterGameObject> registration = icon.GetComponent<RegisterGameObject>();
    return registration ? registration->GetWorldPositionFromUI() : Vector3();
}

void SpawnDooberCompletionText(Vector3 position) {
    const Ref<Canvas> canvas = DooberDepartureHelper::FindFallbackCanvas();
    if (!canvas)
        return Log::Error("DooberManagerGameScene: Failed to find CanvasParticleImageEffects");
    const std::optional<Vector2> point = DooberSpawnHelper::WorldToCanvas(*canvas, position);
    if (!point)
        return Log::Error("DooberManagerGameScene: Failed to convert position to canvas space");
    DooberDepartureHelper::SpawnTextDeparture("+1", *point, canvas);
}

// The element is held by value because the coroutine outlives its caller. Landing is noticed by
// polling, so the text can come about 0.1 seconds after the element goes inactive.
Routine WaitForDooberDeactivation(Ref<SceneObject> element) {
    while (element && element->IsActive())
        co_await Seconds(LandingPollSeconds);
    const Ref<GameBoard> board = BoardScene::Board();
    // The element's position is read after it has gone inactive. If it no longer exists, or
    // minigames are queued on the board, no text appears.
    if (element && board && board->minigameQueueCount == 0)
        SpawnDooberCompletionText(element->transform->Position());
}

} // namespace

void HandleOnDisable(TileType tileType, Ref<SceneObject> tileGameObject, bool counts) {
    if (DooberDepartureHelper::isSessionRestarting)
        return DebugLogs::Add(LogCategory, "Skipping HandleOnDisable during session restart");
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    // Tiles that are disabled because the board is being changed send nothing.
    if (!manager || !manager->IsActiveAndEnabled() || manager->changingGameboard)
        return;
    // The place is taken now: by the time its element starts, the tile may be back from its pool elsewhere.
    manager->StartCoroutineWithDelay(
        [tileType, origin = tileGameObject->transform->Position(), counts] {
            // The goal is looked up when the delay is over, so one hidden in the meantime gets no
            // element.
            AssignDooberDestination(EnumName(tileType), origin, nullptr, 1, counts);
        },
        GetAndIncrementDelay());
}

void AssignDooberDestination(const std::string& name, Vector3 origin, Ref<Sprite> spriteOverride, int betMultiplier,
                             bool counts) {
    if (DooberDepartureHelper::isSessionRestarting)
        return DebugLogs::Add(LogCategory, "Skipping AssignDooberDestination during session restart");
    const Ref<SceneObject> goalIcon = Effects::Registered(name);
    // This comes before the spawn, so no element is taken that would have nowhere to fly.
    if (!goalIcon || !goalIcon->IsActive())
        return;
    const Ref<SceneObject> element = Effects::Spawn("DooberGoalElement", origin);
    if (!element)
        return;
    element->GetComponent<TopDownMissileMovement>()->LaunchAtTarget_v2(PlaceOfGoalIcon(*goalIcon));
    const Ref<DooberGoalElementSpriteChanger> changer = element->GetComponent<DooberGoalElementSpriteChanger>();
    changer->ChangeSprite(name, spriteOverride, betMultiplier);
    if (!counts)
        changer->CountForNothing();
    // The wait runs on the board's manager and not on the element, because it has to go on after
    // the element is inactive.
    BoardScene::Manager().StartRoutine(WaitForDooberDeactivation(element));
}

void SpawnBombardaDoober(Ref<SceneObject> origin) {
    const Ref<Transform> from = origin ? origin->transform : BoardScene::Board()->boardCenter;
    const Ref<SceneObject> element = Effects::Spawn("DooberBombardaElement", from->Position());
    if (!element)
        return;
    const Ref<TopDownMissileMovement> missile = element->GetComponent<TopDownMissileMovement>();
    // LaunchAtTarget is given no place, so the kind of target has to be set before the call.
    missile->targetType = TopDownMissileMovement::TargetType::BombardaDooberTarget;
    missile->LaunchAtTarget();
    BoardScene::Manager().StartRoutine(WaitForDooberDeactivation(element));
}

} // namespace DooberManagerGameScene
