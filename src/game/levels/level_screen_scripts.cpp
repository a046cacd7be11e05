/*
 * Runs the scripts around a level: the menu's backdrop, the curtain that fades over the screen,
 * the play button and badge, and the victory celebration. The components mostly work alone and
 * meet through the manager's events and its registry of objects; the enablers, for instance, look
 * up the registered curtain and fade it out. What depends on the rules waits until the manager is
 * ready. Several parts hide by scaling to zero instead of deactivating, which keeps the object
 * active and its handlers attached.
 */
#include "game/levels/level_screen_scripts.h"

#include "engine/animation/animator.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/layout.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/core/game_events.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/levels/casino_testing_helper.h"

namespace Tarv::BQY {

using Manager = GameManagerVavuzZevod3;

REGISTER_COMPONENT(AdaptorGameboardLevelsMainMenuBackground);
REGISTER_COMPONENT(GameboardLevelsTransitionFade);
REGISTER_CALLABLE(GameboardLevelsTransitionFade, FadeIn);
REGISTER_CALLABLE(GameboardLevelsTransitionFade, FadeOut);
REGISTER_CALLABLE(GameboardLevelsTransitionFade, StopFade);
REGISTER_CALLABLE(GameboardLevelsTransitionFade, ResetToOriginalColor);
REGISTER_COMPONENT(AdaptorGameboardLevelsMainMenuEnabler);
REGISTER_COMPONENT(AdaptorGameboardLevelsBQYFadeTransitionEnabler);
REGISTER_COMPONENT(AdaptorGameboardLevelsPlayButtonStart);
REGISTER_COMPONENT(AdaptorGameboardLevelsNotificationBadge);
REGISTER_COMPONENT(GameboardLevelsVictoryAnimation);
REGISTER_CALLABLE(GameboardLevelsVictoryAnimation, StartEnablingSequence);
REGISTER_CALLABLE(GameboardLevelsVictoryAnimation, ResetAnimation);
REGISTER_COMPONENT(VictoryAnimationCallback);
REGISTER_COMPONENT(VictoryAnimationController);
REGISTER_CALLABLE(VictoryAnimationController, OnAnimationComplete);
REGISTER_CALLABLE(VictoryAnimationController, OnAnimationStart);
REGISTER_COMPONENT(SkipButtonOnPlayerVictoryListenerOneOff);
REGISTER_CALLABLE(SkipButtonOnPlayerVictoryListenerOneOff, InvokeSkipPlayerVictory);
REGISTER_COMPONENT(TextNoSagaLevelIDOneOff);
REGISTER_COMPONENT(PlayerVictoryEventBrisquay);

namespace {

constexpr const char* FadeKey = "CanvasGameboardLevelsBQYFadeTransition";

/// The rule when it is set; none when the rules do not name it.
std::optional<bool> ZevodRule() {
    // There are three outcomes, and callers compare with false. An optional without a value is not
    // equal to false, so a rule that is not named hides nothing; only one that is named and off
    // does.
    if (!Manager::Exists() || !Manager::Instance()->GameplayRules.contains("ftue-zevod3"))
        return std::nullopt;
    return Manager::Instance()->IsRuleOn("ftue-zevod3");
}

Ref<GameboardLevelsTransitionFade> RegisteredFade() {
    const Ref<SceneObject> fade = Manager::Exists() ? Manager::Instance()->GetRegisteredGameObject(FadeKey) : nullptr;
    // Inactive children are searched too, so the curtain is found even while its object is
    // switched off.
    return fade ? fade->GetComponentInChildren<GameboardLevelsTransitionFade>(Include::Inactive) : nullptr;
}

} // namespace

// --- The level menu's backdrop ---

std::string AdaptorGameboardLevelsMainMenuBackground::CleanName(std::string_view name) {
    std::string clean(name);
    for (std::string_view mark : {" ", "'", "\u2019"}) {
        // Searches again after each erasure until the mark is gone, so "King's Old Bay" becomes
        // "KingsOldBay". The curly apostrophe takes several bytes in UTF-8, which is why the
        // mark's own size is erased and not one character.
        for (size_t at = clean.find(mark); at != std::string::npos; at = clean.find(mark))
            clean.erase(at, mark.size());
    }
    return clean;
}

void AdaptorGameboardLevelsMainMenuBackground::Awake() {
    InitializeOnce();
}

void AdaptorGameboardLevelsMainMenuBackground::InitializeOnce() {
    // Awake and OnEnable both come here, and the exchange lets only the first call through. A
    // later call would take a changed picture for the baseline that OnDisable puts back.
    if (std::exchange(_initialized, true))
        return;
    if (!_image)
        _image = GetComponent<Image>();
    FindNpc();
    if (_image) {
        _baselineSprite = _image->sprite;
        _baselineColor = _image->color;
        _baselineEnabled = _image->IsEnabled();
    }
}

// Called again before each use, since the figure may be registered later than this component
// wakes.
void AdaptorGameboardLevelsMainMenuBackground::FindNpc() {
    if (!_femaleNpcGo && Manager::Exists())
        _femaleNpcGo = Manager::Instance()->GetRegisteredGameObject("MainMenu-Image-Female-NPC");
    // The scale is read once, before SetNpcVisible can change it. Read again after hiding, it
    // would be zero, and the figure could not be brought back.
    if (_femaleNpcGo && !_femaleNpcScaleCached) {
        _femaleNpcBaselineScale = _femaleNpcGo->transform->LocalScale();
        _femaleNpcScaleCached = true;
    }
}

void AdaptorGameboardLevelsMainMenuBackground::OnEnable() {
    InitializeOnce();
    if (_subscribed)
        return;
    Manager::WhenReady([self = Ref(this)] {
        // Two enablings before the manager is ready leave two callbacks waiting, so the flag is
        // tested again here and the second one does nothing.
        if (!self || !Manager::InstanceExistsAndIsInitialised() || self->_subscribed)
            return;
        self->FindNpc();
        Manager::Instance()->onGameboardLevelsBackgroundChanged.Add(
            self.Get(), &AdaptorGameboardLevelsMainMenuBackground::OnGameboardLevelsBackgroundChanged);
        self->_subscribed = true;
    });
}

void AdaptorGameboardLevelsMainMenuBackground::OnDisable() {
    if (_subscribed && Manager::Exists())
        Manager::Instance()->onGameboardLevelsBackgroundChanged.RemoveAll(this);
    // Cleared even without a manager, so that the next enabling subscribes again.
    _subscribed = false;
    if (_image) {
        _image->sprite = _baselineSprite;
        _image->color = _baselineColor;
        _image->SetEnabled(_baselineEnabled);
    }
    // The scale is put back only if this component had set it to zero; otherwise the figure is
    // left as it stands.
    if (_femaleNpcScaleOverridden && _femaleNpcScaleCached && _femaleNpcGo) {
        _femaleNpcGo->transform->SetLocalScale(_femaleNpcBaselineScale);
        _femaleNpcScaleOverridden = false;
    }
}

void AdaptorGameboardLevelsMainMenuBackground::OnGameboardLevelsBackgroundChanged(const std::string& casinoName) {
    Log::Info("AdaptorGameboardLevelsMainMenuBackground: background for '{0}'", casinoName);
    if (!sceneObject || !_image)
        return;
    Ref<Sprite> picture;
    // An empty name leaves the figure alone and ends with no sprite. A name without an icon also
    // ends with no sprite, but the figure is still shown or hidden for it.
    if (!casinoName.empty()) {
        const std::string clean = CleanName(casinoName);
        SetNpcVisible(clean);
        if (Manager::Exists() && Manager::Instance()->iconsDatabase) {
            const auto* icon =
                Manager::Instance()->iconsDatabase->GetIconByName(IconsDatabase::Cartoon, clean + iconSuffix);
            picture = icon ? icon->iconSprite : nullptr;
        }
    }
    _image->sprite = picture;
    // White leaves the picture's own colours unchanged, whatever tint the baseline had.
    _image->color = Color::White;
    _image->SetEnabled(true);
    Layout::Flush();
}

void AdaptorGameboardLevelsMainMenuBackground::SetNpcVisible(const std::string& cleanName) {
    FindNpc();
    if (!_femaleNpcGo)
        return;
    // The name arrives already cleaned, so "Vore Dadozi" matches here. The figure keeps its size
    // for that name and shrinks to zero for any other.
    const bool first = cleanName == "VoreDadozi";
    _femaleNpcGo->transform->SetLocalScale(first ? _femaleNpcBaselineScale : Vector3(0));
    _femaleNpcScaleOverridden = !first;
}

// --- The curtain ---

void GameboardLevelsTransitionFade::Start() {
    if (autoGetImage)
        FindImage();
}

bool GameboardLevelsTransitionFade::FindImage() {
    if (imageComponent)
        return true;
    imageComponent = GetComponent<Image>();
    if (!imageComponent) {
        Log::Error("FADE_TRANSITION: Fade - No Image component found on " + sceneObject->name);
        return false;
    }
    // Each fade and SetAlpha come through FindImage first, so the colour is taken before this
    // component has changed it.
    originalColor = imageComponent->color;
    return true;
}

// Rises to the image's original alpha and not to 1: an image that began at 0.8 stops at 0.8. Of
// the public fades this is the only one that passes true, and so the only one that reports its
// completion.
void GameboardLevelsTransitionFade::FadeIn() {
    if (FindImage())
        StartFade(originalColor.a, true, 0);
}

void GameboardLevelsTransitionFade::FadeOut(float delay) {
    if (FindImage())
        StartFade(0, false, delay);
}

// Passes false even when the alpha rises, so reaching the target raises no event and leaves the
// canvas active.
void GameboardLevelsTransitionFade::FadeTo(float targetAlpha, float delay) {
    if (FindImage())
        StartFade(targetAlpha, false, delay);
}

void GameboardLevelsTransitionFade::SetAlpha(float alpha) {
    if (!FindImage())
        return;
    // A fade still running would overwrite the new alpha on its next frame, so it is stopped
    // first.
    StopFade();
    imageComponent->color.a = alpha;
}

void GameboardLevelsTransitionFade::StopFade() {
    currentFadeCoroutine.Stop();
}

// Does not stop a running fade, which goes on writing the alpha; call StopFade first if the colour
// is to stay.
void GameboardLevelsTransitionFade::ResetToOriginalColor() {
    if (imageComponent)
        imageComponent->color = originalColor;
}

void GameboardLevelsTransitionFade::StartFade(float targetAlpha, bool isFadeIn, float delay) {
    // All fades share one handle, so a new one takes the place of the one before instead of both
    // writing the same alpha.
    RestartRoutine(currentFadeCoroutine, FadeRoutine(targetAlpha, isFadeIn, delay));
}

Routine GameboardLevelsTransitionFade::FadeRoutine(float targetAlpha, bool isFadeIn, float delay) {
    // Real time: the curtain keeps its pace whatever the game's speed.
    if (delay > 0)
        co_await RealSeconds(delay);
    // Read after the delay, so the fade sets out from the alpha on screen at that moment.
    const float startAlpha = imageComponent->color.a;
    // With a duration of 0 the loop is skipped, the division below is not reached, and the target
    // is set directly.
    for (float elapsed = 0; elapsed < fadeDuration;) {
        elapsed += Time::UnscaledDelta();
        const float t = std::clamp(fadeCurve.Evaluate(elapsed / fadeDuration), 0.0f, 1.0f);
        // From alpha 1 to 0, a curve value of 0.25 gives 1 + (0 - 1) * 0.25 = 0.75. The clamp
        // above holds the result between start and target even if the curve overshoots or the last
        // frame runs past the duration.
        imageComponent->color.a = startAlpha + (targetAlpha - startAlpha) * t;
        co_await NextFrame();
    }
    // Sets the exact target, since the curve need not end at 1.
    imageComponent->color.a = targetAlpha;
    // Cleared before the listeners run. A listener may start another fade, and clearing afterwards
    // would throw away that fade's handle.
    currentFadeCoroutine = {};
    if (!isFadeIn)
        co_return;
    OnGameboardLevelsFadeInCompleteEvent.Invoke();
    if (const Ref<Manager> manager = Manager::Ready()) {
        manager->onGameboardLevelsFadeInComplete.Invoke();
        // Comes after both events, so their listeners still find the canvas active.
        manager->SetRegisteredObjectActive("GameboardLevelsCanvas", false);
    }
}

// --- What shows the level menu and its curtain ---

void AdaptorGameboardLevelsMainMenuEnabler::Start() {
    // The rules are read during the manager's start-up, which may end after this start.
    Manager::WhenReady([self = Ref(this)] {
        if (self)
            self->Apply();
    });
}

void AdaptorGameboardLevelsMainMenuEnabler::Apply() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const bool checkpoint = account.TryGetBool("building-tutorial-started-checkpoint", false);
    Log::Info("AdaptorGameboardLevelsMainMenuEnabler: building-tutorial-started-checkpoint = {0}", checkpoint);
    if (ZevodRule() == false)
        transform->SetLocalScale(0.0f);
    // Past the tutorial's checkpoint and outside the traditional mode the level menu has no place,
    // so the curtain is lifted and the menu hidden, whatever the rule says.
    if (checkpoint && Manager::Exists() && !Manager::Instance()->IsTraditionalGameMode()) {
        if (const auto fade = RegisteredFade())
            fade->FadeOut(0);
        transform->SetLocalScale(0.0f);
    }
}

