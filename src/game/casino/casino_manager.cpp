/*
 * Drives the building screen: it shows one casino, sells upgrades for its buildings, and leads
 * from a finished casino through its completed panel and any level-up to the next one. A purchase
 * enters at TryUpgradeBuilding, which pays and raises the building, then awaits the completion
 * check before it looks for a level-up. The index and data of the casino on screen are kept apart
 * from the database's farthest casino, since a finished casino stays on show after the next is
 * unlocked. Two account records hold what still waits on a panel, and OnEnable reads them to pick
 * up where an earlier run stopped.
 */
#include "game/casino/casino_manager.h"

#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "engine/scene/template.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/casino/casino_views.h"
#include "game/casino/player_account_levels.h"
#include "game/core/game_events.h"
#include "game/core/global_events.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_board_tick_manager.h"
#include "game/hub/game_manager.h"
#include "game/hub/gameboard_manager.h"
#include "game/hub/icons_database.h"
#include "game/hub/popups/progress_panels.h"
#include "game/levels/area_progress.h"
#include "game/online/metrics_collector.h"
#include "game/tutorials/gameplay_tutorials_database.h"
#include "game/tutorials/unlockables_database.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(CasinoManager);
REGISTER_CALLABLE(CasinoManager, RefreshViews);
REGISTER_CALLABLE(CasinoManager, ShowUpgradeView);
REGISTER_CALLABLE(CasinoManager, HideUpgradeView);
REGISTER_CALLABLE(CasinoManager, ShowMoreInfoView);
REGISTER_CALLABLE(CasinoManager, HideMoreInfoView);
REGISTER_CALLABLE(CasinoManager, ToggleMoreInfoView);
REGISTER_CALLABLE(CasinoManager, OnGoTONextCasinoButtonPressed);

namespace {

using Manager = GameManagerVavuzZevod3;

// Gates the level-ups: until this flag is set, LevelUpOnce returns early and a purchase ends in
// HandlePlayerLevelUpSave instead. OnEnable also shows the map button by it.
constexpr const char* FirstCasinoCompletedKey = "ftue-first-casino-completed2";
// Decides who leads after a completion. While it is unset the tutorial guide does, so a waiting
// completed panel is not restored and NEXT CASINO hands over to the guide instead of opening the
// map.
constexpr const char* PlayerProfileCompletedKey = "ftue-player-profile-completed";
// Read for the purchase events alone: once it is set, purchases are still counted but no longer
// reported. It is a different flag from the one above, so the two must not be swapped.
constexpr const char* PlayerProfileCompleted2Key = "ftue-player-profile-completed2";
// CheckAndStartTutorialPlayerProfile holds a completion back until this flag is set.
constexpr const char* PlayerProfilePart1Key = "player-profile-part1-completed";
constexpr const char* PurchaseCounterKey = "casino-purchase-counter";
constexpr const char* LevelDooberStartKey = "OneOff-Event-PlayerLevelDooberStart";
constexpr const char* EffectsCanvasKey = "CanvasDooberManagerUISpaceCenter";
// What waits on a panel is written with what earned it, so that a quit or a kill before the player collects it neither
// loses it nor pays it twice: the level whose reward the level-up panel holds (0 for none), and the casino whose
// completed panel waits for NEXT CASINO (-1 for none).
constexpr const char* LevelUpWaitingKey = "levelup-reward-waiting";
// Holds a position in the casino order, so 0 is a real casino and "none" has to be negative. The
// level-up record can use 0 for none because the level it stores is the one reached, which is at
// least 1.
constexpr const char* CompletedCasinoWaitingKey = "casino-completed-waiting";
constexpr int NextCasinoMoves = 10;

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

// Serves the log lines, where a missing sprite must still give a printable word.
std::string SpriteName(const Ref<Sprite>& sprite, const char* absent = "null") {
    return sprite ? sprite->name : absent;
}

/// Blanks and apostrophes removed; the quote too unless `keepQuotes`.
std::string CleanName(std::string name, bool keepQuotes = false) {
    // With the name "Lucky's" Den, quotes included, the result is LuckysDen; with `keepQuotes` it
    // is "Lucky's"Den without its apostrophe, so the double quotes stay and the blank still goes.
    std::erase_if(name, [&](char letter) { return letter == ' ' || letter == '\'' || (!keepQuotes && letter == '"'); });
    return name;
}

std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

} // namespace

// Keeps one manager alive. A second instance marks itself before it is destroyed, because OnEnable
// and OnDestroy read that mark to leave the shared state of the first one alone.
void CasinoManager::Awake() {
    if (Exists() && Instance().Get() != this) {
        Log::Warning("🎰 CasinoManager: another instance is registered; destroying this one");
        isDuplicate = true;
        Destroy(sceneObject);
        return;
    }
    // Runs after the duplicate test, so a second instance never reaches the base class's
    // registration.
    SingletonComponent::Awake();
    if (ShowMapButton && MapView)
        ShowMapButton->onClick.Add(this, [this] { MapView->Show(); });
    if (UpgradeButtonView)
        UpgradeButtonView->Initialize();
    // Must come before the load, which takes the casino to show from this index.
    currentCasinoIndex = CasinoToShow();
    InitializeCasinosAsync();
}

void CasinoManager::OnDestroy() {
    // A duplicate left Awake before the base Awake ran, so it skips the matching teardown as well.
    if (!isDuplicate)
        SingletonComponent::OnDestroy();
}

// Brings the screen up to date on each visit. The casino is chosen first, then loaded and
// refreshed; the panels come after that, because they depend on what the account says is still
// waiting.
void CasinoManager::OnEnable() {
    if (isDuplicate)
        return;
    if (UpgradeView)
        UpgradeView->SetActive(true);
    // Chosen again on each visit, since the farthest casino or the waiting record may have changed
    // since Awake.
    currentCasinoIndex = CasinoToShow();
    InitializeCasinosAsync();
    // Does not wait for the load just started. The views that exist are refreshed now, and
    // ShowCasino refreshes again once the new view stands.
    UpdateCasinoAvailability();
    if (ShowMapButton && Account().GetBool(FirstCasinoCompletedKey))
        ShowMapButton->sceneObject->SetActive(true);
    // Restoring comes before hiding: the restore may raise the panel over a finished casino, and
    // the hide that follows removes only a panel whose casino is not completed.
    RestoreWaitingCompletedPanel();
    HideCompletedPanelOfUnfinishedCasino();
    // A level-up that an earlier run earned comes back when the player opens the screen, not while the scene loads.
    if (Manager::Ready())
        ResumeLevelUp();
}

