/*
 * Sends streams of icons across a canvas: from around its centre, down from the top, straight onto
 * a target, or from positions on the board. The streams share one order: find the target's point,
 * open a sequence for the reward and icon count, take icons under its id, then launch them, spaced
 * by a coroutine in real time. Two methods hand their icons back to the caller instead, so that
 * MoveDoobersToTarget can send them on later.
 */
#include "engine/render/canvas.h"
#include "engine/text/label.h"
#include "game/flyins/canvas_spawning.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/flyins/service/shared.h"

#include <limits>

using namespace FlyIns;

namespace {

constexpr const char* LargeIconPool = "DooberUISpaceDoubleDoors";
// Shown by a spread stream whose points are zero or negative, so that it does not come out empty.
constexpr int IconsWithoutPoints = 12;

// Fractions of the canvas, from its centre.
constexpr float Spread = 0.4f;
// The canvas ends 0.5 above its centre, so showers at 0.6 and drops at 0.55 begin out of sight: at
// 600 and 550 on a canvas 1000 high.
constexpr float ShowerTop = 0.6f;
constexpr float ShowerBottom = -0.35f;
constexpr float DropTop = 0.55f;

// Real seconds.
constexpr float ShowBeforeFlight = 0.1f;
constexpr float MachineGap = 0.05f;
/// The launch gap that leaves one frame between icons.
constexpr float OneFrame = 0;

/// A shower's points are the digits of its amount text read as one number ("1.5k" gives 15), and at least 1.
int ShowerPoints(const std::string& formattedValue) {
    // Needs 64 bits: the value is at most the largest int before each step, and ten times that
    // plus 9 must still fit for the check below to see it.
    int64_t digits = 0;
    for (const char character : formattedValue) {
        // Separators and unit letters are skipped, not interpreted: "2,500" gives 2500, and "2M"
        // gives 2.
        if (character < '0' || character > '9')
            continue;
        digits = digits * 10 + (character - '0');
        if (digits > std::numeric_limits<int>::max())
            return 1; // Not a number that fits: read as 0, which counts as 1.
    }
    return digits < 2 ? 1 : static_cast<int>(digits);
}

/// Each icon from the board is this much slower than the one before, so that they string out.
constexpr float TrailingPace = 0.95f;
constexpr float SlowestPace = 0.5f;

} // namespace

Routine DooberManagerUISpace::SpawnScatteredDooberSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas,
                                                           Ref<Sprite> icon, Ref<SceneObject> canvasOverride,
                                                           int points) {
    return SpawnSpreadSequence(target, targetCanvas, FlightCanvas(canvasOverride), {.points = points, .icon = icon},
                               IconPool, Spread, OneFrame);
}

Routine DooberManagerUISpace::SpawnCenteredDooberSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas,
                                                          Ref<Sprite> icon, Ref<SceneObject> canvasOverride,
                                                          int points) {
    return SpawnSpreadSequence(target, targetCanvas, FlightCanvas(canvasOverride), {.points = points, .icon = icon},
                               LargeIconPool, /*spread=*/0, IconGap);
}

// Parameters are taken by value so that they live in the coroutine's frame. A reference could
// outlast the caller's argument, as the coroutine goes on after the call.
Routine DooberManagerUISpace::SpawnSpreadSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas,
                                                  Ref<Canvas> canvas, Reward reward, std::string poolTag, float spread,
                                                  float gap) {
    const std::optional<Vector2> end = PointOf(target, targetCanvas, canvas);
    if (!end)
        co_return;
    const Vector2 size = canvas->GetRect()->Size();
    // 7 points show 7 icons, 500 show 20, and 0 show 12. The cap limits the pictures; the reward
    // keeps its full points.
    const int count = reward.points > 0 ? std::min(reward.points, MaxIconsInSequence) : IconsWithoutPoints;
    const int id = BeginSequence(reward, count);

    std::vector<DooberInfo> flights;
    for (int index = 0; index < count; ++index) {
        const Vector2 start = size * Vector2{Random::Range(-spread, spread), Random::Range(-spread, spread)};
        if (const Ref<SceneObject> doober = TakeIcon(id, start, poolTag, canvas))
            flights.push_back({doober, BentPath(start, *end, size), id});
    }
    co_await LaunchInTurn(std::move(flights), ShowBeforeFlight, gap);
}

