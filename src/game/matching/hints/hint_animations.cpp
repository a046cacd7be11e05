/*
 * Plays the nudge and the glow of a hint, and takes them back when play moves on. Lerpers hear of
 * that through the aggregator, which folds several scene events into one, while glows listen to
 * the same events on the manager directly. A finished nudge announces itself, and that hides the
 * glows too. Components subscribe when enabled and unsubscribe when disabled, so the manager and
 * its aggregator need to be there before a lerper is enabled.
 */
#include "game/matching/hints/hint_animations.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/board/board_scene.h"
#include "game/board/tiles/tile.h"
#include "game/hub/game_manager.h"

using namespace Velvorn::Game::Common;

namespace {

using SceneEvent = Event<> SceneEvents::*;
// Subscribing and unsubscribing both walk this list, so an event added here is handled on both
// sides.
constexpr SceneEvent EventsThatEndAHint[] = {&SceneEvents::onGameboardInteraction, &SceneEvents::onGameboardUnpressed,
                                             &SceneEvents::onZevodMade, &SceneEvents::onSuggestedZevodStart};

// Null while there is no manager, so callers must test the result.
GameEventAggregator* Aggregator() {
    return GameManagerVavuzZevod3::Exists() ? BoardScene::Manager().eventAggregator.get() : nullptr;
}

// Up is positive y here, whereas the grid's rows grow downwards. `Nudge` makes that conversion
// when it picks the direction.
Vector3 VectorOf(TileLerper::LerpDirection direction) {
    switch (direction) {
    case TileLerper::LerpDirection::Left: return {-1, 0, 0};
    case TileLerper::LerpDirection::Right: return {1, 0, 0};
    case TileLerper::LerpDirection::Up: return {0, 1, 0};
    case TileLerper::LerpDirection::Down: return {0, -1, 0};
    }
    return {};
}

} // namespace

REGISTER_COMPONENT(TileLerper);
REGISTER_COMPONENT(SuggestHighlightSpriteFadeIn);

void GameEventAggregator::Initialize(Ref<GameManagerVavuzZevod3> manager) {
    gameManager = manager;
    if (!manager)
        return Log::Error("GameEventAggregator: GameManagerVavuzZevod3 instance not found!");
    for (const SceneEvent event : EventsThatEndAHint)
        (*manager.*event).Add(this, [this] { onTileReset.Invoke(); });
}

// Handlers are removed by the owner that `Initialize` registered them with. If the manager is
// already gone, there is nothing to remove.
void GameEventAggregator::Cleanup() {
    for (const SceneEvent event : EventsThatEndAHint) {
        if (gameManager)
            (*gameManager.*event).RemoveAll(this);
    }
}

void TileLerper::Awake() {
    _initialLocalPosition = _currentLocalPosition = transform->LocalPosition();
}

void TileLerper::OnEnable() {
    ResetToInitialPosition();
    if (GameEventAggregator* aggregator = Aggregator())
        aggregator->onTileReset.Add(this, &TileLerper::ResetToInitialPosition);
    else
        Log::Error("TileLerper ({0}): GameEventAggregator not found on GameManager!", Name());
}

void TileLerper::OnDisable() {
    if (GameEventAggregator* aggregator = Aggregator())
        aggregator->onTileReset.RemoveAll(this);
    ResetToInitialPosition();
}

void TileLerper::SetLerpDistance(float distance) {
    // Zero and negative distances become 0.01, and 0.5 becomes 0.2 under the default maximum.
    constexpr float Shortest = 0.01f;
    lerpDistance = distance < Shortest ? Shortest : std::min(distance, maxLerpDistance);
}

void TileLerper::DoubleLerpWithDistance(LerpDirection direction, float distance, std::function<void()> onComplete) {
    SetLerpDistance(distance);
    DoubleLerp(direction, std::move(onComplete));
}

