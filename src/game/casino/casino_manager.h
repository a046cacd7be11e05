#pragma once

#include "game/casino/casino_data.h"
#include "game/core/singleton.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class Button;
class RectTransform;
} // namespace Engine

namespace Tarv::BQY {

class CasinoMapView;
class CasinoMoreInfoView;
class CasinoUpgradeView;
class CasinoView;
struct PlayerLevelData;

/// Runs the building screen: shows the current casino, buys building levels, finishes casinos and moves on to the
/// next, and levels the player up. The only writer of building levels in play.
class CasinoManager : public SingletonComponent<CasinoManager> {
public:
    FIELDS(casinoContainer, UpgradeView, MapView, ShowMapButton, UpgradeButtonView, MoreInfoView, buildSmoke,
           buildingAnimParent, BuildingUpgradeSound, levelUpPanel, CasinoCompletedPanel, contextMenuUnlockQuery)

    static constexpr float UNLOCK_SEQUENCE_DELAY = 2.0f;

    // Showing casinos.
    Task<bool> ShowCasino(int index);
    Task<> InitializeCasinosAsync();
    void UpdateCasinoAvailability();
    void RefreshViews();
    void ShowUpgradeView();
    void HideUpgradeView();
    void ShowMoreInfoView();
    void HideMoreInfoView();
    void ToggleMoreInfoView();
    /// Tells the board which skin to wear, from the casino on show.
    void BroadcastCasinoInfo();
    /// The same, from the current casino of the database, without a screen.
    static void StaticBroadcastCasinoInfo();
    static Ref<Sprite> GetCurrentCasinoBackgroundSprite();
    /// Leaves the building view for the board.
    static void ForcePressGoZevodButton();

    // Upgrading and completing.
    static bool CanUpgrade(const CasinoDataElement& casinoElement, int buildingIndex);
    /// One purchase. `bypass`, for developer tools only, raises the level without price, rewards or events.
    Task<> TryUpgradeBuilding(std::shared_ptr<CasinoDataElement> casinoElement, int buildingIndex,
                              Ref<RectTransform> buttonTransform, bool bypass);
    Task<> CheckCasinoFullyUpgraded(int casinoIndex, Ref<Sprite> casinoImage, std::string casinoText);
    /// Raises the player's level by one when the level table says so, with its panel. One runs at a time.
    Task<> CheckPlayerLevelUp();
    void OnLevelUpPanelClosed();
    void HandlePlayerLevelUpSave();
    void OnGoTONextCasinoButtonPressed();
    /// Across the map to the casino after the finished one the completed panel names.
    void ShowNextCasino();
    Routine ShowUnlockSequence(int casinoIndex);
    void CheckForNextCasinoPreload();
    void OnBuildingUpgraded(int buildingIndex);
    void PlayStatUpgradeAnimation();
    void PlayBuildSmokeAnimation(Vector3 position);
    void clearBuildingAnimations();
    Task<> SummonPlayerLevelDooberStar(Ref<RectTransform> buttonTransform, int points);
    void LogCasinoPurchaseEvent();
    void ApplyCasinoCompletionUnlocksViaReflection(std::shared_ptr<CasinoDataElement> casinoElement);
    Task<> CheckAndStartTutorialPlayerProfile();
    void ResetCurrentCasino();
    void ResetAllCasinos();
    void LogCurrentCasino();

    // Developer commands.
    void ContextMenu_LogCompletedCasinos();
    void ContextMenu_LogCasinoStatus();
    void ContextMenu_ResetCurrentCasino();
    void ContextMenu_ResetAllCasinos();
    void ContextMenu_CompleteCurrentCasino();
    void ContextMenu_UnlockVoreDadozi();
    void ContextMenu_UnlockVizadurAzerav();
    void ContextMenu_UnlockZozEvoza();
    void ContextMenu_UnlockByQueryField();
    void UnlockCasinoByNameOrKey(const std::string& containsName, int fallbackIndex);
    void ContextMenu_UnlockRadaDudo();
    void ContextMenu_UnlockAllCasinos();
    void ContextMenu_BroadcastCurrentCasinoInfo();
    void ContextMenu_AutoCompleteVoreDadoziAreaLevels();
    void ContextMenu_PrintVoreDadoziStatus();

    std::shared_ptr<CasinoDataElement> CurrentCasinoData() const { return currentCasinoData; }
    int CurrentCasinoIndex() const { return currentCasinoIndex; }
    Ref<CasinoView> ActiveView() const { return activeView; }
    bool IsLevelUpRunning() const { return levelUpRunning; }
    /// The level-up panel's reward of `level` has reached the wallet: it no longer waits for a later start.
    static void OnLevelUpRewardPaid(int level);

    Ref<Transform> casinoContainer;
    Ref<SceneObject> UpgradeView;
    Ref<CasinoMapView> MapView;
    Ref<Button> ShowMapButton;
    Ref<CasinoUpgradeView> UpgradeButtonView;
    Ref<CasinoMoreInfoView> MoreInfoView;
    Ref<Template> buildSmoke;
    Ref<RectTransform> buildingAnimParent;
    CoreSoundVar BuildingUpgradeSound;
    Ref<SceneObject> levelUpPanel;
    Ref<SceneObject> CasinoCompletedPanel;
    std::string contextMenuUnlockQuery = "ZozEvoza";

private:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    bool InstantiateView();
    void DestroyActiveView();
    void HideCompletedPanelOfUnfinishedCasino();
    void SetUpgradeButtonsInteractable(bool interactable);
    Task<> LevelUpOnce();
    Task<> PresentLevelUp(std::shared_ptr<PlayerLevelData> record, std::shared_ptr<PlayerLevelData> next);
    Task<> ResumeWaitingLevelUp();
    void ResumeLevelUp();
    void RestoreWaitingCompletedPanel();
    int CasinoToShow() const;
    bool MarkCompletedPanelWaiting(int casinoIndex);
    Routine CompleteCurrentCasinoRoutine();

    Ref<CasinoView> activeView;
    std::shared_ptr<CasinoDataElement> currentCasinoData;
    int currentCasinoIndex = 0;
    std::vector<Ref<SceneObject>> buildingAnimations;
    std::optional<CompletionSource<bool>> levelUpPanelClosed;
    bool isLoadingCasino = false;
    bool levelUpRunning = false;
    bool isDuplicate = false;
};

} // namespace Tarv::BQY
