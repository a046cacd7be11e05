/*
 * Shows how far the player has come in one area of the gameboard levels and pays the area's reward
 * once its levels are done. A refresh picks the area: a pending reward first, then the first
 * unlocked area with open levels, then the last finished one. It writes title, text and bar, and
 * starts the grant routine where a reward may be due. That routine waits on flags which manager
 * events clear, so Subscribe must have run for it to get past the popups. The granted mark in the
 * account and the shared set of running grants keep refreshes from repeating a payout.
 */
#include "game/levels/adaptor_gameboard_levels_area_progress.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "game/account/awards.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/binding/account_adaptors.h"
#include "game/casino/casino_database.h"
#include "game/core/localized_string.h"
#include "game/hub/game_manager.h"
#include "game/hub/wiring/area_complete_popup_mapper.h"
#include "game/levels/adaptor_button_gameboard_level_source.h"
#include "game/levels/area_progress.h"
#include "game/levels/casino_testing_helper.h"
#include "game/levels/gameboard_levels.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/metrics_collector.h"
#include "game/startup/lifetime_scopes.h"

namespace Tarv::BQY {

using Manager = GameManagerVavuzZevod3;
using LevelSource = Velvorn::Game::UI::AdaptorButtonGameboardLevelSource;
namespace Areas = GameboardLevelsAreaRewardsHelper;

REGISTER_COMPONENT(AdaptorGameboardLevelsAreaProgress);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaProgress, ManualUpdateDisplayFTUE);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaProgress, TestForceUpdateDisplay);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaProgress, TestProgressLevels);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaProgress, TestAnimationManually);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaProgress, TestGrantDuvuvoZezeviRewardOnce);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaProgress, TestGrantDuvuvoZezeviRewardBypass);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaProgress, TestVoreDadoziGenericPattern);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaProgress, LogCurrentState);
REGISTER_COMPONENT(AdaptorGameboardLevelsBottomPanelSpacer);

namespace {

// Both GetCurrentGameboardLevel and the bottom panel spacer read the saved level under this key,
// so they have to keep sharing it.
constexpr const char* LevelIndexKey = "SavedGameboardLevelIndex";
constexpr const char* PlayParentKey = "MainMenu-Button-Play-Parent";

/// The areas whose grant is under way, and the components that wait for an area-complete popup: one grant per area at
/// a time, whichever display started it.
std::set<std::string>& GrantsInFlight() {
    // A local static is built on first use, so a component that wakes early does not depend on the
    // initialisation order of other source files.
    static std::set<std::string> areas;
    return areas;
}

std::vector<Ref<AdaptorGameboardLevelsAreaProgress>>& Displays() {
    static std::vector<Ref<AdaptorGameboardLevelsAreaProgress>> displays;
    return displays;
}

// Gives null for a missing database, an empty key or a casino that is not found, so callers test
// the result before reading it.
std::shared_ptr<CasinoDataElement> CasinoOf(const std::string& key) {
    return CasinoDatabase::Exists() && !key.empty() ? CasinoDatabase::Instance()->TryFind<CasinoDataElement>(key)
                                                    : nullptr;
}

// Falls back to the key itself when the casino is unknown or has no name, so titles and popups
// still have something to show.
std::string DisplayName(const std::string& areaKey) {
    const auto casino = CasinoOf(areaKey);
    return casino && !casino->casinoName.empty() ? casino->casinoName : areaKey;
}

// The tolerance grows with the larger value: near 0.5 it is about 5e-7. The tiny second term
// matters when both values are 0, because the strict comparison 0 < 0 would otherwise call them
// different and start an animation from empty to empty.
bool NearlyEqual(float a, float b) {
    return std::abs(a - b) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
}

/// The play button's holder is hidden by scale and by deactivation while the bar moves, so it comes back with both.
void ShowPlayButton() {
    if (!Manager::Exists())
        return;
    if (const Ref<SceneObject> parent = Manager::Instance()->GetRegisteredGameObject(PlayParentKey)) {
        parent->transform->SetLocalScale(1.0f);
        parent->SetActive(true);
    }
}

void HidePlayButton() {
    if (!Manager::Exists())
        return;
    if (const Ref<SceneObject> parent = Manager::Instance()->GetRegisteredGameObject(PlayParentKey)) {
        parent->transform->SetLocalScale(0.0f);
        parent->SetActive(false);
    }
}

/// Heads the rewards' confirmation with the area's name and what it pays for.
void SetAreaRewardsTexts(const std::string& areaName) {
    PersistentData& memory = PersistentData::Instance();
    memory.Set(AdaptorLastPurchaseAwardSource::TitleKey, areaName);
    memory.Set(AdaptorLastPurchaseAwardSource::DescriptionKey,
               SerializableLocalizedString::GetStringFromStringKey("levels.AreaCompleteMessage"));
}

/// Credits the set and saves the account at once, so that the credit and the granted mark reach the cloud together
/// rather than at the next regular save. The grant itself goes on without waiting for this. The credit names its area.
Task<> CreditAndSave(std::shared_ptr<AwardSet> awardSet, std::string area) {
    // The set and the area name are taken by value, so this task keeps both alive even when the
    // routine that started it has already ended.
    co_await awardSet->GrantCombined({}, "metricsContext", "metricsAction", MetricsCollector::CreateMetricsBatchID(),
                                     {{"Area", std::move(area)}});
    // Without a lifetime scope there is no save monitor to resolve; the credit has been made by
    // then and only the immediate save is left out.
    if (GLifetimeScope::Instance)
        co_await GLifetimeScope::Resolve<SaveMonitor>().AwaitableSave();
}

} // namespace

