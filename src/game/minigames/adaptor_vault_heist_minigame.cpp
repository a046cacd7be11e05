/*
 * Runs a heist from its opening to its payment: an opponent is chosen, vault doors close and open
 * on four bags of drawn value, the player opens bags, and the outcome is shown, credited and
 * turned into an attack on the opponent. OnEnable starts a chain of coroutines that leads through
 * PlayMiniGame and the intro, and a tapped bag starts a second chain through Reveal, EndSequence
 * and PlayOutro. The two meet in _isPlaying, bagsDealt, _attempts and outroStarted. As the panel
 * can vanish during a wait, the coroutines hold a Ref to it and test that before touching members
 * again.
 */
#include "game/minigames/adaptor_vault_heist_minigame.h"

#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/pointer_events.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/list_shuffle.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/effects/effect_helpers.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/menus/prefab_state_machine.h"
#include "game/minigames/attacks/adaptor_social_attack_panel.h"
#include "game/minigames/attacks/social_attack_executor.h"
#include "game/minigames/attacks/social_attack_service.h"
#include "game/minigames/heist/vault_doors.h"
#include "game/minigames/kept_minigame.h"
#include "game/minigames/vault_heist_config.h"
#include "game/slots/bonus/gold_bag.h"
#include "game/slots/bonus/gold_win_popup.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/social/avatar_manager.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(AdaptorVaultHeistMinigame);
REGISTER_CALLABLE(AdaptorVaultHeistMinigame, UnlockInput);
REGISTER_CALLABLE(AdaptorVaultHeistMinigame, LockInput);
REGISTER_CALLABLE(AdaptorVaultHeistMinigame, ResetCoinOverrideValue);
REGISTER_CALLABLE(AdaptorVaultHeistMinigame, ResetTutorialSequence);

using Tarv::PlayerAccountData;
using Tarv::SocialAttackTargetData;
using Tarv::SocialAttackTargetService;
using Tarv::VaultHeistConfig;

namespace {

constexpr const char* Category = AdaptorVaultHeistMinigame::LogCategory;
constexpr const char* WinPopup = "Popups/AttackWinPopup";
constexpr const char* PartOne = "vault-heist-part-one";
constexpr const char* PartTwo = "vault-heist-part-two";
constexpr const char* LegacyFlag = "tutorial-vault-heist";
constexpr float DoorSeconds = 0.5f;
constexpr float IconSeconds = 0.5f;
constexpr float CountUpSeconds = 1;
constexpr float PopupReleaseDelay = 0.1f;
// With TutorialPollSeconds this bounds the wait for a tutorial flag at about 100 seconds: 1000
// polls, 0.1 s apart.
constexpr int TutorialPollLimit = 1000;
constexpr float TutorialPollSeconds = 0.1f;
const Color Gold{1, 211 / 255.0f, 0, 1};

void Note(std::string_view line) {
    DebugLogs::Add(Category, line, DebugLogs::ShouldLogToCrashReporter::UseDefault);
}

void NoteError(const std::string& line) {
    DebugLogs::AddError(Category, line, DebugLogs::ShouldLogToCrashReporter::UseDefault);
}

std::string Coins(int64_t amount) {
    return Format("{0:N0}", amount);
}

/// A draw from the range, to the nearest thousand, halves to the even thousand.
int DrawBag(Vector2 range) {
    const int low = static_cast<int>(range.x);
    const int high = static_cast<int>(range.y);
    const int drawn = Random::Range(low, high + 1);
    // A draw of 12,500 becomes 12,000 and one of 13,500 becomes 14,000. A draw of 500 or less
    // becomes 0, which the reveal treats as an empty bag.
    return static_cast<int>(std::nearbyint(static_cast<float>(drawn) / 1000.0f)) * 1000;
}

void UIEvent(const char* menu, const char* source, const char* action, std::string data = "") {
    GlobalEvents::Instance().onUIEvent.Invoke(GlobalEvents::UIEvent(menu, source, action, std::move(data)));
}

bool LegacyTutorialCompleted(const PlayerAccountData& account) {
    const bool completed = account.GetBool(LegacyFlag);
    Note(Format("Legacy tutorial completed: {0}", completed ? "True" : "False"));
    return completed;
}

} // namespace

VaultHeistConfig* AdaptorVaultHeistMinigame::Config() const {
    return _config.get();
}

bool AdaptorVaultHeistMinigame::IsInputLocked() const {
    return _config && _config->IsInputLocked();
}

// The lock itself is held by the config, so each change has to be followed by RefreshBags for the
// bags to take it up. The same goes for UnlockInput.
void AdaptorVaultHeistMinigame::LockInput() {
    if (_config)
        _config->LockInput();
    RefreshBags();
}

void AdaptorVaultHeistMinigame::UnlockInput() {
    if (_config)
        _config->UnlockInput();
    RefreshBags();
}

void AdaptorVaultHeistMinigame::RefreshBags() {
    for (const Ref<GoldBag>& bag : bags)
        if (bag)
            bag->UpdateInteractable();
}

int AdaptorVaultHeistMinigame::GetEarned() const {
    return _config ? _config->GetEarned() : 0;
}

bool AdaptorVaultHeistMinigame::WasShieldBroken() const {
    return _config && _config->WasShieldBroken();
}

void AdaptorVaultHeistMinigame::ResetCoinOverrideValue() {
    if (_config)
        _config->ResetCoinOverrideValue();
}

void AdaptorVaultHeistMinigame::ResetTutorialSequence() {
    if (_config)
        _config->ResetTutorialSequence();
}

std::string AdaptorVaultHeistMinigame::GetCurrentTargetName() const {
    // An absent target and one with an empty name both fall back to the same placeholder, so
    // callers always get some text.
    const auto& target = SocialAttackTargetService::Instance().SelectedTarget();
    return target && !target->PlayerName.empty() ? target->PlayerName : "Unknown Player";
}

