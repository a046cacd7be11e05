/*
 * Runs a floating coin total that counts payouts up, throws coin missiles and then switches itself
 * off. One instance is the main counter, kept in the manager's DooberCoinTextPrime; the others
 * pass their value to it and leave. SetCoinTextDoober starts the count, the coin release, the
 * scale punch and, once per showing, the fade. These routines work together through
 * isAnimatingValueChange, valueInherit and sustainDuration. The counter leaves after a release or
 * a completed cascade, and OnDisable puts its state back for the next use.
 */
#include "game/flyins/coin_text_doober.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/ease.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/core/game_events.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"
#include "game/slots/displays/score_displays.h"
#include "game/slots/vavuz_score_keeper.h"

REGISTER_COMPONENT(CoinTextDoober);

using namespace Velvorn::Game::Common;

namespace {

constexpr const char* MissilePool = "CoinDooberCollectibleMissile";
// The limit for one showing: OnDisable sets the running count back to zero. The parting coins of
// Burst are not counted against it.
constexpr int MaxGlobalCoins = 10;
constexpr int PartingCoins = 5;
/// The index of the digit after the plus sign.
constexpr size_t LeadingDigit = 1;

// Game seconds.
constexpr float CountUpSeconds = 0.4f;
constexpr float RestAfterCountUp = 1.5f;
constexpr float RestAfterRelease = 2;
constexpr float BriefSustain = 0.4f;
// A payout that asks for the longer duration gets this, so the text stays up until Leave takes it
// down or two minutes have passed.
constexpr float LongSustain = 120;
constexpr float CoinGap = 0.05f;
constexpr float ReleaseBeforeFadeOut = 0.2f;
constexpr float FadeReleaseDelay = 0.4f;

// Returns a reference so that OnEnable can claim the slot by assigning to it.
Ref<SceneObject>& MainCounter() {
    return BoardScene::Manager().gameObjectManagerHelper->DooberCoinTextPrime;
}

// The slot still names its counter after that one has switched itself off, so being filled is not
// enough: the counter must be active too.
bool IsMainCounterShown() {
    return MainCounter() && MainCounter()->IsActive();
}

// A missing board counts as having no minigames queued.
bool IsChainOver() {
    const VavuzScoreKeeper& keeper = BoardScene::ScoreKeeper();
    const Ref<GameBoard> board = BoardScene::Board();
    return !keeper.areSlotMachinesInProgress && !keeper.bonusGameInProgress() &&
           (!board || board->minigameQueueCount < 1);
}

/// In every frame of a punch, while the number counts: the label lays out its new text for it only once it is drawn.
void LowerLeadingDigit(Label& label, float depth) {
    // The callback runs later, when the text is drawn, so it holds its own copy of the depth.
    label.EditCharacterWhenNeeded(LeadingDigit, Label::CharacterPart::All,
                                  [depth](const LabelCharacter& rest, LabelCharacter& drawn) {
                                      // Starts again from the resting shape, so that depths do not
                                      // add up: two calls with a depth of 3 leave the digit 3
                                      // lower, not 6.
                                      drawn = rest;
                                      for (Vector3& corner : drawn.corners)
                                          corner.y -= depth;
                                  });
}

} // namespace

// Empty entries are dropped here so that the loops over the labels can use them unchecked. The
// scale is recorded before any punch can change it.
void CoinTextDoober::Awake() {
    std::erase_if(textLabels, [](const Ref<Label>& label) { return !label; });
    initialScale = transform->LocalScale();
}

void CoinTextDoober::OnEnable() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (!manager)
        return;
    manager->onCascadeCompleted.Add(this, &CoinTextDoober::OnCascadeCompleted);
    // A slot whose counter is inactive counts as free, so the first counter to appear becomes the
    // main one.
    if (!IsMainCounterShown())
        MainCounter() = sceneObject;
    for (const Ref<Label>& label : textLabels)
        Effects::SetAlpha(label, 1);
    BoardScene::PlaySound("NoMovesOrTimeAlert");
    StartRoutine(MoveToTarget());
}

void CoinTextDoober::Update() {
    if (!Effects::SceneManager())
        return;
    if (IsMain()) {
        // A fade that is under way sets its own alpha later in the frame.
        for (const Ref<Label>& label : textLabels)
            Effects::SetAlpha(label, 1);
        return;
    }
    // A counter that is not the main one passes its total on and leaves, even when there is no
    // main counter to take it.
    if (const Ref<CoinTextDoober> main = MainCounter() ? MainCounter()->GetComponent<CoinTextDoober>() : nullptr)
        main->SetCoinTextDoober(GetCoins(), true, false);
    Leave();
}