void AdaptorGameboardLevelsBQYFadeTransitionEnabler::OnEnable() {
    if (!Manager::Exists())
        return Log::Error("FADE_TRANSITION: Enabler - GameManagerVavuzZevod3.Instance is NULL!");
    // The curtain is enabled with the scene, before the manager's start-up has read the rules.
    Manager::WhenReady([self = Ref(this)] {
        if (self && Manager::InstanceExistsAndIsInitialised())
            self->Apply();
    });
}

// Either reason is enough to hide the curtain at once; otherwise it fades out with no delay. An
// account without the stored value counts as not done.
void AdaptorGameboardLevelsBQYFadeTransitionEnabler::Apply() {
    const bool noLevelMode = ZevodRule() == false;
    const bool persistentDone = PlayerAccountData::Instance().TryGetBool("hasCompleted_persistent_ftue_1", false);
    if (noLevelMode || persistentDone) {
        Log::Info("FADE_TRANSITION: Enabler - hidden: {0}",
                  noLevelMode ? "ftue-zevod3 is off" : "hasCompleted_persistent_ftue_1");
        transform->SetLocalScale(0.0f);
    } else if (const auto fade = RegisteredFade()) {
        fade->FadeOut(0);
    }
}

void AdaptorGameboardLevelsPlayButtonStart::Start() {
    Join();
}

