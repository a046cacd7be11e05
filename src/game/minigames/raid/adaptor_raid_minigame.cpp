/*
 * Runs a raid in which the player opens choices for shares of an opponent's bankroll. Enabling the
 * component restores or starts a kept record, picks an opponent, plays the intro and then sets up
 * the rewards; each tap takes a pick, stores it and animates the result. When the picks are spent
 * and no reward animation is running, the end screen applies the bet multiplier, and its button
 * leads to the payment and the follow-up attack. The steps are coroutines that hold a Ref to the
 * component and test it after waiting, since the object may go away in between. Two totals run
 * side by side: the one that is paid, and the one on screen, which moves ahead of it during a
 * reward animation.
 */
#include "game/minigames/raid/adaptor_raid_minigame.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/outline_highlight.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/text/markup.h"
#include "engine/tween/tweens.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/effects/effect_helpers.h"
#include "game/hub/game_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/minigames/attacks/adaptor_social_attack_panel.h"
#include "game/minigames/attacks/social_attack_executor.h"
#include "game/minigames/attacks/social_attack_service.h"
#include "game/minigames/vault_heist_config.h"
#include "game/slots/payout_tables.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/social/avatar_manager.h"
#include "game/sound/haptic_manager.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(AdaptorRaidMinigame);

using Tarv::PlayerAccountData;
using Tarv::SocialAttackTargetData;
using Tarv::SocialAttackTargetService;

// Static, so one value serves every instance. OnEnable overwrites this starting value with the
// account's percentage divided by 100, so 35 becomes 0.35.
float AdaptorRaidMinigame::_successChance = 0.2f;

namespace {

constexpr const char* Category = AdaptorRaidMinigame::LogCategory;
constexpr const char* TotalFormat = "You won: <color=#FAC33B>{0:N0}</color>";
// Extra distance that panels are pushed past their place or their own height, so that they start
// or end a slide out of view.
constexpr float Offstage = 200;
// Side lengths of the square masks that the intro grows from small to large; the end value has to
// cover the whole screen.
constexpr float MaskStart = 10;
constexpr float MaskEnd = 5000;
const Color Grey{0.5f, 0.5f, 0.5f, 1};

void Note(const std::string& line) {
    DebugLogs::Add(Category, line, DebugLogs::ShouldLogToCrashReporter::UseDefault);
}

void NoteError(const std::string& line) {
    DebugLogs::AddError(Category, line, DebugLogs::ShouldLogToCrashReporter::UseDefault);
}

void Haptic(Services::HapticPreset preset) {
    if (const Ref<Tarv::HapticManager> haptics = Tarv::HapticManager::Instance())
        haptics->TriggerHapticFeedback(preset, Services::HapticPreset::None);
}

// Never less than 1, so a score keeper holding zero or a negative multiplier cannot wipe out or
// invert the winnings.
int BetMultiplier() {
    return std::max(1, BoardScene::ScoreKeeper().lastUsedBetMultiplier);
}

/// The product in single precision, to the nearest coin, halves to even.
int Share(int64_t bankroll, float fraction) {
    // A float holds whole numbers exactly only up to 16,777,216, so a larger bankroll may already
    // be rounded here: 20,000,001 becomes 20,000,000. The product is then rounded, and one too
    // large for an int is clamped rather than wrapped.
    const float product = static_cast<float>(bankroll) * fraction;
    return Saturate<int>(static_cast<int64_t>(std::nearbyint(static_cast<double>(product))));
}

Ref<Button> ButtonOf(const Ref<RectTransform>& choice) {
    return choice ? choice->GetComponent<Button>() : nullptr;
}

} // namespace

// Start

void AdaptorRaidMinigame::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    _isPlaying = false;
    // Read again on each enable, because OnRaidMinigameCompleted updates the account's chance
    // after a raid.
    _successChance = static_cast<float>(PlayerAccountData::Instance().GetRaidMinigameSuccessChance()) / 100.0f;
    // Queued by a match, the raid is kept with it; one that the last game left unfinished goes on here.
    const std::optional<KeptMinigame> kept = KeptMinigame::Find();
    // A kept raid goes on with the bet it was stored with, even if the player has changed the bet
    // since. Only without one does the last used multiplier count.
    bet = kept && kept->IsRaid() ? kept->bet : BetMultiplier();
    KeptMinigame::Keep(KeptMinigame::Raid, bet);
    resumed.reset();
    // Only a raid with picks left is resumed. The copy was read before Keep was called above, so
    // it still carries the picks, rewards and winnings as the last game stored them.
    if (kept && kept->IsRaid() && kept->picksLeft > 0)
        resumed = kept;
    // The choices take picks only once the opponent is found, which may take a slow network's retries: until the
    // intro reveals them they are not on show, nor is the header whose buttons have nothing to choose from yet.
    HideAnimationElements();
    // The back end lets the attack at the end of the raid through on this ticket.
    KeptMinigame::OpenTicket(KeptMinigame::Raid, bet);
    // Started without waiting: the opponent search, the intro and the setup all run on after
    // OnEnable has returned.
    SetupSocialAttackButtons();
}

// Clearing the flag lets PlayMiniGame start again on the next enable, and dropping the panel's
// callbacks keeps it from calling into a disabled raid.
void AdaptorRaidMinigame::OnDisable() {
    _isPlaying = false;
    CleanupSocialAttackButtons();
    AdaptorDynamicBase::OnDisable();
}

void AdaptorRaidMinigame::CleanupSocialAttackButtons() {
    if (!socialAttackPanel)
        return;
    socialAttackPanel->OnAttackTargetSelected = nullptr;
    socialAttackPanel->GetTargetAvatarTransform = nullptr;
}