// Tells two interrupted level-ups apart. A waiting record means the level was already granted and
// only its panel is owed; without one, a full bar means that the whole level-up has yet to run.
void CasinoManager::ResumeLevelUp() {
    if (levelUpRunning)
        return;
    // Tested first because a waiting reward belongs to a level already counted. Running the full
    // level-up for it would raise the level a second time.
    if (Account().TryGetInt(LevelUpWaitingKey, 0) > 0) {
        ResumeWaitingLevelUp();
    } else if (Account().GetBool(FirstCasinoCompletedKey)) {
        // A run that ended between a purchase and the level-up it earned left the bar full: the level-up comes now.
        const auto table = PlayerAccountLevels::Current();
        if (table.Get() && table->IsReadyToLevelUp())
            CheckPlayerLevelUp();
    }
}

// The farthest casino; while a finished one waits for NEXT CASINO, that one, as the completion left it. Until the
// player profile is done the guide leads from the completion, and the farthest casino shows.
int CasinoManager::CasinoToShow() const {
    // With no database there is nothing to choose from, so the index stays as it was.
    if (!CasinoDatabase::Exists())
        return currentCasinoIndex;
    const Ref<CasinoDatabase> database = CasinoDatabase::Instance();
    // With casino 2 finished and waiting and casino 3 already unlocked, the result is 2 once the
    // profile is done, and 3 before that. A missing record reads as -1 and also falls through to
    // the farthest casino.
    const int waiting =
        Account().GetBool(PlayerProfileCompletedKey) ? Account().TryGetInt(CompletedCasinoWaitingKey, -1) : -1;
    // The record alone is not enough: GetCasinoByIndex gives null outside the order, and a casino
    // that was reset since is no longer completed. Both fall back to the farthest casino.
    if (const auto casino = waiting >= 0 ? database->GetCasinoByIndex(waiting) : nullptr;
        casino && casino->IsCompleted())
        return waiting;
    return database->FarthestCasinoRawIndex();
}

// A casino finished in an earlier run whose NEXT CASINO was never pressed: its panel is back over it.
void CasinoManager::RestoreWaitingCompletedPanel() {
    const int waiting = Account().TryGetInt(CompletedCasinoWaitingKey, -1);
    // Until the player profile is done the guide leads from the completion; the panel waits for it to end.
    if (waiting < 0 || !CasinoCompletedPanel || !CasinoDatabase::Exists() ||
        !Account().GetBool(PlayerProfileCompletedKey))
        return;
    const auto panel = CasinoCompletedPanel->GetComponent<CasinoCompletedPanelAdaptor>();
    // The panel is already up for this very casino, so there is nothing to set again and no
    // completion to repeat.
    if (CasinoCompletedPanel->IsActiveSelf() && panel && panel->ShownCasinoIndex() == waiting)
        return;
    const Ref<CasinoDatabase> database = CasinoDatabase::Instance();
    const auto casino = database->GetCasinoByIndex(waiting);
    // Drops a record that can no longer lead anywhere. In an order of five casinos, a waiting 4 is
    // cleared because nothing follows it, while a waiting 3 is kept as long as casino 3 is
    // completed.
    if (!casino || !casino->IsCompleted() || waiting >= Count(database->CasinoOrder()) - 1) {
        Account().SetInt(CompletedCasinoWaitingKey, -1);
        return;
    }
    const auto next = database->GetCasinoByIndex(waiting + 1);
    // CheckCasinoFullyUpgraded is what unlocks the next casino on completion, so one that is still
    // locked shows that the completion did not get that far.
    if (next && !next->IsUnlocked()) {
        // The run ended between the purchase and its completion: the completion runs when the player opens the
        // screen, panel and all, not while the scene loads.
        if (Manager::Ready())
            CheckCasinoFullyUpgraded(waiting, casino->casinoIcon, casino->casinoName);
        return;
    }
    CasinoCompletedPanel->SetActive(true);
    if (panel) {
        panel->SetCasino(casino->casinoIcon, casino->casinoName);
        // The adaptor carries the index from here on: the test above, the hide step and
        // ShowNextCasino all read it back to learn which casino the panel stands for.
        panel->SetShownCasinoIndex(waiting);
    }
}

// The completed panel waits for NEXT CASINO over later visits of the screen. The tutorial's hand-over of its casino
// raises it while most buildings are still to be built: that one goes when the screen next opens.
void CasinoManager::HideCompletedPanelOfUnfinishedCasino() {
    if (!CasinoCompletedPanel || !CasinoCompletedPanel->IsActiveSelf() || !CasinoDatabase::Exists())
        return;
    const auto panel = CasinoCompletedPanel->GetComponent<CasinoCompletedPanelAdaptor>();
    const auto casino = panel ? CasinoDatabase::Instance()->GetCasinoByIndex(panel->ShownCasinoIndex()) : nullptr;
    // A panel without its adaptor, or one whose index lies outside the order, names no casino and
    // is hidden too.
    if (!casino || !casino->IsCompleted())
        CasinoCompletedPanel->SetActive(false);
}

// Showing casinos.

Task<> CasinoManager::InitializeCasinosAsync() {
    // Awake and OnEnable both ask for a load when the screen first opens; the second request
    // returns while the first is still running.
    if (isLoadingCasino)
        co_return;
    DestroyActiveView();
    if (co_await ShowCasino(currentCasinoIndex))
        isLoadingCasino = false;
}