void AdaptorGameboardLevelsPlayButtonStart::OnEnable() {
    // Joined again on every enabling, since the area bar hides this holder by deactivating it; only this holder's own
    // handlers are touched, so other listeners of the bar keep theirs.
    Join();
}

// Start and OnEnable may both come here for the same enabling. Removing this holder's handlers
// before adding them makes the second call harmless, and without a ready manager the method
// changes nothing.
void AdaptorGameboardLevelsPlayButtonStart::Join() {
    const Ref<Manager> manager = Manager::Ready();
    if (!manager)
        return;
    manager->onGameboardLevelsProgressBarUpdateStart.RemoveAll(this);
    manager->onGameboardLevelsProgressBarUpdateEnd.RemoveAll(this);
    manager->onGameboardLevelsProgressBarUpdateStart.Add(this, &AdaptorGameboardLevelsPlayButtonStart::OnProgressStart);
    manager->onGameboardLevelsProgressBarUpdateEnd.Add(this, &AdaptorGameboardLevelsPlayButtonStart::OnProgressEnd);
}

void AdaptorGameboardLevelsPlayButtonStart::OnDisable() {
    if (!Manager::Exists())
        return;
    Manager::Instance()->onGameboardLevelsProgressBarUpdateStart.RemoveAll(this);
    Manager::Instance()->onGameboardLevelsProgressBarUpdateEnd.RemoveAll(this);
}

