/*
 * Gives the Plinko board its moving parts: the ball and its trail, the two ways to choose a drop
 * point, and the reward slots. An input handler raises its event with itself as the argument, and
 * the listener asks it for the drop position. The falling ball then sets off collisions, to which
 * the ball answers with an effect and a pin note, and a slot with a sound and OnRewardCollected.
 * Slots listen to their own event to animate, so the board's reaction and the slot's bounce start
 * from the same call. Repeating animations kill their old tween and restore the starting state
 * before they begin anew.
 */
#include "game/minigames/plinko/plinko_pieces.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/sound/core_sound_player.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(PlinkoBall);
REGISTER_COMPONENT(PlinkoBallUITrail);
REGISTER_ASSET(PlinkoMovingBarInputHandlerConfig);
REGISTER_COMPONENT(BallDropInputHandler);
REGISTER_COMPONENT(PlinkoMovingBarInputHandler);
REGISTER_COMPONENT(MultiCollectiblePlinkoRewardItem);
REGISTER_COMPONENT(SingleCollectiblePlinkoRewardItem);

namespace {

void PlayOnMain(const char* id, std::optional<float> pitch = {}) {
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlaySound(id, CoreSoundPlayer::SoundTarget::Main, false, 0, false, {}, 1, 0,
                                               pitch);
}

} // namespace

// The ball

float PlinkoBall::PitchFor(float fallen) {
    // A pin 200 units below the start sounds at 1.2. From 500 units down the pitch stays at 1.5,
    // and a hit above the start goes no lower than 0.8.
    return std::clamp(1 + fallen * DistancePitchScale, MinPitch, MaxPitch);
}

void PlinkoBall::Start() {
    // The height at this moment is the zero point for the pitch, so the ball must be at its drop
    // position before Start runs.
    _initialYPosition = transform->Position().y;
}

void PlinkoBall::OnCollisionEnter(const Collision2D& collision) {
    // Not awaited: the effect runs out its time by itself while the collision is handled. Reading
    // the front point relies on the collision having at least one.
    ShowImpact(collision.points.front());
    const Ref<SceneObject> other = collision.OtherObject();
    if (other && other->tag == "PlinkoPin")
        PlayOnMain(PinHitSfxId, PitchFor(_initialYPosition - transform->Position().y));
}

Task<> PlinkoBall::ShowImpact(Vector2 worldPoint) {
    if (!_impactVFXPrefab)
        co_return;
    // The parent is the ball's own parent, so the effect neither moves with the ball nor goes with
    // it. It is created inactive so that it does not appear before it is placed.
    const Ref<SceneObject> effect = Instantiate(_impactVFXPrefab, {.parent = transform->Parent(), .active = false});
    // Wherever the ball's parent is, a point of the world lands on the touch.
    effect->transform->SetPosition(Vector3(worldPoint, transform->Position().z));
    effect->SetActive(true);
    co_await Seconds(ImpactVFXDuration);
    // After the wait only the local effect is used and no member, since the ball may be destroyed
    // in the meantime, as happens at game over. The effect itself may also be gone, hence the
    // check.
    if (effect)
        Destroy(effect);
}

// The trail

void PlinkoBallUITrail::Awake() {
    if (!_trailSegmentPrefab)
        return;
    for (int i = 0; i < _segmentCount; ++i) {
        // Segments are siblings of the ball, not children, because children would be carried along
        // instead of marking where it was. Being first among the siblings puts them behind it.
        const Ref<SceneObject> segment =
            Instantiate(_trailSegmentPrefab, {.parent = transform->Parent(), .active = false});
        segment->transform->SetAsFirstSibling();
        _segments.push_back(segment->GetComponent<Image>());
    }
}

void PlinkoBallUITrail::LateUpdate() {
    if (!_ballRect)
        return;
    // Unscaled time keeps the trail's rhythm when the game's time scale changes.
    _timer += Time::UnscaledDelta();
    // With the defaults a sample is due every 0.5 / 12, about 0.042 seconds. At most one is taken
    // per frame and the timer restarts from zero, so at 30 frames a second it falls on every
    // second frame. The count is tested first to avoid dividing by zero.
    if (_segmentCount > 0 && _timer >= _trailDuration / static_cast<float>(_segmentCount)) {
        _timer = 0;
        // New samples go to the back and the oldest leaves at the front, so index 0 is the oldest
        // point and there are no more samples than segments.
        if (std::ssize(_positions) >= _segmentCount)
            _positions.pop_front();
        _positions.emplace_back(_ballRect->AnchoredPosition(), 0);
    }
    LayOut();
}