Ref<Transform> AdaptorVaultHeistMinigame::GetCurrentTargetAvatarTransform() const {
    return socialAttackPanel ? socialAttackPanel->GetCurrentTargetAvatarTransform() : nullptr;
}

void AdaptorVaultHeistMinigame::Trigger(const Ref<SceneObject>& object, const char* trigger) const {
    if (!object)
        return;
    if (const Ref<Animator> animator = object->GetComponent<Animator>())
        animator->SetTrigger(trigger);
}

// Start

void AdaptorVaultHeistMinigame::OnEnable() {
    try {
        Note("OnEnable called");
        AdaptorDynamicBase::OnEnable();
        // The component can be enabled again after an earlier heist, so the flags of that run are
        // cleared first. With _isPlaying left true, PlayMiniGame would return early, and with
        // outroStarted left true, PlayOutro would neither pay nor close.
        _isPlaying = false;
        outroStarted = false;
        // Numbers the openings of the panel. The number goes into the wallet entry in PlayOutro,
        // which tells the award of one heist from that of another.
        heistId = ++heistsOpened;
        Note("Reset _isPlaying to false");
        _config = ZevodGameConfig::Instance()->VaultHeist.Current().Shared();
        if (!_config) {
            NoteError("VaultHeistConfig not found in ZevodGameConfig!");
            Log::Error("[AdaptorVaultHeistMinigame] VaultHeistConfig not found in ZevodGameConfig!");
            // Without its tuning no heist can be played: the panel closes and frees the queue.
            ExitWithoutConfiguration();
            return;
        }
        Note("VaultHeistConfig found successfully");
        // Queued by a match, the heist is kept with it; one that the last game left unplayed is played again here.
        const std::optional<KeptMinigame> kept = KeptMinigame::Find();
        // The bet of a kept heist wins over the current multiplier, which may have changed since
        // the heist was earned. Without a kept heist, a multiplier of 0 is raised to 1, so that
        // the payout is not multiplied away.
        bet = kept && kept->IsHeist() ? kept->bet : std::max(1, BoardScene::ScoreKeeper().betMultiplier);
        KeptMinigame::Keep(KeptMinigame::Heist, bet);
        // Stands for no tutorial step to take. Reveal replaces it when the pick belongs to the
        // guide.
        nextTutorialStep = -1;
        _config->ResetState();
        Note("Reset config state");
        UIEvent("ATTACK_MINIGAME", "START", "TRIGGERED");
        Note("Triggered ATTACK_MINIGAME START event");
        // The bags, the opponent's caption and the Friends and Revenge buttons take taps only once the opponent is
        // found, which may take a slow network's retries: until the doors open on them they are not on show.
        Effects::SetActive(miniGame, false);
        bagsDealt = false;
        // The back end lets the attack at the end of the heist through on this ticket.
        KeptMinigame::OpenTicket(KeptMinigame::Heist, 1);
        // Not awaited: OnEnable returns while the opponent is still being looked for, and the
        // heist goes on from inside this task.
        SetupSocialAttackButtons();
        Note("Setup social attack buttons");
    } catch (const std::exception& error) {
        NoteError(Format("Error in OnEnable: {0}\nStackTrace: ", error.what()));
        Log::Error("[AdaptorVaultHeistMinigame] Error in OnEnable: {0}", error.what());
    }
}

Task<> AdaptorVaultHeistMinigame::ExitWithoutConfiguration() {
    const Ref<AdaptorVaultHeistMinigame> self(this);
    // No heist can be played without its tuning, now or at a later start.
    KeptMinigame::Forget();
    co_await NextFrame();
    // The queue is released even if the panel has gone during the frame's wait, while the menu
    // event is sent only for a panel that still exists.
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->CallDecrementMinigame(PopupReleaseDelay);
    if (self)
        Tarv::PrefabStateMachineManager::Instance().SendMenuEvent("PopupMainPopState", "VaultHeistMinigameEnd", "");
}

// The game itself is started from here, once an opponent is selected, so it depends on
// socialAttackPanel being assigned. The panel is tested again after the wait, because it can be
// destroyed separately from this component.
Task<> AdaptorVaultHeistMinigame::SetupSocialAttackButtons() {
    if (!socialAttackPanel)
        co_return;
    const Ref<AdaptorVaultHeistMinigame> self(this);
    auto strategy = std::make_shared<Tarv::VaultHeistUIStrategy>();
    co_await SocialAttackTargetService::Instance().SelectTargetForMinigameAsync();
    if (!self || !socialAttackPanel)
        co_return;
    // Not awaited, so the panel is set up and gets its callbacks while the intro is already
    // running.
    PlayMiniGame();
    socialAttackPanel->InitializeForMinigame(strategy);
    // The callbacks hold Refs and test them when called, as the panel may use them after either
    // object has gone. OnDisable clears both.
    socialAttackPanel->OnAttackTargetSelected = [self](std::shared_ptr<SocialAttackTargetData> target) {
        if (self)
            self->OnAttackTargetSelected(std::move(target));
    };
    socialAttackPanel->GetTargetAvatarTransform = [panel = socialAttackPanel]() -> Ref<Transform> {
        return panel ? panel->GetCurrentTargetAvatarTransform() : nullptr;
    };
}