// Switches the screen to the casino at `index` and gives true only when its view stands. The index
// and data are set before the assets load, so other methods already see the new casino while there
// is no view yet.
Task<bool> CasinoManager::ShowCasino(int index) {
    isLoadingCasino = true;
    const Ref<CasinoDatabase> database = CasinoDatabase::Instance();
    if (!database || index < 0 || index >= Count(database->CasinoOrder()))
        co_return false;
    DestroyActiveView();
    currentCasinoIndex = index;
    currentCasinoData = database->GetCasinoByIndex(index);
    // This copy keeps the data alive during the wait and remembers which casino the call was for,
    // so that a later call for another one can be noticed.
    const std::shared_ptr<CasinoDataElement> shown = currentCasinoData;
    co_await shown->PreloadCasinoAssets();
    // The screen may have been destroyed or another casino chosen during the wait. A late load
    // then gives up, since it would otherwise put its view over the newer choice.
    if (!sceneObject || currentCasinoData != shown)
        co_return false;
    if (!InstantiateView())
        co_return false;
    Log::Info("🎰 CasinoManager: Initialized with casino '{0}' (Index: {1})", currentCasinoData->casinoName,
              currentCasinoIndex);
    if (MapView)
        MapView->Hide();
    // Has to follow InstantiateView, as the refresh reaches the buildings through the active view.
    UpdateCasinoAvailability();
    if (MoreInfoView)
        MoreInfoView->Initialize(currentCasinoData);
    co_return true;
}

// Puts the view of the current casino into the container, and gives false when there is no data,
// no prefab or no CasinoView on the prefab. It expects the assets to be loaded, which is why
// ShowCasino awaits them first.
bool CasinoManager::InstantiateView() {
    if (!currentCasinoData || !currentCasinoData->CasinoViewPrefab)
        return false;
    // Two loads of the same casino both pass the test in ShowCasino after their wait. Removing the
    // earlier view here leaves one in the container.
    DestroyActiveView();
    const Ref<SceneObject> view = Instantiate(currentCasinoData->CasinoViewPrefab, casinoContainer);
    activeView = view->GetComponent<CasinoView>();
    // An object without the component could not be found again through `activeView`, so it is
    // destroyed here instead of staying in the container.
    if (!activeView) {
        Log::Error("🎰 CasinoManager: the view of casino '{0}' has no CasinoView", currentCasinoData->casinoName);
        Destroy(view);
        return false;
    }
    activeView->Initialize(currentCasinoData);
    Log::Info("🎰 CasinoManager: Initialized casino view '{0}' (Index: {1})", activeView->CasinoDisplayName(),
              currentCasinoIndex);
    if (activeView->GameboardCabinet())
        Log::Info("🎰 CasinoManager: Gameboard Cabinet sprite loaded: {0}", activeView->GameboardCabinet()->name);
    if (activeView->GameboardBackground())
        Log::Info("🎰 CasinoManager: Gameboard Background sprite loaded: {0}", activeView->GameboardBackground()->name);
    // Comes last because the broadcast reads the name and sprites from `activeView` and sends
    // nothing without it.
    BroadcastCasinoInfo();
    return true;
}

void CasinoManager::DestroyActiveView() {
    if (activeView)
        DestroyImmediate(activeView->sceneObject);
    // The other methods test this reference before they use the view, so it must not outlive the
    // object. A second call in a row finds it null and does nothing.
    activeView = nullptr;
}

// Refreshes whichever views are present. It may run before a casino has loaded, when there is no
// active view and the data can still be null.
void CasinoManager::UpdateCasinoAvailability() {
    if (activeView)
        activeView->UpdateVisuals();
    if (UpgradeButtonView)
        UpgradeButtonView->UpdateUI(currentCasinoData);
    if (MoreInfoView)
        MoreInfoView->UpdateDisplays();
    Log::Info("🎰 CasinoManager: Updated availability for casino '{0}'",
              currentCasinoData ? currentCasinoData->casinoName : "");
}

void CasinoManager::RefreshViews() {
    if (UpgradeView)
        UpgradeView->SetActive(true);
    UpdateCasinoAvailability();
}

void CasinoManager::ShowUpgradeView() {
    if (!UpgradeView)
        return;
    UpgradeView->SetActive(true);
    if (MapView)
        MapView->Hide();
    UpdateCasinoAvailability();
}

void CasinoManager::HideUpgradeView() {
    if (UpgradeView)
        UpgradeView->SetActive(false);
}

void CasinoManager::ShowMoreInfoView() {
    // A panel that is already open is left as it is, so its contents are not set up a second time.
    if (!MoreInfoView || MoreInfoView->sceneObject->IsActiveSelf())
        return;
    MoreInfoView->sceneObject->SetActive(true);
    MoreInfoView->Initialize(currentCasinoData);
}

void CasinoManager::HideMoreInfoView() {
    if (MoreInfoView)
        MoreInfoView->sceneObject->SetActive(false);
}

void CasinoManager::ToggleMoreInfoView() {
    if (!MoreInfoView)
        return;
    if (MoreInfoView->sceneObject->IsActiveSelf())
        HideMoreInfoView();
    else
        ShowMoreInfoView();
}

void CasinoManager::BroadcastCasinoInfo() {
    const Ref<Manager> manager = Manager::Exists() ? Manager::Instance() : nullptr;
    if (!activeView || !manager)
        return;
    const std::string name = CleanName(activeView->CasinoDisplayName());
    // The last argument is false for the casino on show; CheckCasinoFullyUpgraded sends the same
    // event with true to announce a newly unlocked one.
    manager->onCasinoInfoChanged.Invoke(name, activeView->GameboardCabinet(), activeView->GameboardBackground(), false);
    Log::Info("🎰 CasinoManager: Broadcasted casino info - Name: '{0}', Cabinet: {1}, Background: {2}", name,
              SpriteName(activeView->GameboardCabinet()), SpriteName(activeView->GameboardBackground()));
}

