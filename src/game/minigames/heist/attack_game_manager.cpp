/*
 * Runs one vault heist round from the closing doors to the payout. TriggerBonusGame starts
 * StartGame, which resets the round, deals the bags in SetupBonusGame and plays the intro.
 * BagRevealed then hands a picked bag to Reveal, which settles on a shield, an empty bag or coins;
 * a shield or coins on the first pick continue through EndSequence into PlayOutro and the win
 * popup. The intro and outro share _isPlaying so that they never overlap. The coroutines keep a
 * Ref to the component and test it after waits, because the scene can destroy it meanwhile.
 */
#include "game/minigames/heist/attack_game_manager.h"

#include "engine/animation/animator.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/core/global_events.h"
#include "game/effects/effect_helpers.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/minigames/heist/vault_doors.h"
#include "game/minigames/vault_heist_config.h"
#include "game/slots/bonus/gold_bag.h"
#include "game/slots/bonus/gold_win_popup.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/social/social_databases.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(AttackGameManager);
REGISTER_CALLABLE(AttackGameManager, TriggerBonusGame);
REGISTER_CALLABLE(AttackGameManager, LockInput);
REGISTER_CALLABLE(AttackGameManager, UnlockInput);
REGISTER_CALLABLE(AttackGameManager, ResetCoinOverrideValue);
REGISTER_CALLABLE(AttackGameManager, ResetTutorialSequence);
REGISTER_CALLABLE(AttackGameManager, OnTransitiopnScreenTapped);

// Static, so it outlives any single manager, and subscribers need no instance to register.
AttackGameManager::InputLockStateChanged AttackGameManager::OnInputLockStateChanged;

using Tarv::PlayerAccountData;
using Tarv::VaultHeistConfig;

namespace {

// The pauses are in seconds and go to RealSeconds; the tweens are likewise set to unscaled time.
constexpr float Pause = 0.5f;
constexpr float ShieldBreakPause = 0.75f;
constexpr float EndPause = 0.2f;
constexpr float FinalPause = 5;
// Part of the bag's value that is paid when an unforced shield turns up: a bag of 100,000 pays
// 20,000.
constexpr float ShieldShare = 0.2f;
const Color Gold{1, 211 / 255.0f, 0, 1};

// Draws from x to y, both included, because the + 1 offsets an exclusive upper bound. Rounding to
// thousands can leave the range: 1,200 to 1,400 always gives 1,000. Halves go to the even thousand
// in the default rounding mode, so 2,500 becomes 2,000 and 3,500 becomes 4,000. A draw from 0 to
// 500 gives 0, which Reveal treats as an empty bag.
int DrawBag(Vector2 range) {
    const int drawn = Random::Range(static_cast<int>(range.x), static_cast<int>(range.y) + 1);
    return static_cast<int>(std::nearbyint(static_cast<float>(drawn) / 1000.0f)) * 1000;
}

void UIEvent(const char* menu, const char* source, const char* action, std::string data = "") {
    GlobalEvents::Instance().onUIEvent.Invoke(GlobalEvents::UIEvent(menu, source, action, std::move(data)));
}

} // namespace

void AttackGameManager::Awake() {
    if (instance && instance.Get() != this) {
        // The first manager stays registered; a later one removes its whole scene object, not just
        // this component.
        Destroy(sceneObject);
        return;
    }
    instance = Ref<AttackGameManager>(this);
}

void AttackGameManager::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not unregister the manager
    // that stayed.
    if (instance.Get() == this)
        instance = nullptr;
}

void AttackGameManager::Start() {
    // The doors stay hidden until Slam activates their parent.
    Effects::SetActive(doorsParent, false);
}

void AttackGameManager::OnQuit() {
    UIEvent("ATTACK_MINIGAME", "QUITTING_GAME", "TRIGGERED");
}

void AttackGameManager::Subscribe(Owner owner, std::function<void(bool)> handler) {
    OnInputLockStateChanged.Add(owner, std::move(handler));
}

// Removes every handler added under this owner, so one owner cannot drop a single handler of
// several.
void AttackGameManager::Unsubscribe(Owner owner) {
    OnInputLockStateChanged.RemoveAll(owner);
}

void AttackGameManager::SetInputLocked(bool locked) {
    // The lock is a plain flag and does not count: one UnlockInput undoes any number of LockInput
    // calls, and listeners hear only real changes.
    if (locked == inputLocked)
        return;
    inputLocked = locked;
    OnInputLockStateChanged.Invoke(locked);
}