Task<> AdaptorRaidMinigame::SetupSocialAttackButtons() {
    if (!socialAttackPanel)
        co_return;
    // The pattern used throughout: the object may be destroyed during a co_await, so this Ref is
    // tested before members are touched again.
    const Ref<AdaptorRaidMinigame> self(this);
    co_await SelectInitialTargetAndStartGame();
    if (!self || !socialAttackPanel)
        co_return;
    // SetupGame fills _baseValue only after the intro, so a value found here comes from a setup
    // that has already run. Otherwise the bankroll is worked out on the spot.
    const int64_t bankroll = _baseValue > 0 ? _baseValue : CalculateTargetBankrollAmount();
    socialAttackPanel->InitializeForMinigame(std::make_shared<Tarv::CasinoCashoutUIStrategy>(bankroll));
    socialAttackPanel->OnAttackTargetSelected = [self](std::shared_ptr<SocialAttackTargetData> target) {
        if (self)
            self->HandleSocialAttackTargetSelected(std::move(target));
    };
    socialAttackPanel->GetTargetAvatarTransform = [panel = socialAttackPanel]() -> Ref<Transform> {
        return panel ? panel->GetCurrentTargetAvatarTransform() : nullptr;
    };
}

Task<> AdaptorRaidMinigame::SelectInitialTargetAndStartGame() {
    const Ref<AdaptorRaidMinigame> self(this);
    // The target must be chosen before the game starts, since the intro loads its avatar and the
    // result line names it. PlayMiniGame is then started but not awaited, so the caller can set up
    // the panel while the intro plays.
    co_await SocialAttackTargetService::Instance().SelectTargetForMinigameAsync();
    if (self)
        PlayMiniGame();
}

// If the configured value cannot be read, a random whole number of thousands is used, for example
// 1,234 giving 1,234,000, so a raid always has something to share out.
int64_t AdaptorRaidMinigame::CalculateTargetBankrollAmount() const {
    try {
        return Tarv::VaultHeistConfig::CurrentMaxValue();
    } catch (const std::exception&) {
        return int64_t{Random::Range(1000, 1500)} * 1000;
    }
}

// The flag covers the intro and the setup, so a second call during them does nothing. Errors are
// caught here so that the flag is cleared whichever way the two end; the picks that follow are
// guarded by _canSelectChoice instead.
Task<> AdaptorRaidMinigame::PlayMiniGame() {
    if (_isPlaying)
        co_return;
    _isPlaying = true;
    const Ref<AdaptorRaidMinigame> self(this);
    try {
        co_await Intro();
        if (self)
            SetupGame();
    } catch (const std::exception& error) {
        Log::Error("[AdaptorRaidMinigame] Error in PlayMiniGame: {0}", error.what());
    }
    if (self)
        _isPlaying = false;
}

// Runs once the intro is over and makes the choices live. It first lays out a fresh raid, then
// lets a resumed one overwrite the picks, rewards and total.
void AdaptorRaidMinigame::SetupGame() {
    _chancesRemaining = Count(chances);
    _canSelectChoice = true;
    const int fallback = Random::Range(1000, 1500);
    int64_t bankroll;
    try {
        bankroll = Tarv::VaultHeistConfig::CurrentMaxValue();
    } catch (const std::exception&) {
        bankroll = int64_t{fallback} * 1000;
    }
    const int multiplier = bet;
    if (betMultiplierText && multiplier > 1)
        betMultiplierText->SetText(Format("Win x{0}", multiplier));
    if (betMultiplierBadge) {
        betMultiplierBadge->SetActive(multiplier > 1);
        if (multiplier > 1) {
            betMultiplierBadge->transform->SetLocalScale(0);
            Tweens::Scale(betMultiplierBadge->transform, 1.0f, 0.25f).SetEase(Ease::OutBack).SetUnscaled();
        }
    }
    _baseValue = bankroll;
    // The shares add up to the whole bankroll: 1,000,000 gives 600,000, 250,000 and 150,000. The
    // bet multiplier is left out here, since AddBetMultiplier applies it to the total at the end;
    // including it would count it twice.
    _availableRewards = {Share(bankroll, 0.6f), Share(bankroll, 0.25f), Share(bankroll, 0.15f)};
    // The values stay hidden behind a question mark until a choice is opened. No reward belongs to
    // a particular choice; which one a tap wins is drawn in OnChoiceSelected.
    for (size_t index = 0; index < choiceGoldValue.size() && index < _availableRewards.size(); ++index) {
        if (choiceGoldValue[index])
            choiceGoldValue[index]->SetText("?");
        if (index < choiceBetMultiplier.size() && choiceBetMultiplier[index]) {
            choiceBetMultiplier[index]->sceneObject->SetActive(multiplier > 1);
            if (multiplier > 1)
                choiceBetMultiplier[index]->SetText(Format("x{0}", multiplier));
        }
    }
    for (int index = 0; index < Count(choices); ++index) {
        if (const Ref<Button> button = ButtonOf(choices[index])) {
            // Removing this object's earlier listener first keeps a repeated setup from making one
            // tap count as several picks.
            button->onClick.RemoveAll(this);
            button->onClick.Add(this, [this, index] { OnChoiceSelected(index); });
        }
    }
    _totalGoldStolen = 0;
    // Numbers the raids set up so far. The deposit at the end carries this number along with the
    // coins.
    raidId = ++raidsSetUp;
    if (resumed) {
        // The picks that the last game made stand: their icons are gone, and what they won is on the total.
        _chancesRemaining = std::min(resumed->picksLeft, _chancesRemaining);
        // Only the rewards not yet won come back, so a share that was already taken cannot be
        // drawn a second time.
        _availableRewards = resumed->rewards;
        _totalGoldStolen = resumed->picked;
        Log::Info("The raid goes on with {0} of its picks left and {1} coins won", _chancesRemaining, _totalGoldStolen);
        // Icons are spent from the highest index down, as OnChoiceSelected does it: with three
        // icons and one pick left, indices 1 and 2 vanish. This has to follow the intro, which
        // scales every icon up to full size.
        for (int index = _chancesRemaining; index < Count(chances); ++index)
            if (chances[index])
                chances[index]->SetLocalScale(0);
    }
    // The displayed total starts level with the real one, so the first reward animation counts up
    // from the right number, in a resumed raid too.
    shownTotal = _totalGoldStolen;
    if (youStoleGold)
        youStoleGold->SetText(Format(TotalFormat, _totalGoldStolen));
}

