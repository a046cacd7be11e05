/*
 * Follows two broadcasts of the game manager, from OnEnable until OnDisable. A coin value goes to
 * UpdateCoinText, which counts from the number on show to the new one through Show and asks for a
 * punch of the whole target; a name and picture go to UpdateFriendInfo. Show is the one place
 * where a number reaches the labels, and it also starts the bounce of the first digit. The count
 * and the punch are separate routines with their own handles, so either can be restarted without
 * the other.
 */
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/text/character_edits.h"
#include "game/hub/game_manager.h"

using namespace Velvorn::Game::Common;

/// Shows what the payout chain under way has won so far, and who the player's opponent is.
class TemporaryCoinTextValueListener : public Component {
public:
    void UpdateCoinText(int coinValue);
    void UpdateFriendInfo(const std::string& friendName, Ref<Sprite> friendSprite);
    /// Ignored while the last punch cools down, and while a minigame waits.
    void PunchScale(std::function<void()> onHalfway = nullptr);

    FIELDS(maxPunchScale, punchScaleMultiplier, punchDuration, punchScaleCooldown, valueIncrementDuration, punchTarget,
           numberOfBounces, bounceDurations, bounceDistances, characterPunchDuration, characterPunchDistance,
           textComponents, friendNameTextComponents, friendSpriteRenderers, sparkle)

    float maxPunchScale = 1.6f;
    // Applied to the scale the target has when the punch starts, and capped on each axis by
    // maxPunchScale: a factor of 2 takes a scale of 1 to 1.6, not to 2. At 1, a scale below the
    // cap does not swell.
    float punchScaleMultiplier = 1;
    float punchDuration = 0.5f;
    // Counted from the start of a punch, not from its end. With the defaults a punch takes 0.5 of
    // this 1, so it is over before the next may begin.
    float punchScaleCooldown = 1;
    float valueIncrementDuration = 0.4f;
    Ref<SceneObject> punchTarget; ///< Its own object unless set.
    // The first digit dips whenever the number changes.
    int numberOfBounces = 2;
    // Each list counts only if it has exactly numberOfBounces entries.
    std::vector<float> bounceDurations, bounceDistances;
    float characterPunchDuration = 0.2f;
    float characterPunchDistance = 10;
    std::vector<Ref<Label>> textComponents;
    std::vector<Ref<Label>> friendNameTextComponents;
    std::vector<Ref<SpriteRenderer>> friendSpriteRenderers;
    Ref<ParticleSystem> sparkle;

private:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Show(int value);
    Routine Punch(std::function<void()> onHalfway);
    Routine ScaleTo(Vector3 scale);

    Vector3 initialScale{1, 1, 1};
    int currentValue = 0;
    Effects::NumberText coins{"{0:N0}"};
    double nextPunchTime = 0;
    RoutineHandle counting, punching;
    /// A number a frame while counting: each starts a bounce, and they overlap.
    Effects::OverlappingBounces bouncing;
};

REGISTER_COMPONENT(TemporaryCoinTextValueListener);

void TemporaryCoinTextValueListener::Awake() {
    if (!punchTarget)
        punchTarget = sceneObject;
    // The scale that every punch returns to, read before any punch has changed it.
    initialScale = punchTarget->transform->LocalScale();
    for (std::vector<float>* series : {&bounceDurations, &bounceDistances}) {
        // Clearing a list of the wrong length means that BounceSeries gets either a full list or
        // an empty one, never one that runs out partway.
        if (Count(*series) != numberOfBounces)
            series->clear();
    }
}

void TemporaryCoinTextValueListener::OnEnable() {
    if (!GameManagerVavuzZevod3::Exists()) {
        Log::Error("GameManagerVavuzZevod3.Instance is null. Ensure it exists and is initialized.");
        return;
    }
    BoardScene::Manager().temporaryCoinTextValue.Add(this, &TemporaryCoinTextValueListener::UpdateCoinText);
    BoardScene::Manager().onFakeFriendBroadcast.Add(this, &TemporaryCoinTextValueListener::UpdateFriendInfo);
}

void TemporaryCoinTextValueListener::Start() {
    // A broadcast sent before this object subscribed would have been missed, so the current name
    // and picture are fetched once.
    if (GameManagerVavuzZevod3::Exists())
        UpdateFriendInfo(BoardScene::Manager().enemyName, BoardScene::Manager().enemySpriteAvatar);
}