void AdaptorGameboardLevelsNotificationBadge::Start() {
    // The count does not depend on the manager, so the badge is right from the start even if there
    // is no event to join.
    Refresh();
    if (Manager::Exists()) {
        Manager::Instance()->onMenuDeparture.Remove(this, &AdaptorGameboardLevelsNotificationBadge::Refresh);
        Manager::Instance()->onMenuDeparture.Add(this, &AdaptorGameboardLevelsNotificationBadge::Refresh);
    }
}

void AdaptorGameboardLevelsNotificationBadge::OnDestroy() {
    if (Manager::Exists())
        Manager::Instance()->onMenuDeparture.RemoveAll(this);
}

void AdaptorGameboardLevelsNotificationBadge::Refresh() {
    const int count = CasinoTestingHelper::CountIncompleteAreaLevelsAcrossUnlockedCasinos();
    if (notificationText)
        notificationText->SetText(ToString(count));
    // A count of 3 shows the badge and a count of 0 shrinks it away. Scaling leaves the object
    // active, so a later Refresh can show it again.
    if (notificationBadge)
        notificationBadge->transform->SetLocalScale(count >= 1 ? 1.0f : 0.0f);
}

// --- The victory celebration ---

void GameboardLevelsVictoryAnimation::Awake() {
    // Remembers where each object stood before the celebration; OnDisable puts them back from this
    // record.
    for (const Ref<SceneObject>& object : gameObjectsToEnable) {
        if (object)
            originalTransformData[object] = {object->transform->Position(), object->transform->Rotation(),
                                             object->transform->LocalScale()};
    }
}