// Writes the state after a pick to the kept record. It relies on OnChoiceSelected having already
// lowered _chancesRemaining and removed the won reward.
void AdaptorRaidMinigame::KeepPick(int reward) {
    KeptMinigame kept{.kind = KeptMinigame::Raid, .bet = bet};
    // Starting from the stored record preserves its other fields and the coins of earlier picks. A
    // new record is built only when no raid is found.
    if (const std::optional<KeptMinigame> found = KeptMinigame::Find(); found && found->IsRaid())
        kept = *found;
    kept.picksLeft = _chancesRemaining;
    kept.rewards = _availableRewards;
    kept.picked = SaturatingAdd(kept.picked, int64_t{reward});
    // As the end screen multiplies it.
    if (_chancesRemaining <= 0) {
        // The condition must stay the same as in AddBetMultiplier, or the stored payout would
        // differ from the one shown and paid. With 850,000 picked and a bet of 3 it is 2,550,000;
        // without a badge or with a bet of 1 it stays 850,000.
        kept.payout = betBadge && bet >= 2 ? SaturatingMultiply(kept.picked, int64_t{bet}) : kept.picked;
        kept.target = KeptMinigame::OpponentNow(false);
    }
    kept.Store();
}

// Picks

Task<> AdaptorRaidMinigame::OnChoiceSelected(int choiceIndex) {
    // Ignores taps while another pick is being handled, after the last pick, and for an index
    // outside the choices, so choices.at below cannot throw.
    if (!_canSelectChoice || _chancesRemaining <= 0 || choiceIndex < 0 || choiceIndex >= Count(choices))
        co_return;
    const Ref<AdaptorRaidMinigame> self(this);
    // Closed before the first wait, so a second tap during the panel's interaction is turned away.
    // AllowPicks opens it again later.
    _canSelectChoice = false;
    if (const Ref<Button> button = ButtonOf(choices.at(choiceIndex))) {
        button->onClick.RemoveAll(this);
        // An opened choice offers nothing more to a tap.
        button->interactable = false;
    }
    if (socialAttackPanel)
        co_await socialAttackPanel->OnMinigameInteraction();
    if (!self)
        co_return;
    // Sent before the count goes down, so that with three picks the events are numbered 1, 2 and
    // 3: 4 - 3, 4 - 2 and 4 - 1.
    GlobalEvents::Instance().onFTUEEvent.Invoke(
        GlobalEvents::FTUEEvent(Format("game_clicked_{0}", 4 - _chancesRemaining), "RaidScreen"));
    choiceSelectSound.Play();
    // After the decrement the count is also the index of the icon to shrink: going from 3 to 2
    // removes chances[2].
    --_chancesRemaining;
    if (_chancesRemaining >= 0 && _chancesRemaining < Count(chances) && chances[_chancesRemaining])
        Tweens::Scale(chances[_chancesRemaining], 0.0f, chanceScaleDownDuration).SetEase(Ease::OutQuad).SetUnscaled();

    int reward = 0;
    // While two or more rewards remain, a pick always wins one of them, each equally likely, and
    // takes it off the list. Three rewards and three picks therefore mean two certain wins
    // followed by one gamble.
    if (_availableRewards.size() >= 2) {
        const int pick = Random::Range(0, Count(_availableRewards));
        reward = _availableRewards.at(pick);
        _availableRewards.erase(_availableRewards.begin() + pick);
    } else if (_availableRewards.size() == 1) {
        // The last reward is won only with _successChance: at 0.2, about one time in five. A miss
        // leaves it on the list and the pick is worth 0.
        if (Random::Range(0.0f, 1.0f) <= _successChance) {
            reward = _availableRewards.front();
            _availableRewards.clear();
        }
    }
    // Stored before the animation starts, so a game closed while it plays resumes with this pick
    // spent and its coins counted.
    KeepPick(reward);

    // Picks may be allowed again while a reward is still flying, so several animations can
    // overlap. The counter tells when the last of them is done; catching errors below makes sure
    // it comes down again.
    ++_activeAnimations;
    try {
        co_await PlayChoiceRewardAnimation(choiceIndex, reward);
    } catch (const std::exception& error) {
        Log::Error("[AdaptorRaidMinigame] Error in a reward animation: {0}", error.what());
    }
    if (!self)
        co_return;
    --_activeAnimations;
    // However the animation ended, the next pick is taken.
    AllowPicks();
    // The real total grows only once the animation has ended, and it must do so before EndGame,
    // which shows and multiplies it.
    _totalGoldStolen = SaturatingAdd(_totalGoldStolen, int64_t{reward});
    // When animations overlap, the last pick is not necessarily the last to finish. Whichever
    // finishes last finds the counter at zero and ends the game, so EndGame sees every reward
    // added.
    if (_chancesRemaining <= 0 && _activeAnimations == 0) {
        _canSelectChoice = false;
        co_await EndGame();
    }
}

// Falls back to a fixed name when no target is selected or its name is empty, so the result line
// never has a gap.
std::string AdaptorRaidMinigame::GetCurrentTargetName() const {
    const auto& target = SocialAttackTargetService::Instance().SelectedTarget();
    return target && !target->PlayerName.empty() ? target->PlayerName : "Unknown Player";
}

std::string AdaptorRaidMinigame::ResultLine(int64_t total) const {
    // A name is another player's text: it must not change the colours around it.
    return Format("You won <color=#FAC33B>{0:N0}</color> coins from <color=#DF77C6>{1}</color>", total,
                  EscapeMarkup(SocialAttackTargetService::DisplayName(GetCurrentTargetName())));
}

void AdaptorRaidMinigame::HandleRaidMinigameTutorial() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // The account flag makes the tutorial a one-time event. It is set only after the start call
    // has returned.
    if (account.GetBool("ftue-raid-minigame-completed"))
        return;
    BoardScene::Manager().StartGameplayTutorialHelperMethod("Control", "raid-minigame", false);
    account.SetBool("ftue-raid-minigame-completed", true);
}

// The end