bool AdaptorGameboardLevelsAreaProgress::IsWaitingForAreaCompletePopup() {
    return std::ranges::any_of(Displays(), [](const Ref<AdaptorGameboardLevelsAreaProgress>& display) {
        return display && display->waitForGameboardLevelsAreaCompletePopup;
    });
}

// The key is reduced in the same way as when the grant routine inserts it; a raw key with spaces
// or punctuation would miss its entry.
bool AdaptorGameboardLevelsAreaProgress::IsGrantInFlight(const std::string& areaKey) {
    return GrantsInFlight().contains(Areas::RemoveNonAlphanumeric(areaKey));
}

// --- Life ---

void AdaptorGameboardLevelsAreaProgress::Awake() {
    // The bar starts empty, so the first refresh with any completed level has a distance to fill.
    if (progressBar)
        progressBar->fillAmount = 0;
    // Entries whose component is gone are dropped before this one is added, which keeps the shared
    // list from growing as displays come and go.
    std::erase_if(Displays(), [](const auto& display) { return !display; });
    Displays().push_back(Ref(this));
}

void AdaptorGameboardLevelsAreaProgress::Start() {
    // The callback can run after this component has been destroyed, so it holds a reference and
    // tests it before touching any member. The canvas lookup and the subscriptions need the
    // manager and therefore wait for it.
    Manager::WhenReady([self = Ref(this)] {
        if (!self || !Manager::Exists())
            return;
        Manager& manager = *Manager::Instance();
        self->_adaptorButtonGameboardLevelSource = Scenes::FindComponent<LevelSource>(Include::Inactive);
        self->_gameboardLevelsTowerCanvas = manager.GetRegisteredGameObject("GameboardLevelsCanvas");
        self->Subscribe();
        self->UpdateDisplayFTUE();
    });
}