// Shows up to 20 icons whatever the value is; the text sets the points and the labels, not the
// number of icons.
Routine DooberManagerUISpace::SpawnFallingDooberSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas,
                                                         Ref<Sprite> icon, Ref<SceneObject> canvasOverride,
                                                         std::string formattedValue, float speedMultiplier) {
    const Ref<Canvas> canvas = FlightCanvas(canvasOverride);
    const std::optional<Vector2> end = PointOf(target, targetCanvas, canvas);
    if (!end)
        co_return;
    const Vector2 size = canvas->GetRect()->Size();
    // The kind of reward is read off the picture: the coin sprite makes it a coin reward, and
    // another sprite gives None.
    const SpecificDooberType type = icon == coinSprite ? SpecificDooberType::Coin : SpecificDooberType::None;
    const int id = BeginSequence(
        {.specificType = type, .points = ShowerPoints(formattedValue), .icon = icon, .formattedText = formattedValue},
        MaxIconsInSequence);

    std::vector<DooberInfo> flights;
    for (int index = 0; index < MaxIconsInSequence; ++index) {
        const float x = size.x * Random::Range(-Spread, Spread);
        // Start and control point share x, so an icon heads straight down before it swings to the
        // target. Speeds vary from 0.9 to 1.1 times the given one, so that the icons do not move
        // in step.
        const DooberMovementData path{.startPos = {x, ShowerTop * size.y},
                                      .targetPos = *end,
                                      .movementStyle = MovementStyle::Falling,
                                      .controlPoint = {x, ShowerBottom * size.y},
                                      .speedMultiplier = speedMultiplier * Random::Range(0.9f, 1.1f),
                                      .movementDuration = FlightSeconds()};
        if (const Ref<SceneObject> doober = TakeIcon(id, path.startPos, IconPool, canvas))
            flights.push_back({doober, path, id});
    }
    // Passed as a copy, where the other streams move their list, because the loop below still
    // needs the icons.
    co_await LaunchInTurn(flights, 0, IconGap);

    for (const DooberInfo& flight : flights) {
        // Time has passed since the icons were taken, so each one is tested again before its label
        // is used.
        const Ref<Label> label = flight.doober ? flight.doober->GetComponentInChildren<Label>() : nullptr;
        if (label && !formattedValue.empty())
            label->SetText(formattedValue);
    }
}

void DooberManagerUISpace::ShowerCoins(const std::string& formattedValue) {
    StartRoutine(SpawnFallingDooberSequence(Effects::Registered(CoinsTarget), Effects::Registered(HudCanvas),
                                            coinSprite, nullptr, formattedValue, 1));
}

void DooberManagerUISpace::CreateFallingDooberSequence(const std::string& formattedValue) {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    manager->spawnConfetti.Invoke(3, 0.4f);
    manager->onSparklesUpwardsVerticalUIFX.Invoke();
    manager->glowScreenTopBottom.Invoke();
    ShowerCoins(formattedValue);
}

// count is passed as points, so the rules of SpawnSpreadSequence apply: 0 shows 12 icons, and 50
// shows 20.
void DooberManagerUISpace::HandleSummonDoobers(Ref<SceneObject> target, Ref<SceneObject> targetCanvas, int count,
                                               Ref<Sprite> icon) {
    StartRoutine(SpawnScatteredDooberSequence(target, targetCanvas, icon, nullptr, count));
}

void DooberManagerUISpace::Example_CreateScatteredDooberSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas,
                                                                 Ref<SceneObject> canvasOverride, Ref<Sprite> icon,
                                                                 int points) {
    StartRoutine(SpawnScatteredDooberSequence(target, targetCanvas, icon, canvasOverride, points));
}

