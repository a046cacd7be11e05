/*
 * Flies icons from a button or scene object to a target, and prepares what such a flight needs.
 * The Summon presets look up target, canvas and picture, and SummonDoobersFromButton turns a
 * preset into a sequence. ShowDoobers and HandleClaimReward choose a preset by name, though the
 * latter raises an event instead of flying. The methods for event chains report through
 * onComplete, which also runs when nothing can fly, so that waiting code goes on. The rest picks
 * event pictures and shows text effects.
 */
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "game/events/event_image_databases.h"
#include "game/flyins/canvas_spawning.h"
#include "game/flyins/departures.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/flyins/service/shared.h"

using namespace FlyIns;
using Summon = DooberManagerUISpace::DooberSummonParams;

namespace {

// Serves as a registry key for the target and as a name in the icons database; ForPlayerLevel uses
// it in both roles.
constexpr const char* PlayerLevelIcon = "GameScenePlayerLevelIcon";
constexpr float ButtonJitter = 10;
/// Below this fraction of the height there is no room to dive, so icons leave upwards.
constexpr float LowOnScreen = -0.3f;

// Real seconds.
constexpr float ShowOnButton = 0.05f;
// Added to the predicted flight time so that the callback comes after the last landing rather than
// together with it.
constexpr float ChainCallbackBuffer = 0.1f;

// Bends the path so that the icon climbs before it turns. From (0, -400) to (300, 0) the distance
// is 500 and rise is 250, so the control points are (0, -150) and (180, -100).
void RiseFirst(DooberMovementData& path) {
    const Vector2 start = path.startPos;
    const float rise = Distance(start, path.targetPos) / 2;
    path.controlPoint = start + Vector2(0, rise);
    path.controlPoint2 = start + Vector2(0.6f * (path.targetPos.x - start.x), 1.2f * rise);
}

Vector2 ScreenPointOf(const SceneObject& object) {
    return WorldToScreenPoint(CameraOf(object), object.transform->Position());
}

void CallIfSet(const DooberManagerUISpace::Action& action) {
    if (action)
        action();
}

} // namespace

Summon Summon::ForCustom(Source source, const std::string& targetKey, const std::string& canvasKey, int amount,
                         const std::string& iconName, SpecificDooberType specificType) {
    return {source,
            Effects::Registered(targetKey),
            Effects::Registered(canvasKey),
            {.specificType = specificType, .points = amount, .icon = IconNamed(iconName)}};
}

Summon Summon::ForMoves(Source source, int amount) {
    return ForCustom(source, MovesTarget, HudCanvas, amount, MovesIcon, SpecificDooberType::Move);
}

Summon Summon::ForCoins(Source source, int amount) {
    return ForCustom(source, CoinsTarget, HudCanvas, amount, CoinIcon, SpecificDooberType::Coin);
}

Summon Summon::ForProgressionPoints(Source source, int amount, Ref<Sprite> icon) {
    return {source,
            Effects::Registered("ProgressionPointsIcon"),
            Effects::Registered(HudCanvas),
            {.points = amount, .icon = icon}};
}

Summon Summon::ForPlayerLevelCasino(Source source, int amount) {
    return ForCustom(source, "BuildingCanvasPlayerLevel", "CasinoBuildingCanvasParent", amount, PlayerLevelIcon,
                     SpecificDooberType::PlayerLevelCurrency);
}

Summon Summon::ForPlayerLevel(Source source, int amount) {
    return ForCustom(source, PlayerLevelIcon, HudCanvas, amount, PlayerLevelIcon, SpecificDooberType::None);
}

// Borrows the type and picture of the coin or Moves preset but not its target, as the icons go to
// the satchel. Another currency has points without a picture.
Summon Summon::ForPlinkoSatchel(Source source, const std::string& currency, int amount) {
    Reward reward{.points = amount};
    if (currency == "Coins")
        reward = ForCoins(source, amount).reward;
    else if (currency == "Moves")
        reward = ForMoves(source, amount).reward;
    // Must follow the assignments above, which replace the whole reward and would wipe out a
    // credit value set earlier.
    reward.credit = Credit::ByCaller;
    return {source, Effects::Registered("PlinkoSatchelButton"), Effects::Registered("CanvasPlinko"), reward};
}