// Each event is cleared of this component's handlers before one is added, so calling this again
// does not make a handler run twice. The two departure handlers are what release the waits in
// TryGrantAreaCompletionRewardIfNeeded: each clears the flag that one wait polls.
void AdaptorGameboardLevelsAreaProgress::Subscribe() {
    try {
        Manager& manager = *Manager::Instance();
        manager.onPurchaseConfirmationPopupDepartureGameboardLevels.RemoveAll(this);
        manager.onPurchaseConfirmationPopupDepartureGameboardLevels.Add(
            this, [this] { waitForPurchaseConfirmationPopup = false; });
        manager.onLevelGoalsLoaded.RemoveAll(this);
        manager.onLevelGoalsLoaded.Add(this, &AdaptorGameboardLevelsAreaProgress::OnLevelGoalsLoaded);
        manager.onGameboardLevelsVictoryStart.RemoveAll(this);
        manager.onGameboardLevelsVictoryStart.Add(this, &AdaptorGameboardLevelsAreaProgress::OnVictoryStart);
        manager.onGameboardLevelsAreaCompleteConfirmationPopupDeparture.RemoveAll(this);
        manager.onGameboardLevelsAreaCompleteConfirmationPopupDeparture.Add(
            this, [this] { waitForGameboardLevelsAreaCompletePopup = false; });
    } catch (const std::exception&) {
    }
}

void AdaptorGameboardLevelsAreaProgress::OnEnable() {
    UpdateDisplayFTUE();
}

void AdaptorGameboardLevelsAreaProgress::OnDestroy() {
    StopFillAnimations();
    // Leaving the list comes before the manager check, so it happens even when the manager has
    // gone first. The handlers below capture this component and must not outlive it.
    std::erase_if(Displays(), [this](const Ref<AdaptorGameboardLevelsAreaProgress>& display) {
        return !display || display == Ref(this);
    });
    if (!Manager::Exists())
        return;
    Manager& manager = *Manager::Instance();
    manager.onPurchaseConfirmationPopupDepartureGameboardLevels.RemoveAll(this);
    manager.onLevelGoalsLoaded.RemoveAll(this);
    manager.onGameboardLevelsVictoryStart.RemoveAll(this);
    manager.onGameboardLevelsAreaCompleteConfirmationPopupDeparture.RemoveAll(this);
}

void AdaptorGameboardLevelsAreaProgress::OnLevelGoalsLoaded() {
    if (Manager::Exists() && Manager::Instance()->IsTraditionalGameMode())
        UpdateDisplayFTUE();
}

void AdaptorGameboardLevelsAreaProgress::OnVictoryStart() {
    if (sceneObject->IsActive())
        CallAfter(0.1, [this] { UpdateDisplayFTUE(); });
}

// --- Which area shows ---

void AdaptorGameboardLevelsAreaProgress::UpdateDisplayFTUE() {
    // Event-driven refreshes stop here while the main menu canvas is registered but switched off.
    // With no manager or no registered canvas the refresh goes ahead.
    if (Manager::Exists()) {
        const Ref<SceneObject> menu = Manager::Instance()->GetRegisteredGameObject("CanvasGameboardLevelsMainMenu");
        if (menu && !menu->IsActiveSelf())
            return;
    }
    if (!progressText || !progressBar)
        return;
    UpdateDisplayGeneric();
}

void AdaptorGameboardLevelsAreaProgress::UpdateDisplayGeneric() {
    if (!progressText || !progressBar)
        return;
    // A pending reward outranks open levels. Its area is drawn full, with the total passed as both
    // completed and total, and the early return keeps the next area off the display until the
    // grant routine ends and calls this method again. An inactive object only draws, since the
    // grant needs a running routine.
    if (const auto pending = Areas::TryGetPendingAreaReward()) {
        DisplayAreaProgress(pending->areaKey, pending->totalLevels, pending->totalLevels);
        if (sceneObject->IsActive())
            StartGrant(pending->areaKey);
        return;
    }
    DisplayNextUnlockedIncompleteAreaProgress();
}