// Sends the casino info without needing a manager of this class or a view on screen. It takes the
// database's current casino, which can be a later one than the finished casino still on show, and
// reads the sprites from the prefab itself.
void CasinoManager::StaticBroadcastCasinoInfo() {
    const Ref<Manager> manager = Manager::Ready();
    if (!manager) {
        Log::Warning("🎰 CasinoManager: Static broadcast failed - GameManagerVavuzZevod3 not available");
        return;
    }
    const auto casino = CasinoDatabase::Exists() ? CasinoDatabase::Instance()->GetCurrentCasino() : nullptr;
    if (!casino) {
        Log::Warning("🎰 CasinoManager: Static broadcast failed - no current casino data available");
        return;
    }
    // Double quotes are kept here, unlike in BroadcastCasinoInfo, so a name that contains them
    // reaches the listeners in two forms.
    const std::string name = CleanName(casino->casinoName, /*keepQuotes=*/true);
    Log::Info("🎰 CasinoManager: Static broadcast - Found casino: '{0}' (clean: '{1}')", casino->casinoName, name);
    const Ref<Template> prefab = casino->CasinoViewPrefab;
    Log::Info("🎰 CasinoManager: Static broadcast - CasinoViewPrefab: {0}", prefab ? prefab->name : "NULL");
    Ref<Sprite> cabinet;
    Ref<Sprite> background;
    if (prefab) {
        // Reads the component on the prefab's prototype, so no view has to be created just to
        // learn its sprites.
        const Ref<CasinoView> view = prefab->Prototype()->GetComponent<CasinoView>();
        Log::Info("🎰 CasinoManager: Static broadcast - CasinoView component: {0}", view ? "Found" : "NULL");
        if (view) {
            cabinet = view->GameboardCabinet();
            background = view->GameboardBackground();
            Log::Info("🎰 CasinoManager: Static broadcast - Cabinet sprite: {0}", SpriteName(cabinet, "NULL"));
            Log::Info("🎰 CasinoManager: Static broadcast - Background sprite: {0}", SpriteName(background, "NULL"));
        }
    } else {
        Log::Warning("🎰 CasinoManager: Static broadcast - CasinoViewPrefab is null!");
    }
    Log::Info("🎰 CasinoManager: Static broadcast - Final result - Casino: '{0}', Cabinet: {1}, Background: {2}", name,
              SpriteName(cabinet), SpriteName(background));
    manager->onCasinoInfoChanged.Invoke(name, cabinet, background, false);
}

Ref<Sprite> CasinoManager::GetCurrentCasinoBackgroundSprite() {
    // The view on screen comes first. Without one, or when it has no background, the sprite comes
    // from the prefab of the database's current casino, and null is the answer when that fails
    // too.
    if (Exists() && Instance()->activeView && Instance()->activeView->GameboardBackground())
        return Instance()->activeView->GameboardBackground();
    const auto casino = CasinoDatabase::Exists() ? CasinoDatabase::Instance()->GetCurrentCasino() : nullptr;
    if (!casino || !casino->CasinoViewPrefab)
        return nullptr;
    const Ref<CasinoView> view = casino->CasinoViewPrefab->Prototype()->GetComponent<CasinoView>();
    return view ? view->GameboardBackground() : nullptr;
}

void CasinoManager::ForcePressGoZevodButton() {
    if (const auto button =
            GameManagerVavuzZevod3::Instance()->GetRegisteredComponent<Button>("BuildingCanvasBackButton"))
        button->Click();
}

// Upgrading and completing.

bool CasinoManager::CanUpgrade(const CasinoDataElement& casinoElement, int buildingIndex) {
    // The index is tested before it is used to look up a building, so a caller may pass one that
    // is out of range and simply gets false.
    if (buildingIndex < 0 || buildingIndex >= Count(casinoElement.Buildings))
        return false;
    // The level a building has is also the index of the upgrade it gets next. With a maximum of 3,
    // levels 0, 1 and 2 can still be bought, by upgrades 0, 1 and 2; at level 3 the next test
    // stops before an upgrade is looked up.
    const int level = casinoElement.GetBuildingLevel(buildingIndex);
    if (level >= casinoElement.Buildings[buildingIndex].MaxLevel())
        return false;
    if (!casinoElement.Buildings[buildingIndex].Upgrades[level].IsForSale())
        return false;
    return Account().wallet.CanAfford(casinoElement.GetUpgradeCostWallet(buildingIndex, level));
}

// Raises one building by a level, either bought or, with `bypass`, free. The bought way pays,
// hands out rewards, raises the events and saves; the free way does none of that, but always goes
// on to the completion check. The casino is passed as a shared pointer by value, so it stays alive
// over the waits.
Task<> CasinoManager::TryUpgradeBuilding(std::shared_ptr<CasinoDataElement> casinoElement, int buildingIndex,
                                         Ref<RectTransform> buttonTransform, bool bypass) {
    GameBoardTickManager::Instance().IncrementTick();
    if (!casinoElement || (!bypass && !CanUpgrade(*casinoElement, buildingIndex)))
        co_return;
    // CanUpgrade checks the index of a purchase. A free level skips that call and needs its own
    // check before the building is looked up.
    if (bypass && !IsValidIndex(casinoElement->Buildings, buildingIndex))
        co_return;
    LogCasinoPurchaseEvent();

    // Read once, before the level is raised: the price and the rewards belong to the old level and
    // the events to the new one. A building at level 1 pays for upgrade 1, logs "Level_2" and ends
    // at level 2.
    const int level = casinoElement->GetBuildingLevel(buildingIndex);
    const CasinoBuildingData& building = casinoElement->Buildings[buildingIndex];
    if (!bypass) {
        Account().Spend(casinoElement->GetUpgradeCostWallet(buildingIndex, level), "BuildingUpgrade", "Upgrade");
        // The common rewards and those of the level carry the same batch id, which ties them to
        // one purchase in the metrics.
        const std::string batchId = MetricsCollector::CreateMetricsBatchID();
        const std::string context = Format("BuildingUpgrade_{0}_Level_{1}", building.BuildingDisplayName, level + 1);
        if (!casinoElement->CommonRewardsForEachUpgrade.Empty())
            Account().AddToWallet(casinoElement->CommonRewardsForEachUpgrade, context, "Upgrade", batchId);
        for (const CasinoUpgradeReward& reward : building.Upgrades.at(level).Rewards)
            Account().AddToWallet(reward.Currency, reward.Amount, context, "Upgrade", batchId);
        casinoElement->SetBuildingLevel(buildingIndex, level + 1);
        // The events follow SetBuildingLevel, so listeners see the new level and the completion
        // status counts the building just bought.
        GameEvents& events = GameEvents::Instance();
        events.onBuildingUpgrade.Invoke(*casinoElement, buildingIndex, level + 1);
        events.onObjectiveBuildingUpgradeWithCompletionStatus.Invoke(*casinoElement, buildingIndex, level + 1,
                                                                     casinoElement->IsCompleted());
        CheckForNextCasinoPreload();
        OnBuildingUpgraded(buildingIndex);
        // The purchase that finishes a casino leaves its completed panel waiting for NEXT CASINO in the same save.
        if (casinoElement->IsCompleted())
            MarkCompletedPanelWaiting(casinoElement->CasinoIndex);
        // A purchase is written at once: a kill a moment later must neither lose the building nor its price.
        GlobalEvents::Instance().onRequestImmediateSave.Invoke();
    } else {
        // The free way has no test for the highest level, so the new level is capped: with a
        // maximum of 3, level 3 stays 3.
        casinoElement->SetBuildingLevel(buildingIndex, std::min(level + 1, building.MaxLevel()));
        // No event tells the buttons and the count of the free level: they show it before the casino is called done.
        if (UpgradeButtonView && currentCasinoData == casinoElement)
            UpgradeButtonView->UpdateUI(currentCasinoData);
    }

    if (activeView)
        activeView->UpdateVisuals();
    BuildingUpgradeSound.Play();
    PlayStatUpgradeAnimation();
    // The star and the button effect start from the button that was pressed, so a free level, or a
    // call without a button, shows neither.
    if (buttonTransform && !bypass) {
        SummonPlayerLevelDooberStar(buttonTransform, 1);
        if (const Ref<Manager> manager = Manager::Ready())
            manager->SpawnWorldSpaceUIEffect(EffectsCanvasKey, "DooberWorldSpace_building_upgradebutton",
                                             buttonTransform);
    }
    // A free level runs the completion even when buildings are missing, which is how a casino can
    // be handed over unfinished. It is awaited so that the level-up check comes after it.
    if (casinoElement->IsCompleted() || bypass)
        co_await CheckCasinoFullyUpgraded(casinoElement->CasinoIndex, casinoElement->casinoIcon,
                                          casinoElement->casinoName);
    // Looked up only now, since the flag may have been set while the completion was waiting.
    if (Account().GetBool(FirstCasinoCompletedKey))
        CheckPlayerLevelUp();
    else
        HandlePlayerLevelUpSave();
}

