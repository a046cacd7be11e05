/*
 * Shows the player's progress: an XP bar that opens the levels panel, the pulsing light and icon
 * of the level-up panel, a scrolling list of levels, a bar of moves, and level assets that answer
 * unlock checks. The two bars stay current in different ways: the XP bar redraws when enabled and
 * on the level-changed event, while the moves bar polls the wallet every frame and the charger
 * limit at intervals. Both read their figures from PlayerAccountData. The pulses are routines that
 * run one shared cycle, and the level assets must have been loaded before they can match a key.
 */
#include "game/casino/player_level_bar_adaptor.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/casino/player_account_levels.h"
#include "game/core/game_events.h"
#include "game/hub/game_manager.h"
#include "game/menus/button_script.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(PlayerLevelBarAdaptor);
REGISTER_CALLABLE(PlayerLevelBarAdaptor, OnLevelBarButtonClicked);
REGISTER_COMPONENT(LevelUpPanelAnimator);
REGISTER_CALLABLE(LevelUpPanelAnimator, StartAnimations);
REGISTER_CALLABLE(LevelUpPanelAnimator, StopAllAnimations);
REGISTER_COMPONENT(PlayerLevelUpView);
REGISTER_CALLABLE(PlayerLevelUpView, Show);
REGISTER_CALLABLE(PlayerLevelUpView, Hide);
REGISTER_COMPONENT(PlayerMovesBarAdaptor);
REGISTER_ASSET(PlayerLevelAsset);