// Walks the casinos in database order and stops at the first unlocked one with open levels. With
// areas at 5 of 5 and 2 of 5, the second is shown with 2 completed and 5 in total. Areas without
// level names are passed over, because zero of zero would say nothing about progress.
void AdaptorGameboardLevelsAreaProgress::DisplayNextUnlockedIncompleteAreaProgress() {
    if (!CasinoDatabase::Exists())
        return;
    for (const std::string& key : CasinoDatabase::Instance()->CasinoOrder()) {
        const auto casino = CasinoOf(key);
        if (!casino || !casino->IsUnlocked())
            continue;
        const std::vector<std::string> names = Areas::GetAreaVariantGroupNames(key);
        if (names.empty())
            continue;
        const int completed = Areas::CountCompletedAreaLevels(names);
        if (completed < Count(names)) {
            SetMainMenuBackground(key);
            return DisplayAreaProgress(key, completed, Count(names));
        }
    }
    DisplayLastCompletedAreaProgress();
}

// Searches from the end of the order, so the furthest finished area wins. The grant is requested
// here too; for an area already paid the routine ends at its granted mark, so repeated refreshes
// are harmless to the account.
void AdaptorGameboardLevelsAreaProgress::DisplayLastCompletedAreaProgress() {
    if (!CasinoDatabase::Exists())
        return;
    const std::vector<std::string>& order = CasinoDatabase::Instance()->CasinoOrder();
    for (auto key = order.rbegin(); key != order.rend(); ++key) {
        if (!CasinoOf(*key))
            continue;
        const std::vector<std::string> names = Areas::GetAreaVariantGroupNames(*key);
        const int completed = Areas::CountCompletedAreaLevels(names);
        if (names.empty() || completed < Count(names) || completed <= 0)
            continue;
        if (sceneObject->IsActive())
            StartGrant(*key);
        SetMainMenuBackground(*key);
        SetTitle(*key);
        const int total = Count(names);
        // The text and the bar both read maxLevels, so it is set before either is updated.
        maxLevels = total;
        UpdateProgressText(total);
        UpdateProgressBar(total, total != lastDisplayedLevel);
        lastDisplayedLevel = total;
        return;
    }
}

void AdaptorGameboardLevelsAreaProgress::DisplayAreaProgress(const std::string& areaKey, int completedLevels,
                                                             int totalLevels) {
    SetTitle(areaKey);
    // A negative total becomes 0 and the completed count is held between 0 and that total, so 7
    // completed of 5 shows as 5 of 5. The last shown count is overwritten only after the
    // comparison that decides whether the value changed.
    maxLevels = std::max(0, totalLevels);
    const int completed = std::clamp(completedLevels, 0, maxLevels);
    UpdateProgressText(completed);
    UpdateProgressBar(completed, completed != lastDisplayedLevel);
    lastDisplayedLevel = completed;
}

void AdaptorGameboardLevelsAreaProgress::SetTitle(const std::string& areaKey) {
    if (areaTitleText)
        areaTitleText->SetText(DisplayName(areaKey));
}

// Listeners receive the display name rather than the area key, so a handler has to match on casino
// names.
void AdaptorGameboardLevelsAreaProgress::SetMainMenuBackground(const std::string& areaKey) {
    if (Manager::Exists())
        Manager::Instance()->onGameboardLevelsBackgroundChanged.Invoke(DisplayName(areaKey));
}

// --- The bar ---

void AdaptorGameboardLevelsAreaProgress::UpdateProgressText(int displayLevel) {
    try {
        progressText->SetText(Format(textFormat, displayLevel, maxLevels));
    } catch (const std::exception&) {
    }
}

void AdaptorGameboardLevelsAreaProgress::UpdateProgressBar(int completedLevels, bool changed) {
    try {
        // Three of five levels give a fill of 0.6. A total below 1 gives 0 and so avoids a
        // division by zero.
        const float target =
            maxLevels >= 1 ? std::clamp(static_cast<float>(completedLevels) / static_cast<float>(maxLevels), 0.f, 1.f)
                           : 0.0f;
        if (animateProgressBar)
            return AnimateProgressBar(target, changed);
        // Without animation the start event, the new fill and the end event follow each other in
        // one call. An unchanged count still writes the fill but raises no events.
        if (changed && Manager::Exists())
            Manager::Instance()->onGameboardLevelsProgressBarUpdateStart.Invoke(target);
        progressBar->fillAmount = target;
        if (changed)
            RaiseEnd(target);
    } catch (const std::exception&) {
    }
}