void CasinoManager::LogCasinoPurchaseEvent() {
    if (CasinoTestingHelper::IsLevelUpThreshold())
        return;
    // The number goes into the event name, so the first purchase reports casino_purchase_event1
    // and the second casino_purchase_event2. A free level counts as well, because
    // TryUpgradeBuilding calls this for both ways.
    const int counter = Account().TryGetInt(PurchaseCounterKey, 0) + 1;
    Account().SetInt(PurchaseCounterKey, counter);
    if (!Account().GetBool(PlayerProfileCompleted2Key))
        GlobalEvents::Instance().onFTUEEvent.Invoke(
            GlobalEvents::FTUEEvent(Format("casino_purchase_event{0}", counter), "BuildingCanvas", {}));
}

// Shows the star for the player level in one of two ways. The first time it appears in the centre,
// rests there and then moves to the level display; later, or once automatch is complete, it is
// summoned straight from the button.
Task<> CasinoManager::SummonPlayerLevelDooberStar(Ref<RectTransform> buttonTransform, int points) {
    const bool started = Account().GetBool(LevelDooberStartKey);
    const bool automatch = Account().GetBool("automatch-complete");
    Log::Info("✏️CasinoManager.SummonPlayerLevelDooberStar: Summoning player level doober started: "
              "OneOff-Event-PlayerLevelDooberStart: {0} automatch-complete: {1}",
              TrueFalse(started), TrueFalse(automatch));
    const Ref<Manager> manager = Manager::Ready();
    if (!manager || !manager->dooberManagerUISpace)
        co_return;
    const Ref<DooberManagerUISpace> doobers = manager->dooberManagerUISpace;
    if (started || automatch) {
        doobers->SummonDoobersFromButton(
            DooberManagerUISpace::DooberSummonParams::ForPlayerLevelCasino(buttonTransform, points));
        co_return;
    }
    // Set before the wait below, so a second purchase within that second and a half takes the
    // ordinary way instead of repeating the first-time show.
    Account().SetBool(LevelDooberStartKey, true);
    const Ref<Sprite> icon = manager->iconsDatabase ? manager->iconsDatabase->GetSprite("xp_text", "cartoon") : nullptr;
    const auto spawned = doobers->SpawnDoobersAtCenter(1, icon, true);
    co_await RealSeconds(1.5, DestroyToken());
    doobers->MoveDoobersToTarget(spawned, manager->GetRegisteredGameObject("BuildingCanvasPlayerLevel"),
                                 manager->GetRegisteredGameObject("CasinoBuildingCanvasParent"), 1,
                                 DooberManagerUISpace::SpecificDooberType::None);
}

// Carries out a completion: it applies the unlocks, waits for the profile tutorial, then opens the
// next casino and raises the completed panel. It does not test for completion at the start, since
// a free level also comes through here.
Task<> CasinoManager::CheckCasinoFullyUpgraded(int casinoIndex, Ref<Sprite> casinoImage, std::string casinoText) {
    const Ref<CasinoDatabase> database = CasinoDatabase::Instance();
    if (const auto casino = database->GetCasinoByIndex(casinoIndex)) {
        Log::Info("CasinoManager.CheckCasinoFullyUpgraded: Applying completion unlockables for casino '{0}'",
                  casino->casinoName);
        ApplyCasinoCompletionUnlocksViaReflection(casino);
    }
    // May take as long as the player needs. Nothing below happens before the first part of the
    // profile is done, so the next casino is still locked if the run ends here.
    co_await CheckAndStartTutorialPlayerProfile();

    const Ref<Manager> manager = Manager::Exists() ? Manager::Instance() : nullptr;
    // In an order of five casinos, 0 to 3 have a successor. Casino 4 has none, so it gets no panel
    // and its upgrade buttons are switched off.
    if (casinoIndex < Count(database->CasinoOrder()) - 1) {
        if (manager) {
            manager->spawnFireworks.Invoke();
            manager->spawnConfetti.Invoke(3, 0.2f);
        }
        const auto next = database->GetCasinoByIndex(casinoIndex + 1);
        // Unlocked directly, because a casino handed over by a free level may be unfinished, and
        // the validation below opens only what follows a completed one.
        next->SetIsUnlocked(true);
        const std::string clean = CleanName(next->casinoName);
        if (manager)
            manager->onCasinoInfoChanged.Invoke(clean, next->casinoIcon, next->casinoIcon, true);
        Log::Info("🎰 CasinoManager: Broadcasting newly unlocked casino: '{0}' (clean: '{1}')", next->casinoName,
                  clean);
        if (CasinoCompletedPanel) {
            CasinoCompletedPanel->SetActive(true);
            if (const auto panel = CasinoCompletedPanel->GetComponent<CasinoCompletedPanelAdaptor>()) {
                panel->SetCasino(casinoImage, casinoText);
                panel->SetShownCasinoIndex(casinoIndex);
            }
        }
        // The screen stays on the finished casino although the validation on the next line may
        // move the database on. After casino 2 is completed, this index is 2 while the database
        // can already point to 3.
        currentCasinoIndex = casinoIndex;
        database->ValidateAndFixCasinoProgression();
        // A purchase has usually written the record already, and then the mark gives false and no
        // second save is asked for. The test for completion keeps a casino that was handed over
        // unfinished from being recorded as waiting.
        if (database->GetCasinoByIndex(casinoIndex)->IsCompleted() && MarkCompletedPanelWaiting(casinoIndex))
            GlobalEvents::Instance().onRequestImmediateSave.Invoke();
    } else {
        SetUpgradeButtonsInteractable(false);
    }
    if (manager)
        StartRoutine(manager->CheckFacebookLoginReward());
}

