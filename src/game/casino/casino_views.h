#pragma once

#include "game/casino/casino_data.h"

namespace Engine {
class Animator;
class Button;
class CanvasGroup;
class Image;
class Label;
class ParticleSystem;
class ScrollView;
} // namespace Engine

namespace Tarv::BQY {

/// One building's picture in a casino's view. The children of the picture mark where an upgrade's smoke appears.
class CasinoBuildingView : public Component {
    FIELDS(BuildingIndex, BuildingImage, PlotImage)

public:
    int BuildingIndex = 0; ///< For authors; views match buildings by their place in the list.
    Ref<Image> BuildingImage;
    Ref<Image> PlotImage; ///< The lot and its scaffolding, cleared away once the building stands at its top.
};

/// How a building looks at a level, as authored.
struct CasinoLevelView {
    FIELDS(Level, UpgradeImages)

    int Level = 0;
    std::vector<Ref<Image>> UpgradeImages;
};

/// The root of a casino's view: its buildings and the skin the board takes in it.
class CasinoView : public Component {
    FIELDS(casinoDisplayName, gameboardCabinet, gameboardBackground, BuildingViews, canvasGroup)

public:
    const std::string& CasinoDisplayName() const { return casinoDisplayName; }
    Ref<Sprite> GameboardCabinet() const { return gameboardCabinet; }
    Ref<Sprite> GameboardBackground() const { return gameboardBackground; }

    void Initialize(std::shared_ptr<CasinoDataElement> data);
    /// Each building at its saved level; a locked casino dimmed and deaf.
    void UpdateVisuals();
    /// Fades the building in, with smoke and sparks at the points marked under its picture.
    void PlayUpgradeAnimation(int selectedBuildingIndex);

    std::string casinoDisplayName = "Casino Name";
    Ref<Sprite> gameboardCabinet;
    Ref<Sprite> gameboardBackground;
    std::vector<Ref<CasinoBuildingView>> BuildingViews;
    Ref<CanvasGroup> canvasGroup;

private:
    std::shared_ptr<CasinoDataElement> casinoData;
};

/// The button that buys a building's next level, with its price and level stars.
class CasinoBuildingUpgradeButton : public Component {
    FIELDS(UpgradeButton, CostText, LevelText, BuildingNameText, CompletedImage, LevelObjects, NextLevelImage, fullStar,
           emptyStar)

public:
    /// "1.5K", "2M", "999", in the device's number format.
    static std::string FormatNumber(float value);

    void Initialize();
    void SetBuildingName(const std::string& name);
    void SetNextLevelImage(Ref<Sprite> sprite);
    void SetLevel(int currentLevel, int maxLevel, int casinoIndex);
    /// Above 0 shows the price; -1 marks the building complete.
    void SetCost(int64_t cost);

    bool interactable() const;
    void SetInteractable(bool value);

    Ref<Button> UpgradeButton;
    Ref<Label> CostText;
    Ref<Label> LevelText;
    Ref<Label> BuildingNameText;
    Ref<SceneObject> CompletedImage;
    std::vector<Ref<SceneObject>> LevelObjects;
    Ref<Image> NextLevelImage;
    Ref<Sprite> fullStar;
    Ref<Sprite> emptyStar;
};

/// The row of upgrade buttons and the bar above it.
class CasinoUpgradeView : public Component {
    FIELDS(ShouldHideButtonsOnMaxLevel, ShouldShowCasinoProgressionInBar, BuildingButtons, noGoldPopup, LevelFilBar,
           LevelTexts)

public:
    /// Once, by the building screen as it wakes.
    void Initialize();
    void UpdateUI(std::shared_ptr<CasinoDataElement> casinoData);
    void ShowNoGoldPopup();
    void OnBuildingUpgraded(const CasinoDataElement& casinoData, int buildingIndex, int currentLevel);

    /// True when any button takes presses.
    bool interactable() const;
    void SetInteractable(bool value);

    int SelectedBuildingIndex() const { return selectedBuildingIndex; }

    bool ShouldHideButtonsOnMaxLevel = false;
    bool ShouldShowCasinoProgressionInBar = false;
    std::vector<Ref<CasinoBuildingUpgradeButton>> BuildingButtons;
    Ref<SceneObject> noGoldPopup;
    Ref<Image> LevelFilBar;
    std::vector<Ref<Label>> LevelTexts;

private:
    void OnDisable() override;
    Task<> OnButtonPressed(int index);

    std::shared_ptr<CasinoDataElement> currentCasino;
    int selectedBuildingIndex = -1;
};

/// One casino's icon on the map.
class CasinoMapObject : public Component {
    FIELDS(LockedImage, UnlockedImage, CasinoButton, unlockParticle, CasinoIndex)

public:
    void SetState(bool unlocked, Ref<Sprite> casinoIcon, Ref<Sprite> casinoIconLocked);
    void OnCasinoSelected();
    void PlayUnlockAnimation();

    Ref<Image> LockedImage;
    Ref<Image> UnlockedImage;
    Ref<Button> CasinoButton;
    Ref<ParticleSystem> unlockParticle;
    int CasinoIndex = 0;

private:
    void Awake() override;
};

/// The map of casinos, the first at the bottom.
class CasinoMapView : public Component {
    FIELDS(Container, ScrollRect, CasinoMapObjects, CloseButton, ScrollDuration, UnlockAnimationDelay)

public:
    void Show();
    void Hide();
    void UpdateMapViewState();
    /// Nothing happens, and nothing is called, for an index past the map.
    void ScrollToCasino(int casinoIndex, std::function<void()> onComplete);

    Ref<SceneObject> Container;
    Ref<ScrollView> ScrollRect;
    std::vector<Ref<CasinoMapObject>> CasinoMapObjects;
    Ref<Button> CloseButton;
    float ScrollDuration = 0.5f;
    float UnlockAnimationDelay = 1;

private:
    void Awake() override;
    void OnEnable() override;
};

/// The casino's figures at the upgrades bought so far, and one upgrade on ("MAX" once it is complete).
class CasinoMoreInfoView : public Component {
public:
    struct StatDisplay {
        FIELDS(CurrentValue, CurrentValues, MaxValue, MaxValues, Animator, Arrow)

        Ref<Label> CurrentValue;
        std::vector<Ref<Label>> CurrentValues;
        Ref<Label> MaxValue;
        std::vector<Ref<Label>> MaxValues;
        Ref<Engine::Animator> Animator;
        Ref<Engine::Animator> Arrow;
    };

    FIELDS(Rooms, Pools, Slots, Restaurants, Shows, Income)

    void Initialize(std::shared_ptr<CasinoDataElement> casinoData);
    void UpdateDisplays();
    void playUpgradeAnimation();

    StatDisplay Rooms, Pools, Slots, Restaurants, Shows, Income;

private:
    /// In the order of `StatType`.
    std::array<StatDisplay*, 6> Displays() { return {&Rooms, &Pools, &Slots, &Restaurants, &Shows, &Income}; }

    std::shared_ptr<CasinoDataElement> _casinoData;
};

/// The panel that celebrates a finished casino.
class CasinoCompletedPanelAdaptor : public Component {
    FIELDS(casinoImage, casinoNameText)

public:
    void SetCasino(Ref<Sprite> picture, const std::string& name);
    /// The casino the panel celebrates, or -1.
    int ShownCasinoIndex() const { return shownCasinoIndex; }
    void SetShownCasinoIndex(int index) { shownCasinoIndex = index; }

    Ref<Image> casinoImage;
    Ref<Label> casinoNameText;

private:
    int shownCasinoIndex = -1;
};

} // namespace Tarv::BQY