void AdaptorGameboardLevelsAreaProgress::AnimateProgressBar(float target, bool changed) {
    // A bar already at its target has nothing to animate, yet a changed count still raises the
    // end, so listeners are told and the play button returns.
    if (NearlyEqual(progressBar->fillAmount, target)) {
        if (changed)
            RaiseEnd(target);
        return;
    }
    if (Manager::Exists())
        Manager::Instance()->onGameboardLevelsProgressBarUpdateStart.Invoke(target);
    onProgressAnimationStart.Invoke();
    // The button stays hidden until RaiseEnd shows it, so every path from here has to finish
    // there. The previous fill is stopped before the new one starts, otherwise two animations
    // would write the same bar.
    HidePlayButton();
    StopFillAnimations();
    if (useTween)
        AnimateProgressBarWithTween(target, true);
    else
        progressBarAnimation = StartRoutine(ProgressBarAnimationCoroutine(target, true));
}

void AdaptorGameboardLevelsAreaProgress::AnimateProgressBarWithTween(float target, bool invokeEvents) {
    if (Manager::Exists())
        Manager::Instance()->onGameboardLevelsProgressBarUpdateStart.Invoke(target);
    progressBarTween = Tweens::Fill(progressBar, target, animationDuration)
                           .SetEase(Ease::OutCubic)
                           .SetUnscaled(useUnscaledTime)
                           .OnComplete(this, [this, target, invokeEvents] {
                               // The handle is cleared before the end is raised, so a refresh
                               // triggered by a listener does not find this finished tween still
                               // stored.
                               progressBarTween = {};
                               if (invokeEvents)
                                   RaiseEnd(target);
                           });
}

Routine AdaptorGameboardLevelsAreaProgress::ProgressBarAnimationCoroutine(float target, bool invokeEvents) {
    const float start = progressBar->fillAmount;
    // A duration of zero or less would skip the loop and make the bar jump, so it is replaced by
    // half a second. The replacement stays in the field for later animations.
    if (animationDuration <= 0)
        animationDuration = 0.5f;
    for (float elapsed = 0; elapsed < animationDuration;) {
        elapsed += Time::Delta();
        const float t = elapsed / animationDuration;
        // Smooth start and stop: a quarter of the way through the time, t = 0.25 gives 0.0625 *
        // 2.5 = 0.15625, so a bar going from 0.2 to 0.6 stands at 0.2625.
        const float eased = std::clamp(t * t * (3 - 2 * t), 0.0f, 1.0f);
        progressBar->fillAmount = start + (target - start) * eased;
        co_await NextFrame();
    }
    // The last step need not land exactly on the target, so the exact value is written once the
    // loop is over.
    progressBar->fillAmount = target;
    progressBarAnimation = {};
    if (invokeEvents)
        RaiseEnd(target);
}

// Stops both kinds of animation whatever useTween says now, because the setting may have changed
// since the running one began.
void AdaptorGameboardLevelsAreaProgress::StopFillAnimations() {
    progressBarAnimation.Stop();
    progressBarAnimation = {};
    progressBarTween.Kill();
    progressBarTween = {};
}

void AdaptorGameboardLevelsAreaProgress::RaiseEnd(float target) {
    if (Manager::Exists())
        Manager::Instance()->onGameboardLevelsProgressBarUpdateEnd.Invoke(target);
    ShowPlayButton();
}

// --- The area's reward ---

void AdaptorGameboardLevelsAreaProgress::StartGrant(const std::string& areaKey) {
    // A refresh while this area's grant waits on a popup must not start a second one.
    if (!areaKey.empty() && !IsGrantInFlight(areaKey))
        StartRoutine(TryGrantAreaCompletionRewardIfNeeded(areaKey));
}