void GameboardLevelsVictoryAnimation::OnEnable() {
    if (gameObjectsToEnable.empty())
        return;
    for (const Ref<SceneObject>& object : gameObjectsToEnable) {
        if (object)
            object->SetActive(false);
    }
    // A delay of 0 starts the sequence within this call, so the first object does not wait for a
    // later frame.
    if (initialDelay > 0)
        CallAfter(initialDelay, [this] { StartEnablingSequence(); });
    else
        StartEnablingSequence();
}

void GameboardLevelsVictoryAnimation::OnDisable() {
    // The waiting calls hold a bare pointer to this component and would go on enabling objects
    // after the celebration has closed, so they are cancelled first.
    CancelAllCalls();
    for (const auto& [object, data] : originalTransformData) {
        if (!object)
            continue;
        object->transform->SetPosition(data.position);
        object->transform->SetRotation(data.rotation);
        object->transform->SetLocalScale(data.scale);
    }
}

void GameboardLevelsVictoryAnimation::StartEnablingSequence() {
    currentIndex = 0;
    EnableNextGameObject();
}

void GameboardLevelsVictoryAnimation::EnableNextGameObject() {
    // An index past the end or an empty entry ends the sequence here.
    if (currentIndex >= Count(gameObjectsToEnable) || !gameObjectsToEnable.at(currentIndex))
        return;
    gameObjectsToEnable.at(currentIndex)->SetActive(true);
    ++currentIndex;
    // Each step books the next one. Three objects with a delay of 0.5 appear at 0, 0.5 and 1.0
    // after the sequence begins, and the last books nothing.
    if (currentIndex < Count(gameObjectsToEnable))
        CallAfter(delayBetweenEnabling, [this] { EnableNextGameObject(); });
}

