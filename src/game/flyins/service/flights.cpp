/*
 * Flies reward icons across a canvas and settles each reward when the last of its icons is done.
 * BeginSequence records the reward and how many icons to expect, TakeIcon supplies them, and
 * Launch or LaunchInTurn puts them in flight. Update moves each one until its time is up, and Land
 * then counts it off its sequence. The count has to reach 0 for the reward to be credited, so an
 * icon that cannot be spawned is counted off as well.
 */
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "game/core/number_text.h"
#include "game/flyins/canvas_spawning.h"
#include "game/flyins/departures.h"
#include "game/flyins/doober_events.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/flyins/service/shared.h"

REGISTER_COMPONENT(DooberUISpaceMapper);
REGISTER_COMPONENT(DooberManagerUISpace);

using namespace FlyIns;

namespace {

constexpr Vector2 DepartureScatter{50, 50};
// The least icons of a sequence that earn each closing sound.
constexpr int LargeSequence = 10;
constexpr int MediumSequence = 5;

// Ready-made text wins over the number; otherwise coins are shortened and the rest are written in
// full, so 12 Moves read "+12".
std::string AmountText(const DooberManagerUISpace::Reward& reward) {
    if (!reward.showSequenceText)
        return "";
    if (!reward.formattedText.empty())
        return reward.formattedText;
    if (reward.specificType == DooberManagerUISpace::SpecificDooberType::Coin)
        return "+" + Tarv::FormatCompactNumber(reward.points);
    return Format("+{0}", reward.points);
}

} // namespace

void DooberUISpaceMapper::Awake() {
    if (!images.empty() && images.front())
        originalSprite = images.front()->sprite;
}

void DooberUISpaceMapper::ChangeSprites(Ref<Sprite> sprite) {
    for (const Ref<Image>& image : images) {
        if (image)
            image->sprite = sprite;
    }
}

void DooberManagerUISpace::Awake() {
    // Before anything of this scene can send Moves of its own.
    PayWhatWasLeftInFlight();
    if (const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager())
        manager->dooberManagerUISpace = this;
    DooberDepartureHelper::PauseDuringSessionRestarts(this);
}

// Without a scene manager nothing is subscribed, and `coinSprite` stays unset.
void DooberManagerUISpace::Start() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (!manager)
        return;
    coinSprite = IconNamed(CoinIcon);
    manager->onSpawnCoinDoobersVictoryMoment.Add(this, &DooberManagerUISpace::HandleVictoryMoment);
    manager->onSpawnCoinDoobersRandomly.Add(this, &DooberManagerUISpace::CreateScatteredDooberSequence);
    manager->onClaimReward.Add(this, &DooberManagerUISpace::HandleClaimReward);
    manager->summonDoobers.Add(this, &DooberManagerUISpace::HandleSummonDoobers);
    DooberEventListener::Initialize();
}

void DooberManagerUISpace::Update() {
    // By index and from the end, since a landing may launch more icons.
    for (int index = Count(activeDoober) - 1; index >= 0; --index) {
        const DooberInfo& flight = activeDoober[index];
        const float elapsed = static_cast<float>(Time::UnscaledNow() - flight.startTime);
        // A path of 1.2 seconds at pace 2 lands after 0.6. A flight whose icon is gone lands at
        // once, so that its sequence can still finish.
        if (flight.doober && elapsed < flight.path.movementDuration / flight.path.Pace()) {
            const Vector2 size = CanvasSize();
            const Vector2 point = DooberMovementInterpolator::GetInterpolatedPosition(flight.path, elapsed, size);
            flight.doober->transform->SetLocalPosition(
                {DooberMovementCalculator::ClampToMargin(point, size, screenMarginFactor), 0});
            continue;
        }
        // Taken out of the list before landing: a launch from within Land may move the list's
        // storage, which would leave `flight` dangling.
        const DooberInfo landed = std::move(activeDoober[index]);
        activeDoober.erase(activeDoober.begin() + index);
        Land(landed);
    }
}

// `iconCount` has to match the icons later taken, since each landing or failed spawn takes one
// off. With no icons the reward is credited at once, without completion events, sound or text.
int DooberManagerUISpace::BeginSequence(const Reward& reward, int iconCount) {
    ++currentSequenceId;
    KeepInAccount(reward);
    if (iconCount > 0)
        activeSequences[currentSequenceId] = {.reward = reward, .iconsLeft = iconCount};
    else
        CreditLanded(reward);
    return currentSequenceId;
}