Task<> AdaptorRaidMinigame::OnRaidMinigameCompleted() {
    GameManagerVavuzZevod3& manager = BoardScene::Manager();
    manager.onRaidMinigameCompleted.Invoke();
    manager.onCasinoCashoutDeparture.Invoke();
    // Taken after AddBetMultiplier has run, so it includes the bet, and held in a local so that
    // the deposit does not depend on the member after the wait.
    const int64_t total = _totalGoldStolen;
    // Its report names the round's ticket, read once it is saved, and before the payment forgets the round.
    const Ref<AdaptorRaidMinigame> self(this);
    const std::optional<int64_t> ticket = co_await KeptMinigame::TicketOf(KeptMinigame::Raid);
    if (!self)
        co_return;
    try {
        PlayerAccountData::Instance().UpdateRaidMinigameSuccessChance();
        PlayerAccountData::Instance().AddToWallet(Tarv::BQY::GameCurrencies::Coins, total, "Award", "RaidMinigame", "",
                                                  true, {{"Raid", ::ToString(raidId)}});
        // Reached only if the deposit did not throw. On an error the record stays, and the attack
        // and the closing steps below still go ahead.
        KeptMinigame::Forget();
    } catch (const std::exception& error) {
        Log::Warning("[AdaptorRaidMinigame] The raid's coins could not be deposited: {0}", error.what());
    }
    co_await ExecuteSocialAttackIfApplicable(ticket);
    BoardScene::Manager().CallDecrementMinigame(0.5f);
    TextSetterVaultHeistMaxClamp::GenerateNewValueEverywhere();
    GlobalEvents::Instance().onFTUEEvent.Invoke(GlobalEvents::FTUEEvent("ok_button_clicked", "RaidScreen"));
    // Undoes the unscaled timing that PrepareAnimationElements set for the raid; without it the
    // highlights elsewhere would go on ignoring the game's clock.
    Engine::OutlineHighlight::SetTiming(Engine::Timing::Scaled);
    Tarv::PrefabStateMachineManager::Instance().SendMenuEvent("PopupMainPopState", "MinigameRaidComplete", "");
}

Task<> AdaptorRaidMinigame::ExecuteSocialAttackIfApplicable(std::optional<int64_t> ticket) {
    // The executor takes a 32-bit amount, so a larger total is clamped to the maximum instead of
    // wrapping to a negative number.
    co_await Tarv::SocialAttackExecutor::ExecuteAttackIfApplicableAsync(
        "RaidMinigame", Saturate<int32_t>(_totalGoldStolen), false, ticket);
}

// The target

Task<> AdaptorRaidMinigame::HandleSocialAttackTargetSelected(std::shared_ptr<SocialAttackTargetData> targetData) {
    if (!targetData)
        co_return;
    // The service has to hold the new target first, because the panel refreshes its display from
    // there and the result line reads the name from it.
    SocialAttackTargetService::Instance().SetSelectedTarget(targetData);
    if (socialAttackPanel)
        socialAttackPanel->RefreshTargetDisplayFromService();
    co_await UpdateTargetFromSocialAttack(targetData);
}

Task<> AdaptorRaidMinigame::UpdateTargetFromSocialAttack(std::shared_ptr<SocialAttackTargetData> targetData) {
    try {
        co_await LoadTargetAvatarFromSocialData(targetData);
        Note("Updated target to " + targetData->PlayerName);
    } catch (const std::exception& error) {
        NoteError(Format("Failed to update target: {0}", error.what()));
    }
}

Task<> AdaptorRaidMinigame::SetupTargetDisplayAsync() {
    // The local shared pointer keeps this target alive while its avatar loads, even if the player
    // selects another one meanwhile.
    const auto target = SocialAttackTargetService::Instance().SelectedTarget();
    if (!target) {
        NoteError("No target selected for display setup");
        co_return;
    }
    co_await LoadTargetAvatarAsync(target);
}

Task<> AdaptorRaidMinigame::LoadTargetAvatarAsync(std::shared_ptr<SocialAttackTargetData> targetData) {
    const Ref<AdaptorRaidMinigame> self(this);
    Ref<Sprite> sprite;
    try {
        sprite = co_await targetData->GetAvatarAsync();
    } catch (const std::exception& error) {
        NoteError(Format("Failed to load avatar: {0}", error.what()));
    }
    // A failed or empty load leaves the present avatar in place, so the raid goes on without the
    // picture rather than stopping.
    if (self && sprite && dooberAvatar)
        dooberAvatar->sprite = sprite;
}

Task<> AdaptorRaidMinigame::LoadTargetAvatarFromSocialData(std::shared_ptr<SocialAttackTargetData> targetData) {
    // Serves a target picked during the raid. The image is looked up through the avatar manager by
    // id, address and file name, whereas the intro asks the target itself for it.
    const Ref<AdaptorRaidMinigame> self(this);
    Ref<Sprite> sprite;
    try {
        sprite = co_await Tarv::AvatarManager::Instance().GetAvatarForPlayer(
            targetData->PlayerId, targetData->AvatarUrl, targetData->AvatarFilename);
    } catch (const std::exception& error) {
        NoteError(Format("Failed to load avatar for {0}: {1}", targetData->PlayerName, error.what()));
    }
    if (self && sprite && dooberAvatar)
        dooberAvatar->sprite = sprite;
}

// The sequences

Task<> AdaptorRaidMinigame::Delay(float delay) {
    // Unscaled, so the wait still ends while the game's clock is stopped; a scaled one would hang
    // the sequence.
    co_await Tweens::DelayedCall(this, delay, [] {}).SetUnscaled();
}

// The type is passed as an int and cast back when the callback fires. The position is in seconds
// from the start of the sequence.
void AdaptorRaidMinigame::InsertHaptics(const Engine::Sequence& sequence, float atPosition, int hapticType) {
    sequence.InsertCallback(atPosition, this,
                            [hapticType] { Haptic(static_cast<Services::HapticPreset>(hapticType)); });
}

Task<> AdaptorRaidMinigame::AnimateTextCharacterByCharacter(Ref<Label> text, float duration) {
    if (!text)
        co_return;
    const int count = text->CharacterCount();
    // An empty text gets a step of 0, which avoids dividing by zero. The loop runs from 0 to count
    // inclusive, so ten characters over one second mean eleven waits of 0.1 seconds, the first
    // with nothing visible.
    const float step = count > 0 ? duration / static_cast<float>(count) : 0;
    for (int shown = 0; shown <= count; ++shown) {
        if (!text)
            co_return;
        text->maxVisibleCharacters = shown;
        co_await RealSeconds(step);
    }
}