// Covers the time from the setup to the end of the intro, including the wait for the second
// tutorial part. _isPlaying stays true throughout, and PlayOutro waits for it to turn false before
// it starts.
Task<> AdaptorVaultHeistMinigame::PlayMiniGame() {
    Note("Starting PlayMiniGame");
    if (_isPlaying) {
        DebugLogs::AddWarning(Category, "PlayMiniGame called while already playing, returning early");
        co_return;
    }
    const Ref<AdaptorVaultHeistMinigame> self(this);
    _isPlaying = true;
    Note("Set _isPlaying to true");
    // A failure is stored rather than handled in place, so that _isPlaying is cleared on both ways
    // out. If it stayed true, an outro waiting for the intro would not go on.
    std::exception_ptr failure;
    try {
        Note("Calling SetupBonusGame");
        // Runs beside the intro, as it waits for the opponent's avatar. PlayDoorAnimations learns
        // from bagsDealt when it is through.
        SetupBonusGame();
        Note("Calling PlayIntro");
        co_await PlayIntro();
        Note("PlayMiniGame completed successfully");
    } catch (const std::exception& error) {
        NoteError(Format("Error during PlayMiniGame execution: {0}\nStackTrace: ", error.what()));
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _isPlaying = false;
    Note("Set _isPlaying to false");
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            NoteError(Format("Error in PlayMiniGame: {0}\nStackTrace: ", error.what()));
            Log::Error("[AdaptorVaultHeistMinigame] Error in PlayMiniGame: {0}", error.what());
        }
    }
}

// Sets the caption at once and the avatar when it has loaded. A failed load is only logged and
// leaves the picture as it was, so the bags are still dealt afterwards.
Task<> AdaptorVaultHeistMinigame::SetupOpponentDisplay() {
    const auto target = SocialAttackTargetService::Instance().SelectedTarget();
    if (!target) {
        NoteError("No target selected for display setup");
        co_return;
    }
    const std::string caption = target->GetDisplayText(Tarv::MinigameType::VaultHeist);
    for (const Ref<Label>& label : {fakeFriendName1, fakeFriendName2})
        if (label)
            label->SetText(caption);
    const Ref<AdaptorVaultHeistMinigame> self(this);
    Ref<Sprite> avatar;
    try {
        avatar = co_await target->GetAvatarAsync();
    } catch (const std::exception& error) {
        NoteError(Format("Failed to load avatar: {0}", error.what()));
    }
    if (self && avatar && fakeFriendImage)
        fakeFriendImage->sprite = avatar;
}

// Waits for the opponent, then puts the texts, the shield, the picks and the bags into their
// opening state. bagsDealt is set as the last step, after the input is unlocked, since the doors
// open as soon as it is seen.
Task<> AdaptorVaultHeistMinigame::SetupBonusGame() {
    const Ref<AdaptorVaultHeistMinigame> self(this);
    co_await SetupOpponentDisplay();
    if (!self || !_config)
        co_return;
    if (totalEarn)
        totalEarn->SetText("You stole: " + Coins(_config->GetEarned()));
    if (currText)
        currText->SetText("");
    if (currTextParent)
        currTextParent->transform->SetLocalScale(0);
    if (Shield) {
        Shield->sprite = shieldNormal;
        Shield->transform->SetLocalScale(0);
    }
    // Reveal compares _attempts with this same starting number to tell the first pick from later
    // ones.
    _attempts = _config->startingAttempts;
    BoardScene::Manager().SetRegisteredObjectActive(RaycastBlockerKey, false);
    _config->CheckTutorialForceShieldSelection();
    DrawBagValues();
    Effects::SetActive(bagClosedEffects, true);
    InitGameSound.Play();
    StartGameSound.Play();
    UnlockInput();
    bagsDealt = true;
}

void AdaptorVaultHeistMinigame::DrawBagValues() {
    VavuzScoreKeeper& keeper = BoardScene::ScoreKeeper();
    keeper.activeQueueCount = 0;
    // Stays set for the whole heist and is cleared in EndSequence.
    keeper.SetBonusGameInProgress(true);
    // Two bags come from the lowest range, one from the middle and one from the highest, and the
    // shuffle hides which is which. The loop below stops at the shorter list, so a fifth bag would
    // get no value, and the value that falls on an empty slot is dropped.
    std::vector<int> values{DrawBag(_config->lowestBag), DrawBag(_config->lowestBag), DrawBag(_config->middleBag),
                            DrawBag(_config->highestBag)};
    ListShuffle::Shuffle(values);
    for (size_t index = 0; index < bags.size() && index < values.size(); ++index)
        if (bags[index])
            bags[index]->SetValue(values[index]);
}

// The intro

Task<> AdaptorVaultHeistMinigame::PlayIntro() {
    try {
        Note("Starting PlayIntro");
        for (const Ref<GoldBag>& bag : bags)
            if (bag)
                bag->SetReveal(false);
        Note("Set gold bags interactible");
        Effects::SetActive(miniGame, false);
        Note("Disabled miniGame");
        Note("Calling PrepareAnimationElements");
        PrepareAnimationElements();
        Note("Calling PlayDoorAnimations");
    } catch (const std::exception& error) {
        NoteError(Format("Error during PlayIntro execution: {0}\nStackTrace: ", error.what()));
        NoteError(Format("Error in PlayIntro: {0}\nStackTrace: ", error.what()));
        Log::Error("[AdaptorVaultHeistMinigame] Error in PlayIntro: {0}", error.what());
        // Passed on so that PlayMiniGame sees the intro fail. The door animations stand outside
        // this block because they catch and log their own errors.
        throw;
    }
    co_await PlayDoorAnimations();
    Note("PlayIntro completed successfully");
}

// Parks the doors open, ready to be slammed. With homes at -200 and 200 and an offset of 650, they
// go to -850 and 850. The present places are recorded as home on each call, and the outro calls
// this again, so the doors must stand at home whenever it runs.
void AdaptorVaultHeistMinigame::PrepareAnimationElements() {
    const float offset = _config ? static_cast<float>(_config->doorOffset) : 650.0f;
    if (leftDoor) {
        leftDoorHome = leftDoor->AnchoredPosition();
        leftDoor->SetAnchoredPosition(leftDoorHome - Vector2(offset, 0));
    }
    if (rightDoor) {
        rightDoorHome = rightDoor->AnchoredPosition();
        rightDoor->SetAnchoredPosition(rightDoorHome + Vector2(offset, 0));
    }
    if (miniGameIcon)
        miniGameIcon->SetLocalScale(0);
    // The doors stay hidden until SlamDoors shows them, so their jump to the parked places is not
    // seen.
    Effects::SetActive(doorsParent, false);
    BoardScene::Manager().glowScreenTopBottom.Invoke();
}

