#pragma once

#include "engine/physics/rigidbody.h"
#include "engine/tween/tweens.h"
#include "game/minigames/plinko/plinko_events.h"

#include <deque>

namespace Engine {
class Button;
class Image;
class Label;
class RectTransform;
} // namespace Engine

namespace Tarv::BQY {

/// The mark by which reward slots know the ball.
class APlinkoBall : public Component {};

/// The falling ball: an impact effect at each touch, and a pin note that rises the deeper it has fallen. Its body
/// does the falling.
class PlinkoBall : public APlinkoBall, public ICollisionHandler {
public:
    static constexpr float ImpactVFXDuration = 0.1f;
    static constexpr const char* PinHitSfxId = "Plinko_Pin_Hit";
    static constexpr float MinPitch = 0.8f;
    static constexpr float MaxPitch = 1.5f;
    static constexpr float DistancePitchScale = 0.001f;

    Ref<Template> _impactVFXPrefab;
    Ref<Rigidbody2D> _rigidbody2D;
    FIELDS(_impactVFXPrefab, _rigidbody2D)

    /// The note of a pin hit `fallen` world units below the start.
    static float PitchFor(float fallen);

private:
    void Start() override;
    void OnCollisionEnter(const Collision2D& collision) override;
    Task<> ShowImpact(Vector2 worldPoint);

    float _initialYPosition = 0;
};

/// A trail of fading, shrinking copies behind the ball's rectangle.
class PlinkoBallUITrail : public Component {
public:
    Ref<Template> _trailSegmentPrefab;
    int _segmentCount = 12;
    float _trailDuration = 0.5f;
    Color _startColor{1, 0.8f, 0.2f, 0.7f};
    Color _endColor{1, 0.2f, 0.2f, 0};
    bool _zevodBallSize = true;
    Ref<RectTransform> _ballRect;
    Vector3 _startScale{1, 1, 1};
    Vector3 _endScale{0.3f, 0.3f, 1};
    FIELDS(_trailSegmentPrefab, _segmentCount, _trailDuration, _startColor, _endColor, _zevodBallSize, _ballRect,
           _startScale, _endScale)

    size_t SampleCount() const { return _positions.size(); }

private:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void LayOut();

    std::vector<Ref<Image>> _segments;
    std::deque<Vector3> _positions;
    float _timer = 0;
};

/// Settings of a drop input handler.
class InputHandlerConfigBase : public Asset {};

class PlinkoMovingBarInputHandlerConfig : public InputHandlerConfigBase {
public:
    float Duration = 2;
    FIELDS(Duration)
};

/// A board object that says where the ball is dropped, and when.
class ABallDropInputHandler : public Component {
public:
    using InputEvent = Event<Ref<ABallDropInputHandler>>;

    Ref<InputHandlerConfigBase> _config;
    FIELDS(_config)

    Ref<InputHandlerConfigBase> Config() const { return _config; }
    virtual InputEvent& OnInputReceived() = 0;
    /// In the world.
    virtual Vector2 GetDropPosition() const = 0;
    virtual void SetDropPosition(Vector2 /*position*/) {}
};

/// A button that drops the ball where the handler stands, at every press.
class BallDropInputHandler : public ABallDropInputHandler {
public:
    Ref<Button> _dropButton;
    InputEvent onInputReceived;
    DERIVED_FIELDS(ABallDropInputHandler, _dropButton)

    InputEvent& OnInputReceived() override { return onInputReceived; }
    Vector2 GetDropPosition() const override;
    void SetDropPosition(Vector2 position) override;

private:
    void Awake() override;
    void OnDestroy() override;
    void Report();
};

/// A dropper that sweeps from side to side and stops where it stands when a round starts: that is the drop point.
class PlinkoMovingBarInputHandler : public ABallDropInputHandler {
public:
    static constexpr float DefaultDuration = 2;

    Ref<RectTransform> _ballDropper;
    InputEvent onInputReceived;
    DERIVED_FIELDS(ABallDropInputHandler, _ballDropper)

    InputEvent& OnInputReceived() override { return onInputReceived; }
    Vector2 GetDropPosition() const override;
    bool IsActive() const { return isActive; }
    float MinX() const { return _minX; }
    float MaxX() const { return _maxX; }

private:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Activate();
    void OnGameStarted();

    Tween _moveTween;
    bool isActive = false;
    float _minX = 0;
    float _maxX = 0;
};

/// A board slot that reports each new touch of the ball.
class APlinkoRewardItem : public Component, public IPlinkoReward, public ICollisionHandler {
public:
    using CollectedEvent = Event<Ref<APlinkoRewardItem>>;

    Ref<Image> _icon;
    Ref<Label> _rewardValue;
    int _rewardId = 0;
    FIELDS(_icon, _rewardValue, _rewardId)

    CollectedEvent OnRewardCollected;

    int RewardId() const override { return _rewardId; }
    void SetRewardId(int id) override { _rewardId = id; }
    virtual std::string RewardType() const = 0;
    virtual void SetIcon(Ref<Sprite> sprite);
    virtual void SetRewardValue(const std::string& text);
    void RaiseRewardCollected();

protected:
    virtual void PlayHitSfx() {}
    static void PlaySfx(const char* id);

private:
    void OnCollisionEnter(const Collision2D& collision) override;
};

/// A bounce slot: it pays at every touch and the ball goes on.
class MultiCollectiblePlinkoRewardItem : public APlinkoRewardItem {
public:
    static constexpr const char* RewardHitSfxId = "Plinko_Bounce_Reward_Hit";
    static constexpr float GlowScaleUp = 1.5f;
    static constexpr float GlowAnimScaleUpDuration = 0.1f;
    static constexpr float GlowAnimRotateDuration = 0.5f;
    static constexpr float BounceScaleUp = 1.2f;
    static constexpr float BounceDuration = 0.5f;
    static constexpr int BounceVibrato = 2;

    Ref<Image> _glowImage;
    DERIVED_FIELDS(APlinkoRewardItem, _glowImage)

    std::string RewardType() const override { return "MultiCollectible"; }

protected:
    void PlayHitSfx() override { PlaySfx(RewardHitSfxId); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Animate();

    Tween _glowTween;
    Tween _bounceTween;
};

/// A final slot: its touch ends the round.
class SingleCollectiblePlinkoRewardItem : public APlinkoRewardItem, public IGameOverReward {
public:
    static constexpr const char* RewardHitSfxId = "Plinko_Final_Reward_Hit";
    static constexpr float BounceScaleUp = 1.5f;
    static constexpr float BounceDuration = 0.5f;
    static constexpr float JumpHeight = 40;

    std::string RewardType() const override { return "Single"; }

protected:
    void PlayHitSfx() override { PlaySfx(RewardHitSfxId); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Animate();

    Tween _bounceTween;
};

} // namespace Tarv::BQY