// Brings the scene to its state before the intro. OnEnable calls it to keep things hidden during
// the opponent search, and PrepareAnimationElements calls it again just before playing, so it must
// be harmless to repeat.
void AdaptorRaidMinigame::HideAnimationElements() {
    for (const Ref<SceneObject>& object : {doober, dooberWhiteOverlay, confetti, betBadge})
        Effects::SetActive(object, false);
    for (const Ref<RectTransform>& rect :
         {topPanel, blackScreen, inverseBlackScreen, miniGame, youStoleInfo, bottomPanel})
        if (rect)
            rect->sceneObject->SetActive(false);
    Effects::SetActive(chanceVisuals, false);
    for (const Ref<RectTransform>& chance : chances) {
        if (!chance)
            continue;
        chance->sceneObject->SetActive(false);
        chance->SetLocalScale(0);
    }
    Effects::SetActive(choicesGlowGameObjects, false);
    Effects::SetActive(choicesEffects, false);
    Effects::SetActive(rewardText, false);
    if (raidIcon) {
        // Unlike the rest, the icon is left active but at scale 0, because the intro begins by
        // scaling it up without activating it.
        raidIcon->sceneObject->SetActive(true);
        raidIcon->SetLocalScale(0);
    }
}

Task<> AdaptorRaidMinigame::PrepareAnimationElements() {
    // The highlights go on pulsing while the raid plays with the game's clock stopped.
    Engine::OutlineHighlight::SetTiming(Engine::Timing::Unscaled);
    HideAnimationElements();
    const Ref<AdaptorRaidMinigame> self(this);
    // Waits for the avatar so that the picture is in place before it flies across the screen.
    co_await SetupTargetDisplayAsync();
    if (!self)
        co_return;
    if (canvas)
        canvas->sortingLayerName = "UI";
    Effects::SetActive(betMultiplierBadge, false);
}

void AdaptorRaidMinigame::SetupDooberStartPositionAtCenter() {
    for (const Ref<SceneObject>& object : {doober, dooberPathStart})
        if (object)
            if (const Ref<RectTransform> rect = object->transform.As<RectTransform>())
                rect->SetAnchoredPosition({0, 0});
    if (doober)
        doober->transform->SetLocalScale(0);
}

Ref<Transform> AdaptorRaidMinigame::GetSocialAttackPanelAvatarTransform() const {
    return socialAttackPanel ? socialAttackPanel->GetCurrentTargetAvatarTransform() : nullptr;
}

void AdaptorRaidMinigame::ComputeDooberPathEndPoint() {
    if (!dooberPathEnd)
        return;
    const Ref<RectTransform> end = dooberPathEnd->transform.As<RectTransform>();
    if (!end)
        return;
    // The centre is the fallback: if there is no avatar or no parent, or the conversion fails, the
    // path simply ends there.
    end->SetAnchoredPosition({0, 0});
    const Ref<Transform> avatar = GetSocialAttackPanelAvatarTransform();
    const Ref<Transform> parent = end->Parent();
    if (!avatar || !parent)
        return;
    // The avatar and the path's end may sit under different canvases and cameras, so the position
    // goes through screen space: from world to screen with the avatar's camera, then into the
    // end's parent with the end's own camera.
    const Vector2 screen = WorldToScreenPoint(CameraOf(*avatar->sceneObject), avatar->Position());
    if (const std::optional<Vector2> local = ScreenToLocalPoint(*parent, screen, CameraOf(*end->sceneObject)))
        end->SetAnchoredPosition(*local);
}

void AdaptorRaidMinigame::SetupDooberPathFromOpponentAvatar() {
    SetupDooberStartPositionAtCenter();
    ComputeDooberPathEndPoint();
}