Task<> AdaptorVaultHeistMinigame::SlamDoors() {
    Effects::SetActive(doorsParent, true);
    // Both tweens are created before either is awaited, so the doors close together in half a
    // second rather than one after the other. A door that is not assigned is left out.
    std::vector<Tween> moves;
    for (const auto& [door, home] : {std::pair{leftDoor, leftDoorHome}, std::pair{rightDoor, rightDoorHome}}) {
        if (!door)
            continue;
        door->sceneObject->SetActive(true);
        moves.push_back(Tweens::AnchoredMove(door, home, DoorSeconds).SetEase(Ease::OutBounce).SetUnscaled());
    }
    doorSlamSound.Play();
    for (const Tween& move : moves)
        co_await move;
}

Task<> AdaptorVaultHeistMinigame::AnimateIcon() {
    if (!miniGameIcon)
        co_return;
    miniGameIcon->sceneObject->SetActive(true);
    GameManagerVavuzZevod3& manager = BoardScene::Manager();
    manager.spawnConfetti.Invoke(3, 0.2f);
    manager.onSparklesUpwardsVerticalUIFX.Invoke();
    // Half a second to grow, half a second of rest and half a second to shrink: 1.5 seconds in
    // all, in unscaled time.
    const Engine::Sequence pop = Tweens::Sequence();
    pop.Append(Tweens::Scale(miniGameIcon, 1.0f, IconSeconds).SetEase(Ease::OutBack))
        .AppendInterval(IconSeconds)
        .Append(Tweens::Scale(miniGameIcon, 0.0f, IconSeconds).SetEase(Ease::InBack))
        .SetUnscaled();
    co_await pop;
    if (miniGameIcon)
        miniGameIcon->sceneObject->SetActive(false);
}

Task<> AdaptorVaultHeistMinigame::OpenDoors() {
    const float offset = _config ? static_cast<float>(_config->doorOffset) : 650.0f;
    co_await OpenVaultDoors({leftDoor, rightDoor, leftDoorHome, rightDoorHome, doorsParent}, offset, DoorSeconds,
                            doorOpenSound);
}

// The order matters: the doors slam, the first part of the guide is shown on them, the icon pops,
// the bags are put in place behind them, and only then do they open for the second part. Errors
// are logged and not passed on, so for PlayMiniGame the intro still ends normally.
Task<> AdaptorVaultHeistMinigame::PlayDoorAnimations() {
    const Ref<AdaptorVaultHeistMinigame> self(this);
    std::string failure;
    try {
        co_await SlamDoors();
        if (!self)
            co_return;
        GameManagerVavuzZevod3& manager = BoardScene::Manager();
        PlayerAccountData& account = PlayerAccountData::Instance();
        // Read once, so that both parts of the guide follow the same choice even if the setting
        // changes during the intro.
        const bool ftue16 = manager.isUsingFtue16Payouts();
        if (ftue16) {
            Note("Starting FTUE16 tutorial part one check");
            if (!account.GetBool(PartOne)) {
                Note("Starting vault-heist-part-one tutorial");
                // Past the queue: the heist waits for it, and the queue may be held by a long wait of the first casino.
                manager.StartGameplayTutorialHelperMethod("Control", PartOne, true);
            } else {
                Note("vault-heist-part-one tutorial already completed");
            }
            // Returns at once, with no delay, when the flag is already set.
            co_await WaitForTutorialFlag(PartOne, "PartOne");
        } else {
            Note("Not using FTUE16 payouts, skipping part one tutorial");
        }
        if (!self)
            co_return;
        co_await AnimateIcon();
        // The bags are dealt once the opponent's avatar is in, which may take a slow network's retries: the doors
        // stay shut on them until then, so that none is on show and not yet taking taps.
        if (!bagsDealt)
            co_await Until([self] { return !self || self->bagsDealt; });
        // The wait above also ends when the panel is destroyed, so its end alone does not prove
        // that the bags are dealt.
        if (!self)
            co_return;
        Effects::SetActive(miniGame, true);
        co_await OpenDoors();
        if (!self)
            co_return;
        if (ftue16) {
            Note("Starting FTUE16 tutorial part two check");
            if (!account.GetBool(PartTwo)) {
                Note("Starting vault-heist-part-two tutorial");
                BoardScene::Manager().StartGameplayTutorialHelperMethod("Control", PartTwo, true);
            } else {
                Note("vault-heist-part-two tutorial already completed");
            }
            // Not awaited: it watches the taps while the next line waits for the same flag. When
            // that part is already done, its loop does not run and no bag is opened.
            PassTapToBag(PartTwo);
            co_await WaitForTutorialFlag(PartTwo, "PartTwo");
        } else {
            Note("Not using FTUE16 payouts, using legacy tutorial");
            HandleTutorial();
        }
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        NoteError(Format("Error in PlayDoorAnimations: {0}\nStackTrace: ", failure));
        Log::Error("[AdaptorVaultHeistMinigame] Error in PlayDoorAnimations: {0}", failure);
    }
}

// The flag's name is taken by value, because the caller does not wait for this coroutine and a
// reference to its temporary string would be left dangling.
Task<> AdaptorVaultHeistMinigame::PassTapToBag(std::string flag) {
    // The guide's bubble says to tap a bag, and a tap anywhere closes it: a tap on a bag opens that bag too, as the
    // player meant, rather than only closing the bubble.
    const Ref<AdaptorVaultHeistMinigame> self(this);
    Ref<GoldBag> tapped;
    while (self && !PlayerAccountData::Instance().GetBool(flag)) {
        // The bubble closes on the release, and the flag is set some frames later: the last release counts.
        if (Input::WasPointerReleased()) {
            // Cleared on each release, so a release on a bag followed by one beside the bags opens
            // nothing. Within one release the first hit that lies on a bag counts.
            tapped = nullptr;
            for (const PointerHit& hit : Pointers::HitTestAll(Input::PointerPosition()))
                for (const Ref<GoldBag>& bag : bags)
                    if (bag && hit.object && hit.object->transform->IsChildOf(bag->transform) && !tapped)
                        tapped = bag;
        }
        co_await NextFrame();
    }
    // Opened only once the flag is set, when the guide is through, and through the same call for
    // whichever bag was hit.
    if (self && tapped)
        tapped->OnBagClicked();
}