void PlinkoBallUITrail::LayOut() {
    for (size_t i = 0; i < _segments.size(); ++i) {
        const Ref<Image>& segment = _segments[i];
        if (!segment)
            continue;
        // Until enough samples are gathered, the segments without one stay hidden.
        if (i >= _positions.size()) {
            segment->sceneObject->SetActive(false);
            continue;
        }
        const Ref<RectTransform> rect = segment->GetRect();
        rect->SetAnchoredPosition(Vector2(_positions[i]));
        // The oldest sample gets t = 1 and so the end colour and scale. With 12 segments the
        // newest, at index 11, gets about 0.08 and looks nearly like the start values.
        const float t = std::clamp(1 - static_cast<float>(i) / static_cast<float>(_segmentCount), 0.f, 1.f);
        segment->color = _startColor + (_endColor - _startColor) * t;
        segment->transform->SetLocalScale(_startScale + (_endScale - _startScale) * t);
        segment->sceneObject->SetActive(true);
        if (_zevodBallSize)
            rect->SetSize(_ballRect->Size());
    }
}

// The segments hang on the ball's parent and would outlive the ball, so they are destroyed here
// one by one.
void PlinkoBallUITrail::OnDestroy() {
    for (const Ref<Image>& segment : _segments) {
        if (segment)
            Destroy(segment->sceneObject);
    }
    _segments.clear();
    _positions.clear();
}

// The drop button

Vector2 BallDropInputHandler::GetDropPosition() const {
    return Vector2(transform->Position());
}

void BallDropInputHandler::SetDropPosition(Vector2 position) {
    transform->SetPosition(Vector3(position, 0));
}

void BallDropInputHandler::Awake() {
    if (_dropButton)
        _dropButton->onClick.Add(this, &BallDropInputHandler::Report);
}

void BallDropInputHandler::OnDestroy() {
    if (_dropButton)
        _dropButton->onClick.RemoveAll(this);
}

void BallDropInputHandler::Report() {
    onInputReceived.Invoke(Ref<ABallDropInputHandler>(this));
}

// The moving bar

Vector2 PlinkoMovingBarInputHandler::GetDropPosition() const {
    // The bar sweeps in anchored coordinates, but the drop point is given in world space. The
    // dropper must be assigned when this is called.
    return Vector2(_ballDropper->transform->Position());
}

void PlinkoMovingBarInputHandler::Awake() {
    const Ref<Transform> parent = _ballDropper ? _ballDropper->transform->Parent() : nullptr;
    const float width = parent && parent->AsRect() ? parent->AsRect()->Size().x : 0;
    // Half the parent's width to each side: a parent 800 wide gives -400 to 400. Without a dropper
    // or a parent rectangle both limits are 0 and the bar does not travel.
    _minX = -width / 2;
    _maxX = width / 2;
}

void PlinkoMovingBarInputHandler::OnEnable() {
    PlinkoEvents::OnGameStarted.Add(this, &PlinkoMovingBarInputHandler::OnGameStarted);
    // The lambda drops the event's reward list, which Activate has no use for; passing this as
    // owner lets RemoveAll find it again.
    PlinkoEvents::OnGameOver.Add(this, [this] { Activate(); });
}

void PlinkoMovingBarInputHandler::OnDisable() {
    PlinkoEvents::OnGameStarted.RemoveAll(this);
    PlinkoEvents::OnGameOver.RemoveAll(this);
    _moveTween.Kill();
}

void PlinkoMovingBarInputHandler::Start() {
    Activate();
}