namespace {

/// `numerator / denominator`, or 0 where there is nothing to divide by.
float Ratio(double numerator, double denominator) {
    // The result isn't clamped: 150 of 100 gives 1.5.
    return denominator > 0 ? static_cast<float>(numerator / denominator) : 0.0f;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

/// The cycle both animations share: `apply` gets the weight from 0 to 1 of every frame.
/// The settings are read every frame, so that a change reaches a running cycle.
Routine Breathe(Ref<LevelUpPanelAnimator> self, float LevelUpPanelAnimator::* duration,
                std::function<void(float)> apply) {
    float elapsed = 0;
    while (true) {
        // A cycle needs a length: a duration of 0 or less would never let time pass.
        const float length = std::max((*self).*duration, 0.01f);
        // Shortening the duration can end the cycle in progress at once: at 1.5 seconds into a
        // cycle cut from 2 seconds to 1, it starts over or, with looping off, finishes.
        while (elapsed >= length) {
            if (!self->loopAnimations)
                co_return;
            elapsed = 0;
        }
        elapsed += Time::Delta();
        // The sine is shifted from -1..1 to 0..1, so a cycle starts and ends near the middle. With
        // a length of 2 seconds the weight is 1 at 0.5 s, 0.5 at 1 s and 0 at 1.5 s. A cycle that
        // isn't repeated therefore comes to rest at about half way between the two limits.
        const float weight = std::clamp((std::sin(2 * Pi * elapsed / length) + 1) / 2, 0.0f, 1.0f);
        apply(weight);
        co_await NextFrame();
    }
}

} // namespace

// PlayerLevelBarAdaptor

void PlayerLevelBarAdaptor::Start() {
    GameEvents::Instance().onLevelChanged.Add(this, &PlayerLevelBarAdaptor::OnLevelChanged);
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onOpenDoubleDoors.Add(this, &PlayerLevelBarAdaptor::OnDoorsOpened);
    if (levelBarButton)
        levelBarButton->OnSuccess.Add(this, &PlayerLevelBarAdaptor::OnLevelBarButtonClicked);
    // Tells OnDestroy that there are subscriptions to undo; an object destroyed before its Start
    // has none.
    listening = true;
}

void PlayerLevelBarAdaptor::OnEnable() {
    updateBar();
}

void PlayerLevelBarAdaptor::OnDestroy() {
    if (isQuitting || !listening || !GameEvents::Exists())
        return;
    GameEvents::Instance().onLevelChanged.RemoveAll(this);
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onOpenDoubleDoors.RemoveAll(this);
    if (levelBarButton)
        levelBarButton->OnSuccess.RemoveAll(this);
}

// Redraws everything from the wallet, so it can be called at any time. With 150 XP and a
// requirement of 400 the text reads "150 / 400" and the fill is 0.375; a requirement of 0 gives an
// empty bar. Widgets that aren't set are skipped.
void PlayerLevelBarAdaptor::updateBar() {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    const int64_t xp = account.wallet.Get(GameCurrencies::PlayerXP);
    const auto lifetime = static_cast<int32_t>(account.wallet.Get(GameCurrencies::PlayerCommulativeXP));
    const int requirement = account.GetNextLevelRequirement();
    if (levelRatioText)
        levelRatioText->SetText(showOnlyCurrentXP ? ToString(xp) : Format("{0} / {1}", xp, requirement));
    if (fillImage)
        fillImage->fillAmount = Ratio(static_cast<double>(xp), requirement);
    if (levelNumberText)
        levelNumberText->SetText(ToString(lifetime));
}

// The event's arguments are ignored and the wallet is read again, so the new balances have to be
// in it before the event is raised.
void PlayerLevelBarAdaptor::OnLevelChanged(int /*level*/, int /*xp*/, int /*culm*/) {
    updateBar();
}

// Presses are ignored from here until ScreenClosed. The count restarts so that door openings from
// before the press aren't taken for the panel's own.
void PlayerLevelBarAdaptor::OnLevelBarButtonClicked() {
    if (isOpen)
        return;
    isOpen = true;
    doorsOpenCount = 0;
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->ShowPlayerLevelsPanel();
}

// Until ScreenClosed runs, 0.75 seconds after the second opening, isOpen stays true and the button
// can't ask for the panel again.
void PlayerLevelBarAdaptor::OnDoorsOpened() {
    // The first opening shows the panel, the second leaves it.
    if (++doorsOpenCount >= 2)
        CallAfter(0.75, [this] { ScreenClosed(); });
}

void PlayerLevelBarAdaptor::ScreenClosed() {
    doorsOpenCount = 0;
    isOpen = false;
}

// LevelUpPanelAnimator

void LevelUpPanelAnimator::Awake() {
    // Going through the setters looks up the components of the objects already assigned, which the
    // animations need; without them a routine only warns and ends.
    SetLightObject(lightObject);
    SetXPIcon(xpIcon);
}

void LevelUpPanelAnimator::Start() {
    if (autoStartAnimations)
        StartAnimations();
}

void LevelUpPanelAnimator::SetLightObject(Ref<SceneObject> light) {
    lightObject = std::move(light);
    if (lightObject) {
        lightImage = lightObject->GetComponent<Image>();
        lightRect = lightObject->GetComponent<RectTransform>();
    }
}

void LevelUpPanelAnimator::SetXPIcon(Ref<SceneObject> icon) {
    xpIcon = std::move(icon);
    if (xpIcon)
        xpIconRect = xpIcon->GetComponent<RectTransform>();
}

// Running cycles pick up the new values on their next frame. Turning the loop off lets the current
// cycle play out first.
void LevelUpPanelAnimator::SetAnimationSettings(float lightDuration, float xpIconDuration, bool loop) {
    lightPulseDuration = lightDuration;
    xpIconScaleDuration = xpIconDuration;
    loopAnimations = loop;
}

void LevelUpPanelAnimator::StartAnimations() {
    // Stopping first keeps two routines from writing the same scale and colour.
    StopAllAnimations();
    if (lightObject)
        lightPulseRoutine = StartRoutine(AnimateLightPulse());
    if (xpIcon)
        xpIconRoutine = StartRoutine(AnimateXPIconScale());
}

// Only the routines end here; nothing puts the scale or the alpha back to what it was before the
// pulse.
void LevelUpPanelAnimator::StopAllAnimations() {
    lightPulseRoutine.Stop();
    xpIconRoutine.Stop();
    lightPulseRoutine = {};
    xpIconRoutine = {};
}

Routine LevelUpPanelAnimator::AnimateLightPulse() {
    if (!lightImage || !lightRect) {
        Log::Warning("Light object missing required components for animation");
        co_return;
    }
    // The cycle keeps its own references, so a light set while it runs is not animated until
    // StartAnimations is called again.
    const Ref<Image> image = lightImage;
    const Ref<RectTransform> rect = lightRect;
    const Vector3 startScale = rect->LocalScale();
    const Color startColor = image->color;
    co_await Breathe(
        this, &LevelUpPanelAnimator::lightPulseDuration, [this, image, rect, startScale, startColor](float weight) {
            // The scale limits are factors of the scale found at the start: limits of 0.9 and 1.1
            // with a weight of 0.75 give 1.05 times that scale. The alpha limits below are
            // absolute and replace the alpha the image had.
            rect->SetLocalScale(startScale * (lightPulseScaleMin + (lightPulseScaleMax - lightPulseScaleMin) * weight));
            // Each frame starts from the colour found at the start, so a tint given to the image
            // during the pulse is overwritten.
            Color color = startColor;
            color.a = lightPulseAlphaMin + (lightPulseAlphaMax - lightPulseAlphaMin) * weight;
            image->color = color;
        });
}

Routine LevelUpPanelAnimator::AnimateXPIconScale() {
    if (!xpIconRect) {
        Log::Warning("The XP icon of the level-up panel has no rectangle to scale");
        co_return;
    }
    const Ref<RectTransform> rect = xpIconRect;
    const Vector3 startScale = rect->LocalScale();
    co_await Breathe(this, &LevelUpPanelAnimator::xpIconScaleDuration, [this, rect, startScale](float weight) {
        rect->SetLocalScale(startScale * (xpIconScaleMin + (xpIconScaleMax - xpIconScaleMin) * weight));
    });
}

// PlayerLevelUpView

void PlayerLevelUpView::Awake() {
    if (CloseButton)
        CloseButton->onClick.Add(this, &PlayerLevelUpView::Hide);
    // The children are listed once, here. Entries added to or removed from Content later need
    // another call before ScrollToIndex can count them.
    PopulateContentList();
}

void PlayerLevelUpView::Show() {
    if (Container)
        Container->SetActive(true);
}

void PlayerLevelUpView::Hide() {
    if (Container)
        Container->SetActive(false);
}

void PlayerLevelUpView::PopulateContentList() {
    _contentObjects.clear();
    if (!Content)
        return;
    for (const Ref<Transform>& child : Content->transform->Children())
        _contentObjects.push_back(child->sceneObject);
}

// Scrolls evenly by index: among 5 entries, index 1 goes to 0.25 and index 4 to 1. A negative
// index counts as 0. An index past the end, or a missing ScrollRect, returns at once without
// calling onComplete, so callers can't rely on it to go on.
void PlayerLevelUpView::ScrollToIndex(int index, std::function<void()> onComplete) {
    if (index >= Count(_contentObjects) || !ScrollRect)
        return;
    // A single entry would divide 0 by 0; Ratio turns that into position 0.
    const float target = Ratio(std::max(index, 0), Count(_contentObjects) - 1);
    const Ref<ScrollView> scroll = ScrollRect;
    Tweens::Value(this, scroll->VerticalNormalizedPosition(), target, ScrollDuration, [scroll](float position) {
        if (scroll)
            scroll->SetVerticalNormalizedPosition(position);
    }).OnComplete(this, [onComplete = std::move(onComplete)] {
        if (onComplete)
            onComplete();
    });
}

// PlayerMovesBarAdaptor

void PlayerMovesBarAdaptor::SetMaxMoves(int64_t value) {
    _maxMovesValue = value;
    // The text is made once per change of the maximum, because UpdateMovesDisplay reuses it each
    // time the moves change.
    _cachedMaxMovesString = ToString(value, "N0");
}

// Returns true only when the maximum has changed, which tells Update to redraw. A maximum of 0 is
// taken as a missing charger: it is logged and the previous maximum stays.
bool PlayerMovesBarAdaptor::UpdateMaxMovesFromChargers() {
    const int64_t max = PlayerAccountData::Instance().Chargers.GetMax(selectedCurrency);
    if (max == 0) {
        Log::Error("No charger config found for {0}", selectedCurrency);
        return false;
    }
    if (max == _maxMovesValue)
        return false;
    SetMaxMoves(max);
    return true;
}

// Writes without checking for a change; Update does that check against the moves remembered at the
// end. With 50 moves and a maximum of 100 the labels read "50/100" and the fill is 0.5.
void PlayerMovesBarAdaptor::UpdateMovesDisplay(int64_t moves) {
    _movesTextBuilder.clear();
    _movesTextBuilder += ToString(moves, "N0");
    _movesTextBuilder += '/';
    _movesTextBuilder += _cachedMaxMovesString;
    if (movesRatioText)
        movesRatioText->SetText(_movesTextBuilder);
    for (const Ref<Label>& label : additionalMovesRatioTexts) {
        if (label)
            label->SetText(_movesTextBuilder);
    }
    if (fillImage)
        fillImage->fillAmount = Ratio(static_cast<double>(moves), static_cast<double>(_maxMovesValue));
    _previousMoves = moves;
}

void PlayerMovesBarAdaptor::OnEnable() {
    // The maximum has to be known before the display is drawn, since both the text and the fill
    // use it. The result can be ignored, as the redraw follows in any case.
    UpdateMaxMovesFromChargers();
    UpdateMovesDisplay(PlayerAccountData::Instance().wallet.Get(selectedCurrency));
    _lastChargerCheckTime = static_cast<float>(Time::Now());
}

void PlayerMovesBarAdaptor::Update() {
    bool maxChanged = false;
    if (Time::Now() - _lastChargerCheckTime >= CHARGER_CHECK_INTERVAL) {
        maxChanged = UpdateMaxMovesFromChargers();
        _lastChargerCheckTime = static_cast<float>(Time::Now());
    }
    // Asked every frame: the currency is looked up by its name as it stands, not copied into a name first.
    const Wallet::Deposit* held = PlayerAccountData::Instance().wallet.Find(selectedCurrency);
    // A currency without a deposit in the wallet counts as 0 moves.
    const int64_t moves = held ? held->Amount : 0;
    // A new maximum needs a redraw even when the moves are the same, because it changes the text
    // and the fill.
    if (moves != _previousMoves || maxChanged)
        UpdateMovesDisplay(moves);
}

// PlayerLevelAsset

void PlayerLevelAsset::OnLoaded() {
    // The keys are normalised once, at load, to spare each check the work. Until then these are
    // unset and CheckUnlock finds no match.
    normalizedUnlocks = Mapped(unlocks, &PlayerLevelData::NormalizeString);
    normalizedUnlocksAtThisLevel = PlayerLevelData::NormalizeString(unlocksAtThisLevel);
    normalizedSecondaryUnlocks = Mapped(SecondaryUnlocksAtThisLevel, &PlayerLevelData::NormalizeString);
}

// The two flags are independent: either name may be empty, and only the ones given are set to true
// in the account.
void PlayerLevelAsset::SetSaveState() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!saveIdentifier.empty()) {
        Log::Info("[PlayerLevelAsset] Setting save state for identifier: {0}", saveIdentifier);
        account.SetBool(saveIdentifier, true);
    }
    if (!tutorial.save.empty()) {
        Log::Info("[PlayerLevelAsset] Setting tutorial save state - TextKey: {0}, Save: {1}", tutorial.textKey,
                  tutorial.save);
        account.SetBool(tutorial.save, true);
    }
}