Task<> AdaptorVaultHeistMinigame::WaitForTutorialFlag(std::string flag, std::string name) {
    const std::string check = "CheckVaultHeistTutorial" + name;
    Note("Starting " + check);
    int attempts = 0;
    try {
        while (!PlayerAccountData::Instance().GetBool(flag)) {
            // Giving up only ends the wait. The heist goes on without the flag, so a guide that
            // does not finish cannot hold the player here for good.
            if (++attempts > TutorialPollLimit) {
                NoteError(Format("{0} timed out after {1} attempts", check, TutorialPollLimit));
                break;
            }
            if (attempts % 100 == 0)
                Note(Format("{0} waiting... attempt {1}", check, attempts));
            co_await RealSeconds(TutorialPollSeconds);
        }
        Note(Format("{0} completed after {1} attempts", check, attempts));
    } catch (const std::exception& error) {
        NoteError(Format("Error in {0}: {1}\nStackTrace: ", check, error.what()));
        Log::Error("[AdaptorVaultHeistMinigame] Error in {0}: {1}", check, error.what());
    }
}

void AdaptorVaultHeistMinigame::HandleTutorial() {
    try {
        Note("Starting HandleTutorial");
        GameManagerVavuzZevod3& manager = BoardScene::Manager();
        PlayerAccountData& account = PlayerAccountData::Instance();
        if (manager.isUsingFtue16Payouts()) {
            Note("Using FTUE16 payouts, skipping legacy tutorial");
        } else if (LegacyTutorialCompleted(account)) {
            Note("Legacy tutorial already completed, hiding mask");
            // The callback has its own try block because it may run after this method has
            // returned, when the outer one no longer covers it.
            GameManagerVavuzZevod3::WhenReady([] {
                try {
                    if (!BoardScene::Manager().SetRegisteredObjectActive("mask-vault-heist", false)) {
                        DebugLogs::AddWarning(Category, "mask-vault-heist GameObject not found");
                        return;
                    }
                    Note("Successfully hid vault-heist mask");
                } catch (const std::exception& error) {
                    NoteError(Format("Error hiding vault-heist mask: {0}", error.what()));
                }
            });
        } else {
            Note("Starting legacy vault-heist-control tutorial");
            // Marked as done when the guide starts, not when it ends, so a guide that is broken
            // off is not started again in a later heist.
            account.SetBool(LegacyFlag, true);
            manager.StartGameplayTutorialHelperMethod("Control", "vault-heist-control", false);
        }
        Note("HandleTutorial completed successfully");
    } catch (const std::exception& error) {
        NoteError(Format("Error in HandleTutorial: {0}\nStackTrace: ", error.what()));
        Log::Error("[AdaptorVaultHeistMinigame] Error in HandleTutorial: {0}", error.what());
    }
}

// A bag

void AdaptorVaultHeistMinigame::BagRevealed(int value, bool skipShieldCheck,
                                            std::function<void(bool)> onShieldStateChanged) {
    // Starts the coroutine and returns at once. The bag learns the outcome through the callback:
    // true for a broken shield, false for coins on the first pick. An empty first bag and later
    // picks do not call it.
    HandleBagRevealed(value, skipShieldCheck, std::move(onShieldStateChanged));
}

Task<> AdaptorVaultHeistMinigame::HandleBagRevealed(int value, bool skipShieldCheck,
                                                    std::function<void(bool)> onShieldStateChanged) {
    const Ref<AdaptorVaultHeistMinigame> self(this);
    if (socialAttackPanel)
        co_await socialAttackPanel->OnMinigameInteraction();
    if (!self || !_config)
        co_return;
    const int step = VaultHeistConfig::TutorialStep();
    // In the first two steps of the guide a configured amount replaces the drawn one: with an
    // override of 50,000, a bag of 12,000 counts as 50,000. An override of 0 leaves the draw
    // alone.
    if ((step == 0 || step == 1) && _config->OverrideCoinValue > 0)
        value = static_cast<int>(_config->OverrideCoinValue);
    GlobalEvents::Instance().onFTUEEvent.Invoke(GlobalEvents::FTUEEvent("bag_selected", "HeistScreen"));
    co_await Reveal(value, skipShieldCheck, std::move(onShieldStateChanged));
}

// Decides whether the first pick runs into a shield. Step 0 does not allow one, and step 1 follows
// the config flag alone. After that, a real opponent's own record settles it without any chance,
// and the flag and the random draw apply only to other opponents.
bool AdaptorVaultHeistMinigame::ShieldRule(int tutorialStep) const {
    if (tutorialStep < 1)
        return false;
    if (tutorialStep == 1)
        return _config->ForceShieldSelection;
    const auto& target = SocialAttackTargetService::Instance().SelectedTarget();
    if (target && target->IsRealPlayer) {
        // A real player without a record counts as having no shield.
        if (!target->SourceActivePlayerData)
            return false;
        const Tarv::ActivePlayerData& record = *target->SourceActivePlayerData;
        if (!record.HasShields())
            return false;
        Note(Format("Forcing shield due to social target {0} having {1} available shields (total: {2}, used: {3})",
                    target->PlayerName, record.AvailableShields(), record.ShieldCount,
                    record.ShieldsUsedInSocialAttacks));
        return true;
    }
    // With the flag set, no random number is drawn.
    return _config->ForceShieldSelection || Random::Range(0, 4) == 0;
}