Ref<SceneObject> DooberManagerUISpace::TakeIcon(int sequenceId, Vector2 position, const std::string& poolTag,
                                                Ref<Canvas> canvas) {
    const Ref<SceneObject> icon = DooberSpawnHelper::SpawnOnCanvas(poolTag, canvas ? *canvas : *movingCanvas, position);
    if (!icon) {
        // Otherwise the sequence would wait for an icon that never lands. If this was the last one
        // awaited, the sequence completes within this call.
        CountOffIcon(sequenceId);
        return nullptr;
    }
    // Looked up by id, since the sequence may already be closed; the icon then keeps the sprite it
    // came with.
    const auto sequence = activeSequences.find(sequenceId);
    const Ref<DooberUISpaceMapper> mapper = icon->GetComponent<DooberUISpaceMapper>();
    if (mapper && sequence != activeSequences.end() && sequence->second.reward.icon)
        mapper->ChangeSprites(sequence->second.reward.icon);
    return icon;
}

// Runs on unscaled time, so icons keep flying while the game is slowed or paused. Any start time
// already in `flight` is replaced.
void DooberManagerUISpace::Launch(DooberInfo flight) {
    flight.startTime = Time::UnscaledNow();
    activeDoober.push_back(std::move(flight));
}

/// Icons keep to a schedule of their own, not to one wait per frame: gaps shorter than a frame would otherwise stretch
/// a stream to a frame or two an icon. Several may leave in one frame. A gap of 0 is one frame between launches.
Routine DooberManagerUISpace::LaunchInTurn(std::vector<DooberInfo> flights, float firstWait, float gap) {
    if (firstWait > 0)
        co_await RealSeconds(firstWait);
    if (gap <= 0) {
        for (size_t index = 0; index < flights.size(); ++index) {
            // The first icon leaves without a wait; three icons leave over three successive
            // frames.
            if (index > 0)
                co_await NextFrame();
            Launch(flights[index]);
        }
        co_return;
    }
    const double start = Time::UnscaledNow();
    for (size_t index = 0; index < flights.size(); ++index) {
        // Measured from the start, so that late frames do not add up. With a gap of 0.01 and a
        // frame of 0.033 seconds, the icons due at 0.01, 0.02 and 0.03 leave together, already
        // 0.023, 0.013 and 0.003 seconds into their flights.
        const double due = start + static_cast<double>(gap) * static_cast<double>(index);
        if (Time::UnscaledNow() < due)
            co_await Until([due] { return Time::UnscaledNow() >= due; });
        Launch(flights[index]);
        // Its clock starts when it was due, so that the stream lands as evenly as it left.
        activeDoober.back().startTime = due;
    }
}

// A flight whose sequence is already closed still lands, with the default sound, and credits
// nothing.
void DooberManagerUISpace::Land(const DooberInfo& flight) {
    SpecificDooberType type = SpecificDooberType::None;
    if (const auto found = activeSequences.find(flight.sequenceId); found != activeSequences.end()) {
        Sequence& sequence = found->second;
        ++sequence.iconsLanded;
        sequence.lastLanding = flight.path.targetPos;
        type = sequence.reward.specificType;
    }
    // The last update stopped short of the end, so the icon is set exactly on its target.
    if (flight.doober)
        flight.doober->transform->SetLocalPosition({flight.path.targetPos, 0});
    ArrivalSound(type).Play();

    // A flight with a callback leaves the icon to it: neither the departure effect nor the
    // deactivation below happens.
    if (flight.onComplete) {
        flight.onComplete();
    } else if (flight.doober) {
        DooberDepartureHelper::SpawnDeparture(DooberDepartureHelper::DEFAULT_DEPARTURE_TAG, *movingCanvas,
                                              flight.path.targetPos, DepartureScatter);
        flight.doober->SetActive(false);
    }
    // Comes last, so that the callback has run before the reward can be credited.
    CountOffIcon(flight.sequenceId);
}

void DooberManagerUISpace::CountOffIcon(int sequenceId) {
    const auto found = activeSequences.find(sequenceId);
    // The sequence leaves the map before it completes, so a handler that starts new sequences or
    // credits the open ones cannot meet it again.
    if (found != activeSequences.end() && --found->second.iconsLeft <= 0)
        OnSequenceComplete(sequenceId, activeSequences.extract(found).mapped());
}