// The key is a copy because the routine outlives the call that started it. It runs in stages:
// checks, the area-complete popup, the claim popup, mark and credit, the tower, then a fresh
// display. Every check that ends it early comes before the area is entered in the running grants.
Routine AdaptorGameboardLevelsAreaProgress::TryGrantAreaCompletionRewardIfNeeded(std::string areaKey) {
    if (areaKey.empty())
        co_return;
    const std::string alphanumericKey = Areas::RemoveNonAlphanumeric(areaKey);
    // For the key "VoreDadozi" the mark is "VoreDadoziAreaRewardGranted" and the reward set is
    // looked up as "VoreDadoziAreaRewards". Changing the suffix would make areas that are already
    // paid look unpaid.
    const std::string gateKey = alphanumericKey + "AreaRewardGranted";
    PlayerAccountData& account = PlayerAccountData::Instance();
    const std::string displayName = DisplayName(areaKey);
    const std::vector<std::string> names = Areas::GetAreaVariantGroupNames(areaKey);
    const int completed = Areas::CountCompletedAreaLevels(names);
    // Sent ahead of the granted check, so the background also follows an area whose reward was
    // paid long ago.
    if (Manager::Exists())
        Manager::Instance()->onGameboardLevelsBackgroundChanged.Invoke(displayName);
    if (account.TryGetBool(gateKey, false))
        co_return;
    // This area is closed without a payout while the other casino is locked: the mark is set, so
    // later runs end at the check above.
    if (gateKey == "VoreDadoziAreaRewardGranted" && !CasinoTestingHelper::IsDuvuvoZezeviUnlocked()) {
        account.SetBool(gateKey, true);
        co_return;
    }
    const GameboardLevelsAreaRewards* rewards = GameboardLevelsAreaRewards::Current();
    if (!rewards)
        co_return;
    const std::string rewardKey = alphanumericKey + "AreaRewards";
    const std::shared_ptr<AwardSet> awardSet = rewards->TryGetRewards(rewardKey);
    // An absent or empty set ends the grant without setting the mark, so a later refresh can still
    // pay once rewards are available.
    if (!awardSet || awardSet->Count() == 0)
        co_return;

    // One grant per area at a time; a grant stopped before its credit frees the area for the next refresh.
    GrantsInFlight().insert(alphanumericKey);
    // Runs however the routine ends, including when it is stopped in the middle of a wait. The
    // component may be gone by then, hence the tested reference and the copied key. Clearing the
    // flags keeps IsWaitingForAreaCompletePopup from reporting a popup that nobody waits for any
    // more.
    Finally release([alphanumericKey, self = Ref(this)] {
        GrantsInFlight().erase(alphanumericKey);
        if (self) {
            self->waitForGameboardLevelsAreaCompletePopup = false;
            self->waitForPurchaseConfirmationPopup = false;
        }
    });

    // Both flags are raised before the menu event goes out, so a popup that closes at once cannot
    // clear a flag that is only set afterwards and leave the routine waiting.
    waitForGameboardLevelsAreaCompletePopup = true;
    waitForPurchaseConfirmationPopup = true;
    PrefabStateMachineManager::Instance().SendMenuEvent("GameboardLevelsAreaComplete", "", "", true);
    if (Manager::Exists()) {
        if (const auto mapper =
                Manager::Instance()->GetRegisteredComponent<MapperGameboardLevelsAreaCompleteConfirmationPopup>(
                    "GameboardLevelsAreaCompleteConfirmationPopup")) {
            mapper->SetCasinoNameText(displayName);
            mapper->SetProgressBar(completed, Count(names));
            mapper->SetCasinoImageMain(CasinoTestingHelper::GetCasinoSagaTowerActiveSprite(areaKey));
        }
    }
    co_await Until([this] { return !waitForGameboardLevelsAreaCompletePopup; });

    SetAreaRewardsTexts(displayName);
    // The texts and the set are stored before the claim popup is requested, so that it finds this
    // area's reward and not that of an earlier purchase.
    PersistentData::Instance().Set("LastPurchaseAwardSet", *awardSet);
    PrefabStateMachineManager::Instance().SendMenuEvent("PurchaseConfirm", "ClaimedRewards", "", true);
    co_await Until([this] { return !waitForPurchaseConfirmationPopup; });

    // The mark goes with the credit, so that a grant cut short after it never pays twice.
    account.SetBool(gateKey, true);
    CreditAndSave(awardSet, alphanumericKey);

    std::string nextArea;
    std::vector<std::string> nextNames;
    // Only the result counts here; the two output values just satisfy the call. With no open area
    // left the tower is not shown and the display refreshes at once.
    if (LevelSource::TryFindFirstUnlockedIncompleteArea(nextArea, nextNames) && Manager::Exists()) {
        // Marked before the canvas is switched on, so code that runs on its activation already
        // finds the reveal pending.
        Manager::Instance()->MarkAreaRewardRevealPending();
        if (!_gameboardLevelsTowerCanvas)
            _gameboardLevelsTowerCanvas = Manager::Instance()->GetRegisteredGameObject("GameboardLevelsCanvas");
        if (_gameboardLevelsTowerCanvas) {
            _gameboardLevelsTowerCanvas->SetActive(true);
            // Waits until the tower is switched off again. A canvas that has been destroyed also
            // ends the wait.
            co_await Until(
                [this] { return !_gameboardLevelsTowerCanvas || !_gameboardLevelsTowerCanvas->IsActiveSelf(); });
        }
    }
    // Calls the generic refresh directly, which skips the main menu check in UpdateDisplayFTUE.
    UpdateDisplayGeneric();
}

