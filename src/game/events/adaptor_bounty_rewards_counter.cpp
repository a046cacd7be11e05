/*
 * Keeps one bounty on show: its progress fills a bar, and a full bar pays coins and moves the list
 * on by one. Progress, difficulty and list position live in the player account, and
 * RefreshBountyData rebuilds the working snapshot from them and the config before drawing. Colour
 * events arrive from the game manager and either add progress at once or wait in a queue while an
 * animation runs. Two coroutines carry the bar: one fills it part way, the other fills it, pays
 * and rotates. The animation state is the gate they share: increments, cycling and plain refreshes
 * act only in Idle.
 */
#include "game/events/adaptor_bounty_rewards_counter.h"

#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "game/account/player_account_data.h"
#include "game/config/zevod_game_config.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/slots/vavuz_score_keeper.h"

#include <cmath>

REGISTER_COMPONENT(AdaptorBountyRewardsCounter);
REGISTER_CALLABLE(AdaptorBountyRewardsCounter, CycleToNextBounty);
REGISTER_CALLABLE(AdaptorBountyRewardsCounter, CycleToPreviousBounty);
REGISTER_CALLABLE(AdaptorBountyRewardsCounter, RefreshProgressDisplay);
REGISTER_CALLABLE(AdaptorBountyRewardsCounter, ResetToCurrentBountyState);
REGISTER_CALLABLE(AdaptorBountyRewardsCounter, BlockInput);
REGISTER_CALLABLE(AdaptorBountyRewardsCounter, UnblockInput);

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

constexpr const char* LogPrefix = "[AdaptorBountyRewardsCounter] ";
// The game manager must hold this component under this key, or OnColorBountyEventTriggered ignores
// the colour events it receives.
constexpr const char* CounterKey = "AdaptorBountyRewardsCounterRef";
constexpr const char* BarKey = "BountyBar";
constexpr const char* IndexKey = "current_bounty_index";
// Account keys are this prefix plus the bounty's id, so changing a prefix or an id leaves the
// saved progress behind. Id "a1" is stored as "bounty_progress_a1".
constexpr const char* ProgressKeyPrefix = "bounty_progress_";
constexpr const char* DifficultyKeyPrefix = "bounty_difficulty_";
constexpr const char* AutoCompleteActionName = "BountyAutoComplete";
// Kept in lower case because GetBountySprite looks for them in the lower-cased bounty name, and
// tried in this order.
constexpr const char* Colors[] = {"red", "blue", "green", "purple"};

std::shared_ptr<const BountyConfigData> CurrentConfig() {
    if (!Velvorn::Game::Common::ZevodGameConfig::Exists())
        return nullptr;
    const auto config = Velvorn::Game::Common::ZevodGameConfig::Instance()->BountyConfig.Current();
    if (!config)
        return nullptr;
    // The aliasing constructor with an empty owner gives a non-null pointer that holds no
    // reference count. It does not keep the config alive, so holders must not count on it for
    // ownership.
    return std::shared_ptr<const BountyConfigData>(std::shared_ptr<const BountyConfigData>(), &*config);
}

std::string Capitalised(std::string text) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char can hold. Empty text is returned as it is, since it has no first letter
    // to change.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

/// The scene manager while it exists, initialised or not: its icons are there from the start.
Ref<GameManagerVavuzZevod3> Manager() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
}

// Progress 3 of target 12 reads "3/12".
std::string ProgressText(int progress, int target) {
    return Format("{0}/{1}", progress, target);
}

} // namespace

template <class... Args>
void AdaptorBountyRewardsCounter::LogDebug(std::string_view format, const Args&... args) const {
    // Formatting is skipped when the flag is off, but the arguments are still evaluated at the
    // call.
    if (enableDebugLogs)
        Log::Info("{0}{1}", LogPrefix, Format(format, args...));
}

// Driven by the engine

void AdaptorBountyRewardsCounter::OnEnable() {
    SetupInputActions();
    RefreshDisplay();
    const Ref<AdaptorBountyRewardsCounter> self(this);
    // The manager may become ready only later, so the callback holds a Ref and tests it before use
    // instead of relying on a raw this. The display is refreshed again then, unless an animation
    // is running.
    GameManagerVavuzZevod3::WhenReady([self] {
        if (!self)
            return;
        self->SubscribeToColorEvents();
        self->RefreshProgressDisplay();
    });
    // The exchange clears the flag as it reads it, so one interruption starts the completion
    // routine once and not at each later enable.
    if (std::exchange(_completionInterrupted, false)) {
        SetInputLock(true);
        RestartRoutine(_animation, PlayProgressAnimationAndComplete());
    }
}