void AttackGameManager::ResetCoinOverrideValue() {
    // Does nothing while a tutorial step is still pending, so the forced value and shield of that
    // step survive the call.
    if (VaultHeistConfig::TutorialStep() > VaultHeistConfig::LastTutorialStep) {
        overrideCoinValue = 0;
        forceShieldSelection = false;
    }
}

// Clears the overrides at any step and counts the current step as done. Moving from 0 to 1 does
// not load the values of step 1; the next SetupBonusGame does that.
void AttackGameManager::ResetTutorialSequence() {
    VaultHeistConfig::SetTutorialStep(VaultHeistConfig::TutorialStep() + 1);
    forceShieldSelection = false;
    overrideCoinValue = 0;
}

void AttackGameManager::Trigger(const Ref<SceneObject>& object, const char* trigger) const {
    if (!object)
        return;
    if (const Ref<Animator> animator = object->GetComponent<Animator>())
        animator->SetTrigger(trigger);
}

// A game

void AttackGameManager::TriggerBonusGame() {
    // The task is not awaited, so the caller does not wait for the round to be set up.
    StartGame();
}

Task<> AttackGameManager::StartGame() {
    // Tells after each wait whether the component still exists; members may be touched only while
    // it does.
    const Ref<AttackGameManager> self(this);
    Effects::SetActive(uiCanvasOverlayBonusGame, true);
    earned = 0;
    wasShieldBroken = false;
    if (totalEarn)
        totalEarn->SetText(Format("You stole: {0:N0}", 0));
    if (currText)
        currText->SetText("");
    Tarv::BQY::FakeFriendsDatabase& friends = *Tarv::BQY::FakeFriendsDatabase::Instance();
    // Without an entry, the labels and the picture keep what they showed before.
    if (const auto bot = friends.GetSingleFriend()) {
        for (const Ref<Label>& label : {fakeFriendName1, fakeFriendName2})
            if (label)
                label->SetText("Attacking " + bot->Name + "'s Vault");
        if (fakeFriendImage)
            if (const Ref<Sprite> icon = friends.GetSpriteForString(bot->Key(), bot->Type))
                fakeFriendImage->sprite = icon;
    }
    if (currTextParent)
        currTextParent->transform->SetLocalScale(0);
    if (Shield) {
        Shield->transform->SetLocalScale(0);
        // An earlier round may have left the broken sprite here.
        Shield->sprite = shieldNormal;
    }
    // Reveal recognises the first pick by attempts still being equal to startingAttempts, so this
    // has to be set again for each round.
    attempts = startingAttempts;
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->SetRegisteredObjectActive("AfterBagRevealedRaycastBlocker", false);
    UIEvent("ATTACK_MINIGAME", "START", "TRIGGERED");
    co_await SetupBonusGame();
    if (self)
        co_await PlayIntro();
}

Task<> AttackGameManager::SetupBonusGame() {
    // Step 0 guarantees 100,000 without a shield, and step 1 guarantees 50,000 behind one. At any
    // other step the bags count as dealt and the shield is left to chance.
    switch (VaultHeistConfig::TutorialStep()) {
    case 0: overrideCoinValue = 100'000, forceShieldSelection = false; break;
    case 1: overrideCoinValue = 50'000, forceShieldSelection = true; break;
    default: overrideCoinValue = 0, forceShieldSelection = false; break;
    }
    if (VavuzScoreKeeper::Exists())
        BoardScene::ScoreKeeper().activeQueueCount = 0;
    std::vector<int> values{DrawBag(LowestBag), DrawBag(LowestBag), DrawBag(MiddleBag), DrawBag(HighestBag)};
    // A Fisher-Yates shuffle from the back. With four values, index 3 swaps with one of 0 to 3,
    // then index 2 with one of 0 to 2, then index 1 with 0 or 1. An element may swap with itself,
    // which keeps all orders equally likely.
    for (int remaining = Count(values); remaining >= 2; --remaining)
        std::swap(values[remaining - 1], values[Random::Range(0, remaining)]);
    // Stops at the shorter of the two lists, so further bags get no new value and surplus values
    // go unused.
    for (size_t index = 0; index < bags.size() && index < values.size(); ++index)
        if (bags[index])
            bags[index]->SetValue(values[index]);
    Effects::SetActive(bagClosedEffects, true);
    InitGameSound.Play();
    StartGameSound.Play();
    UnlockInput();
    co_await NextFrame();
}