// --- Queries and test helpers ---

float AdaptorGameboardLevelsAreaProgress::GetProgressPercentage() const {
    // Returns a fraction, not a number up to 100: a currentLevel of 3 with five levels gives 0.4.
    // It reads currentLevel and not the count last shown on the bar.
    return maxLevels < 1 ? 0.0f : static_cast<float>(currentLevel - 1) / static_cast<float>(maxLevels);
}

int AdaptorGameboardLevelsAreaProgress::GetCurrentGameboardLevel() const {
    try {
        // A missing entry and a failed read both come back as 0, so callers cannot tell them from
        // a saved 0.
        return PlayerAccountData::Instance().TryGetInt(LevelIndexKey, 0);
    } catch (const std::exception&) {
        return 0;
    }
}

bool AdaptorGameboardLevelsAreaProgress::TryGetPendingAreaReward(std::string& areaKey, int& totalLevels) const {
    const auto pending = Areas::TryGetPendingAreaReward();
    // Both outputs are written in either case, so after a false result they hold an empty key and
    // 0 instead of old values.
    areaKey = pending ? pending->areaKey : "";
    totalLevels = pending ? pending->totalLevels : 0;
    return pending.has_value();
}

void AdaptorGameboardLevelsAreaProgress::TestProgressLevels() {
    if (sceneObject->IsActive())
        StartRoutine(TestProgressLevelsRoutine());
}

Routine AdaptorGameboardLevelsAreaProgress::TestProgressLevelsRoutine() {
    const int remembered = currentLevel;
    for (int level = 0; level <= maxLevels; ++level) {
        currentLevel = level;
        UpdateDisplayFTUE();
        co_await Seconds(1);
    }
    currentLevel = remembered;
    UpdateDisplayFTUE();
}

void AdaptorGameboardLevelsAreaProgress::TestAnimationManually() {
    // Goes to the farther end so that there is movement to see: a fill of 0.3 runs up to 1 and one
    // of 0.7 runs down to 0.
    if (progressBar && animateProgressBar)
        AnimateProgressBar(progressBar->fillAmount < 0.5f ? 1.0f : 0.0f, true);
}