// Answers in two steps: the key must be named by at least one of the asset's three sources, and
// the player must have reached the asset's level. Only a success writes to logBuilder; both kinds
// of refusal go to the log alone.
bool PlayerLevelAsset::CheckUnlock(const std::string& unlockKey, const std::string& normalizedKey,
                                   std::string* logBuilder) {
    Log::Info("[PlayerLevelAsset] Starting unlock check for key '{0}' at level {1}", unlockKey, playerLevel);
    const bool inList = normalizedUnlocks && Contains(*normalizedUnlocks, normalizedKey);
    // The test for an empty string keeps an asset that names no unlock from matching an empty key.
    const bool atLevel = normalizedUnlocksAtThisLevel && !normalizedUnlocksAtThisLevel->empty() &&
                         *normalizedUnlocksAtThisLevel == normalizedKey;
    const bool secondary = normalizedSecondaryUnlocks && Contains(*normalizedSecondaryUnlocks, normalizedKey);
    const std::string membership = Format("- In unlocks list: {0}\n- In unlocksAtThisLevel: {1}\n"
                                          "- In SecondaryUnlocksAtThisLevel: {2}",
                                          inList, atLevel, secondary);
    if (!inList && !atLevel && !secondary) {
        Log::Info("[PlayerLevelAsset] Level {0} does not unlock {1}:\n{2}", playerLevel, unlockKey, membership);
        return false;
    }
    const int64_t level = PlayerAccountData::Instance().wallet.Get(GameCurrencies::PlayerLevel);
    // The text goes in as an argument rather than as the format, so braces in a key or a save name
    // aren't read as placeholders.
    Log::Info("{0}", "[PlayerLevelAsset] Checking unlock for " + unlockKey + ":\n" +
                         Format("- Current Level: {0}, Required Level: {1}\n", level, playerLevel) +
                         "- UnlocksAtThisLevel: " + unlocksAtThisLevel + "\n- SecondaryUnlocksAtThisLevel: [" +
                         Joined(SecondaryUnlocksAtThisLevel) + "]\n- Unlocks List: [" + Joined(unlocks) + "]\n" +
                         membership + "\n- SaveIdentifier: " + saveIdentifier +
                         "\n- Tutorial TextKey: " + tutorial.textKey + "\n- Tutorial Save: " + tutorial.save);
    // Both sides are level numbers, so nothing is subtracted as it is for the table's positions:
    // an asset for level 5 refuses at 4 and unlocks at 5.
    if (level >= playerLevel) {
        if (logBuilder)
            *logBuilder += Format("Player Level {0} >= Required Level {1}", level, playerLevel);
        return true;
    }
    Log::Info("[PlayerLevelAsset] Level {0} unlock check failed for {1} - Player level {2} too low", playerLevel,
              unlockKey, level);
    return false;
}

} // namespace Tarv::BQY
