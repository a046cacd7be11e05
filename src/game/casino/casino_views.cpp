/*
 * Draws the casino on the building screen, its upgrade buttons, the map, the stat panel and the
 * completed panel, and hands the player's presses to CasinoManager. The views store no building
 * levels: they read them from the shared CasinoDataElement on each update, and buying is left to
 * the manager. A press goes through CanUpgrade to TryUpgradeBuilding, and the upgrade event leads
 * back to UpdateUI, which redraws the buttons. The map listens for the unlock event instead and
 * takes its state from the database. A view that holds a casino has to be given one first; until
 * then its update draws nothing, or hides the buttons.
 */
#include "game/casino/casino_views.h"

#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/casino/casino_manager.h"
#include "game/core/game_events.h"
#include "game/core/global_events.h"
#include "game/hub/game_manager.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(CasinoBuildingView);
REGISTER_COMPONENT(CasinoView);
REGISTER_COMPONENT(CasinoBuildingUpgradeButton);
REGISTER_COMPONENT(CasinoUpgradeView);
REGISTER_COMPONENT(CasinoMapObject);
REGISTER_COMPONENT(CasinoMapView);
REGISTER_COMPONENT(CasinoMoreInfoView);
REGISTER_COMPONENT(CasinoCompletedPanelAdaptor);
REGISTER_CALLABLE(CasinoMapView, Show);
REGISTER_CALLABLE(CasinoMapView, Hide);

namespace {

constexpr const char* EffectsCanvasKey = "CanvasDooberManagerUISpaceCenter";

// Accepts a null object, so a part that is not set up is simply skipped. SetText does the same for
// labels.
void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void SetText(const Ref<Label>& label, const std::string& text) {
    if (label)
        label->SetText(text);
}

/// The picture of a building's upgrade at `position`, if there is one.
Ref<Sprite> StateImage(const CasinoBuildingData& building, int position) {
    // Positions count from zero, so the picture of a building that stands at level 3 is at
    // position 2.
    return IsValidIndex(building.Upgrades, position) ? building.Upgrades[position].BuildingStateImage : nullptr;
}

} // namespace

// CasinoView

void CasinoView::Initialize(std::shared_ptr<CasinoDataElement> data) {
    // Stored before the check, so null data also drops the casino shown earlier, and later calls
    // of UpdateVisuals do nothing.
    casinoData = std::move(data);
    if (!casinoData) {
        Log::Error("Failed to initialize casino view with null data");
        return;
    }
    UpdateVisuals();
}

void CasinoView::UpdateVisuals() {
    if (!casinoData)
        return;
    // A view and its building are paired by index alone, so BuildingViews must be in the same
    // order as the casino's Buildings.
    for (int index = 0; index < Count(BuildingViews); ++index) {
        const Ref<CasinoBuildingView>& view = BuildingViews[index];
        if (!view || !view->BuildingImage)
            continue;
        const int level = casinoData->GetBuildingLevel(index);
        // An unbuilt building is made transparent rather than switched off, so its object and the
        // effect points below it stay active.
        view->BuildingImage->color = Color(1, 1, 1, level != 0 ? 1.0f : 0.0f);
        if (level > 0 && IsValidIndex(casinoData->Buildings, index)) {
            // A level without a picture keeps the one already shown.
            if (const Ref<Sprite> picture = StateImage(casinoData->Buildings[index], level - 1))
                view->BuildingImage->sprite = picture;
        }
        // The plot stays visible until the building is finished: with three levels it shows at 0,
        // 1 and 2 and goes at 3.
        if (view->PlotImage && IsValidIndex(casinoData->Buildings, index))
            view->PlotImage->SetEnabled(level < casinoData->Buildings[index].MaxLevel());
    }
    // A locked casino can be looked at, at half opacity, but not pressed.
    if (canvasGroup) {
        const bool unlocked = casinoData->IsUnlocked();
        canvasGroup->interactable = unlocked;
        canvasGroup->alpha = unlocked ? 1.0f : 0.5f;
    }
}