void DooberManagerUISpace::SummonDoobersFromButton(const DooberSummonParams& summon) {
    const Ref<RectTransform> source = summon.sourceTransform;
    const std::optional<Vector2> from = source ? DooberSpawnHelper::RectToCanvas(*movingCanvas, *source) : std::nullopt;
    const std::optional<Vector2> end = PointOf(summon.targetObject, summon.targetCanvasObject, movingCanvas);
    if (!from || !end)
        return CreditWallet(summon.reward);
    // Shows 1 icon for 0 points and 20 for 500; the default of 12 in spread streams does not apply
    // here.
    const int count = Clamp(summon.reward.points, 1, MaxIconsInSequence);
    const int id = BeginSequence(summon.reward, count);

    std::vector<DooberInfo> flights;
    for (int index = 0; index < count; ++index) {
        const Vector2 start =
            *from + Vector2{Random::Range(-ButtonJitter, ButtonJitter), Random::Range(-ButtonJitter, ButtonJitter)};
        DooberMovementData path = JHookPath(start, *end);
        // Tests the button's own height, not the jittered start, so that all icons of one button
        // take the same shape. On a canvas 1000 high the limit is at -300.
        if (from->y < LowOnScreen * CanvasSize().y)
            RiseFirst(path);
        if (const Ref<SceneObject> doober = TakeIcon(id, start))
            flights.push_back({doober, path, id});
    }
    StartRoutine(LaunchInTurn(std::move(flights), ShowOnButton, IconGap));
}

// The names are case-sensitive, and another award type does nothing.
void DooberManagerUISpace::ShowDoobers(const std::string& awardType, int amount, Ref<RectTransform> source) {
    if (awardType == "Moves")
        SummonDoobersFromButton(Summon::ForMoves(source, amount));
    else if (awardType == "Coins")
        SummonDoobersFromButton(Summon::ForCoins(source, amount));
}

// Ignores case, unlike ShowDoobers. It has no source to fly from, so the preset is built just for
// its target, canvas and picture, which go out with the event.
void DooberManagerUISpace::HandleClaimReward(const std::string& rewardType, int amount) {
    const std::string type = ToLower(rewardType);
    if (type != "coins" && type != "moves")
        return;
    const Summon preset = type == "coins" ? Summon::ForCoins(nullptr, amount) : Summon::ForMoves(nullptr, amount);
    GameManagerVavuzZevod3::Instance()->summonDoobers.Invoke(preset.targetObject, preset.targetCanvasObject, amount,
                                                             preset.reward.icon);
}

// onComplete is called at once if the target, origin or canvas is missing, and otherwise when the
// flight is over or predicted to be.
void DooberManagerUISpace::SpawnEvergreenRewardCollectionDoobers(int count, Ref<SceneObject> origin,
                                                                 Ref<SceneObject> target, Ref<Sprite> sprite,
                                                                 const std::string& chainKey, Action onComplete) {
    LogDebug("SpawnEvergreenRewardCollectionDoobers for chain: {0} count: {1} originGameObject: {2}", chainKey, count,
             origin ? origin->name : "null");
    if (!target) {
        Log::Error("targetObject is null for chain: {0}", chainKey);
        return CallIfSet(onComplete);
    }
    if (!origin) {
        LogDebug("No origin GameObject provided");
        return CallIfSet(onComplete);
    }
    const Ref<RectTransform> source = origin->GetComponent<RectTransform>();
    if (!source) {
        LogDebug("Origin GameObject {0} doesn't have RectTransform, falling back to single doober", origin->name);
        return CreateProgressionDoober(origin, target, onComplete);
    }

    Summon summon = Summon::ForProgressionPoints(source, count, sprite);
    // Replaces the preset's target. The canvas is replaced too if the target sits on one;
    // otherwise the preset's registered canvas remains as the fallback.
    summon.targetObject = target;
    if (const Ref<Canvas> canvas = Canvas::Of(*target))
        summon.targetCanvasObject = canvas->sceneObject;
    if (!summon.targetCanvasObject) {
        Log::Error("Could not find CanvasGameButtons fallback canvas");
        return CallIfSet(onComplete);
    }
    LogDebug("Using SummonDoobersFromButton with {0} progression points from {1}", count, origin->name);
    SummonDoobersFromButton(summon);

    if (onComplete) {
        // A prediction, not a signal from the icons: the launch gaps, the time shown on the
        // button, one flight and the buffer. For 10 icons that is 0.2 + 0.05 + 0.1 = 0.35 s plus
        // the flight.
        const float delay = static_cast<float>(count) * IconGap + ShowOnButton + FlightSeconds() + ChainCallbackBuffer;
        LogDebug("Scheduling callback for chain: {0} after predicted completion time of {1}s", chainKey, delay);
        CallAfter(delay, onComplete, {.timing = Timing::Unscaled});
    }
}