// Gives true only when the record really changed, which tells the caller whether there is
// something new to save. It does not save by itself, so a caller can write the record together
// with other changes.
bool CasinoManager::MarkCompletedPanelWaiting(int casinoIndex) {
    // Also before the player profile is done: the tutorial casino's panel, raised then, waits for NEXT CASINO once the
    // guide has ended. The last casino has no next one.
    if (!CasinoDatabase::Exists() || casinoIndex >= Count(CasinoDatabase::Instance()->CasinoOrder()) - 1 ||
        Account().TryGetInt(CompletedCasinoWaitingKey, -1) == casinoIndex)
        return false;
    Account().SetInt(CompletedCasinoWaitingKey, casinoIndex);
    return true;
}

void CasinoManager::ApplyCasinoCompletionUnlocksViaReflection(std::shared_ptr<CasinoDataElement> casinoElement) {
    if (!casinoElement)
        return;
    // Each entry gives the keys of its active variant alone; an entry without one is passed over.
    // Whether the casino has earned them is for the caller to decide.
    for (const auto& entry : casinoElement->CommonUnlocksForEachUpgradeVariants) {
        const auto variant = entry.GetActiveVariant();
        if (!variant)
            continue;
        for (const std::string& key : variant->unlocks) {
            if (!key.empty())
                UnlockablesDatabase::ManuallyUnlock(key);
        }
    }
}

Task<> CasinoManager::CheckAndStartTutorialPlayerProfile() {
    if (Account().GetBool(PlayerProfilePart1Key))
        co_return;
    if (const Ref<Manager> manager = Manager::Exists() ? Manager::Instance() : nullptr) {
        manager->onCasinoCompleted.Invoke();
        manager->StartGameplayTutorialHelperMethod("Control", "player-profile", false, 0);
    }
    HandlePlayerLevelUpSave();
    // Looks at the account ten times a second, as the flag is set by the tutorial and not by this
    // task. The destroy token ties the wait to the life of this manager.
    while (!Account().GetBool(PlayerProfilePart1Key))
        co_await Seconds(0.1, DestroyToken());
}

// Ends the wait in PresentLevelUp. Until it is called, the level-up counts as running, and later
// checks as well as the unlock sequence wait behind it. Outside that wait there is no pending task
// and the call does nothing.
void CasinoManager::OnLevelUpPanelClosed() {
    if (levelUpPanelClosed)
        levelUpPanelClosed->Complete(true);
}

// Saves nothing by itself: it raises an event and leaves the rest to its listeners. It also runs
// for purchases made before the first casino is finished.
void CasinoManager::HandlePlayerLevelUpSave() {
    if (Manager::Exists())
        Manager::Instance()->onFirstCasinoCompleted.Invoke();
}

void CasinoManager::OnGoTONextCasinoButtonPressed() {
    // Read before anything else, because the record is cleared below and its old value decides
    // what this press pays for.
    const int completed = Account().TryGetInt(CompletedCasinoWaitingKey, -1);
    const bool waited = completed >= 0;
    // A casino's ending pays once for the account, also where another place collected it from the same record.
    const bool pays = !waited || Account().NotePaidOnce(Format("casino-completed:{0}", completed),
                                                        Wallet{{"Moves", NextCasinoMoves}});
    const Task<> credit = pays ? Account().AddToWallet(GameCurrencies::Moves, NextCasinoMoves, "Moves",
                                                       "NextCasinoButton", "BuildingScene")
                               : Task<>();
    // The record is cleared when the credit is done, not when the button is pressed. The callback
    // captures nothing and works on the account, so it does not depend on this manager still being
    // there.
    if (waited) {
        // The panel stops waiting with the Moves it pays, in one save.
        credit.WhenDone([] {
            Account().SetInt(CompletedCasinoWaitingKey, -1);
            GlobalEvents::Instance().onRequestImmediateSave.Invoke();
        });
    }
    // With the profile done, the map leads on to the next casino. Before that, the panel just
    // closes and the guide takes over.
    if (Account().GetBool(PlayerProfileCompletedKey)) {
        ShowNextCasino();
        return;
    }
    if (CasinoCompletedPanel)
        CasinoCompletedPanel->SetActive(false);
    if (Manager::Exists()) {
        const Ref<Manager> manager = Manager::Instance();
        // The guide's step that takes over from here listens from the press on.
        manager->StartGameplayTutorialHelperMethod("Control", "next-casino", true, 0);
        manager->onCasinoUnlockedPanelButtonPressed.Invoke();
    }
}

void CasinoManager::ShowNextCasino() {
    // The panel names the casino it celebrates; the current index may have moved on while it stayed up.
    int completed = currentCasinoIndex;
    if (CasinoCompletedPanel) {
        if (const auto panel = CasinoCompletedPanel->GetComponent<CasinoCompletedPanelAdaptor>();
            panel && panel->ShownCasinoIndex() >= 0)
            completed = panel->ShownCasinoIndex();
    }
    // Limits the target to the end of the order: of five casinos, finishing 2 leads to 3, and
    // finishing 4 stays at 4.
    const int last = CasinoDatabase::Exists() ? Count(CasinoDatabase::Instance()->CasinoOrder()) - 1 : 0;
    StartRoutine(ShowUnlockSequence(std::min(completed + 1, last)));
}