// Fades the building's picture in and sets off effects at its children, which serve as marker
// points. A picture without children just fades.
void CasinoView::PlayUpgradeAnimation(int selectedBuildingIndex) {
    if (!IsValidIndex(BuildingViews, selectedBuildingIndex) || !BuildingViews[selectedBuildingIndex])
        return;
    const Ref<Image> image = BuildingViews[selectedBuildingIndex]->BuildingImage;
    if (!image)
        return;
    Tweens::Fade(image, 1, 1).SetEase(Ease::InOutSine).SetUnscaled();
    // May be null; the smoke then still plays and just the particles are left out.
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    for (const Ref<Transform>& point : image->transform->Children()) {
        if (CasinoManager::Exists())
            CasinoManager::Instance()->PlayBuildSmokeAnimation(point->Position());
        if (manager)
            manager->SpawnWorldSpaceUIEffect(EffectsCanvasKey, "DooberUISpace_BuildingParticle",
                                             point.As<RectTransform>());
    }
}

// CasinoBuildingUpgradeButton

std::string CasinoBuildingUpgradeButton::FormatNumber(float value) {
    // Shortens to at most two decimals and drops trailing zeros: 950 stays "950", 1500 becomes
    // "1.5K", 2000 becomes "2K" and 2250000 becomes "2.25M". The larger limit has to be tested
    // first, as millions also pass the test for thousands.
    if (value >= 1'000'000)
        return ToString(value / 1'000'000, "0.##") + "M";
    if (value >= 1'000)
        return ToString(value / 1'000, "0.##") + "K";
    return ToString(value, "0");
}

void CasinoBuildingUpgradeButton::Initialize() {
    // A plain starting state without a price, which SetLevel and SetCost replace once a casino is
    // known.
    if (CostText)
        CostText->sceneObject->SetActive(false);
    SetText(LevelText, "Level 1");
}

void CasinoBuildingUpgradeButton::SetBuildingName(const std::string& name) {
    SetText(BuildingNameText, name);
}

void CasinoBuildingUpgradeButton::SetNextLevelImage(Ref<Sprite> sprite) {
    if (NextLevelImage)
        NextLevelImage->sprite = std::move(sprite);
}

void CasinoBuildingUpgradeButton::SetLevel(int currentLevel, int maxLevel, int /*casinoIndex*/) {
    // At level 2 of 5 the text is "Level 2", five markers show and the first two carry the full
    // star. At level 5 the text is "MAX". Markers beyond the building's maximum are hidden, so one
    // button layout serves buildings of different height.
    SetText(LevelText, currentLevel < maxLevel ? Format("Level {0}", currentLevel) : "MAX");
    for (int position = 0; position < Count(LevelObjects); ++position) {
        const Ref<SceneObject>& marker = LevelObjects[position];
        if (!marker)
            continue;
        marker->SetActive(position < maxLevel);
        if (const Ref<Image> star = marker->GetComponent<Image>())
            star->sprite = position < currentLevel ? fullStar : emptyStar;
    }
}

void CasinoBuildingUpgradeButton::SetCost(int64_t cost) {
    if (CostText) {
        // Three cases: a cost above zero shows price and coin, -1 marks a finished building and
        // shows the tick, and 0 shows neither.
        CostText->sceneObject->SetActive(cost > 0);
        if (cost > 0)
            CostText->SetText(FormatNumber(static_cast<float>(cost)));
    }
    // A finished building's button holds its tick alone, without the coin of a price.
    if (UpgradeButton) {
        if (const Ref<Transform> coin = UpgradeButton->transform->Find("Coin"))
            coin->sceneObject->SetActive(cost > 0);
    }
    SetShown(CompletedImage, cost == -1);
}

bool CasinoBuildingUpgradeButton::interactable() const {
    return UpgradeButton && UpgradeButton->IsInteractable();
}

void CasinoBuildingUpgradeButton::SetInteractable(bool value) {
    if (UpgradeButton)
        UpgradeButton->SetInteractable(value);
}

// CasinoUpgradeView

void CasinoUpgradeView::Initialize() {
    for (int index = 0; index < Count(BuildingButtons); ++index) {
        const Ref<CasinoBuildingUpgradeButton>& button = BuildingButtons[index];
        // The index is captured by value, since the loop variable is gone when the click comes.
        // Each call of Initialize adds the handlers again, so it belongs once in a view's life.
        if (button && button->UpgradeButton)
            button->UpgradeButton->onClick.Add(this, [this, index] { OnButtonPressed(index); });
    }
    // Sets currentCasino, without which each press would end in the popup.
    UpdateUI(CasinoManager::Exists() ? CasinoManager::Instance()->CurrentCasinoData() : nullptr);
    GameEvents::Instance().onBuildingUpgrade.Add(this, &CasinoUpgradeView::OnBuildingUpgraded);
}

Task<> CasinoUpgradeView::OnButtonPressed(int index) {
    selectedBuildingIndex = index;
    // CanUpgrade is asked at the moment of the press, as gold or level may have changed since the
    // buttons were drawn. Whatever the reason for a refusal, even a missing casino, the player
    // gets the same popup.
    if (currentCasino && CasinoManager::Exists() && CasinoManager::CanUpgrade(*currentCasino, index)) {
        const Ref<CasinoBuildingUpgradeButton> button = BuildingButtons.at(index);
        // The casino is passed as a shared pointer by value, so the purchase keeps its own hold on
        // it even if UpdateUI switches this view to another casino meanwhile.
        co_await CasinoManager::Instance()->TryUpgradeBuilding(currentCasino, index,
                                                               button->transform.As<RectTransform>(), false);
    } else {
        ShowNoGoldPopup();
    }
}

void CasinoUpgradeView::ShowNoGoldPopup() {
    // The event is sent even when no popup is set up.
    GlobalEvents::Instance().onUIEvent.Invoke(GlobalEvents::UIEvent("GameScene", "GameScene", "OutOfGold", "", {}));
    SetShown(noGoldPopup, true);
}

void CasinoUpgradeView::OnBuildingUpgraded(const CasinoDataElement& casinoData, int /*buildingIndex*/,
                                           int /*currentLevel*/) {
    // The event carries the casino by reference; the view keeps the database's own element.
    const auto element =
        CasinoDatabase::Exists() ? CasinoDatabase::Instance()->GetElementByKey(casinoData.key) : nullptr;
    // The element found by key is used only if it is the very object the event speaks of. For a
    // copy or an unknown key the view redraws the casino it already has.
    UpdateUI(element && element.get() == &casinoData ? element : currentCasino);
}

void CasinoUpgradeView::UpdateUI(std::shared_ptr<CasinoDataElement> casinoData) {
    // The parameter is a separate pointer, so currentCasino itself can be handed in, as
    // OnBuildingUpgraded does.
    currentCasino = std::move(casinoData);
    if (!currentCasino) {
        for (const auto& button : BuildingButtons)
            if (button)
                button->sceneObject->SetActive(false);
        return;
    }
    // Sums over the whole casino: buildings at 3 of 3 and 1 of 5 give "4/8" and a half-full bar.
    int total = 0;
    int bought = 0;
    for (int index = 0; index < Count(currentCasino->Buildings); ++index) {
        total += currentCasino->Buildings[index].MaxLevel();
        bought += currentCasino->GetBuildingLevel(index);
    }

    float fill = 0;
    std::string text;
    if (ShouldShowCasinoProgressionInBar) {
        // A casino without levels gives an empty bar instead of a division by zero.
        fill = total < 1 ? 0.0f : static_cast<float>(bought) / static_cast<float>(total);
        text = Format("{0}/{1}", bought, total);
    } else {
        const PlayerAccountData& account = PlayerAccountData::Instance();
        const int64_t xp = account.GetPlayerXP();
        const int requirement = account.GetNextLevelRequirement();
        // Here the bar shows the player's experience, not the casino: 150 of 200 fills it to 0.75.
        // A requirement of zero leaves it empty.
        fill = requirement > 0 ? static_cast<float>(xp) / static_cast<float>(requirement) : 0.0f;
        text = Format("{0}/{1}", xp, requirement);
    }
    // Experience can pass the requirement. At 250 of 200 the bar stops at full while the text
    // still reads "250/200".
    if (LevelFilBar)
        LevelFilBar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    for (const Ref<Label>& label : LevelTexts)
        SetText(label, text);

    for (int index = 0; index < Count(BuildingButtons); ++index) {
        const Ref<CasinoBuildingUpgradeButton>& button = BuildingButtons[index];
        if (!button)
            continue;
        // The screen may have more buttons than this casino has buildings; the spare ones are
        // hidden.
        if (!IsValidIndex(currentCasino->Buildings, index)) {
            button->sceneObject->SetActive(false);
            continue;
        }
        const CasinoBuildingData& building = currentCasino->Buildings[index];
        const int level = currentCasino->GetBuildingLevel(index);
        const int levels = building.MaxLevel();
        // A building with no levels to build has no button: nothing stands there to call finished.
        button->sceneObject->SetActive(levels > 0);
        if (levels == 0)
            continue;
        // A level that is given rather than sold has no buy button, until it is given.
        const bool given = level < levels && !building.Upgrades[level].IsForSale();
        // Hides just the buy button; name, level and markers of the building stay visible.
        if (button->UpgradeButton)
            button->UpgradeButton->sceneObject->SetActive(!given);
        button->SetInteractable(level < levels && !given);
        button->SetBuildingName(building.BuildingDisplayName);
        button->SetLevel(level, levels, currentCasino->CasinoIndex);
        button->SetNextLevelImage(StateImage(building, level + 1 < levels ? level + 1 : levels - 1));
        // The cost is looked up by the current level, that is, the price of the step to the next
        // one. For a finished building -1 tells SetCost to show the tick.
        button->SetCost(level < levels ? currentCasino->GetUpgradeCost(index, level) : -1);
    }
    // Has to come after the loop, which switches the buttons on and would undo this.
    if (ShouldHideButtonsOnMaxLevel && currentCasino->IsCompleted()) {
        for (const auto& button : BuildingButtons)
            if (button)
                button->sceneObject->SetActive(false);
    }
}

bool CasinoUpgradeView::interactable() const {
    // One pressable button is enough; with no buttons at all the answer is false.
    return std::ranges::any_of(BuildingButtons, [](const auto& button) { return button && button->interactable(); });
}

void CasinoUpgradeView::SetInteractable(bool value) {
    // Sets all buttons alike, whatever the level of their building. UpdateUI works out the state
    // of each one again.
    for (const auto& button : BuildingButtons)
        if (button)
            button->SetInteractable(value);
}

void CasinoUpgradeView::OnDisable() {
    // The running animations are kept by the manager, not by this view, so they are cleared
    // through it. It can already be gone when the scene closes.
    if (CasinoManager::Exists())
        CasinoManager::Instance()->clearBuildingAnimations();
}

// CasinoMapObject

void CasinoMapObject::Awake() {
    if (CasinoButton)
        CasinoButton->onClick.Add(this, &CasinoMapObject::OnCasinoSelected);
}

// Exactly one of the two pictures is active at a time, and a locked casino cannot be pressed. The
// map passes the same sprite for both, so the difference between the states comes from the objects
// themselves.
void CasinoMapObject::SetState(bool unlocked, Ref<Sprite> casinoIcon, Ref<Sprite> casinoIconLocked) {
    if (LockedImage) {
        LockedImage->sceneObject->SetActive(!unlocked);
        LockedImage->sprite = casinoIconLocked;
    }
    if (UnlockedImage) {
        UnlockedImage->sceneObject->SetActive(unlocked);
        UnlockedImage->sprite = casinoIcon;
    }
    if (CasinoButton)
        CasinoButton->SetInteractable(unlocked);
}

void CasinoMapObject::OnCasinoSelected() {
    if (CasinoManager::Exists())
        CasinoManager::Instance()->ShowCasino(CasinoIndex);
}

void CasinoMapObject::PlayUnlockAnimation() {
    // Brings out the unlocked picture so that the animation has something to show. The locked
    // picture and the button are not touched; SetState takes care of those.
    if (UnlockedImage)
        UnlockedImage->sceneObject->SetActive(true);
    if (const Ref<Animator> animator = GetComponent<Animator>())
        animator->SetTrigger("StartAnim");
    if (unlockParticle)
        unlockParticle->Play();
}

// CasinoMapView

void CasinoMapView::Awake() {
    if (CloseButton)
        CloseButton->onClick.Add(this, &CasinoMapView::Hide);
    // Covers an unlock while the map is already enabled, when OnEnable would not run.
    GameEvents::Instance().onCasinoUnlocked.Add(this, [this] { UpdateMapViewState(); });
}

void CasinoMapView::OnEnable() {
    UpdateMapViewState();
}

void CasinoMapView::Show() {
    // Only the container is switched. The entries are not refreshed here but by OnEnable and the
    // unlock event.
    SetShown(Container, true);
}

void CasinoMapView::Hide() {
    SetShown(Container, false);
}

void CasinoMapView::UpdateMapViewState() {
    if (!CasinoDatabase::Exists())
        return;
    for (const auto& casino : CasinoDatabase::Instance()->GetAll()) {
        // The place on the map comes from CasinoIndex, not from the order in which the database
        // lists its casinos. A casino without a place on the map is skipped.
        if (IsValidIndex(CasinoMapObjects, casino->CasinoIndex) && CasinoMapObjects[casino->CasinoIndex])
            CasinoMapObjects[casino->CasinoIndex]->SetState(casino->IsUnlocked(), casino->casinoIcon,
                                                            casino->casinoIcon);
    }
}

void CasinoMapView::ScrollToCasino(int casinoIndex, std::function<void()> onComplete) {
    // On this early return onComplete is not called, so a caller must not rely on it for steps
    // that have to happen.
    if (casinoIndex >= Count(CasinoMapObjects) || !ScrollRect)
        return;
    const int last = Count(CasinoMapObjects) - 1;
    // Assumes entries spread evenly along the scroll range: with five of them, casino 2 lies at
    // 2/4, or 0.5. A negative index counts as 0, and a single entry avoids the division by zero.
    const float target = last > 0 ? static_cast<float>(std::max(casinoIndex, 0)) / static_cast<float>(last) : 0.0f;
    const Ref<ScrollView> scroll = ScrollRect;
    // The step holds its own reference and checks it each time, as the scroll view may be
    // destroyed before the tween ends.
    Tweens::Value(this, scroll->VerticalNormalizedPosition(), target, ScrollDuration, [scroll](float position) {
        if (scroll)
            scroll->SetVerticalNormalizedPosition(position);
    }).OnComplete(this, [onComplete = std::move(onComplete)] {
        if (onComplete)
            onComplete();
    });
}

// CasinoMoreInfoView

void CasinoMoreInfoView::Initialize(std::shared_ptr<CasinoDataElement> casinoData) {
    _casinoData = std::move(casinoData);
    UpdateDisplays();
}

void CasinoMoreInfoView::UpdateDisplays() {
    if (!_casinoData)
        return;
    // The casino grows with every upgrade bought in any of its buildings.
    const int bought = _casinoData->CurrentLevels();
    // The number of levels the casino can have in all. Together with the levels bought it tells
    // GetMaxStatValue how far the casino has come, for example 4 of 8.
    int upgrades = 0;
    for (const CasinoBuildingData& building : _casinoData->Buildings)
        upgrades += building.MaxLevel();
    const std::array<StatDisplay*, 6> displays = Displays();
    for (int type = 0; type < Count(displays); ++type) {
        const StatDisplay& display = *displays[type];
        // The place in Displays() is used directly as the StatType, so the two orders must match,
        // or values would appear under the wrong stat.
        const auto stat = static_cast<StatType>(type);
        const std::string current = Format("{0:N0}", _casinoData->Stats.GetCurrentStatValue(stat, bought));
        const std::string next = _casinoData->Stats.GetMaxStatValue(stat, bought, upgrades);
        SetText(display.CurrentValue, current);
        SetText(display.MaxValue, next);
        // A stat can appear in several places, so the single label and the lists get the same
        // text.
        for (const Ref<Label>& label : display.CurrentValues)
            SetText(label, current);
        for (const Ref<Label>& label : display.MaxValues)
            SetText(label, next);
    }
}

void CasinoMoreInfoView::playUpgradeAnimation() {
    if (!_casinoData)
        return;
    for (StatDisplay* display : Displays()) {
        const Ref<Animator>& arrow = display->Arrow;
        // An arrow without a controller, or one that is disabled or hidden, is passed over, and
        // the others still play.
        if (arrow && arrow->controller && arrow->IsEnabled() && arrow->sceneObject->IsActive())
            arrow->SetTrigger("StartAnim");
    }
}

// CasinoCompletedPanelAdaptor

void CasinoCompletedPanelAdaptor::SetCasino(Ref<Sprite> picture, const std::string& name) {
    // A null picture is assigned as well, so the image never keeps the one of an earlier casino.
    if (casinoImage)
        casinoImage->sprite = std::move(picture);
    SetText(casinoNameText, name);
}

} // namespace Tarv::BQY