void AdaptorBountyRewardsCounter::Start() {
    InitializeAdaptor();
}

void AdaptorBountyRewardsCounter::OnDisable() {
    DisposeInputActions();
    // Tested before the state goes back to Idle below, since the test depends on that state.
    if (_animationState != AnimationState::Idle && _currentBountyData.isBountyCompleted)
        _completionInterrupted = true;
    // A stopped routine never reaches its closing lines, so the tween, the state and the input
    // lock are put back by hand here. Left outside Idle, the component would queue colour events
    // and refuse cycling from then on.
    StopAllRoutines();
    KillTween();
    _animationState = AnimationState::Idle;
    _currentBountyData.hasInputLock = false;
    UnsubscribeFromColorEvents();
}

// Repeats part of OnDisable. Both calls do nothing when the actions and the tween are already
// gone.
void AdaptorBountyRewardsCounter::OnDestroy() {
    DisposeInputActions();
    KillTween();
}

void AdaptorBountyRewardsCounter::Update() {
    // Drops a lock that has outlived its limit: one set at 12.00 s goes on the first update later
    // than 12.10 s. Unscaled time is used so that slowed or paused game time cannot stretch it.
    if (_currentBountyData.hasInputLock &&
        Time::UnscaledNow() - _currentBountyData.inputLockStartTime > INPUT_LOCK_SAFETY_TIMEOUT)
        _currentBountyData.hasInputLock = false;
    // Polling stands in for the input actions only after their setup has failed, as both together
    // would count one key press twice.
    if (!_useInputActions)
        PollKeyboard();
}

void AdaptorBountyRewardsCounter::SubscribeToColorEvents() {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    if (!manager)
        return;
    // Removing before adding keeps a single subscription when the component is enabled again. With
    // two, each event would add its amount twice.
    manager->onColorBountyEvent.Remove(this, &AdaptorBountyRewardsCounter::OnColorBountyEventTriggered);
    manager->onColorBountyEvent.Add(this, &AdaptorBountyRewardsCounter::OnColorBountyEventTriggered);
}

void AdaptorBountyRewardsCounter::UnsubscribeFromColorEvents() {
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->onColorBountyEvent.Remove(this, &AdaptorBountyRewardsCounter::OnColorBountyEventTriggered);
}

void AdaptorBountyRewardsCounter::InitializeAdaptor() {
    if (!ValidateReferences())
        return;
    // Forgetting the id makes RefreshBountyData take a new copy of the bounty even if the same one
    // is still current.
    _currentBountyId.clear();
    const auto config = CurrentConfig();
    const int active = config ? Count(config->GetActiveBounties()) : 0;
    _currentBountyIndex = PlayerAccountData::Instance().GetInt(IndexKey);
    // A saved index of 5 with 3 active bounties becomes 2. With none active the clamp is skipped,
    // because std::clamp is undefined when its upper bound, here -1, is below the lower.
    if (active > 0)
        _currentBountyIndex = std::clamp(_currentBountyIndex, 0, active - 1);
    RefreshBountyData();
    _animationState = AnimationState::Idle;
    RefreshDisplay();
}

// Only the fill bar is essential: without it the component disables itself and initialisation
// stops. The image, like the labels and reward displays, is tested wherever it is used.
bool AdaptorBountyRewardsCounter::ValidateReferences() {
    if (!progressBarFill) {
        Log::Error("{0}progressBarFill is not assigned!", LogPrefix);
        SetEnabled(false);
        return false;
    }
    if (!bountyImage)
        Log::Warning("{0}bountyImage is not assigned! Bounty icons will not be displayed.", LogPrefix);
    return true;
}

// The bounty on show