// Takes the present positions as home, so the doors must be at home when this is called. Two calls
// in a row would record a left door at 0 first as 0 and then as -650. Slam and Open bring the
// doors back home in between.
void AttackGameManager::PrepareDoors() {
    if (leftDoor) {
        leftHome = leftDoor->AnchoredPosition();
        leftDoor->SetAnchoredPosition(leftHome - Vector2(Offset, 0));
    }
    if (rightDoor) {
        rightHome = rightDoor->AnchoredPosition();
        rightDoor->SetAnchoredPosition(rightHome + Vector2(Offset, 0));
    }
    if (miniGameIcon)
        miniGameIcon->SetLocalScale(0);
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->glowScreenTopBottom.Invoke();
}

Task<> AttackGameManager::Slam() {
    Effects::SetActive(doorsParent, true);
    std::vector<Tween> moves;
    for (const auto& [door, home] : {std::pair{leftDoor, leftHome}, std::pair{rightDoor, rightHome}}) {
        if (!door)
            continue;
        door->sceneObject->SetActive(true);
        // Both tweens are created before either is awaited, so the doors close together and the
        // loop below ends with the slower one.
        moves.push_back(Tweens::AnchoredMove(door, home, 0.5f).SetEase(Ease::OutBounce).SetUnscaled());
    }
    doorSlamSound.Play();
    for (const Tween& move : moves)
        co_await move;
}

Task<> AttackGameManager::Open() {
    co_await OpenVaultDoors({leftDoor, rightDoor, leftHome, rightHome, doorsParent}, Offset, 0.5f, doorOpenSound);
}

// Checks ten times a second and has no time limit, so the intro stays suspended until the flag is
// set. The name is taken by value because the coroutine outlives the caller's argument.
Task<> AttackGameManager::WaitForFlag(std::string flag) {
    while (!PlayerAccountData::Instance().GetBool(flag))
        co_await RealSeconds(0.1f);
}

Task<> AttackGameManager::PlayIntro() {
    // A second request during an intro or outro is dropped, not queued.
    if (_isPlaying)
        co_return;
    const Ref<AttackGameManager> self(this);
    _isPlaying = true;
    try {
        for (const Ref<GoldBag>& bag : bags)
            if (bag)
                bag->SetReveal(false);
        Effects::SetActive(miniGame, false);
        PrepareDoors();
        co_await Slam();
        const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
        PlayerAccountData& account = PlayerAccountData::Instance();
        // Read once, so both tutorial parts below follow the same branch even if the setting
        // changes during the waits.
        const bool ftue16 = manager && manager->isUsingFtue16Payouts();
        if (ftue16) {
            // If this part was finished earlier, nothing is started and the wait below returns at
            // once.
            if (!account.GetBool("vault-heist-part-one"))
                manager->StartGameplayTutorialHelperMethod("Control", "vault-heist-part-one", false);
            co_await WaitForFlag("vault-heist-part-one");
        }
        if (self && miniGameIcon) {
            miniGameIcon->sceneObject->SetActive(true);
            if (manager) {
                manager->spawnConfetti.Invoke(3, 0.2f);
                manager->onSparklesUpwardsVerticalUIFX.Invoke();
            }
            // Half a second growing, half a second held and half a second shrinking: 1.5 seconds
            // in all, regardless of time scale.
            const Engine::Sequence pop = Tweens::Sequence();
            pop.Append(Tweens::Scale(miniGameIcon, 1.0f, 0.5f).SetEase(Ease::OutBack))
                .AppendInterval(0.5f)
                .Append(Tweens::Scale(miniGameIcon, 0.0f, 0.5f).SetEase(Ease::InBack))
                .SetUnscaled();
            co_await pop;
            if (miniGameIcon)
                miniGameIcon->sceneObject->SetActive(false);
        }
        if (self) {
            // The vault is switched on while the closed doors still cover it, so it is already in
            // place when they part.
            Effects::SetActive(miniGame, true);
            co_await Open();
        }
        if (self && ftue16) {
            if (!account.GetBool("vault-heist-part-two"))
                manager->StartGameplayTutorialHelperMethod("Control", "vault-heist-part-two", false);
            co_await WaitForFlag("vault-heist-part-two");
        } else if (self && manager) {
            if (account.GetBool("tutorial-vault-heist")) {
                GameManagerVavuzZevod3::WhenReady(
                    [] { GameManagerVavuzZevod3::Instance()->SetRegisteredObjectActive("mask-vault-heist", false); });
            } else {
                // Stored before the tutorial starts, so later rounds take the branch above and
                // this one runs only once per account.
                account.SetBool("tutorial-vault-heist", true);
                manager->StartGameplayTutorialHelperMethod("Control", "vault-heist-control", false);
            }
        }
    } catch (...) {
        // The flag has to drop on failure too, or every later intro and outro would return at
        // once. The exception still goes on to the awaiting code.
        if (self)
            _isPlaying = false;
        throw;
    }
    if (self)
        _isPlaying = false;
}