// The two switches are independent: bypassGate ignores the granted mark, while requireCompletion
// demands all five levels, so four completed levels end the call.
void AdaptorGameboardLevelsAreaProgress::TryGrantDuvuvoZezeviAreaReward(bool requireCompletion, bool bypassGate) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    int completed = 0;
    for (int number = 1; number <= 5; ++number)
        completed += Areas::IsLevelCompleted(Format("DuvuvoZezeviLevel{0}", number)) ? 1 : 0;
    if ((account.TryGetBool("DuvuvoZezeviAreaRewardGranted", false) && !bypassGate) ||
        (requireCompletion && completed < 5))
        return;
    const GameboardLevelsAreaRewards* rewards = GameboardLevelsAreaRewards::Current();
    const auto awardSet = rewards ? rewards->TryGetRewards("DuvuvoZezeviAreaRewards") : nullptr;
    if (!awardSet || awardSet->Count() == 0)
        return;
    SetAreaRewardsTexts(DisplayName("DuvuvoZezevi"));
    PersistentData::Instance().Set("LastPurchaseAwardSet", *awardSet);
    PrefabStateMachineManager::Instance().SendMenuEvent("PurchaseConfirm", "ClaimedRewards", "", true);
    account.SetBool("DuvuvoZezeviAreaRewardGranted", true);
}

std::string AdaptorGameboardLevelsAreaProgress::DescribeFirstArea() const {
    // The empty order is caught first because front() on an empty vector is undefined.
    if (!CasinoDatabase::Exists() || CasinoDatabase::Instance()->CasinoOrder().empty())
        return "=== FIRST AREA ===\nNo casino order";
    const std::string key = CasinoDatabase::Instance()->CasinoOrder().front();
    const auto casino = CasinoOf(key);
    const std::vector<std::string> names = Areas::GetAreaVariantGroupNames(key);
    std::string text =
        Format("=== FIRST AREA ===\nKey: {0}\nName: {1}\nUnlocked: {2}\nLevels: {3}, completed: {4}", key,
               DisplayName(key), casino && casino->IsUnlocked(), Count(names), Areas::CountCompletedAreaLevels(names));
    for (const std::string& name : names)
        text += Format("\n  {0}: {1}", name, Areas::IsLevelCompleted(name) ? "complete" : "open");
    return text;
}

std::string AdaptorGameboardLevelsAreaProgress::DescribeState() const {
    // References are printed as present or absent, and the fill reads 0 without a bar, so the
    // description also works on a component that is only partly wired.
    return Format("=== AREA PROGRESS STATE ===\nObject: {0}\nText: {1}, bar: {2}, title: {3}\nLevels: {4}, last shown: "
                  "{5}, current: {6}\nFill: {7}\nWaiting for area popup: {8}, for claim popup: {9}\nTower: {10}, "
                  "level source: {11}",
                  sceneObject->name, progressText != nullptr, progressBar != nullptr, areaTitleText != nullptr,
                  maxLevels, lastDisplayedLevel, currentLevel, progressBar ? progressBar->fillAmount : 0.0f,
                  waitForGameboardLevelsAreaCompletePopup, waitForPurchaseConfirmationPopup,
                  _gameboardLevelsTowerCanvas != nullptr, _adaptorButtonGameboardLevelSource != nullptr);
}

void AdaptorGameboardLevelsBottomPanelSpacer::Awake() {
    // An account without a saved level reads as 0 and so hides the image just as level 1 does.
    const int saved = PlayerAccountData::Instance().TryGetInt(LevelIndexKey, 0);
    const Ref<Image> image = GetComponent<Image>();
    if (image && (saved == 0 || saved == 1))
        image->SetEnabled(false);
}

void AdaptorGameboardLevelsBottomPanelSpacer::OnEnable() {
    const Ref<Image> image = GetComponent<Image>();
    // Together with Awake this leaves the image alone at saved levels 2 and 3. Neither method
    // switches it back on, so once hidden it stays hidden as far as this component is concerned.
    if (image && PlayerAccountData::Instance().TryGetInt(LevelIndexKey, 0) > 3)
        image->SetEnabled(false);
}

} // namespace Tarv::BQY