void AdaptorBountyRewardsCounter::RefreshBountyData() {
    const auto config = CurrentConfig();
    std::vector<BountyReward> active = config ? config->GetActiveBounties() : std::vector<BountyReward>();
    BountyProgressData& data = _currentBountyData;
    data.configData = config;
    if (active.empty()) {
        data.currentBounty = nullptr;
        data.availableBounties.clear();
        data.currentProgress = data.adjustedTargetValue = 0;
        data.isBountyCompleted = false;
        _currentBountyId.clear();
        return;
    }
    // The active list can be shorter than at the last refresh, so the index is brought back into
    // range before at() uses it. The corrected index is not written to the account here.
    _currentBountyIndex = std::clamp(_currentBountyIndex, 0, Count(active) - 1);
    const BountyReward& configured = active.at(_currentBountyIndex);
    // The copy is replaced only when the id changes or no copy exists. Otherwise it stays, with
    // its difficulty, across the many refreshes; a list of one bounty therefore comes round again
    // with the same copy.
    if (configured.BountyId != _currentBountyId || !data.currentBounty) {
        data.currentBounty = AssignRandomDifficulty(configured);
        _currentBountyId = configured.BountyId;
        LogDebug("Bounty changed to '{0}' with difficulty '{1}'", configured.BountyName,
                 data.currentBounty->BountyDifficulty);
    }
    data.availableBounties = std::move(active);
    data.currentProgress = GetBountyProgress(data.currentBounty->BountyId);
    data.adjustedTargetValue = config->GetAdjustedTargetValue(*data.currentBounty);
    // A target of 0 is complete from the start, since 0 >= 0. The flag alone pays nothing: a
    // payout still needs an increment or another call that starts the completion routine.
    data.isBountyCompleted = data.currentProgress >= data.adjustedTargetValue;
}

// Works on a copy, so the configured bounty keeps its own difficulty. A saved difficulty wins; a
// random one is drawn only when the saved text does not parse, and it is stored at once so that
// the next load finds the same value.
std::shared_ptr<BountyReward> AdaptorBountyRewardsCounter::AssignRandomDifficulty(const BountyReward& bounty) {
    auto copy = std::make_shared<BountyReward>(bounty);
    PlayerAccountData& account = PlayerAccountData::Instance();
    const std::string key = DifficultyKeyPrefix + bounty.BountyId;
    const std::optional<BountyDifficulty> saved = ParseEnum<BountyDifficulty>(account.GetString(key));
    copy->BountyDifficulty = saved ? *saved : static_cast<BountyDifficulty>(Random::Range(0, 3));
    account.SetString(key, std::string(EnumName(copy->BountyDifficulty)));
    LogDebug("Assigned difficulty '{0}' to bounty '{1}' (loaded from save or randomly generated)",
             copy->BountyDifficulty, bounty.BountyName);
    return copy;
}

int AdaptorBountyRewardsCounter::GetBountyProgress(const std::string& bountyId) {
    // Read from the account each time: a save that merged another place's progress into it changes it too.
    return PlayerAccountData::Instance().GetInt(ProgressKeyPrefix + bountyId);
}

void AdaptorBountyRewardsCounter::SetBountyProgress(const std::string& bountyId, int progress) {
    PlayerAccountData::Instance().SetInt(ProgressKeyPrefix + bountyId, progress);
    LogDebug("SetBountyProgress - BountyId: '{0}', Progress: {1}", bountyId, progress);
}

// Display

void AdaptorBountyRewardsCounter::RefreshDisplay() {
    // The data comes first, because whether a current bounty exists decides which of the two
    // drawings follows.
    RefreshBountyData();
    if (_currentBountyData.currentBounty)
        UpdateDisplayForCurrentBounty();
    else
        ClearDisplay();
}

// Needs a current bounty, which RefreshDisplay checks. The config pointer is then set as well,
// because RefreshBountyData fills in a bounty only from a config that exists.
void AdaptorBountyRewardsCounter::UpdateDisplayForCurrentBounty() {
    const BountyReward& bounty = *_currentBountyData.currentBounty;
    if (bountyNameText)
        bountyNameText->SetText(bounty.BountyName + Format(" ({0})", bounty.BountyDifficulty));
    if (bountyDescriptionText)
        bountyDescriptionText->SetText(bounty.Description);
    UpdateBountyImage();
    const AwardSet rewards = _currentBountyData.configData->GetAdjustedRewards(bounty);
    // Loops over pointers so that the optional converters are not copied into the list. The first
    // dereference gives the optional, and its test skips a display that was not assigned.
    for (auto* display : {&rewardsDisplay, &rewardsDisplay_2}) {
        if (*display)
            (*display)->Convert(rewards);
    }
    if (progressBarText)
        progressBarText->SetText(
            ProgressText(_currentBountyData.currentProgress, _currentBountyData.adjustedTargetValue));
    if (progressBarFill)
        progressBarFill->fillAmount = CalculateProgressFill();
}