// A bag

void AttackGameManager::BagRevealed(int value, bool skipShieldCheck, std::function<void(bool)> onShieldStateChanged) {
    const int step = VaultHeistConfig::TutorialStep();
    // The forced value replaces the bag's own only in steps 0 and 1: a bag of 3,000 opened at step
    // 0 counts as 100,000.
    if ((step == 0 || step == 1) && overrideCoinValue > 0)
        value = static_cast<int>(overrideCoinValue);
    GlobalEvents::Instance().onFTUEEvent.Invoke(GlobalEvents::FTUEEvent("bag_selected", "HeistScreen"));
    Reveal(value, skipShieldCheck, std::move(onShieldStateChanged));
}

// Coin results appear in gold with the rays on, other results in white with the rays off. The
// mirror labels take the text but keep their own colour.
void AttackGameManager::SetResult(const std::string& text, bool coins) {
    Effects::SetActive(currTextRayObj, coins);
    if (currText) {
        currText->color = coins ? Gold : Color(1, 1, 1, 1);
        currText->SetText(text);
    }
    for (const Ref<Label>& mirror : additionalTextComponents)
        if (mirror)
            mirror->SetText(text);
    Trigger(currTextParent, "StartAnim");
}

Task<> AttackGameManager::Reveal(int value, bool skipShieldCheck, std::function<void(bool)> onShieldStateChanged) {
    // With no attempts left the pick is ignored before anything is locked or shown.
    if (attempts == 0)
        co_return;
    const Ref<AttackGameManager> self(this);
    LockInput();
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->SetRegisteredObjectActive("AfterBagRevealedRaycastBlocker", true);
    const int step = VaultHeistConfig::TutorialStep();
    if (step == 0 && forceShieldSelection) {
        Log::Warning("[AttackGameManager] Safety Check: forceShieldSelection was true during tutorial step 0, forcing "
                     "to false");
        forceShieldSelection = false;
    }
    // A later pick only shows what its bag held. It changes neither earned nor the shield state
    // and does not start the end sequence; skipShieldCheck sends a first pick the same way.
    const bool laterPick = attempts != startingAttempts || skipShieldCheck;
    // Step 0 never gives a shield and step 1 follows the forced flag alone. After that an unforced
    // shield has a chance of one in four, since the draw yields 0, 1, 2 or 3.
    const bool shield = !laterPick && step >= 1 &&
                        (step == 1 ? forceShieldSelection : forceShieldSelection || Random::Range(0, 4) == 0);
    if (laterPick) {
        if (value == 0) {
            SetResult("Oh, Empty!", false);
            EmptyBagSound.Play();
        } else {
            SetResult(Format("{0:N0}", TextSetterVaultHeistMaxClamp::Clamp(value)), true);
            CoinBagSound.Play();
        }
        co_await RealSeconds(Pause);
        if (self)
            Trigger(currTextParent, "EndAnim");
    } else if (shield) {
        // An unforced shield cuts 8,000 to 1,600. A forced one pays the full tutorial amount at
        // step 1 and leaves the value as it is at later steps.
        if (!forceShieldSelection)
            value = static_cast<int>(ShieldShare * static_cast<float>(value));
        else if (step == 1)
            value = static_cast<int>(overrideCoinValue);
        forceShieldSelection = false;
        if (Shield)
            Trigger(Shield->sceneObject, "BreakShield");
        // Whatever number was left, the decrement near the end now brings it to 0, so no further
        // pick is accepted.
        attempts = 1;
        ShieldBagSound.Play();
        co_await RealSeconds(Pause);
        if (!self)
            co_return;
        // Swapped only after the pause, so the break animation starts on the whole shield.
        if (Shield)
            Shield->sprite = shieldBroken;
        wasShieldBroken = true;
        if (onShieldStateChanged)
            onShieldStateChanged(true);
        co_await RealSeconds(ShieldBreakPause);
        if (!self)
            co_return;
        // Must be set before EndSequence, because PlayOutro reports and pays this amount.
        earned = value;
        co_await RealSeconds(EndPause);
        if (self)
            co_await EndSequence();
    } else if (value == 0) {
        SetResult("Oh, Empty!", false);
        EmptyBagSound.Play();
        co_await RealSeconds(Pause);
        if (self)
            Trigger(currTextParent, "EndAnim");
    } else {
        if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
            manager->onSparklesUpwardsVerticalUIFX.Invoke();
        CoinBagSound.Play();
        Effects::SetActive(currTextRayObj, true);
        Trigger(currTextParent, "StartAnim");
        if (onShieldStateChanged)
            onShieldStateChanged(false);
        LockInput();
        // Clamped before counting, so the last number on the label and the amount stored in earned
        // agree.
        const int64_t shown = TextSetterVaultHeistMaxClamp::Clamp(value);
        co_await Tweens::Count(this, 0, shown, 1, [this](int64_t amount) { SetResult(Format("{0:N0}", amount), true); })
            .SetEase(Ease::OutQuad)
            .SetUnscaled();
        if (!self)
            co_return;
        earned = static_cast<int>(shown);
        co_await EndSequence();
        co_await RealSeconds(Pause);
    }
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->onBagRevealed.Invoke();
    if (self)
        --attempts;
    // Uses the step read at the start of this call. The result ends at most one past the last
    // step, which ResetCoinOverrideValue takes as the tutorial being over.
    if (step >= 0 && step <= VaultHeistConfig::LastTutorialStep)
        VaultHeistConfig::SetTutorialStep(step + 1);
    co_await RealSeconds(FinalPause);
    // Ends the lock for empty and later picks. After a shield or coins, EndSequence has already
    // released it, so this call usually changes nothing.
    if (self)
        UnlockInput();
}