void DooberManagerUISpace::CreateFallingDooberSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas,
                                                       Ref<Sprite> icon, Ref<SceneObject> canvasOverride,
                                                       const std::string& formattedValue, float speedMultiplier) {
    StartRoutine(
        SpawnFallingDooberSequence(target, targetCanvas, icon, canvasOverride, formattedValue, speedMultiplier));
}

// Runs the falling coin shower, not the scattered stream, and leaves out the confetti and glow.
void DooberManagerUISpace::CreateScatteredDooberSequence() {
    ShowerCoins("");
}

// Starts the showers delay seconds apart, the first without a wait: 3 showers at 0.5 start at 0,
// 0.5 and 1. Each shows the whole coinAmount, not a share of it.
void DooberManagerUISpace::HandleVictoryMoment(int count, float delay, int coinAmount) {
    for (int shower = 0; shower < count; ++shower)
        CallAfter(shower * delay, [this, coinAmount] { CreateFallingDooberSequence(FormatCoinValue(coinAmount)); },
                  {.timing = Timing::Unscaled});
}

// Shortens values from 1000 up to at most one decimal: 1500 gives "1.5k", and 999 stays "999".
// Negative values fit no unit and are written in full.
std::string DooberManagerUISpace::FormatCoinValue(int value) {
    // Must run from largest to smallest, as the first unit that fits wins. With thousands first,
    // 2000000 would become "2000k".
    static constexpr std::pair<int, const char*> Units[] = {{1'000'000'000, "B"}, {1'000'000, "M"}, {1'000, "k"}};
    for (const auto& [size, suffix] : Units) {
        if (value >= size)
            return Format("{0:0.#}{1}", static_cast<float>(value) / static_cast<float>(size), suffix);
    }
    return std::to_string(value);
}

void DooberManagerUISpace::CreateVerticalDropDoober(Ref<SceneObject> target, Ref<SceneObject> targetCanvas,
                                                    Ref<Sprite> icon, int count, float minInterval, float maxInterval,
                                                    bool showSequenceText) {
    if (const std::optional<Vector2> end = PointOf(target, targetCanvas, movingCanvas)) {
        const int id = BeginSequence({.points = count, .icon = icon, .showSequenceText = showSequenceText}, count);
        StartRoutine(SpawnVerticalDropDoober(id, *end, count, minInterval, maxInterval));
    }
}

Routine DooberManagerUISpace::SpawnVerticalDropDoober(int sequenceId, Vector2 target, int count, float minInterval,
                                                      float maxInterval) {
    const Vector2 start{target.x, DropTop * CanvasSize().y};
    for (int index = 0; index < count; ++index) {
        if (index > 0)
            co_await RealSeconds(Random::Range(minInterval, maxInterval));
        if (const Ref<SceneObject> doober = TakeIcon(sequenceId, start))
            Launch(
                {doober, DooberMovementInterpolator::CreateLinearMovement(start, target, FlightSeconds()), sequenceId});
    }
}

void DooberManagerUISpace::CreateWorldPositionDooberSequence(const Positions& positions, Ref<SceneObject> target,
                                                             Ref<SceneObject> targetCanvas, const Reward& reward,
                                                             bool usePointsForDooberCount) {
    const std::optional<Vector2> end = PointOf(target, targetCanvas, movingCanvas);
    // With nowhere to fly to, the reward is paid at once; a bare return would lose it.
    if (!end)
        return CreditWallet(reward);
    // For 3 positions, 2 points send 2 icons and 10 send 3; without the flag it is 3 either way.
    // The upper limit also keeps the range below inside the list.
    const int count = usePointsForDooberCount ? Clamp(reward.points, 0, Count(positions)) : Count(positions);
    // The coroutine gets its own copy of the positions, since it runs on after this call and the
    // caller's list may not last.
    StartRoutine(SpawnWorldPositionDooberSequence(BeginSequence(reward, count),
                                                  {positions.begin(), positions.begin() + count}, *end));
}