// Plays one pick by one of three paths, then does the bookkeeping they share: the event, the count
// of picks and the tutorial step. The shield path and a first pick with coins run the end of the
// heist themselves. An empty first pick and later picks come back here, where either the next bag
// is unlocked or the heist is ended.
Task<> AdaptorVaultHeistMinigame::Reveal(int value, bool skipShieldCheck,
                                         std::function<void(bool)> onShieldStateChanged) {
    if (_attempts < 1)
        co_return;
    const Ref<AdaptorVaultHeistMinigame> self(this);
    // A shared copy keeps the config usable after the waits, even when the panel has been
    // destroyed in the meantime.
    const std::shared_ptr<VaultHeistConfig> config = _config;
    // Locked before the first wait, so that a second bag cannot be opened while this one is being
    // shown.
    LockInput();
    BoardScene::Manager().SetRegisteredObjectActive(RaycastBlockerKey, true);
    const int step = VaultHeistConfig::TutorialStep();
    if (step == 0 && config->ForceShieldSelection) {
        Log::Warning("[AdaptorVaultHeistMinigame] Safety Check: forceShieldSelection was true during tutorial step 0, "
                     "forcing to false");
        config->ForceShieldSelection = false;
    }
    // Worked out before the path runs, because KeepOutcome stores it with the result. Step 0 gives
    // 1, and a step outside the guide gives -1.
    nextTutorialStep = step >= 0 && step <= VaultHeistConfig::LastTutorialStep ? step + 1 : -1;
    const bool laterPick = _attempts != config->startingAttempts || skipShieldCheck;
    bool ended = false;
    if (laterPick) {
        co_await LaterPickPath(value);
    } else if (ShieldRule(step)) {
        co_await ShieldPath(value, step, onShieldStateChanged);
        ended = true;
    } else {
        // Only an empty first bag leaves the heist open. With coins, FirstPickPath has already
        // gone through EndSequence by the time it returns.
        ended = value != 0;
        co_await FirstPickPath(value, onShieldStateChanged);
    }
    // The outro may have closed the panel by now; the pick still counts.
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->onBagRevealed.Invoke();
    if (self)
        --_attempts;
    // Counts from the step read at the start, not from the current one. The outro may already have
    // stored the same number, and the guide must not advance twice for one pick.
    if (step >= 0 && step <= VaultHeistConfig::LastTutorialStep)
        VaultHeistConfig::SetTutorialStep(step + 1);
    co_await RealSeconds(config->finalDelay);
    // The outro may also have been started by another pick. Unlocking the bags then would allow
    // taps on a heist that is already being paid.
    if (!self || ended || outroStarted)
        co_return;
    // A reveal that ends nothing: the next bag may be opened, and once none may, the heist ends with what it holds.
    BoardScene::Manager().SetRegisteredObjectActive(RaycastBlockerKey, false);
    if (_attempts > 0) {
        UnlockInput();
        co_return;
    }
    co_await EndSequence();
}

Task<> AdaptorVaultHeistMinigame::ShieldPath(int value, int tutorialStep,
                                             std::function<void(bool)> onShieldStateChanged) {
    const Ref<AdaptorVaultHeistMinigame> self(this);
    const std::shared_ptr<VaultHeistConfig> config = _config;
    // A shield met by chance or from the opponent's record scales the bag: with a multiplier of
    // 0.5, 12,000 becomes 6,000, cut to a whole number. A forced shield pays the override in step
    // 1 and the bag's full value in later steps.
    if (!config->ForceShieldSelection)
        value = static_cast<int>(config->shieldValueMultiplier * static_cast<float>(value));
    else if (tutorialStep == 1)
        value = static_cast<int>(config->OverrideCoinValue);
    // Cleared once it has been used, so that the flag forces a single shield.
    config->ForceShieldSelection = false;
    // Stored before the animation, so the outcome is already kept if the game stops while it
    // plays. The broken shield is passed in explicitly, because the config is told of it only
    // further down.
    KeepOutcome(value, true);
    if (Shield)
        Trigger(Shield->sceneObject, "BreakShield");
    // Whatever picks were left are given up: the decrement in Reveal takes this 1 to 0.
    _attempts = 1;
    ShieldBagSound.Play();
    co_await RealSeconds(config->animationDelay);
    if (!self)
        co_return;
    if (Shield)
        Shield->sprite = shieldBroken;
    config->SetWasShieldBroken(true);
    if (onShieldStateChanged)
        onShieldStateChanged(true);
    co_await RealSeconds(config->shieldBreakDelay);
    // Must be set before EndSequence, since the outro pays what the config reports as earned.
    config->Earned = value;
    if (self)
        ShowStolen(value);
    co_await RealSeconds(config->endSequenceDelay);
    if (self)
        co_await EndSequence();
}

// Handles the pick that normally decides the heist. An empty bag shows its message and returns,
// leaving Reveal to offer another pick. Coins are stored, counted up on screen for a second and
// then carried through the whole end of the heist before this returns.
Task<> AdaptorVaultHeistMinigame::FirstPickPath(int value, std::function<void(bool)> onShieldStateChanged) {
    const Ref<AdaptorVaultHeistMinigame> self(this);
    const std::shared_ptr<VaultHeistConfig> config = _config;
    if (value == 0) {
        ShowEmptyResult();
        EmptyBagSound.Play();
        co_await RealSeconds(config->animationDelay);
        if (self)
            Trigger(currTextParent, "EndAnim");
        co_return;
    }
    // The limited amount is used for the kept record, the count-up and the earnings alike, so the
    // player is paid what the screen showed.
    const int64_t shown = TextSetterVaultHeistMaxClamp::Clamp(value);
    KeepOutcome(shown, false);
    BoardScene::Manager().onSparklesUpwardsVerticalUIFX.Invoke();
    CoinBagSound.Play();
    Effects::SetActive(currTextRayObj, true);
    Trigger(currTextParent, "StartAnim");
    if (onShieldStateChanged)
        onShieldStateChanged(false);
    co_await Tweens::Count(this, 0, shown, CountUpSeconds,
                           [this](int64_t amount) {
                               SetResultTexts(Coins(amount));
                               ShowStolen(amount);
                           })
        .SetEase(Ease::OutQuad)
        .SetUnscaled();
    if (!self)
        co_return;
    // Written once more after the count-up, so the final text is exact whatever the last step of
    // the tween displayed.
    SetResultTexts(Coins(shown));
    config->Earned = static_cast<int>(shown);
    ShowStolen(shown);
    co_await EndSequence();
    co_await RealSeconds(config->animationDelay);
}