Task<> AttackGameManager::EndSequence() {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    if (manager)
        manager->onVaultHeistDeparture.Invoke();
    LockInput();
    if (totalEarn)
        totalEarn->SetText(" ");
    if (currText)
        currText->SetText(" ");
    UnlockInput();
    // Depends on Reveal having set wasShieldBroken before it awaited this sequence.
    if (wasShieldBroken)
        ShieldLossSound.Play();
    else
        VictorySound.Play();
    Effects::SetActive(bagClosedEffects, false);
    // Without a board the slot game's state is left alone, and the outro still plays.
    if (const Ref<GameBoard> board = BoardScene::Board()) {
        board->SetInputLock(InputLockState::CascadeInProgress, true);
        BoardScene::ScoreKeeper().SetBonusGameInProgress(false);
        if (board->_explodeTilesGameboardHelper)
            board->_explodeTilesGameboardHelper->shouldSpawnSlots = true;
    }
    co_await PlayOutro();
}

Task<> AttackGameManager::PlayOutro() {
    if (_isPlaying)
        co_return;
    const Ref<AttackGameManager> self(this);
    _isPlaying = true;
    try {
        PrepareDoors();
        co_await RealSeconds(0.25f);
        co_await Slam();
        // Hidden behind the closed doors, so the vault is gone when they open again.
        if (self)
            Effects::SetActive(miniGame, false);
        co_await RealSeconds(0.5f);
        if (!self)
            co_return;
        UIEvent("VaultHeist", "Reward", "Reward", std::to_string(earned));
        const Ref<GameBoard> board = BoardScene::Board();
        // Without a board scene there is no popup and nothing to wait for; the doors simply open
        // again.
        if (board && board->gameScene) {
            // Holds the outro behind closed doors until the player closes the popup. The callbacks
            // capture it by value because they run after the lambda that sets up the popup has
            // returned.
            CompletionSource<> closed;
            const int64_t coins = TextSetterVaultHeistMaxClamp::Clamp(earned);
            board->gameScene->OpenPopup<Popups::GoldWinPopup>(
                "Popups/AttackWinPopup", [coins, closed](Ref<Popups::GoldWinPopup> popup) {
                    popup->numCoins = coins;
                    popup->realValue = true;
                    popup->onClose.Add(popup, [closed] { closed.Complete(); });
                });
            co_await closed.GetTask();
        }
        co_await RealSeconds(0.5f);
        if (self)
            co_await Open();
        if (self)
            Effects::SetActive(uiCanvasOverlayBonusGame, false);
    } catch (const std::exception& error) {
        // Logged and not rethrown, unlike in the intro, so Reveal still gets to count the attempt,
        // advance the tutorial and unlock input.
        Log::Error("[AttackGameManager] Error in PlayOutro: {0}", error.what());
    }
    if (self)
        _isPlaying = false;
}

} // namespace Velvorn::Game::Common