void GameboardLevelsVictoryAnimation::ResetAnimation() {
    // Cancelled before the objects are hidden, or a step already booked would show one of them
    // again.
    CancelAllCalls();
    currentIndex = 0;
    for (const Ref<SceneObject>& object : gameObjectsToEnable) {
        if (object)
            object->SetActive(false);
    }
}

void VictoryAnimationCallback::Awake() {
    animator = GetComponent<Animator>();
    if (!animator)
        return;
    animator->onStateEntered.Add(this, &VictoryAnimationCallback::OnStateEntered);
    animator->onStateExited.Add(this, &VictoryAnimationCallback::OnStateExited);
}

void VictoryAnimationCallback::OnStateEntered(const std::string& state) {
    if (state == stateName)
        Log::Info("Victory animation started");
}

void VictoryAnimationCallback::OnStateExited(const std::string& state) {
    // The animator reports every state it leaves, so only the one named in stateName counts as the
    // end of the celebration.
    if (state != stateName)
        return;
    OnAnimationComplete.Invoke();
    // The component's own event is raised in any case; the skip goes to the manager only when the
    // flag asks for it.
    if (autoInvokeVictorySkip && Manager::Exists()) {
        Manager::Instance()->onPlayerVictorySkip.Invoke();
        Log::Info("Victory animation completed - onPlayerVictorySkip invoked.");
    }
}

void VictoryAnimationController::OnAnimationComplete() {
    Log::Info("Victory animation completed!");
    OnVictoryAnimationComplete.Invoke();
    if (Manager::Exists()) {
        Manager::Instance()->onGameboardLevelsVictoryStart.Invoke();
        Log::Info("onGameboardLevelsVictoryStart invoked automatically.");
    }
    // Done last, because the parent holds this object too and switches it off with itself. The
    // listeners above have run by then.
    if (const Ref<Transform> parent = transform->Parent())
        parent->sceneObject->SetActive(false);
}

void VictoryAnimationController::OnAnimationStart() {
    Log::Info("Victory animation started!");
}

void SkipButtonOnPlayerVictoryListenerOneOff::OnEnable() {
    // Registered under this component, which is how RemoveAll in OnDisable finds the lambda again.
    // While the component is disabled a victory does not show the button.
    GameEvents::Instance().onPlayerVictoryEvent.Add(this, [this] {
        if (skipButton)
            skipButton->SetActive(true);
    });
}

void SkipButtonOnPlayerVictoryListenerOneOff::OnDisable() {
    GameEvents::Instance().onPlayerVictoryEvent.RemoveAll(this);
}

void SkipButtonOnPlayerVictoryListenerOneOff::InvokeSkipPlayerVictory() {
    if (Manager::Exists())
        Manager::Instance()->onPlayerVictorySkip.Invoke();
    Log::Info("onPlayerVictorySkip invoked.");
}

void TextNoSagaLevelIDOneOff::Start() {
    // The label is meant for one test variant only; in any other, or without a manager, the object
    // switches itself off.
    if (!Manager::Exists() || Manager::Instance()->currentABCTest != Manager::ABCTest::NoLevelScene)
        return sceneObject->SetActive(false);
    const Ref<Velvorn::Game::Common::GameBoard> board = Manager::Instance()->Board();
    // Without a board the text stays as it was set in the scene.
    if (levelIDText && board)
        levelIDText->SetText("Level: " + ToString(board->levelID));
}

} // namespace Tarv::BQY