Task<> AdaptorRaidMinigame::Intro() {
    const Ref<AdaptorRaidMinigame> self(this);
    co_await PrepareAnimationElements();
    if (!self)
        co_return;
    SetupDooberPathFromOpponentAvatar();
    introSound.Play();
    GameManagerVavuzZevod3& manager = BoardScene::Manager();
    manager.SpawnWorldSpaceUIEffect("CanvasDooberManagerUISpaceCenter", "DooberWorldSpace_Cash");
    manager.spawnConfetti.Invoke(3, 0.2f);
    manager.onSparklesUpwardsVerticalUIFX.Invoke();

    if (raidIcon) {
        const Engine::Sequence pop = Tweens::Sequence();
        pop.Append(Tweens::Scale(raidIcon, 1.0f, 1).SetEase(Ease::OutBack));
        // Nine light taps at 0, 0.1 and so on up to 0.8 seconds, all within the one-second pop.
        for (int tick = 0; tick < 9; ++tick)
            InsertHaptics(pop, 0.1f * static_cast<float>(tick), static_cast<int>(Services::HapticPreset::SoftImpact));
        pop.SetUnscaled();
        co_await pop;
    }
    if (!self)
        co_return;
    if (doober && dooberCanvasGroup)
        dooberCanvasGroup->alpha = 1;
    Effects::SetActive(doober, true);
    Effects::SetActive(dooberWhiteOverlay, false);
    // Both tweens are created before either is awaited, so the icon shrinks while the avatar grows
    // and the swap takes half a second, not a whole one.
    std::vector<Tween> swap;
    if (raidIcon)
        swap.push_back(Tweens::Scale(raidIcon, 0.0f, 0.5f).SetEase(Ease::InBack).SetUnscaled());
    if (doober)
        swap.push_back(Tweens::Scale(doober->transform, 1.0f, 0.5f).SetEase(Ease::OutBack).SetUnscaled());
    for (const Tween& tween : swap)
        co_await tween;
    if (!self)
        co_return;

    if (doober && dooberPathStart && dooberPathEnd) {
        const Vector3 start = dooberPathStart->transform->Position();
        const Vector3 end = dooberPathEnd->transform->Position();
        // The bend lies three quarters of the way across but only a quarter of the way up, so the
        // flight runs sideways first and climbs late. From (0, 0) to (400, 200) it passes (300,
        // 50).
        const Vector3 middle{start.x + (end.x - start.x) * 0.75f, start.y + (end.y - start.y) * 0.25f, start.z};
        const Engine::Sequence flight = Tweens::Sequence();
        flight
            .Append(Tweens::Path(doober->transform, {start, middle, end}, 0.5f, PathType::CatmullRom)
                        .SetEase(Ease::InOutQuad))
            .Join(Tweens::Scale(doober->transform, 1.5f, 0.5f).SetEase(Ease::OutQuad))
            .InsertCallback(0.25f, this,
                            [this] {
                                if (!topPanel)
                                    return;
                                // The panel's present position is its goal: it is lifted 200 units
                                // and slides back in 0.125 seconds. Starting at 0.25, it is in
                                // place by 0.375, just before the avatar's arrival is marked at
                                // 0.4.
                                const Vector2 rest = topPanel->AnchoredPosition();
                                topPanel->sceneObject->SetActive(true);
                                topPanel->SetAnchoredPosition(rest + Vector2(0, Offstage));
                                menuSwooshSound.Play();
                                Tweens::AnchoredMove(topPanel, rest, 0.125f).SetEase(Ease::OutBack).SetUnscaled();
                            })
            .InsertCallback(0.4f, this,
                            [this] {
                                Effects::SetActive(dooberWhiteOverlay, true);
                                avatarReachedSound.Play();
                            })
            .SetUnscaled();
        co_await flight;
        if (!self)
            co_return;
        if (dooberCanvasGroup)
            co_await Tweens::Fade(dooberCanvasGroup, 0, 0.125f).SetEase(Ease::InQuad).SetUnscaled();
    } else if (topPanel) {
        topPanel->sceneObject->SetActive(true);
    }
    if (!self)
        co_return;

    // The first mask grows over the old view. The game's elements are switched on only once it is
    // at full size, so they do not pop up in plain sight.
    if (blackScreen) {
        blackScreen->sceneObject->SetActive(true);
        blackScreen->SetSizeDelta({MaskStart, MaskStart});
        co_await Tweens::Size(blackScreen, {MaskEnd, MaskEnd}, 0.5f).SetEase(Ease::OutQuad).SetUnscaled();
        if (!self)
            co_return;
    }
    // Switched on before the first mask goes off, with no wait between the two, so the cover
    // passes from one to the other without a bare frame. Its growth then uncovers the game.
    if (inverseBlackScreen)
        inverseBlackScreen->sceneObject->SetActive(true);
    if (miniGame)
        miniGame->sceneObject->SetActive(true);
    Effects::SetActive(chanceVisuals, true);
    if (blackScreen)
        blackScreen->sceneObject->SetActive(false);
    HandleRaidMinigameTutorial();
    if (inverseBlackScreen) {
        inverseBlackScreen->SetSizeDelta({MaskStart, MaskStart});
        co_await Tweens::Size(inverseBlackScreen, {MaskEnd, MaskEnd}, 0.5f).SetEase(Ease::OutQuad).SetUnscaled();
        if (!self)
            co_return;
        inverseBlackScreen->sceneObject->SetActive(false);
    }
    co_await Delay(0.25f);
    if (!self)
        co_return;

    // The choices appear one by one.
    std::vector<Vector3> restingScales;
    for (const Ref<RectTransform>& choice : choices) {
        // A missing choice still gets an entry, which keeps the scales in step with the choices'
        // indices for the reveal below.
        restingScales.push_back(choice ? choice->LocalScale() : Vector3(1));
        if (choice)
            choice->sceneObject->SetActive(true);
    }
    Effects::SetActive(choicesGlowGameObjects, false);
    for (const Ref<RectTransform>& chance : chances) {
        if (!chance)
            continue;
        chance->sceneObject->SetActive(true);
        chance->SetLocalScale(0);
    }
    Vector2 boxRest{};
    if (youStoleInfo) {
        boxRest = youStoleInfo->AnchoredPosition();
        youStoleInfo->SetAnchoredPosition(boxRest + Vector2(0, Offstage));
    }
    const Engine::Sequence reveal = Tweens::Sequence();
    for (int index = 0; index < Count(choices); ++index) {
        if (!choices[index])
            continue;
        if (index > 0)
            reveal.AppendInterval(0.125f);
        reveal.AppendCallback(this, [this, index, boxRest] {
            if (index < Count(choicesGlowGameObjects))
                Effects::SetActive(choicesGlowGameObjects[index], true);
            choiceAppearSound.Play();
            // The icons and the winnings box come in with the second choice only, 0.375 seconds
            // into the reveal: 0.25 for the first choice and a gap of 0.125. The icons follow each
            // other 0.125 seconds apart.
            if (index != 1)
                return;
            for (int chance = 0; chance < Count(chances); ++chance)
                if (chances[chance])
                    Tweens::Scale(chances[chance], 1.0f, 0.25f)
                        .SetEase(Ease::OutBack)
                        .SetDelay(0.125f * static_cast<float>(chance))
                        .SetUnscaled();
            if (youStoleInfo) {
                youStoleInfo->sceneObject->SetActive(true);
                menuSwooshSound.Play();
                Tweens::AnchoredMove(youStoleInfo, boxRest, 0.25f).SetEase(Ease::OutBack).SetUnscaled();
            }
        });
        reveal.Append(Tweens::Scale(choices[index], restingScales[index] * 1.1f, 0.125f).SetEase(Ease::OutQuad));
        reveal.Append(Tweens::Scale(choices[index], restingScales[index], 0.125f).SetEase(Ease::InOutQuad));
    }
    reveal.SetUnscaled();
    co_await reveal;
    // With fewer than two choices, or an empty second slot, the callback above never shows the
    // box. It is then put in place here, as the later animations fly rewards to it.
    if (youStoleInfo && youStoleInfo->sceneObject && !youStoleInfo->sceneObject->IsActiveSelf()) {
        youStoleInfo->sceneObject->SetActive(true);
        youStoleInfo->SetAnchoredPosition(boxRest);
    }
    co_await Delay(0.25f);
}