Routine DooberManagerUISpace::SpawnWorldPositionDooberSequence(int sequenceId, Positions positions, Vector2 target) {
    co_await NextFrame();
    float pace = 1;
    for (const Vector3& position : positions) {
        // A position that does not convert gets a default start point, so its icon still flies and
        // the sequence's count holds.
        const Vector2 start = DooberSpawnHelper::WorldToCanvas(*movingCanvas, position).value_or(Vector2());
        const Ref<SceneObject> doober = TakeIcon(sequenceId, start);
        // Skips the pace and the pause too, so a missing icon leaves no gap in the line.
        if (!doober)
            continue;
        // The first icon flies at 0.95 and the thirteenth at about 0.51. The next step would fall
        // below 0.5, so the fourteenth starts again at 1.
        pace = pace * TrailingPace < SlowestPace ? 1 : pace * TrailingPace;
        DooberMovementData path = JHookPath(start, target);
        path.speedMultiplier = pace;
        Launch({doober, path, sequenceId});
        co_await RealSeconds(MachineGap);
    }
}

// Puts icons out and leaves them standing: nothing here opens a sequence or launches them, hence
// the id 0. The list can be shorter than count if an icon cannot be had.
DooberManagerUISpace::Objects DooberManagerUISpace::SpawnDoobersAtCenter(int count, Ref<Sprite> icon, bool useStar) {
    Objects doobers;
    for (int index = 0; index < count; ++index) {
        const Ref<SceneObject> doober = TakeIcon(0, {}, useStar ? "DooberUISpaceDoubleDoorsStar" : LargeIconPool);
        if (!doober)
            continue;
        if (const Ref<DooberUISpaceMapper> mapper = doober->GetComponent<DooberUISpaceMapper>(); mapper && icon)
            mapper->ChangeSprites(icon);
        doobers.push_back(doober);
    }
    return doobers;
}

DooberManagerUISpace::Objects DooberManagerUISpace::SpawnDoobersFromObjectToCenter(Ref<SceneObject> source, int count,
                                                                                   Ref<Sprite> icon, bool keepActive) {
    if (!source)
        return {};
    const Vector2 start =
        DooberSpawnHelper::WorldToCanvas(*movingCanvas, source->transform->Position()).value_or(Vector2());
    const int id = BeginSequence({.icon = icon, .showSequenceText = false}, count);

    Objects doobers;
    for (int index = 0; index < count; ++index) {
        const Ref<SceneObject> doober = TakeIcon(id, start, "DooberUISpaceDoubleDoorsShield");
        if (!doober)
            continue;
        // The callback holds its own copies because it runs after this method has returned. With
        // keepActive the icon stays visible at the centre, ready for MoveDoobersToTarget.
        Launch({doober, JHookPath(start, {}), id, [doober, keepActive] {
                    if (doober && !keepActive)
                        doober->SetActive(false);
                }});
        doobers.push_back(doober);
    }
    return doobers;
}

void DooberManagerUISpace::MoveDoobersToTarget(const Objects& doobers, Ref<SceneObject> target,
                                               Ref<SceneObject> targetCanvas, int points,
                                               SpecificDooberType specificType, Credit credit) {
    const Reward reward{.specificType = specificType, .points = points, .credit = credit};
    // Icons may have gone since they were handed out. Dropping them first makes the sequence's
    // count equal the number of flights.
    const Objects present = Filtered(doobers, [](const Ref<SceneObject>& doober) { return bool(doober); });
    const std::optional<Vector2> end = PointOf(target, targetCanvas, movingCanvas);
    if (!end) {
        for (const Ref<SceneObject>& doober : present)
            doober->SetActive(false);
        BeginSequence(reward, 0); // Nothing flies: credited at once.
        return;
    }

    const int id = BeginSequence(reward, Count(present));
    std::vector<DooberInfo> flights;
    // Each path starts where its icon stands now, so the icon leaves without a jump.
    for (const Ref<SceneObject>& doober : present)
        flights.push_back({doober, BentPath(doober->transform->LocalPosition(), *end, CanvasSize()), id});
    StartRoutine(LaunchInTurn(std::move(flights), ShowBeforeFlight, IconGap));
}