void PlinkoMovingBarInputHandler::Activate() {
    if (!_ballDropper)
        return;
    isActive = true;
    _ballDropper->sceneObject->SetActive(true);
    // The sweep loops without end, so an old one must be killed or two tweens would move the same
    // dropper.
    _moveTween.Kill();
    _ballDropper->SetAnchoredPosition({_minX, _ballDropper->AnchoredPosition().y});
    const auto config = _config.As<PlinkoMovingBarInputHandlerConfig>();
    const float duration = config ? config->Duration : DefaultDuration;
    // Duration is the time for one crossing. At the default of 2 seconds the bar is back at the
    // left edge after 4.
    _moveTween =
        Tweens::AnchoredMoveX(_ballDropper, _maxX, duration).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void PlinkoMovingBarInputHandler::OnGameStarted() {
    // A second start before the next game over is ignored, so one activation gives one input. As
    // isActive is set only by Activate, which needs a dropper, the listener can read the position.
    if (!isActive)
        return;
    isActive = false;
    // The bar has to stand still before the event is raised, because the listener takes the drop
    // position from where it is.
    _moveTween.Kill();
    onInputReceived.Invoke(Ref<ABallDropInputHandler>(this));
}

// Reward slots

void APlinkoRewardItem::SetIcon(Ref<Sprite> sprite) {
    if (_icon)
        _icon->sprite = sprite;
}

void APlinkoRewardItem::SetRewardValue(const std::string& text) {
    if (_rewardValue)
        _rewardValue->SetText(text);
}

void APlinkoRewardItem::RaiseRewardCollected() {
    OnRewardCollected.Invoke(Ref<APlinkoRewardItem>(this));
}

void APlinkoRewardItem::PlaySfx(const char* id) {
    PlayOnMain(id);
}

void APlinkoRewardItem::OnCollisionEnter(const Collision2D& collision) {
    const Ref<SceneObject> other = collision.OtherObject();
    // Slots recognise the ball by its component, so other bodies that touch them neither sound nor
    // pay.
    if (!other || !other->GetComponent<APlinkoBall>())
        return;
    PlayHitSfx();
    RaiseRewardCollected();
}

void MultiCollectiblePlinkoRewardItem::OnEnable() {
    // The owner passed here is the slot itself, so RemoveAll in OnDisable leaves other listeners,
    // such as the board's, in place.
    OnRewardCollected.Add(this, [this] { Animate(); });
    if (_glowImage)
        _glowImage->transform->SetLocalScale(0);
}

void MultiCollectiblePlinkoRewardItem::OnDisable() {
    OnRewardCollected.RemoveAll(this);
    _glowTween.Kill();
    _bounceTween.Kill();
}

void MultiCollectiblePlinkoRewardItem::Animate() {
    if (_glowImage) {
        const Ref<Transform> glow = _glowImage->transform;
        // A ball can bounce back before the last glow has finished, so scale and rotation start
        // over from zero at each touch.
        _glowTween.Kill();
        glow->SetLocalScale(0);
        glow->SetLocalRotation(Quaternion());
        // Both tweens start at 0: the glow reaches full size after 0.1 seconds and keeps turning
        // until 0.5, when the completion hides it by scaling it to 0.
        _glowTween = Tweens::Sequence()
                         .Insert(0, Tweens::Scale(glow, GlowScaleUp, GlowAnimScaleUpDuration))
                         .Insert(0, Tweens::LocalRotate(glow, {0, 0, 90}, GlowAnimRotateDuration))
                         .OnComplete(this, [glow] {
                             if (glow) {
                                 glow->SetLocalScale(0);
                                 glow->SetLocalRotation(Quaternion());
                             }
                         });
    }
    _bounceTween.Kill();
    // The punch swings around the current scale. Without this reset, touches in quick succession
    // would start from a half-finished bounce and the slot's size would drift.
    transform->SetLocalScale(1);
    // The punch takes an offset, not a target, so 1.2 becomes 0.2 on top of the scale of 1.
    _bounceTween = Tweens::PunchScale(transform, Vector3(BounceScaleUp - 1), BounceDuration,
                                      {.vibrato = BounceVibrato, .elasticity = 1})
                       .OnComplete(this, [this] { transform->SetLocalScale(1); });
}

void SingleCollectiblePlinkoRewardItem::OnEnable() {
    OnRewardCollected.Add(this, [this] { Animate(); });
}

void SingleCollectiblePlinkoRewardItem::OnDisable() {
    OnRewardCollected.RemoveAll(this);
    _bounceTween.Kill();
}

void SingleCollectiblePlinkoRewardItem::Animate() {
    _bounceTween.Kill();
    transform->SetLocalScale(1);
    const Vector3 home = transform->LocalPosition();
    constexpr float Step = BounceDuration / 2;
    // Each step lasts 0.25 seconds. The slot grows first, then shrinks while it rises by
    // JumpHeight, because Join starts the rise together with the shrinking, and then falls back:
    // 0.75 seconds in all.
    _bounceTween = Tweens::Sequence()
                       .Append(Tweens::Scale(transform, BounceScaleUp, Step).SetEase(Ease::OutQuad))
                       .Append(Tweens::Scale(transform, 1, Step).SetEase(Ease::InQuad))
                       .Join(Tweens::LocalMoveY(transform, home.y + JumpHeight, Step).SetEase(Ease::OutQuad))
                       .Append(Tweens::LocalMoveY(transform, home.y, Step).SetEase(Ease::InQuad))
                       .OnComplete(this, [this, home] {
                           transform->SetLocalScale(1);
                           transform->SetLocalPosition(home);
                       });
}

} // namespace Tarv::BQY