void AdaptorBountyRewardsCounter::ClearDisplay() {
    if (progressBarText)
        progressBarText->SetText("");
    if (bountyNameText)
        bountyNameText->SetText("No Active Bounties");
    if (bountyDescriptionText)
        bountyDescriptionText->SetText("");
    // Hides the whole scene object, which UpdateBountyImage activates again once it has an icon to
    // show.
    if (bountyImage)
        bountyImage->sceneObject->SetActive(false);
    for (auto* display : {&rewardsDisplay, &rewardsDisplay_2}) {
        if (*display)
            (*display)->Convert(AwardSet());
    }
    if (progressBarFill)
        progressBarFill->fillAmount = 0;
}

// Tries the bounty's own sprite, then the configured fallback icon, and hides the image if neither
// is found. Each lookup has its own try block, so an exception in the first still lets the
// fallback run.
void AdaptorBountyRewardsCounter::UpdateBountyImage() {
    if (!bountyImage || !_currentBountyData.currentBounty)
        return;
    const std::string& name = _currentBountyData.currentBounty->BountyName;
    try {
        if (const Ref<Sprite> sprite = GetBountySprite(name)) {
            bountyImage->sprite = sprite;
            bountyImage->sceneObject->SetActive(true);
            LogDebug("Set bounty image to '{0}'", name);
            return;
        }
    } catch (const std::exception& error) {
        Log::Error("{0}Error setting bounty image for '{1}': {2}", LogPrefix, name, error.what());
    }
    Log::Warning("{0}Could not find sprite for bounty '{1}', using fallback", LogPrefix, name);
    try {
        const Ref<GameManagerVavuzZevod3> manager = Manager();
        const auto* icon = manager && manager->iconsDatabase
                               ? manager->iconsDatabase->GetIconByName(defaultIconCategory, fallbackIconName)
                               : nullptr;
        if (icon && icon->iconSprite) {
            bountyImage->sprite = icon->iconSprite;
            bountyImage->sceneObject->SetActive(true);
            return;
        }
        Log::Warning("{0}Could not set fallback bounty image, hiding image component", LogPrefix);
    } catch (const std::exception& error) {
        Log::Error("{0}Error setting fallback bounty image: {1}", LogPrefix, error.what());
    }
    bountyImage->sceneObject->SetActive(false);
}

// Goes from the most exact name to the loosest and returns the first hit, or null on a miss or an
// exception, which sends UpdateBountyImage to its fallback.
Ref<Sprite> AdaptorBountyRewardsCounter::GetBountySprite(const std::string& bountyName) {
    try {
        const Ref<GameManagerVavuzZevod3> manager = Manager();
        if (!manager || !manager->iconsDatabase) {
            Log::Warning("{0}GameManagerVavuzZevod3 or iconsDatabase not available", LogPrefix);
            return nullptr;
        }
        const auto find = [&](const std::string& name) -> Ref<Sprite> {
            const auto* icon = manager->iconsDatabase->GetIconByName(defaultIconCategory, name);
            return icon ? icon->iconSprite : nullptr;
        };
        if (const Ref<Sprite> sprite = find(bountyName))
            return sprite;
        std::string underscored = bountyName;
        std::ranges::replace(underscored, ' ', '_');
        const std::string lower = ToLower(bountyName);
        // For "Red Gem" this tries "Red Gem_128", "Red Gem_v2", "Red Gem_v2_128", "Red_Gem",
        // "red_gem" and "red gem", in that order.
        for (const std::string& variation : {bountyName + "_128", bountyName + "_v2", bountyName + "_v2_128",
                                             underscored, ToLower(underscored), lower}) {
            if (const Ref<Sprite> sprite = find(variation)) {
                LogDebug("Found sprite using variation '{0}' for bounty '{1}'", variation, bountyName);
                return sprite;
            }
        }
        // Last resort: an icon named after a colour found in the bounty's name. "Red Gem" leads to
        // "red", "Red", "red_128", "Red_128" and so on. Each colour is turned into a std::string
        // so that + can append the suffixes.
        for (const std::string color : Colors) {
            if (lower.find(color) == std::string::npos)
                continue;
            LogDebug("Bounty '{0}' contains color '{1}', adding color variations", bountyName, color);
            const std::string upper = Capitalised(color);
            for (const std::string& variation : {color, upper, color + "_128", upper + "_128", color + "_v2",
                                                 upper + "_v2", color + "_v2_128", upper + "_v2_128"}) {
                if (const Ref<Sprite> sprite = find(variation)) {
                    LogDebug("Found sprite using color variation '{0}' for bounty '{1}'", variation, bountyName);
                    return sprite;
                }
            }
        }
    } catch (const std::exception& error) {
        Log::Error("{0}Exception getting bounty sprite: {1}", LogPrefix, error.what());
    }
    return nullptr;
}

