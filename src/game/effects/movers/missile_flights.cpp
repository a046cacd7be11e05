/*
 * Flies an object along a quadratic curve to a target and reports the landing. Launch fixes the
 * curve; Update then moves the object along it and, on arrival, calls OnArrived, raises
 * MissileCompletion and sets the speed to 0. MakeMissileExplode either winds the flight up or lets
 * Bounce launch a new curve onwards. Enabling restores the speed and sets the count of explosions
 * to 1, so SetBooms has to come after it.
 */
#include "game/effects/movers/missile_flights.h"

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/effects/movers/world_movers.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(MissileMovement);
REGISTER_CALLABLE(MissileMovement, ChangeDooberColor);
REGISTER_CALLABLE(MissileMovement, LaunchAtTarget);
REGISTER_CALLABLE(MissileMovement, SetBooms);
REGISTER_CALLABLE(MissileMovement, MakeMissileExplode);
REGISTER_COMPONENT(MissileMovement1);
REGISTER_CALLABLE(MissileMovement1, LaunchAtTarget);
REGISTER_CALLABLE(MissileMovement1, SetBooms);
REGISTER_CALLABLE(MissileMovement1, MakeMissileExplode);

namespace {

constexpr float ArrivalDistance = 0.5f; // World units.
constexpr float LookAhead = 0.01f;      // Of the curve's progress.
constexpr float BounceSpeed = 3.5f;
constexpr float ShortestBounce = 3; // Times the object's x scale.
constexpr float LongestBounce = 7;
constexpr float LingerSeconds = 0.2f;

/// A colour word, its sprite's place in `MissileMovement`'s list, and the tag of its burst (none for coins).
struct ColorWord {
    std::string_view word;
    std::string_view burstTag;
};
// The order has to match the sprite list in ChangeDooberColor, which goes by an entry's index:
// "goldcoin" is 6, so GoldCoinSprite.
constexpr std::array<ColorWord, 8> ColorWords = {{{"blue", "BCM"},
                                                  {"green", "GCM"},
                                                  {"orange", "OCM"},
                                                  {"purple", "PCM"},
                                                  {"red", "RCM"},
                                                  {"yellow", "YCM"},
                                                  {"goldcoin", ""},
                                                  {"piggybank", ""}}};

/// The first word that the lower-cased text contains; null for none.
const ColorWord* FindColorWord(const std::string& text) {
    const std::string lower = ToLower(text);
    // The table's order decides, not the text's: "RedBlue" gives blue.
    const auto found = std::ranges::find_if(
        ColorWords, [&](const ColorWord& color) { return lower.find(color.word) != std::string::npos; });
    return found == ColorWords.end() ? nullptr : &*found;
}

Vector3 QuadraticBezier(float t, Vector3 start, Vector3 control, Vector3 end) {
    const float u = 1 - t;
    return u * u * start + 2 * u * t * control + t * t * end;
}

} // namespace

void MissileFlight::Awake() {
    mainCamera = Camera::Main();
}

void MissileFlight::OnEnable() {
    speed = customizableSpeed;
    BoomsRemaining = 1;
}

void MissileFlight::Launch(Vector3 start, Vector3 target) {
    startPosition = start;
    targetPoint = target;
    time = 0;
    // From (0, 0) to (3, 4) the reach is 5 and the middle (1.5, 2), so the bend falls at x from
    // -3.5 to 6.5 and y from -3 to 7.
    const float reach = Distance(start, target);
    const float rx = Random::Range(-reach, reach);
    const float ry = Random::Range(-reach, reach);
    controlPoint = (start + target) / 2.0f + Vector3(rx, ry, 0);
    if (!mainCamera)
        mainCamera = Camera::Main();
    // Without a camera the flight still goes ahead, with its bend unclamped.
    if (!mainCamera)
        return WarnOfNoCamera();
    // With a half height of 5 and an aspect of 1.6, w is 8, and an offset of 0.1 keeps the bend's
    // x within 7.9 of world zero.
    const float h = mainCamera->HalfSize().y;
    const float w = h * mainCamera->Aspect();
    controlPoint.x = Clamp(controlPoint.x, -(w - offsetX), w - offsetX);
    controlPoint.y = Clamp(controlPoint.y, -(h - offsetY), h - offsetY);
}

void MissileFlight::Update() {
    // A flight holds still while the game is paused or sped up, and goes on from there.
    if (Time::Scale() != 1 || speed <= 0 || !canMove)
        return;
    // At a speed of 2 the whole curve takes half a second. The cap makes a long frame end on the
    // target instead of beyond it.
    time = std::min(time + Time::Delta() * speed, 1.0f);
    const Vector3 position = QuadraticBezier(time, startPosition, controlPoint, targetPoint);
    transform->SetPosition(position);
    // Taken before the arrival check, so that Bounce knows which way the missile was going when it
    // landed.
    lastMovementDelta =
        QuadraticBezier(std::min(time + LookAhead, 1.0f), startPosition, controlPoint, targetPoint) - position;
    if (Distance(position, targetPoint) > ArrivalDistance)
        return;
    OnArrived();
    MissileCompletion.Invoke();
    speed = 0;
}