void DooberManagerUISpace::CreateProgressionDoober(Ref<SceneObject> source, Ref<SceneObject> target,
                                                   Action onComplete) {
    if (!source || !target)
        return CallIfSet(onComplete);
    const auto onCanvas = [&](Vector2 screenPoint) {
        return DooberSpawnHelper::ScreenToCanvas(*movingCanvas, screenPoint).value_or(Vector2());
    };
    const Vector2 start = ScreenPointOf(*source);
    const Vector2 end = ScreenPointOf(*target);
    const Ref<SceneObject> doober = TakeIcon(0, onCanvas(start), "DooberProgressiveSnake");
    if (!doober)
        return CallIfSet(onComplete);

    // The bend is worked out from screen points, so start and end stay in screen points until
    // here, and all three are then converted the same way.
    const Vector2 bend = Brisquay::Scripts::Helpers::DooberMovementHelper::CalculateControlPoint(
        *movingCanvas->GetRect(), start, end, screenMarginFactor, maxOffsetFactor);
    DooberInfo flight{doober, DooberMovementInterpolator::CreateBezierMovement(onCanvas(start), onCanvas(end),
                                                                               onCanvas(bend), FlightSeconds())};
    if (onComplete) {
        // Hides the icon before the caller's code runs, so that the caller can show the result in
        // its place. The icon is tested because it may have gone by then.
        flight.onComplete = [doober, onComplete] {
            if (doober)
                doober->SetActive(false);
            onComplete();
        };
    }
    Launch(std::move(flight));
}

// Source and target are checked after the wait, not before it, by CreateProgressionDoober, which
// calls onComplete even if one is missing.
Routine DooberManagerUISpace::DelayedProgressionDoober(Ref<SceneObject> source, Ref<SceneObject> target,
                                                       Action onComplete, float delay) {
    co_await RealSeconds(delay);
    CreateProgressionDoober(source, target, onComplete);
}

Ref<Sprite> DooberManagerUISpace::GetEventDooberSprite(const Tarv::EventImageSetBase* imageSet,
                                                       const std::string& chainKey) const {
    // No other kind of event has tokens.
    if (const auto* images = dynamic_cast<const Tarv::SlotsCollectEventImageSet*>(imageSet)) {
        const std::string key = ToLower(chainKey);
        // A key with both words, such as "TowerSnake", counts as a snake.
        const bool isTower = key.find("tower") != key.npos && key.find("snake") == key.npos;
        // The first picture that exists wins. Towers try ProgressiveToken first; for other chains
        // that entry is null and passed over, so the snake token leads. The slot reel picture is
        // the last resort for both.
        for (const Ref<Sprite>& candidate :
             {isTower ? images->ProgressiveToken : nullptr, images->ProgressiveSnakeToken, images->ProgressiveToken,
              IconNamed(images->SlotReelImageKey)}) {
            if (candidate)
                return candidate;
        }
    }
    LogDebug("No suitable doober sprite found in image set for chain: {0}", chainKey);
    return nullptr;
}

Ref<SceneObject> DooberManagerUISpace::SpawnTextEffectAtPosition(Ref<SceneObject> worldObject,
                                                                 const std::string& displayText, Ref<Sprite> icon,
                                                                 const std::string& textEffectTag,
                                                                 const std::string& visualEffectTag,
                                                                 const std::string& extraObjectTag) {
    if (!worldObject)
        return nullptr;
    const Vector2 onScreen = ScreenPointOf(*worldObject);
    const Vector2 point =
        KeepTextOnScreen(DooberSpawnHelper::ScreenToCanvas(*movingCanvas, onScreen).value_or(Vector2()));
    DooberDepartureHelper::SpawnTextDeparture(displayText, point, movingCanvas,
                                              textEffectTag.empty() ? DooberDepartureHelper::TextPool : textEffectTag);
    DooberSpawnHelper::SpawnOnCanvas(visualEffectTag.empty() ? "FireworksUI" : visualEffectTag, *movingCanvas, point);

    // The icon stands for whatever is flying under the same picture.
    const auto pictured =
        std::ranges::find(activeSequences, icon, [](auto& entry) { return entry.second.reward.icon; });
    // Without the test on icon, a null icon would match a sequence that has no picture and report
    // that sequence's type.
    if (icon && pictured != activeSequences.end())
        HandleDooberSequenceCompleteInvoke(pictured->second.reward.specificType, 1);

    if (extraObjectTag.empty() || !Camera::Main())
        return nullptr;
    const Ref<SceneObject> extra = Effects::Spawn(extraObjectTag, Camera::Main()->ScreenToWorldPoint(onScreen));
    // An object with a rect moves onto the canvas; another kind stays at the world point where it
    // was spawned.
    if (extra && extra->transform->AsRect()) {
        // The parent comes first because the local position set below is measured from it. The
        // point is the one used for the text, so both appear together.
        extra->transform->SetParent(movingCanvas->transform, Keep::Local);
        extra->transform->SetAsLastSibling();
        extra->transform->SetLocalPosition({point, 0});
    }
    return extra;
}