float AdaptorBountyRewardsCounter::CalculateProgressFill() const {
    const BountyProgressData& data = _currentBountyData;
    if (!data.currentBounty)
        return 0;
    // A target scaled down to 0 counts as reached: the bar shows full.
    if (data.adjustedTargetValue <= 0)
        return 1;
    // The casts avoid integer division, which would give 0 for anything short of the target: 3 of
    // 12 gives 0.25. The result is not clamped, so stored progress above the target gives more
    // than 1.
    return static_cast<float>(data.currentProgress) / static_cast<float>(data.adjustedTargetValue);
}

// Progress

void AdaptorBountyRewardsCounter::OnColorBountyEventTriggered(const std::string& color, int amount) {
    LogDebug("Color event '{0}' arrived at {1}", color, sceneObject->name);
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    // More than one counter can be subscribed to the manager's event; only the one registered
    // under the key takes the progress, so an amount is not counted twice.
    if (!manager || manager->GetRegisteredComponent<AdaptorBountyRewardsCounter>(CounterKey) != Ref(this)) {
        LogDebug("Color event '{0}' ignored: {1} is not the registered counter", color, sceneObject->name);
        return;
    }
    const auto& bounty = _currentBountyData.currentBounty;
    if (!bounty)
        return LogDebug("No current bounty available for color event '{0}'", color);
    // The match is by name, not by a colour field: a bounty called "Red Gem" accepts "red" in
    // either case. Renaming a bounty can therefore change which events feed it.
    if (ToLower(bounty->BountyName).find(ToLower(color)) == std::string::npos)
        return LogDebug("Color event '{0}' does not match current bounty '{1}'", color, bounty->BountyName);
    LogDebug("Color event '{0}' matches current bounty '{1}', amount: {2}", color, bounty->BountyName, amount);
    if (_animationState == AnimationState::Idle)
        return ProcessBountyProgressIncrement(amount);
    // Events that arrive during an animation are kept for ProcessQueuedColorEvents, which the
    // routines call once they are back in Idle.
    _colorEventQueue.push_back({color, amount});
    LogDebug("Queued color event '{0}' (amount: {1}) - animation in progress", color, amount);
}

void AdaptorBountyRewardsCounter::ProcessQueuedColorEvents() {
    if (_animationState != AnimationState::Idle || _colorEventQueue.empty())
        return;
    // The queue is emptied before any work, so each event is handled once and later arrivals start
    // a new batch.
    const std::deque<ColorBountyEvent> queued = std::exchange(_colorEventQueue, {});
    const auto& bounty = _currentBountyData.currentBounty;
    int64_t total = 0;
    for (const ColorBountyEvent& event : queued) {
        // Matched again because the bounty may have changed since the event was queued. With "Red
        // Gem" on show, red 3, red 2 and blue 4 give a total of 5 and the blue event is dropped.
        if (bounty && ToLower(bounty->BountyName).find(ToLower(event.color)) != std::string::npos)
            total += event.amount;
        else
            LogDebug("Discarding queued event '{0}' - no longer matches current bounty '{1}'", event.color,
                     bounty ? bounty->BountyName : "");
    }
    LogDebug("Processing {0} queued color events with total progress: {1}", Count(queued), total);
    // The whole batch becomes one increment and so one animation. The 64-bit total is capped at
    // the int maximum before the cast, which keeps many large amounts from overflowing.
    if (total >= 1)
        ProcessBountyProgressIncrement(static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max())));
}