// Shows the result for animationDelay and then plays the closing animation of the text. It does
// not end the heist: Reveal does that afterwards, if no picks are left.
Task<> AdaptorVaultHeistMinigame::LaterPickPath(int value) {
    const Ref<AdaptorVaultHeistMinigame> self(this);
    const float pause = _config->animationDelay;
    if (value == 0) {
        ShowEmptyResult();
        EmptyBagSound.Play();
    } else {
        ShowCoinResult(value);
        CoinBagSound.Play();
    }
    co_await RealSeconds(pause);
    if (self)
        Trigger(currTextParent, "EndAnim");
}

void AdaptorVaultHeistMinigame::ShowStolen(int64_t amount) {
    if (totalEarn)
        totalEarn->SetText("You stole: " + Coins(amount));
}

// The mirrors repeat the main text and are set with it, so the result should be changed through
// this method and not on currText alone.
void AdaptorVaultHeistMinigame::SetResultTexts(const std::string& text) {
    if (currText)
        currText->SetText(text);
    for (const Ref<Label>& mirror : additionalTextComponents)
        if (mirror)
            mirror->SetText(text);
}

void AdaptorVaultHeistMinigame::ShowEmptyResult() {
    // Colour and rays are set on each result, since an earlier pick may have left the gold look of
    // a win behind. ShowCoinResult does the reverse.
    if (currText)
        currText->color = Color(1, 1, 1, 1);
    Effects::SetActive(currTextRayObj, false);
    SetResultTexts("Oh, Empty!");
    Trigger(currTextParent, "StartAnim");
}

void AdaptorVaultHeistMinigame::ShowCoinResult(int value) {
    const int64_t amount = TextSetterVaultHeistMaxClamp::Clamp(value);
    Effects::SetActive(currTextRayObj, true);
    if (currText)
        currText->color = Gold;
    SetResultTexts(Coins(amount));
    Trigger(currTextParent, "StartAnim");
}

// The end

void AdaptorVaultHeistMinigame::KeepOutcome(int64_t earned, bool shieldBroken) const {
    // Records the result for a later start, and only the first call for a heist counts. The paths
    // call this as soon as the amount is known, so the call in EndSequence changes nothing then
    // and matters only when no path has stored a result.
    std::optional<KeptMinigame> kept = KeptMinigame::Find();
    if (!kept || !kept->IsHeist())
        kept = KeptMinigame{.kind = KeptMinigame::Heist, .bet = bet};
    if (kept->heistCoins)
        return;
    kept->heistCoins = earned;
    // The popup's share is the limited amount times the bet: 12,000 at a bet of 3 gives 36,000. A
    // product too large for 64 bits stops at the limit instead of wrapping round.
    kept->popupCoins = SaturatingMultiply(TextSetterVaultHeistMaxClamp::Clamp(earned), int64_t{bet});
    kept->tutorialStep = nextTutorialStep;
    kept->target = KeptMinigame::OpponentNow(shieldBroken);
    kept->Store();
}

Task<> AdaptorVaultHeistMinigame::EndSequence() {
    // A heist that ends with nothing found ends here.
    KeepOutcome(GetEarned(), WasShieldBroken());
    GameManagerVavuzZevod3& manager = BoardScene::Manager();
    manager.onVaultHeistDeparture.Invoke();
    if (totalEarn)
        totalEarn->SetText(" ");
    if (currText)
        currText->SetText(" ");
    if (WasShieldBroken())
        ShieldLossSound.Play();
    else
        VictorySound.Play();
    Effects::SetActive(bagClosedEffects, false);
    VavuzScoreKeeper& keeper = BoardScene::ScoreKeeper();
    // The board is locked before the bonus flag is cleared, so it does not take input between the
    // end of the heist and what follows. Without a board this step is left out.
    if (const Ref<GameBoard> board = BoardScene::Board()) {
        board->SetInputLock(InputLockState::CascadeInProgress, true);
        if (board->_explodeTilesGameboardHelper)
            board->_explodeTilesGameboardHelper->shouldSpawnSlots = true;
    }
    keeper.SetBonusGameInProgress(false);
    co_await PlayOutro();
}