// Plays one pick's result from the opened choice to the total. It may call AllowPicks partway,
// depending on rewardTextTiming, and a second call for another choice can then run alongside it.
Task<> AdaptorRaidMinigame::PlayChoiceRewardAnimation(int choiceIndex, int rewardValue) {
    const Ref<AdaptorRaidMinigame> self(this);
    const bool hasEffect = choiceIndex < Count(choicesEffects) && choicesEffects[choiceIndex];
    if (hasEffect && rewardValue > 0) {
        choicesEffects[choiceIndex]->SetActive(true);
        rewardSound.Play();
    } else if (rewardValue <= 0) {
        emptyRewardSound.Play();
    }
    // Without a glow or a sprite for this choice there is nothing to animate, so picks are allowed
    // and the method ends. The coins are not lost, as OnChoiceSelected adds them afterwards.
    if (choiceIndex >= Count(choicesGlowGameObjects) || choiceIndex >= Count(choiceSprites)) {
        AllowPicks();
        co_return;
    }
    if (const Ref<Button> button = ButtonOf(choices.at(choiceIndex)))
        button->onClick.RemoveAll(this);
    Effects::SetActive(choicesGlowGameObjects[choiceIndex], false);
    if (choiceSprites[choiceIndex])
        choiceSprites[choiceIndex]->color = Grey;
    // An opened chest says what it held in place of its question mark.
    if (choiceIndex < Count(choiceGoldValue) && choiceGoldValue[choiceIndex])
        choiceGoldValue[choiceIndex]->SetText(rewardValue < 1 ? std::string("Empty") : Format("{0:N0}", rewardValue));
    if (rewardValue < 1) {
        Haptic(Services::HapticPreset::SoftImpact);
    } else {
        for (int count = 0; count < 3; ++count)
            Haptic(Services::HapticPreset::HeavyImpact);
    }
    if (rewardText) {
        // Each pick animates its own copy, so overlapping rewards do not fight over one label, and
        // the template stays hidden for the next.
        const Ref<SceneObject> clone = Instantiate(rewardText, rewardText->transform->Parent());
        clone->transform->SetPosition(choices.at(choiceIndex)->Position());
        const std::string shown = rewardValue < 1 ? "Empty" : Format("{0:N0}", rewardValue);
        for (const Ref<Label>& label : clone->GetComponentsInChildren<Label>(Include::Inactive))
            label->SetText(shown);
        clone->SetActive(true);
        if (const Ref<Transform> effects = clone->transform->Find("Effects"))
            effects->sceneObject->SetActive(rewardValue > 0);
        clone->transform->SetLocalScale(0.25f);
        co_await Tweens::Scale(clone->transform, 1.0f, rewardTextScaleUpDuration).SetEase(Ease::OutBack).SetUnscaled();
        co_await Delay(rewardTextPauseDuration);
        if (!self || !clone)
            co_return;
        // An empty choice's text shrinks away where it stands, while a win flies to the winnings
        // box, or stays put if there is none.
        if (rewardValue < 1) {
            co_await Tweens::Scale(clone->transform, 0.0f, rewardTextMoveDuration).SetEase(Ease::InQuad).SetUnscaled();
        } else {
            if (rewardTextTiming == RewardTextTiming::OnStartMoving)
                AllowPicks();
            const Vector3 target = youStoleInfo ? youStoleInfo->Position() : clone->transform->Position();
            const Tween move =
                Tweens::Move(clone->transform, target, rewardTextMoveDuration).SetEase(Ease::OutQuad).SetUnscaled();
            Tweens::Scale(clone->transform, 0.25f, rewardTextScaleDownDuration).SetEase(Ease::InQuad).SetUnscaled();
            co_await move;
        }
        // Done before self is tested, so the copy does not stay behind in the scene if the raid
        // has gone away during the flight.
        if (clone)
            Destroy(clone);
        if (!self)
            co_return;
    }
    if (youStoleWhiteFlash && rewardValue > 0) {
        if (rewardTextTiming == RewardTextTiming::BeforeWhiteFlash)
            AllowPicks();
        youStoleWhiteFlash->alpha = 0;
        co_await Tweens::Fade(youStoleWhiteFlash, 1, whiteFlashFadeInDuration).SetEase(Ease::OutQuad).SetUnscaled();
        if (youStoleWhiteFlash)
            co_await Tweens::Fade(youStoleWhiteFlash, 0, whiteFlashFadeOutDuration).SetEase(Ease::InQuad).SetUnscaled();
        rewardCollectSound.Play();
        if (!self)
            co_return;
    }
    if (youStoleGold) {
        const int64_t from = shownTotal;
        const int64_t to = SaturatingAdd(from, int64_t{rewardValue});
        // Moved on before the count starts, so an overlapping animation begins at this one's goal
        // instead of a half-counted value. After 600,000 and a win of 250,000 it holds 850,000 at
        // once, while _totalGoldStolen catches up only when the animation ends.
        shownTotal = to;
        co_await Tweens::Count(this, from, to, goldCountAnimationDuration,
                               [this](int64_t value) {
                                   if (youStoleGold)
                                       youStoleGold->SetText(Format(TotalFormat, value));
                               })
            .SetEase(Ease::OutQuad)
            .SetUnscaled();
        if (self && youStoleGold)
            youStoleGold->SetText(Format(TotalFormat, to));
    }
}