void DooberManagerUISpace::OnSequenceComplete(int sequenceId, const Sequence& sequence) {
    const Reward& reward = sequence.reward;
    // Credited first and whether or not an icon landed, so that failed spawns cost the player
    // nothing and listeners find the wallet up to date.
    CreditLanded(reward);
    if (reward.icon)
        HandleDooberSequenceCompleteInvoke(reward.specificType, reward.points);
    // With no landing there is no place for the text and nothing to report as collected.
    if (sequence.iconsLanded == 0)
        return;
    // The collection statistics and their typed events go by the kind's name: "Coin", "Move", "ShieldRush" and so on.
    if (const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager())
        manager->onDooberDeactivated.Invoke(EnumName(reward.specificType), reward.points, sequenceId);

    // Goes by icons landed, not icons asked for: ten with one failed spawn earn the medium sound.
    if (sequence.iconsLanded >= LargeSequence)
        largeSequenceCompleteSound.Play();
    else if (sequence.iconsLanded >= MediumSequence)
        mediumSequenceCompleteSound.Play();
    else
        smallSequenceCompleteSound.Play();
    DooberDepartureHelper::SpawnTextDeparture(AmountText(reward), KeepTextOnScreen(sequence.lastLanding), movingCanvas);
}

// Pays without events, sounds or text. The map is emptied first, so icons that land later find no
// sequence and cannot pay a second time.
void DooberManagerUISpace::CreditOpenSequences() {
    for (const auto& [id, sequence] : std::exchange(activeSequences, {}))
        CreditLanded(sequence.reward);
}

const Tarv::CoreSoundVar& DooberManagerUISpace::ArrivalSound(SpecificDooberType type) const {
    switch (type) {
    case SpecificDooberType::Flamingo: return eventCollectSound;
    case SpecificDooberType::ShieldRush: return shieldCollectSound;
    case SpecificDooberType::BonusReel: return bonusCollectSound;
    case SpecificDooberType::Coin: return coinCollectSound;
    case SpecificDooberType::Move: return movesCollectSound;
    case SpecificDooberType::Bombarda: return bombardaCollectSound;
    default: return dooberArrivalSound;
    }
}

Vector2 DooberManagerUISpace::CanvasSize() const {
    return movingCanvas->GetRect()->Size();
}

// Only x is brought inside the margin; the text keeps the height of the landing.
Vector2 DooberManagerUISpace::KeepTextOnScreen(Vector2 position) const {
    return {DooberMovementCalculator::ClampToMargin(position, CanvasSize(), sequenceCompletionMarginFactor).x,
            position.y};
}

DooberMovementData DooberManagerUISpace::BentPath(Vector2 start, Vector2 target, Vector2 canvasSize) const {
    const Vector2 bend = DooberMovementCalculator::CalculateLocalControlPoint(start, target, canvasSize,
                                                                              screenMarginFactor, maxOffsetFactor);
    return DooberMovementInterpolator::CreateBezierMovement(start, target, bend, FlightSeconds());
}

DooberMovementData DooberManagerUISpace::JHookPath(Vector2 start, Vector2 target) const {
    return DooberMovementInterpolator::CreateJHookMovement(start, target, CanvasSize().y, FlightSeconds());
}

// An override without a Canvas component counts as none.
Ref<Canvas> DooberManagerUISpace::FlightCanvas(Ref<SceneObject> canvasOverride) const {
    const Ref<Canvas> canvas = canvasOverride ? canvasOverride->GetComponent<Canvas>() : nullptr;
    return canvas ? canvas : movingCanvas;
}

// Gives the target's place in the flight canvas's coordinates, going through the screen because
// the two canvases may be drawn differently. Empty if the target has no RectTransform or either
// canvas is missing.
std::optional<Vector2> DooberManagerUISpace::PointOf(Ref<SceneObject> target, Ref<SceneObject> targetCanvas,
                                                     Ref<Canvas> flightCanvas) {
    const Ref<RectTransform> rect = target ? target->GetComponent<RectTransform>() : nullptr;
    const Ref<Canvas> canvas = targetCanvas ? targetCanvas->GetComponent<Canvas>() : nullptr;
    if (!rect || !canvas || !flightCanvas)
        return {};
    // A target that another canvas draws, such as a popup's counter, is seen as that canvas shows it: the named
    // canvas's camera would put it elsewhere on the screen.
    const Ref<Canvas> own = Canvas::Of(*target);
    const Ref<Canvas> drawing = own ? own->RootCanvas() : nullptr;
    // Roots are compared, so a canvas nested under the same root as the named one does not count
    // as another.
    const bool drawnByOther = drawing && drawing != canvas->RootCanvas();
    return DooberSpawnHelper::ScreenToCanvas(
        *flightCanvas, DooberSpawnHelper::RectTransformToScreenPoint(drawnByOther ? *drawing : *canvas, *rect));
}