// Plays the way to the next casino in a fixed order: level-up, map, scroll with unlock animation,
// selection. The upgrade buttons are off from the first step until the casino has been chosen.
Routine CasinoManager::ShowUnlockSequence(int casinoIndex) {
    SetUpgradeButtonsInteractable(false);
    if (CasinoCompletedPanel)
        CasinoCompletedPanel->SetActive(false);
    // Awaited, so the player closes the level-up panel before the map opens.
    if (Account().GetBool(PlayerProfileCompletedKey))
        co_await CheckPlayerLevelUp();
    if (MapView)
        MapView->Show();
    co_await Seconds(0.2);
    if (MapView) {
        // The callback runs when the scrolling ends, by which time this manager or the map may be
        // gone. It therefore holds its own reference and tests it again.
        const Ref<CasinoMapView> map = MapView;
        MapView->ScrollToCasino(casinoIndex, [map, casinoIndex] {
            if (map && IsValidIndex(map->CasinoMapObjects, casinoIndex) && map->CasinoMapObjects[casinoIndex])
                map->CasinoMapObjects[casinoIndex]->PlayUnlockAnimation();
        });
    }
    co_await Seconds(UNLOCK_SEQUENCE_DELAY);
    // Tested again after the delay. The casino is normally chosen through its entry on the map;
    // without a map or an entry it is shown directly.
    if (MapView && IsValidIndex(MapView->CasinoMapObjects, casinoIndex) && MapView->CasinoMapObjects[casinoIndex])
        MapView->CasinoMapObjects[casinoIndex]->OnCasinoSelected();
    else
        ShowCasino(casinoIndex);
    SetUpgradeButtonsInteractable(true);
    GameEvents::Instance().onCasinoUnlocked.Invoke(casinoIndex);
}

Task<> CasinoManager::CheckPlayerLevelUp() {
    // A check that comes while another runs waits for it, so that the first panel's records stay its own.
    if (levelUpRunning)
        co_await Until([this] { return !levelUpRunning; }, DestroyToken());
    // ResumeWaitingLevelUp uses the same flag but returns when it is set, where this method waits
    // its turn. Either way a single level-up panel is being handled at a time.
    levelUpRunning = true;
    // Clears the flag on each way out, including the early returns of LevelUpOnce and a wait that
    // is broken off. If it stayed set, later checks would wait without end.
    Finally done([this] { levelUpRunning = false; });
    co_await LevelUpOnce();
}

// Grants one level and shows its panel, in that order, so the level is saved before the player has
// to do anything. The bar is emptied, so one run grants one level.
Task<> CasinoManager::LevelUpOnce() {
    if (!Account().GetBool(FirstCasinoCompletedKey)) {
        Log::Info("✏️CasinoManager.CheckPlayerLevelUp: Returning early because ftue-first-casino-completed2 is false");
        co_return;
    }
    const auto table = PlayerAccountLevels::Current();
    if (!table.Get() || !table->IsReadyToLevelUp()) {
        Log::Info("✏️CasinoManager.CheckPlayerLevelUp: Is Not Ready To Level Up");
        co_return;
    }
    Log::Info("✏️CasinoManager.CheckPlayerLevelUp: Is Ready To Level Up");
    const Ref<Manager> manager = Manager::Exists() ? Manager::Instance() : nullptr;
    if (manager) {
        manager->spawnFireworks.Invoke();
        manager->spawnConfetti.Invoke(3, 0.2f);
        manager->onSparklesUpwardsVerticalUIFX.Invoke();
        manager->onFirstCasinoCompleted.Invoke();
    }

    // Read before the level is raised: the record at the old level describes the step to the next
    // one. From level 4 that is record 4, and the panel then waits for level 5.
    const int level = static_cast<int>(Account().GetPlayerLevel());
    const std::vector<PlayerAccountLevels::Level> levels = table->GetPlayerLevels();
    const PlayerAccountLevels::Level record = levels.at(level);
    for (const std::string& trigger : record->triggersUnlocked)
        GlobalEvents::Instance().onTriggerFired.Invoke(trigger);
    if (!record->forcedPayoutType.empty()) {
        Log::Info("🎴🎴🎴 Setting forced payout type from level {0}: {1}", level, record->forcedPayoutType);
        Account().SetForcedPayoutType(record->forcedPayoutType);
    }
    // The bar starts again from zero, and points beyond what the level needed are not carried
    // over.
    Account().wallet.Replace(GameCurrencies::PlayerXP, 0);
    // Awaited because the record written next takes the new level from the account; read too
    // early, it would name the old one.
    co_await Account().AddToWallet(GameCurrencies::PlayerLevel, 1, "LevelUp", "PlayerLevel",
                                   MetricsCollector::CreateMetricsBatchID());

    // The level, its empty bar and the reward that the panel now holds are written together: after a kill the level
    // stands, and the panel comes back on the building screen until it is collected.
    Account().SetInt(LevelUpWaitingKey, static_cast<int>(Account().GetPlayerLevel()));
    GlobalEvents::Instance().onRequestImmediateSave.Invoke();
    // At the top of the table no further level exists, and the panel gets null for the next one.
    co_await PresentLevelUp(record, IsValidIndex(levels, level + 1) ? levels[level + 1] : nullptr);
}

// Shows the panel of a level granted in an earlier run. It fires no triggers and adds no level,
// since LevelUpOnce did both before the record was written.
Task<> CasinoManager::ResumeWaitingLevelUp() {
    if (levelUpRunning)
        co_return;
    levelUpRunning = true;
    Finally done([this] { levelUpRunning = false; });
    const int level = static_cast<int>(Account().GetPlayerLevel());
    const auto table = PlayerAccountLevels::Current();
    const std::vector<PlayerAccountLevels::Level> levels =
        table.Get() ? table->GetPlayerLevels() : std::vector<PlayerAccountLevels::Level>{};
    // The reward waits for the level that the player holds; one of another level (a reset since) has nothing to pay.
    if (Account().TryGetInt(LevelUpWaitingKey, 0) != level || !IsValidIndex(levels, level - 1)) {
        Account().SetInt(LevelUpWaitingKey, 0);
        co_return;
    }
    Log::Info("✏️CasinoManager.CheckPlayerLevelUp: the reward of level {0} still waits", level);
    // The account already holds the new level here, so the index is one lower than it looks: at
    // level 5 the reward is record 4 and the next level is record 5, the same pair that
    // LevelUpOnce passed.
    co_await PresentLevelUp(levels[level - 1], IsValidIndex(levels, level) ? levels[level] : nullptr);
}