// The local scale sets the length of the hop: at 0.5 it is 1.5 to 3.5 units, plus a random shift
// of up to one unit.
void MissileFlight::Bounce() {
    speed = BounceSpeed;
    const float reach = Random::Range(ShortestBounce, LongestBounce) * transform->LocalScale().x;
    const Vector3 direction = Normalized(lastMovementDelta);
    const Vector3 here = transform->Position();
    Launch(here, here + direction * reach + Random::InsideUnitSphere());
}

void MissileFlight::EndFlight() {
    speed = 0;
    MissileCompletion.Invoke();
}

void MissileFlight::DeactivateSoon() {
    CallAfter(LingerSeconds, [this] { sceneObject->SetActive(false); }, {.name = "Deactivate"});
}

void MissileMovement::ChangeDooberColor(const std::string& candyColor) {
    if (const ColorWord* color = FindColorWord(candyColor)) {
        const std::array<Ref<Sprite>, 8> sprites = {BlueSprite, GreenSprite,  OrangeSprite,   PurpleSprite,
                                                    RedSprite,  YellowSprite, GoldCoinSprite, PiggyBankSprite};
        if (CandySpriteRendererRef)
            CandySpriteRendererRef->sprite = sprites.at(static_cast<size_t>(color - ColorWords.data()));
        colorRef = color->word;
    }
    LaunchAtTarget();
}

void MissileMovement::LaunchAtTarget() {
    canMove = true;
    Vector3 target(0);
    const Ref<VavuzScoreKeeper> keeper = Effects::ScoreKeeper();
    // An empty colorRef would be found in any text, hence the check. Without a match, letter case
    // included, the missile heads for world zero.
    if (keeper && !colorRef.empty() && !keeper->GoalColorString1.empty() &&
        keeper->GoalColorString1.find(colorRef) != std::string::npos && keeper->DooberTargetPoint)
        target = keeper->DooberTargetPoint->transform->Position();
    Launch(transform->Position(), target);
}

// With 3 left it explodes, keeps 2 and hops; with 1 left it explodes and winds up. At 0 it winds
// up without an explosion.
void MissileMovement::MakeMissileExplode() {
    if (BoomsRemaining >= 1) {
        --BoomsRemaining;
        MissileExplosion.Invoke();
    }
    // A missile that hops on stays until it lands again.
    if (BoomsRemaining != 0)
        return Bounce();
    EndFlight();
    DeactivateSoon();
}

void MissileMovement::InitDooberColorPFX(const std::string& candyColor, Ref<SceneObject> missile) {
    const ColorWord* color = FindColorWord(candyColor);
    if (color && !color->burstTag.empty() && missile)
        Velvorn::Game::Common::SpawnPooled(std::string(color->burstTag), missile->transform->Position());
}

void MissileMovement1::OnEnable() {
    MissileFlight::OnEnable();
    if (shouldLaunchAtTarget)
        LaunchAtTarget();
}

// Readies the object for reuse: the float may move it again, and the next enabling can launch.
void MissileMovement1::OnDisable() {
    TakeOverFromFloat(false);
    hasLaunched = false;
}

void MissileMovement1::LaunchAtTarget() {
    // Reads the old flag and sets it in one step, so a second call leaves the running curve alone.
    // Bounce calls Launch directly and is not held back.
    if (std::exchange(hasLaunched, true))
        return;
    const Vector3 target = ChooseTarget();
    TakeOverFromFloat(true);
    canMove = true;
    Launch(transform->Position(), target);
}

// A count of 1 or more is spent once, and the object goes 0.2 seconds later whatever is left. Only
// a negative count hops and stays active.
void MissileMovement1::MakeMissileExplode() {
    if (BoomsRemaining >= 1) {
        --BoomsRemaining;
        MissileExplosion.Invoke();
    } else if (BoomsRemaining == 0) {
        EndFlight();
    } else {
        return Bounce();
    }
    DeactivateSoon();
}

void MissileMovement1::OnArrived() {
    if (const Ref<VavuzScoreKeeper> keeper = Effects::ScoreKeeper(); keeper && shouldGrantCoins)
        keeper->StartAddScoreCoinsOnDelay(1, 0);
}

void MissileMovement1::WarnOfNoCamera() {
    Log::Warning("mainCamera is missing. Ensure the camera is assigned and exists in the scene.");
}

// Tries the counter, the assigned object, then a point halfway across the view and 85% up. Its own
// position, the last resort, shrinks the curve to a point, so the next moving Update lands at
// once.
Vector3 MissileMovement1::ChooseTarget() {
    if (const Ref<VavuzScoreKeeper> keeper = Effects::ScoreKeeper(); keeper && keeper->CoinDooberTargetPoint)
        return keeper->CoinDooberTargetPoint->transform->Position();
    if (targetPointgameObject)
        return targetPointgameObject->transform->Position();
    if (!mainCamera)
        mainCamera = Camera::Main();
    if (mainCamera)
        return mainCamera->ViewportToWorldPoint({0.5f, 0.85f, 10});
    Log::Warning("[{0}] No valid target point found and no main camera. Using current position as fallback.", Name());
    return transform->Position();
}

void MissileMovement1::TakeOverFromFloat(bool takeOver) {
    // The float is this game's physics body: while it flies, the missile alone moves the object.
    if (const Ref<RandomUpwardsMovement> upwardFloat = GetComponent<RandomUpwardsMovement>())
        upwardFloat->SetEnabled(!takeOver);
}

} // namespace Tarv::BQY