void AdaptorBountyRewardsCounter::ProcessBountyProgressIncrement(int amount) {
    if (!_currentBountyData.currentBounty)
        return;
    const std::string id = _currentBountyData.currentBounty->BountyId;
    // The surplus beyond the target is lost.
    const int64_t sum = static_cast<int64_t>(GetBountyProgress(id)) + amount;
    // With 8 stored, an amount of 5 and a target of 10, the account gets 10. The 64-bit sum keeps
    // a very large amount from overflowing before the cap applies.
    SetBountyProgress(id, static_cast<int>(std::min<int64_t>(sum, _currentBountyData.adjustedTargetValue)));
    // Must follow the save, because it reads the progress back from the account and sets the
    // completed flag tested next. The bar itself still shows the old fill, from which the tween
    // starts.
    RefreshBountyData();
    if (!_currentBountyData.isBountyCompleted) {
        RestartRoutine(_animation, PlayProgressAnimation());
        return;
    }
    SetInputLock(true);
    RestartRoutine(_animation, PlayProgressAnimationAndComplete());
}

// Unlike a colour event, an increment that comes during an animation is dropped, not queued.
void AdaptorBountyRewardsCounter::IncrementBountyProgress(int amount) {
    if (_animationState == AnimationState::Idle && _currentBountyData.currentBounty)
        ProcessBountyProgressIncrement(amount);
}

Engine::Tween AdaptorBountyRewardsCounter::TweenFillTo(float fill) {
    // The earlier tween has to stop first, or two tweens would write to the same bar.
    KillTween();
    const int target = _currentBountyData.adjustedTargetValue;
    const Ref<Image> bar = progressBarFill;
    const Ref<Label> text = progressBarText;
    // The callback captures the bar, label and target by value and does not touch the component.
    // The label counts along with the bar: a fill of 0.46 with target 10 rounds 4.6 and shows
    // "5/10".
    const Tween tween = Tweens::Fill(bar, fill, FillSeconds).SetEase(Ease::OutCubic).OnUpdate(bar, [bar, text, target] {
        if (bar && text)
            text->SetText(
                ProgressText(static_cast<int>(std::nearbyint(static_cast<double>(bar->fillAmount) * target)), target));
    });
    _progressTweener = tween;
    return tween;
}

Routine AdaptorBountyRewardsCounter::PlayProgressAnimation() {
    // The state leaves Idle before the first wait, so from then on colour events are queued and
    // cycling is refused.
    if (_animationState != AnimationState::Idle)
        co_return;
    _animationState = AnimationState::AnimatingProgress;
    RefreshBountyData();
    co_await TweenFillTo(CalculateProgressFill());
    // Idle has to come before the two calls below: ProcessQueuedColorEvents returns at once in any
    // other state. RefreshDisplay then replaces the animated values with the exact ones.
    _animationState = AnimationState::Idle;
    RefreshDisplay();
    // Kept last because it can restart _animation, the handle this routine itself runs under.
    ProcessQueuedColorEvents();
}

Routine AdaptorBountyRewardsCounter::PlayProgressAnimationAndComplete() {
    _animationState = AnimationState::AnimatingProgress;
    RefreshBountyData();
    // Fills to the end whatever the stored ratio is, so a target of 0 also shows a full bar before
    // the payout.
    co_await TweenFillTo(1);
    // Pays before rotating, since the payout reads the current bounty and the rotation replaces
    // it.
    AwardBountyRewards();
    co_await RotateToNextBounty();
    // Released before the queue is processed, because a queued batch may complete the next bounty
    // and take a new lock, which a later release would remove. RotateToNextBounty has already set
    // the state to Idle.
    _currentBountyData.hasInputLock = false;
    ProcessQueuedColorEvents();
}