void TemporaryCoinTextValueListener::OnDisable() {
    // The manager may already be gone when the scene is torn down, and there is then nothing to
    // unsubscribe from.
    if (GameManagerVavuzZevod3::Exists()) {
        BoardScene::Manager().temporaryCoinTextValue.RemoveAll(this);
        BoardScene::Manager().onFakeFriendBroadcast.RemoveAll(this);
    }
    counting.Stop();
    punching.Stop();
}

void TemporaryCoinTextValueListener::UpdateFriendInfo(const std::string& friendName, Ref<Sprite> friendSprite) {
    Log::Info("UpdateFriendInfo called with name: {0}", friendName);
    for (const Ref<Label>& label : friendNameTextComponents) {
        // A label that reads markup would take tags in a name as formatting, so they are escaped
        // for it; a plain label would show the escapes, so it gets the name as it is.
        if (label)
            label->SetText(label->richText ? EscapeMarkup(friendName) : friendName);
    }
    for (const Ref<SpriteRenderer>& picture : friendSpriteRenderers) {
        if (picture)
            picture->sprite = friendSprite;
    }
}

void TemporaryCoinTextValueListener::UpdateCoinText(int coinValue) {
    // Stopped first, even for zero: a count still running would write its own numbers over the new
    // one.
    counting.Stop();
    if (coinValue == 0) {
        Show(0);
        return;
    }
    // Show keeps currentValue up to date, so a count that interrupts another goes on from the
    // number on show. It is copied here because it changes with each step, and as a double so that
    // the difference of two ints cannot overflow.
    const double from = currentValue;
    counting = StartRoutine(Effects::Ramp(valueIncrementDuration, Timing::Scaled, [=, this](float fraction) {
        Show(RoundToInt(from + (coinValue - from) * fraction));
    }));
    PunchScale();
}

void TemporaryCoinTextValueListener::Show(int value) {
    currentValue = value;
    const std::string& text = coins.Of(value);
    for (const Ref<Label>& label : textComponents) {
        // A frame that rounds to the same number starts no bounce: a count from 0 to 3 sets each
        // label at most three times, however many frames it takes.
        if (!label || label->Text() == text)
            continue;
        label->SetText(text);
        const auto bounces = Effects::BounceSeries(numberOfBounces, bounceDurations, bounceDistances,
                                                   {characterPunchDuration / 2, characterPunchDistance});
        // Index 1 skips the minus sign, so that in "-5" the digit bounces.
        StartRoutine(bouncing.BounceCharacter(label, value < 0 ? 1 : 0, bounces, Timing::Scaled));
    }
}

void TemporaryCoinTextValueListener::PunchScale(std::function<void()> onHalfway) {
    const Ref<GameBoard> board = BoardScene::Board();
    // Without a board there is no queue to wait for, and the punch goes ahead.
    if (Time::Now() < nextPunchTime || (board && board->minigameQueueCount != 0))
        return;
    if (sparkle)
        sparkle->Play();
    // An inactive target takes no punch and uses up no cooldown, though the sparkle has been
    // played by then.
    if (punchTarget->IsActive()) {
        nextPunchTime = Time::Now() + punchScaleCooldown;
        RestartRoutine(punching, Punch(std::move(onHalfway)));
    }
}

Routine TemporaryCoinTextValueListener::Punch(std::function<void()> onHalfway) {
    // Starts from the present scale, which may be mid-punch after a restart. The way back aims at
    // initialScale, so that repeated punches do not add up.
    co_await ScaleTo(glm::min(punchTarget->transform->LocalScale() * punchScaleMultiplier, Vector3(maxPunchScale)));
    // Runs at the peak, between the two halves; a punch that is replaced before then does not call
    // it.
    if (onHalfway)
        onHalfway();
    co_await ScaleTo(initialScale);
}

Routine TemporaryCoinTextValueListener::ScaleTo(Vector3 scale) {
    const Ref<Transform> target = punchTarget->transform;
    // `from` is read when the half begins, so the way down starts where the way up ended.
    return Effects::Ramp(punchDuration / 2, Timing::Scaled, [=, from = target->LocalScale()](float fraction) {
        target->SetLocalScale(Lerp(from, scale, fraction));
    });
}