Task<> AdaptorVaultHeistMinigame::PlayOutro() {
    const Ref<AdaptorVaultHeistMinigame> self(this);
    // A bag opened while the intro still plays waits for it, so that the heist is paid and closed once.
    co_await Until([self] { return !self || !self->_isPlaying; });
    // The first caller through sets the flag and goes on, and a second one finds it set and
    // returns. The test and the change happen without a wait between them, so two picks cannot
    // both pass.
    if (!self || std::exchange(outroStarted, true))
        co_return;
    _isPlaying = true;
    const std::shared_ptr<VaultHeistConfig> config = _config;
    try {
        // The intro's door movement is used again: the doors are parked open, slammed over the
        // bags, and the bags are hidden once they are covered.
        PrepareAnimationElements();
        co_await RealSeconds(0.25f);
        co_await SlamDoors();
        if (self)
            Effects::SetActive(miniGame, false);
        co_await RealSeconds(0.5f);
        // Read once, so that the event, the popup, the wallet and the attack all work with the
        // same amount.
        const int earned = config->GetEarned();
        UIEvent("VaultHeist", "Reward", "Reward", std::to_string(earned));

        CompletionSource<> closed;
        GameBoard& board = *BoardScene::Board();
        board.gameScene->OpenPopup<Popups::GoldWinPopup>(
            WinPopup, [earned, closed, bet = bet](Ref<Popups::GoldWinPopup> popup) {
                popup->numCoins = TextSetterVaultHeistMaxClamp::Clamp(earned);
                popup->realValue = true;
                popup->betOverride = bet;
                // Also as the game quits while it counts: the heist then pays the rest at the next start.
                popup->onCredited = [] { KeptMinigame::PopupPaid(); };
                // The queue is released at the end of this method. If the popup did so as well on
                // closing, one heist would be counted down twice.
                popup->decrementMinigameOnClose = false;
                // The callback holds its own copy of the completion source, and closing the popup
                // lets the await below continue.
                popup->onClose.Add(popup, [closed] { closed.Complete(); });
            });
        co_await closed.GetTask();
        co_await RealSeconds(0.5f);
        if (self)
            co_await OpenDoors();

        // Its report names the round's ticket, read once it is saved, and before the payment forgets the round.
        const std::optional<int64_t> ticket = co_await KeptMinigame::TicketOf(KeptMinigame::Heist);
        // If the payment throws, Forget is skipped and the kept heist remains for a later start.
        // The error stops here, so the attack, the closing of the panel and the release of the
        // queue still follow.
        try {
            PlayerAccountData::Instance().AddToWallet(Tarv::BQY::GameCurrencies::Coins, earned, "Award", "VaultHeist",
                                                      "", true, {{"Heist", ::ToString(heistId)}});
            // Paid whole: nothing of the heist is left for a later start, and its step of the guide is taken.
            KeptMinigame::Forget();
            // The guide only moves forward here: a kept step of 2 replaces a current 1, but not a
            // current 3.
            if (nextTutorialStep > VaultHeistConfig::TutorialStep())
                VaultHeistConfig::SetTutorialStep(nextTutorialStep);
        } catch (const std::exception& error) {
            Log::Error("Error awarding vault heist coins: {0}", error.what());
        }
        co_await Tarv::SocialAttackExecutor::ExecuteAttackIfApplicableAsync("VaultHeist", earned,
                                                                            config->WasShieldBroken(), ticket);
        TextSetterVaultHeistMaxClamp::GenerateNewValueEverywhere();
        Tarv::PrefabStateMachineManager::Instance().SendMenuEvent("PopupMainPopState", "VaultHeistMinigameEnd", "");
        // Comes last, after the payment, the attack and the menu event, so the next queued
        // minigame is not let in while this one is still finishing.
        BoardScene::Manager().CallDecrementMinigame(PopupReleaseDelay);
    } catch (const std::exception& error) {
        Log::Error("[AdaptorVaultHeistMinigame] Error in PlayOutro: {0}", error.what());
    }
    if (self)
        _isPlaying = false;
}

// The target

void AdaptorVaultHeistMinigame::OnAttackTargetSelected(std::shared_ptr<SocialAttackTargetData> target) {
    UpdateTarget(std::move(target));
}

// Shows a newly chosen opponent. An error while setting the names ends the update, whereas an
// avatar that fails to load is only logged and leaves the previous picture in place.
Task<> AdaptorVaultHeistMinigame::UpdateTarget(std::shared_ptr<SocialAttackTargetData> target) {
    if (!target)
        co_return;
    const Ref<AdaptorVaultHeistMinigame> self(this);
    try {
        // The service has to know the target first, because the panel refreshes itself from the
        // service.
        SocialAttackTargetService::Instance().SetSelectedTarget(target);
        if (socialAttackPanel)
            socialAttackPanel->RefreshTargetDisplayFromService();
        // The name without its tag, as every other caption shows it.
        const std::string name = SocialAttackTargetService::DisplayName(target->PlayerName);
        for (const Ref<Label>& label : {fakeFriendName1, fakeFriendName2})
            if (label)
                label->SetText(name);
    } catch (const std::exception& error) {
        NoteError(Format("Failed to update target: {0}", error.what()));
        co_return;
    }
    Ref<Sprite> avatar;
    try {
        avatar = co_await Tarv::AvatarManager::Instance().GetAvatarForPlayer(target->PlayerId, target->AvatarUrl,
                                                                             target->AvatarFilename);
    } catch (const std::exception& error) {
        NoteError(Format("Failed to load avatar for {0}: {1}", target->PlayerName, error.what()));
    }
    if (!self)
        co_return;
    if (avatar && fakeFriendImage)
        fakeFriendImage->sprite = avatar;
    Note("Updated target to " + target->PlayerName);
}

// Tear-down

void AdaptorVaultHeistMinigame::OnDisable() {
    try {
        Note("OnDisable called");
        _isPlaying = false;
        // The lock is held by the shared config, which outlives this panel. Left on, it would
        // still be in force for whoever uses the config next.
        if (_config)
            _config->UnlockInput();
        Note("Reset _isPlaying and unlocked input");
        if (socialAttackPanel) {
            // Both callbacks were set in SetupSocialAttackButtons. Clearing them keeps the panel
            // from calling into a heist that is closed.
            socialAttackPanel->OnAttackTargetSelected = nullptr;
            socialAttackPanel->GetTargetAvatarTransform = nullptr;
        }
        Note("Cleaned up social attack buttons");
        // Sent on each disable, after a finished heist as well as after one that is broken off.
        UIEvent("ATTACK_MINIGAME", "QUITTING_GAME", "TRIGGERED");
        Note("Triggered ATTACK_MINIGAME QUITTING_GAME event");
    } catch (const std::exception& error) {
        NoteError(Format("Error in OnDisable: {0}\nStackTrace: ", error.what()));
        Log::Error("[AdaptorVaultHeistMinigame] Error in OnDisable: {0}", error.what());
    }
    // Stands outside the try block, so the base class is shut down even when the clean-up above
    // has failed.
    AdaptorDynamicBase::OnDisable();
}

} // namespace Velvorn::Game::Common