void TileLerper::DoubleLerp(LerpDirection direction, std::function<void()> onComplete) {
    // The running nudge is finished first, which puts the tile back at rest and runs its callback.
    // Only then is the resting place read; the other way round, a point in mid-nudge could become
    // the new rest.
    _currentSequence.Complete();
    UpdateCurrentPosition();
    _currentSequence = Tweens::Sequence();
    if (useShakeInstead) {
        _currentSequence.Append(Tweens::ShakePosition(transform, VectorOf(direction) * shakeStrength, 2 * lerpDuration,
                                                      {.fadeOut = false}));
    } else {
        // Two trips out and back, with a pause after the first only. By default that takes 4 × 0.2
        // + 0.1 = 0.9 seconds.
        for (const float pause : {delayBetweenLerps, 0.0f}) {
            for (const Vector3& to :
                 {_currentLocalPosition + VectorOf(direction) * lerpDistance, _currentLocalPosition})
                _currentSequence.Append(Tweens::LocalMove(transform, to, lerpDuration).SetEase(easeType));
            _currentSequence.AppendInterval(pause);
        }
    }
    // Whether to announce is settled when the nudge starts, so switching `useShakeInstead` midway
    // changes nothing. A shake never raises `tileLerpComplete`.
    _currentSequence.SetTarget(transform).OnComplete(this, [this, onComplete, announces = !useShakeInstead] {
        transform->SetLocalPosition(_currentLocalPosition);
        if (onComplete)
            onComplete();
        if (announces && GameManagerVavuzZevod3::Exists())
            BoardScene::Manager().tileLerpComplete.Invoke();
    });
}

void TileLerper::ResetPosition() {
    _currentSequence.Complete();
    transform->SetLocalPosition(_currentLocalPosition);
}

void TileLerper::ResetToInitialPosition() {
    _currentSequence.Complete();
    // On the tile's own object there is no fixed place to go back to: it rests wherever the board has put it.
    if (!GetComponent<Tile>())
        transform->SetLocalPosition(_initialLocalPosition);
    UpdateCurrentPosition();
}

// While a sequence is alive the tile may be anywhere along its path, so the remembered resting
// place is kept.
void TileLerper::UpdateCurrentPosition() {
    if (!_currentSequence)
        _currentLocalPosition = transform->LocalPosition();
}

bool TileLerper::ResetGameObject(Ref<SceneObject> object) {
    const Ref<TileLerper> lerper = object ? object->GetComponentInChildren<TileLerper>() : nullptr;
    if (lerper)
        lerper->ResetToInitialPosition();
    return bool(lerper);
}

void SuggestHighlightSpriteFadeIn::Awake() {
    if (!targetRenderer)
        targetRenderer = GetComponent<SpriteRenderer>();
    SetOpacity(startOpacityPercent);
}

void SuggestHighlightSpriteFadeIn::OnEnable() {
    if (fadeInOnEnable)
        autoFadeOut ? FadeInThenOut() : FadeIn();
    GameManagerVavuzZevod3& manager = BoardScene::Manager();
    for (const SceneEvent event : EventsThatEndAHint)
        (manager.*event).Add(this, &SuggestHighlightSpriteFadeIn::OnGameboardInteraction);
    // The end of any tile's nudge hides this glow as well, not just the end of its own.
    manager.tileLerpComplete.Add(this, &SuggestHighlightSpriteFadeIn::OnGameboardInteraction);
}

void SuggestHighlightSpriteFadeIn::OnDisable() {
    if (GameManagerVavuzZevod3::Exists()) {
        for (const SceneEvent event : EventsThatEndAHint)
            (BoardScene::Manager().*event).RemoveAll(this);
        BoardScene::Manager().tileLerpComplete.RemoveAll(this);
    }
    // The fade is stopped before the glow is hidden, so it does not go on changing the opacity.
    fadeCoroutine.Stop();
    OnGameboardInteraction();
}

void SuggestHighlightSpriteFadeIn::OnGameboardInteraction() {
    targetRenderer->sceneObject->SetActive(false);
}

void SuggestHighlightSpriteFadeIn::SetOpacity(float percentage) {
    targetRenderer->color.a = Clamp01(percentage / 100);
}

Routine SuggestHighlightSpriteFadeIn::Fade(float fromPercent, float toPercent) {
    float elapsed = 0;
    do {
        // A duration of 0 goes straight to the final value, which also avoids dividing by zero.
        SetOpacity(Lerp(fromPercent, toPercent, fadeDuration > 0 ? elapsed / fadeDuration : 1));
        co_await NextFrame();
        elapsed += Time::Delta();
    } while (elapsed < fadeDuration);
    // The last step in the loop usually falls short, say at 0.98 of the way, so the end value is
    // set outright.
    SetOpacity(toPercent);
}

Routine SuggestHighlightSpriteFadeIn::Cycle(float holdSeconds) {
    // With a `loopCount` of 0 or less this runs until the routine is stopped. By default, one
    // cycle takes about a second in and a second out.
    for (int cycle = 0; loopCount <= 0 || cycle < loopCount; ++cycle) {
        co_await Fade(startOpacityPercent, targetOpacityPercent);
        if (holdSeconds > 0)
            co_await Seconds(holdSeconds);
        co_await Fade(targetOpacityPercent, startOpacityPercent);
    }
}