void CoinTextDoober::OnDisable() {
    totalCoinsSpawned = 0;
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (manager)
        manager->onCascadeCompleted.RemoveAll(this);
    // While it is still active itself, it is the scene that is going.
    if (manager && !sceneObject->IsActiveSelf()) {
        if (const Ref<DisplayScore> balance = manager->GetRegisteredComponent<DisplayScore>("DisplayScore"))
            balance->UpdateScoreDisplay(true);
        Burst();
    }
    // Listeners are told before ResetProperties runs, while the counter still holds its total.
    Tarv::BQY::GameEvents::Instance().onScoreDooberPrimeDisabledEvent.Invoke(sceneObject);
    ResetProperties();
}

// Normally adds the value to the total and credits it to the score; with forceDirectValue it
// replaces the total and credits nothing. From a total of 30, a value of 20 gives 50, or 20 when
// forced.
void CoinTextDoober::SetCoinTextDoober(int value, bool useLongerLastingDuration, bool forceDirectValue) {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (!manager)
        return;
    if (!IsMain() && IsMainCounterShown()) {
        // Passed on before the credit below, so that the payout is credited once, by the main
        // counter.
        MainCounter()->GetComponent<CoinTextDoober>()->SetCoinTextDoober(value, true, forceDirectValue);
        return sceneObject->SetActive(false);
    }
    // Comes before the check for being active, so a payout to a counter that is switched off still
    // reaches the score.
    if (!forceDirectValue)
        BoardScene::ScoreKeeper().StartAddScoreCoinsOnDelay(value, 0);
    // A total kept in the pool would turn up in the next chain, and be credited again on a hand-over.
    if (!sceneObject->IsActive())
        return;

    endValue = forceDirectValue ? value : SaturatingAdd(endValue, value);
    // Started ahead of the release, which waits on the flag that this routine sets.
    RestartRoutine(countUp, AnimateValueChange());
    if (!forceDirectValue)
        RestartRoutine(coinRelease, ReleaseCoins());
    PunchScale();
    if (useLongerLastingDuration)
        sustainDuration = LongSustain;
    for (const Ref<Label>& label : textLabels) {
        label->sceneObject->SetActive(true);
        // The exchange lets one fade start per showing. Later payouts find the flag set and can
        // only lengthen sustainDuration, which the running fade reads again in each frame.
        if (!std::exchange(hasStartedFade, true))
            StartRoutine(FadeText(label));
    }
}

// More than a getter: it also announces the total through temporaryCoinTextValue. Leave withdraws
// it by announcing 0.
int CoinTextDoober::GetCoins() {
    BoardScene::Manager().temporaryCoinTextValue.Invoke(endValue);
    return endValue;
}

bool CoinTextDoober::IsMain() const {
    return MainCounter() == sceneObject;
}

void CoinTextDoober::OnCascadeCompleted() {
    if (!BoardScene::ScoreKeeper().areSlotMachinesInProgress && !isAnimatingValueChange)
        Leave();
}

void CoinTextDoober::Leave() {
    sceneObject->SetActive(false);
    BoardScene::Manager().temporaryCoinTextValue.Invoke(0);
}

void CoinTextDoober::Burst() {
    const Vector3 position = transform->Position();
    Effects::Spawn("GoldCoinBlast_Vavuz", position);
    Effects::Spawn("CoinExplodePFX", position);
    // Only the main counter throws parting coins; a counter that handed its value over shows just
    // the two effects.
    for (int coin = 0; IsMain() && coin < PartingCoins; ++coin)
        Effects::Spawn(MissilePool, position);
}

void CoinTextDoober::ResetProperties() {
    for (const Ref<Label>& label : textLabels) {
        // Labels may have been destroyed by now if the scene is going, so they are checked again
        // despite the clean-up in Awake.
        if (label) {
            // Must match the valueInherit of 0 set below, because Show skips a value that is
            // already current and would not write this text itself.
            label->SetText("+0");
            label->ResetCharacters();
        }
    }
    endValue = valueInherit = 0;
    isAnimatingValueChange = hasStartedFade = false;
    nextPunchTime = 0;
    sustainDuration = BriefSustain;
    transform->SetLocalScale(initialScale);
}

Routine CoinTextDoober::MoveToTarget() {
    const Ref<VavuzScoreKeeper> keeper = BoardScene::Manager().vavuzScoreKeeper;
    if (!keeper || !keeper->_coinTextDooberDisplayPosition)
        co_return;
    const Vector3 start = transform->Position();
    const Vector3 target = keeper->_coinTextDooberDisplayPosition->transform->Position();
    co_await Effects::Ramp(moveDuration, Timing::Scaled, [&](float fraction) {
        // OutBack runs past 1 before it settles, and a clamped lerp would cut that off: at 1.1 the
        // text is a tenth of the way beyond its target.
        transform->SetPosition(LerpUnclamped(start, target, Eased(Ease::OutBack, fraction)));
    });
}

Routine CoinTextDoober::AnimateValueChange() {
    isAnimatingValueChange = true;
    // Counts on from the number on display, so a payout during a count does not jump back: going
    // from 20 to 50, the halfway value is 35. Doubles hold any int exactly, and the difference
    // cannot overflow.
    const double start = valueInherit;
    const double target = GetCoins();
    co_await Effects::Ramp(CountUpSeconds, Timing::Scaled,
                           [&](float fraction) { Show(RoundToInt(start + (target - start) * fraction)); });
    // The flag stays set through this rest, so coins fly 1.9 seconds after the last payout at the
    // earliest, as a new payout restarts the count.
    co_await Seconds(RestAfterCountUp);
    isAnimatingValueChange = false;
}