void CasinoManager::OnLevelUpRewardPaid(int level) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // A payment for another level than the one waiting leaves the record alone. A second call for
    // the same level ends here too, as the record is 0 by then.
    if (account.TryGetInt(LevelUpWaitingKey, 0) != level)
        return;
    account.SetInt(LevelUpWaitingKey, 0);
    GlobalEvents::Instance().onRequestImmediateSave.Invoke();
}

// Shows the panel, waits until it is closed, and then tells the rest of the game about the new
// level. Both the fresh and the resumed level-up end here, so neither grants anything in this
// method.
Task<> CasinoManager::PresentLevelUp(std::shared_ptr<PlayerLevelData> record, std::shared_ptr<PlayerLevelData> next) {
    const Ref<Manager> manager = Manager::Exists() ? Manager::Instance() : nullptr;
    const Ref<LevelUpPanelAdaptor> adaptor = levelUpPanel ? levelUpPanel->GetComponent<LevelUpPanelAdaptor>() : nullptr;
    if (adaptor) {
        // Filled in before the panel is activated, so that it has its level from the moment it
        // appears.
        adaptor->thisLevelData = record;
        adaptor->nextLevelData = next;
    }
    const int newLevel = static_cast<int>(Account().GetPlayerLevel());
    // The pending task is created before the panel is shown. OnLevelUpPanelClosed does nothing
    // without it, so a close that came earlier would be lost and the wait would not end.
    levelUpPanelClosed.emplace();
    const Task<bool> closed = levelUpPanelClosed->GetTask();
    if (levelUpPanel)
        levelUpPanel->SetActive(true);
    if (adaptor)
        adaptor->UpdateRewardView();
    // Without a panel nobody could report it closed, so the wait is skipped and the level-up goes
    // on.
    if (levelUpPanel)
        co_await closed;
    levelUpPanelClosed.reset();

    if (manager)
        manager->PlayPlayerLevelsPanelEvent(true);
    if (adaptor && adaptor->gameBoardIncreasedText) {
        // One of the three triggers is enough for the text about the larger board to show.
        const bool grows =
            std::ranges::any_of(std::array{"tileUpgrade1", "tileUpgrade2", "tileUpgrade3"},
                                [&](const char* name) { return Contains(record->triggersUnlocked, name); });
        adaptor->gameBoardIncreasedText->SetActive(grows);
    }
    // Sent after the panel has closed, with the level noted before the wait and an empty bar.
    GameEvents::Instance().onLevelChanged.Invoke(newLevel, 0, static_cast<int>(Account().GetPlayerCommulativeXP()));
    UnlockablesDatabase::RecheckAllUnlockables();
    if (manager && manager->gameplayTutorialsDatabase)
        manager->gameplayTutorialsDatabase->CheckTutorials();
}

void CasinoManager::CheckForNextCasinoPreload() {
    if (!currentCasinoData || !CasinoDatabase::Exists())
        return;
    const Ref<CasinoDatabase> database = CasinoDatabase::Instance();
    // From a completed share of 0.8 on, the next casino's assets are requested ahead of time, so
    // that less is left to load when the player moves on. The last casino has nothing to prepare.
    // The load is not awaited, and the purchase goes on at once.
    if (currentCasinoIndex < Count(database->CasinoOrder()) - 1 && currentCasinoData->PercentageCompleted() >= 0.8f)
        database->GetCasinoByIndex(currentCasinoIndex + 1)->PreloadCasinoAssets();
}

void CasinoManager::OnBuildingUpgraded(int buildingIndex) {
    if (activeView)
        activeView->PlayUpgradeAnimation(buildingIndex);
    // Sent for each purchase, also when the level is unchanged, since it carries the points that
    // the rewards have just added.
    GameEvents::Instance().onLevelChanged.Invoke(static_cast<int>(Account().GetPlayerLevel()),
                                                 static_cast<int>(Account().GetPlayerXP()),
                                                 static_cast<int>(Account().GetPlayerCommulativeXP()));
}

void CasinoManager::PlayStatUpgradeAnimation() {
    if (Manager::Exists())
        Manager::Instance()->onBuildingSceneB_Build_Button_Pressed.Invoke();
    if (MoreInfoView)
        MoreInfoView->playUpgradeAnimation();
}

// Each puff of smoke is kept in a list, because clearBuildingAnimations is what removes it again.
void CasinoManager::PlayBuildSmokeAnimation(Vector3 position) {
    if (!buildSmoke)
        return;
    const Ref<SceneObject> smoke = Instantiate(buildSmoke, buildingAnimParent.As<Transform>());
    smoke->transform->SetPosition(position);
    buildingAnimations.push_back(smoke);
}

void CasinoManager::clearBuildingAnimations() {
    // The list is emptied before the first object is destroyed, so the member holds no reference
    // to an object on its way out. Entries that are already gone are skipped.
    for (const Ref<SceneObject>& smoke : std::exchange(buildingAnimations, {})) {
        if (smoke)
            Destroy(smoke);
    }
}

void CasinoManager::SetUpgradeButtonsInteractable(bool interactable) {
    if (UpgradeButtonView)
        UpgradeButtonView->SetInteractable(interactable);
}

void CasinoManager::ResetCurrentCasino() {
    if (!currentCasinoData)
        return;
    currentCasinoData->Reset();
    // Finishing the last casino switches these buttons off, so a reset has to switch them on or
    // nothing could be built again.
    SetUpgradeButtonsInteractable(true);
    clearBuildingAnimations();
}

void CasinoManager::ResetAllCasinos() {
    // Resets the casinos of the whole database and not just the one on screen; the refresh below
    // then needs a casino on show.
    for (const auto& casino : CasinoDatabase::Instance()->GetAll())
        casino->Reset();
    SetUpgradeButtonsInteractable(true);
    if (currentCasinoData) {
        UpdateCasinoAvailability();
        clearBuildingAnimations();
    }
}

void CasinoManager::LogCurrentCasino() {
    if (currentCasinoData)
        Log::Info("🎰 CasinoManager: Currently on casino '{0}' (Index: {1})", currentCasinoData->casinoName,
                  currentCasinoIndex);
    else
        Log::Warning("🎰 CasinoManager: No current casino data available");
}

} // namespace Tarv::BQY