void AdaptorBountyRewardsCounter::AwardBountyRewards() {
    const BountyProgressData& data = _currentBountyData;
    if (!data.currentBounty || !data.configData)
        return;
    const BountyReward& bounty = *data.currentBounty;
    const AwardSet rewards = data.configData->GetAdjustedRewards(bounty);
    VavuzScoreKeeper::IncrementTotalLifetimeObjectivesCompletedCount();
    // Every reward is paid as coins, whatever its type.
    int64_t coins = 0;
    for (const std::shared_ptr<Award>& award : rewards.Awards) {
        coins += static_cast<int>(award->Amount);
        LogDebug("Bounty completed - {0} {1} (difficulty-adjusted)", award->Amount,
                 award->Currency.empty() ? award->Type : award->Currency);
    }
    // Two rewards of 100 and 50 pay 150. The sum is held in 64 bits and limited to the range from
    // 0 to the int maximum, so a negative total pays nothing.
    const int paid = static_cast<int>(std::clamp<int64_t>(coins, 0, std::numeric_limits<int>::max()));
    LogDebug("Bounty '{0}' completed! Difficulty: {1}, Base rewards: {2}, Adjusted rewards: {3}", bounty.BountyName,
             bounty.BountyDifficulty, bounty.Rewards.Count(), rewards.Count());
    // The coin effect needs the score keeper, but the two events below fire without it and report
    // the same amount.
    if (VavuzScoreKeeper::Exists()) {
        const Ref<GameManagerVavuzZevod3> manager = Manager();
        VavuzScoreKeeper::Instance()->SpawnPayoutDooberAndApply(paid, manager ? manager->GetRegisteredGameObject(BarKey)
                                                                              : nullptr);
    }
    OnBountyRewardsAwarded.Invoke(paid);
    OnBountyCompleted.Invoke();
}

Routine AdaptorBountyRewardsCounter::RotateToNextBounty() {
    _animationState = AnimationState::Rotating;
    // The finished bounty goes back to 0 so that it can be earned again when the list comes round.
    if (_currentBountyData.currentBounty)
        SetBountyProgress(_currentBountyData.currentBounty->BountyId, 0);
    const int count = Count(_currentBountyData.availableBounties);
    // With 3 bounties, index 2 wraps to 0. An empty list is handled apart to avoid a modulo by
    // zero; RefreshBountyData brings the index into range once there are bounties again.
    _currentBountyIndex = count > 0 ? (_currentBountyIndex + 1) % count : _currentBountyIndex + 1;
    PlayerAccountData::Instance().SetInt(IndexKey, _currentBountyIndex);
    // The snapshot still holds the finished bounty during this wait. Colour events that arrive now
    // are queued and later matched against the bounty that follows.
    co_await Seconds(RotateSeconds);
    RefreshBountyData();
    if (progressBarFill)
        progressBarFill->fillAmount = 0;
    RefreshDisplay();
    _animationState = AnimationState::Idle;
    LogDebug("Rotated to next bounty and saved progress");
}

// Refused during an animation, whose routine works on the current bounty, and pointless with fewer
// than two. The bounty left behind keeps its progress in the account.
void AdaptorBountyRewardsCounter::CycleToNextBounty() {
    const int count = Count(_currentBountyData.availableBounties);
    if (_animationState != AnimationState::Idle || count <= 1)
        return;
    _currentBountyIndex = (_currentBountyIndex + 1) % count;
    PlayerAccountData::Instance().SetInt(IndexKey, _currentBountyIndex);
    RefreshDisplay();
}

void AdaptorBountyRewardsCounter::CycleToPreviousBounty() {
    const int count = Count(_currentBountyData.availableBounties);
    if (_animationState != AnimationState::Idle || count <= 1)
        return;
    // Adding count keeps the left side of % from going negative: index 0 of 3 gives (0 - 1 + 3) %
    // 3 = 2, where -1 % 3 would be -1 in C++.
    _currentBountyIndex = (_currentBountyIndex - 1 + count) % count;
    PlayerAccountData::Instance().SetInt(IndexKey, _currentBountyIndex);
    RefreshDisplay();
}

void AdaptorBountyRewardsCounter::RefreshProgressDisplay() {
    if (_animationState == AnimationState::Idle)
        RefreshDisplay();
}

// Acts in any state, where RefreshProgressDisplay does nothing outside Idle. The tween is killed
// first so that it cannot overwrite the fill drawn here.
void AdaptorBountyRewardsCounter::ResetToCurrentBountyState() {
    KillTween();
    _animationState = AnimationState::Idle;
    RefreshDisplay();
}

// Tells whether the progress already stored reaches the target. Amounts still in the queue are not
// counted, and the call refreshes the snapshot as a side effect.
bool AdaptorBountyRewardsCounter::WillProgressCompleteBounty() {
    RefreshBountyData();
    return _currentBountyData.isBountyCompleted;
}