void CoinTextDoober::Show(int value) {
    // An unchanged number needs neither new text nor another digit bounce.
    if (std::exchange(valueInherit, value) == value)
        return;
    // The plus sign takes index 0, which puts the first digit at LeadingDigit.
    const std::string text = Format("+{0:N0}", value);
    for (const Ref<Label>& label : textLabels)
        label->SetText(text);
    RestartRoutine(digitBounce, PunchDigit());
}

Routine CoinTextDoober::PunchDigit() {
    for (int bounce = 1; bounce <= numberOfBounces; ++bounce) {
        // Bounces get shallower: a distance of 12 gives 12, 6 and then 4.
        const float depth = characterPunchDistance / static_cast<float>(bounce);
        co_await Effects::Ramp(characterPunchDuration, Timing::Scaled, [&](float fraction) {
            // PingPong takes the digit down and back within one ramp: the factor is 0.5 at a
            // quarter, 1 at half and 0 at the end.
            for (const Ref<Label>& label : textLabels)
                LowerLeadingDigit(*label, depth * PingPong(2 * fraction, 1));
        });
    }
}

void CoinTextDoober::PunchScale() {
    // Payouts in quick succession share one punch until the cooldown has passed.
    if (Time::Now() < nextPunchTime)
        return;
    nextPunchTime = Time::Now() + punchScaleCooldown;
    RestartRoutine(punch, PunchScaleRoutine());
}

Routine CoinTextDoober::PunchScaleRoutine() {
    // Starts from the current scale, since a restart may interrupt a punch, but returns to
    // initialScale so that growth does not build up. Interrupted at 1.1 with a multiplier of 1.2,
    // it peaks at 1.32, or at the limit if that is lower, and ends at the initial scale.
    const Vector3 start = transform->LocalScale();
    const Vector3 peak = glm::min(start * punchScaleMultiplier, maxPunchScale);
    co_await Effects::Ramp(punchDuration / 2, Timing::Scaled,
                           [&](float fraction) { transform->SetLocalScale(Lerp(start, peak, fraction)); });
    co_await Effects::Ramp(punchDuration / 2, Timing::Scaled,
                           [&](float fraction) { transform->SetLocalScale(Lerp(peak, initialScale, fraction)); });
}

Routine CoinTextDoober::FadeText(Ref<Label> label) {
    co_await Effects::FadeAlpha(label, 0, 1, fadeInDuration);
    // A payout that comes meanwhile may lengthen this.
    for (float shown = 0; shown < sustainDuration; shown += Time::Delta())
        co_await NextFrame();

    // Comes on top of the sustain loop. With a sustain of 0.4 and a fade-out of 0.1 it adds 0.3
    // seconds: 0.1 before the release point and 0.2 after it.
    if (const float untilFadeOut = sustainDuration - fadeOutDuration; untilFadeOut > 0) {
        co_await Seconds(untilFadeOut - ReleaseBeforeFadeOut);
        if (shouldSpawnCoinsAfterAccumulation) {
            co_await Seconds(FadeReleaseDelay);
            RestartRoutine(coinRelease, ReleaseCoins());
        }
        co_await Seconds(ReleaseBeforeFadeOut);
    }
    co_await Effects::FadeAlpha(label, 1, 0, fadeOutDuration);
    // In this mode the release started above makes the whole counter leave, so the label is not
    // switched off here.
    if (shouldSpawnCoinsAfterAccumulation)
        co_return;
    // The count may still be writing to the label, so it stays active until that ends.
    if (isAnimatingValueChange)
        co_await While([this] { return isAnimatingValueChange; });
    label->sceneObject->SetActive(false);
}

Routine CoinTextDoober::ReleaseCoins() {
    co_await While([this] { return isAnimatingValueChange; });
    // Takes one coin per unit of value, up to what is left of the limit: a value of 3 with 8 coins
    // already out gives 2.
    const int count = std::min(valueInherit, MaxGlobalCoins - totalCoinsSpawned);
    // Larger releases go faster: up to 5 coins are 0.05 seconds apart, while 10 are 0.025 apart.
    const float gap = CoinGap / std::max(1.0f, static_cast<float>(count) / 5);
    for (int coin = 0; coin < count && totalCoinsSpawned < MaxGlobalCoins; ++coin) {
        ++totalCoinsSpawned;
        Effects::Spawn(MissilePool, transform->Position());
        co_await Seconds(gap);
    }
    co_await Seconds(RestAfterRelease);
    // If the chain goes on or a new count has begun, the counter stays, and a later release or
    // completed cascade takes it down.
    if (IsChainOver() && !isAnimatingValueChange)
        Leave();
}