Task<> AdaptorRaidMinigame::EndGame() {
    const Ref<AdaptorRaidMinigame> self(this);
    for (int index = 0; index < Count(choices); ++index) {
        if (const Ref<Button> button = ButtonOf(choices[index]))
            button->interactable = false;
        if (index < Count(choiceSprites) && choiceSprites[index])
            choiceSprites[index]->color = Grey;
    }
    Effects::SetActive(choicesGlowGameObjects, false);
    co_await Delay(1);
    if (!self)
        co_return;
    if (topPanel) {
        menuSwooshSound.Play();
        // The goal is the panel's own height plus 200, which takes it clear of its place whatever
        // its size: a height of 300 gives 500.
        co_await Tweens::AnchoredMove(topPanel, {topPanel->AnchoredPosition().x, topPanel->Size().y + Offstage},
                                      topPanelMoveOutDuration)
            .SetEase(Ease::InBack)
            .SetUnscaled();
        if (!self)
            co_return;
        topPanel->sceneObject->SetActive(false);
    }
    Effects::SetActive(confetti, true);
    BoardScene::Manager().spawnConfetti.Invoke(3, 0.2f);
    BoardScene::Manager().onSparklesUpwardsVerticalUIFX.Invoke();
    if (!bottomPanel)
        co_return;
    if (victoryText)
        victoryText->SetText(ResultLine(_totalGoldStolen));
    bottomPanel->sceneObject->SetActive(true);
    const Vector2 rest = bottomPanel->AnchoredPosition();
    // Mirrors the top panel: a height of 600 puts the start at -800, from where it slides up to
    // its rest.
    const Vector2 offScreen{rest.x, -Offstage - bottomPanel->Size().y};
    bottomPanel->SetAnchoredPosition(offScreen);
    // Stays off until AddBetMultiplier is done. A tap before that could pay the total without the
    // multiplier.
    if (ok)
        ok->interactable = false;
    victorySound.Play();
    menuSwooshSound.Play();
    co_await Tweens::AnchoredMove(bottomPanel, rest, bottomPanelMoveInDuration).SetEase(Ease::OutBack).SetUnscaled();
    if (!self)
        co_return;
    co_await AddBetMultiplier();
    if (!self || !ok)
        co_return;

    // EndGame waits on this source, which completes only after the button has been tapped and the
    // panel's exit has run.
    CompletionSource<> clicked;
    ok->interactable = true;
    ok->onClick.RemoveAll(this);
    ok->onClick.Add(this, [this, clicked, rest, offScreen] {
        // The first tap turns the button off at once, so a quick second tap cannot start the exit,
        // and with it the payment, twice.
        if (!ok || !ok->interactable)
            return;
        ok->interactable = false;
        okButtonClickSound.Play();
        const Ref<AdaptorRaidMinigame> raid(this);
        // The inner coroutine captures nothing and takes its values as parameters, because those
        // are copied into its frame. Captures would belong to the temporary lambda, which is gone
        // by the time the coroutine resumes.
        [](Ref<AdaptorRaidMinigame> raid, CompletionSource<> clicked, Vector2 rest, Vector2 offScreen) -> Task<> {
            co_await raid->AnimateBottomPanelExit(rest, offScreen);
            clicked.Complete();
        }(raid, clicked, rest, offScreen);
    });
    co_await clicked.GetTask();
}

Task<> AdaptorRaidMinigame::AddBetMultiplier() {
    const Ref<AdaptorRaidMinigame> self(this);
    // The bet fixed in OnEnable, not the current one, so the multiplier matches the badge texts
    // and the stored payout.
    const int multiplier = bet;
    if (!betBadge || multiplier < 2)
        co_return;
    // The badge flies into the result text, so its place is remembered and given back once it is
    // hidden, ready for another raid.
    const Vector3 kept = betBadge->transform->Position();
    betBadge->transform->SetLocalScale(0.25f);
    if (betText)
        betText->SetText(Format("Win x{0:N0}", multiplier));
    betBadge->SetActive(true);
    co_await Tweens::Scale(betBadge->transform, 1.0f, 0.5f).SetEase(Ease::OutBack).SetUnscaled();
    co_await Delay(0.25f);
    if (!self || !betBadge)
        co_return;
    const Vector3 target = victoryText ? victoryText->transform->Position() : kept;
    const Tween fly = Tweens::Move(betBadge->transform, target, 0.5f).SetEase(Ease::InQuart).SetUnscaled();
    Tweens::Scale(betBadge->transform, 0.0f, 0.5f).SetEase(Ease::InQuart).SetUnscaled();
    co_await fly;
    if (!self || !betBadge)
        co_return;
    betBadge->SetActive(false);
    betBadge->transform->SetPosition(kept);
    const int64_t before = _totalGoldStolen;
    // The total gets its final value before the count-up, which only animates the labels. With
    // 850,000 and a bet of 3 they run from 850,000 to 2,550,000; an overflow stops at the largest
    // value.
    _totalGoldStolen = SaturatingMultiply(_totalGoldStolen, int64_t{multiplier});
    // The total at the top counts up with the result, so that the two never show different winnings.
    co_await Tweens::Count(this, before, _totalGoldStolen, 0.25f,
                           [this](int64_t value) {
                               if (victoryText)
                                   victoryText->SetText(ResultLine(value));
                               if (youStoleGold)
                                   youStoleGold->SetText(Format(TotalFormat, value));
                           })
        .SetEase(Ease::OutQuad)
        .SetUnscaled();
    if (self && victoryText)
        victoryText->SetText(ResultLine(_totalGoldStolen));
    if (self && youStoleGold)
        youStoleGold->SetText(Format(TotalFormat, _totalGoldStolen));
}

Task<> AdaptorRaidMinigame::AnimateBottomPanelExit(Vector2, Vector2 offScreenPos) {
    const Ref<AdaptorRaidMinigame> self(this);
    if (bottomPanel) {
        menuSwooshSound.Play();
        co_await Tweens::AnchoredMove(bottomPanel, offScreenPos, bottomPanelMoveOutDuration)
            .SetEase(Ease::InBack)
            .SetUnscaled();
        if (!self)
            co_return;
        bottomPanel->sceneObject->SetActive(false);
        co_await Delay(panelPauseDuration);
        if (!self)
            co_return;
    }
    const auto payouts = ZevodGameConfig::Instance()->PlayerInputMatchesDeterministicPayouts.Current();
    PlayerAccountData& account = PlayerAccountData::Instance();
    // The count must equal the number of payout mappings: with 20 mappings, a count of 20 passes
    // but 19 or 21 does not. An empty list never passes, which keeps a count of 0 from matching
    // it.
    if (payouts && !payouts->payoutMappings.empty() &&
        account.GetPlayerInputMatchesCount() == Count(payouts->payoutMappings)) {
        Log::Info("✏️[AdaptorRaidMinigame.AnimateBottomPanelExit] Player has completed all match payouts. Starting "
                  "tutorial");
        GameManagerVavuzZevod3& manager = BoardScene::Manager();
        if (!manager.isUsingFtue16Payouts() && !account.GetBool("ftue-first-casino-completed2"))
            manager.StartGameplayTutorialHelperMethod("Control", "after-raid-minigame", false);
    }
    // Not awaited: the payment and the attack carry on by themselves, so the waiting EndGame is
    // released without them having to finish.
    OnRaidMinigameCompleted();
}

} // namespace Velvorn::Game::Common