void AdaptorBountyRewardsCounter::BlockInput() {
    SetInputLock(true);
}

void AdaptorBountyRewardsCounter::UnblockInput() {
    SetInputLock(false);
}

// Locking again restarts the time limit that Update checks, so a caller who needs a longer lock
// has to renew it.
void AdaptorBountyRewardsCounter::SetInputLock(bool locked) {
    _currentBountyData.hasInputLock = locked;
    if (locked)
        _currentBountyData.inputLockStartTime = static_cast<float>(Time::UnscaledNow());
}

void AdaptorBountyRewardsCounter::KillTween() {
    if (_progressTweener)
        _progressTweener->Kill();
    _progressTweener.reset();
}

// The keyboard's test input: debug builds only, or a desktop keyboard would mint coins.

void AdaptorBountyRewardsCounter::SetupInputActions() {
    if constexpr (!Lifecycle::IsDebugBuild)
        return;
    // Enabling again would otherwise add a second set of actions, and one key press would count
    // twice.
    DisposeInputActions();
    try {
        for (size_t index = 0; index < inputActionNames.size(); ++index) {
            // Names and keys are paired by position; a name without a key at its position gets
            // "Space".
            const std::string key = index < fallbackKeys.size() ? fallbackKeys[index] : "Space";
            auto action = std::make_unique<InputAction>(inputActionNames[index], key);
            const std::string name = inputActionNames[index];
            action->performed.Add(this, [this, name] {
                LogDebug("Input action {0} performed: {1}", name, 1);
                IncrementBountyProgress(1);
            });
            _inputActions.push_back(std::move(action));
        }
        auto complete = std::make_unique<InputAction>(AutoCompleteActionName, autoCompleteKey);
        complete->performed.Add(this, [this] {
            LogDebug("Auto-complete action performed: {0}", autoCompleteKey);
            AutoComplete();
        });
        _inputActions.push_back(std::move(complete));
        // Enabled only after all of them have been built, so a failure while building leaves no
        // action active.
        for (const auto& action : _inputActions)
            action->Enable();
        // Set again on success because an earlier failed setup may have switched to polling.
        _useInputActions = true;
        LogDebug("Successfully set up {0} input actions (including auto-complete)", Count(_inputActions));
    } catch (const std::exception& error) {
        _inputActions.clear();
        _useInputActions = false;
        Log::Warning("{0}Failed to setup Input Actions, falling back to legacy input. Error: {1}", LogPrefix,
                     error.what());
    }
}

// Stops each action before destroying it, as their handlers hold a raw pointer to this component.
// A second call finds an empty list.
void AdaptorBountyRewardsCounter::DisposeInputActions() {
    for (const auto& action : _inputActions)
        action->Disable();
    _inputActions.clear();
}

void AdaptorBountyRewardsCounter::PollKeyboard() {
    if constexpr (!Lifecycle::IsDebugBuild)
        return;
    if (_animationState != AnimationState::Idle)
        return;
    // Auto-complete is checked first, and the first key found ends the poll, so one update
    // performs at most one action. A key name that does not parse is skipped.
    if (const auto key = ParseKey(autoCompleteKey); key && Input::WasKeyPressed(*key)) {
        LogDebug("Auto-complete key pressed: {0}", autoCompleteKey);
        return AutoComplete();
    }
    for (const std::string& name : fallbackKeys) {
        if (const auto key = ParseKey(name); key && Input::WasKeyPressed(*key)) {
            LogDebug("Legacy input detected: {0}", name);
            return IncrementBountyProgress(1);
        }
    }
}

void AdaptorBountyRewardsCounter::AutoComplete() {
    if (_animationState != AnimationState::Idle || !_currentBountyData.currentBounty)
        return;
    LogDebug("Auto-completing bounty '{0}'", _currentBountyData.currentBounty->BountyName);
    // Writes the target straight to the account. The snapshot needs no refresh here, because the
    // completion routine refreshes it before its tween.
    SetBountyProgress(_currentBountyData.currentBounty->BountyId, _currentBountyData.adjustedTargetValue);
    SetInputLock(true);
    RestartRoutine(_animation, PlayProgressAnimationAndComplete());
}
