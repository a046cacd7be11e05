/*
 * Reacts to the game manager's announcements by swapping sprites, scales, positions and active
 * flags on scene objects that are looked up by string key. `Awake` subscribes, and `Start` records
 * the authored look before a casino's look replaces it, so that `RestoreAll` has something to
 * return to. A casino name passes one filter, is written to the preferences and then selects the
 * backdrop, marquee, cabinet picture and placement. That stored name is shared state: the glows
 * and the mode switches read it back. Level goals take a separate path, which ends in the scale
 * and position of the board's border.
 */
#include "game/hub/gameboard_manager.h"

#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/board/level/level.h"
#include "game/casino/casino_manager.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/hub/registration.h"
#include "game/levels/area_progress.h"
#include "game/levels/gameboard_levels.h"
#include "game/tutorials/gameplay_tutorials_database.h"
#include "services/device/storage.h"

REGISTER_COMPONENT(GameboardManager);
REGISTER_CALLABLE(GameboardManager, RestoreAll);
REGISTER_CALLABLE(GameboardManager, ApplyGameboardBoundarySettings);

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

/// Marks the object that holds a scene's cameras.
class CameraScenesManager : public Component {};
REGISTER_COMPONENT(CameraScenesManager);

namespace {

using Manager = GameManagerVavuzZevod3;

/// The casino that the scene is authored as.
constexpr std::string_view HomeCasino = "VoreDadozi";

// The position and scale are local to the cabinet's parent and replace the authored values instead
// of adding to them.
struct CasinoLook {
    std::string_view name;
    Vector3 cabinetPosition;
    Vector3 cabinetScale;
};

// Each cabinet's picture is drawn so that this placement frames the board.
const CasinoLook OtherCasinos[] = {
    {"ZozEvoza", {0, -1.2f, 0}, {0.8f, 1.1f, 0}},
    {"DuvuvoZezevi", {0, -1.6f, 0}, {0.8f, 1.2f, 0}},
    {"RadaDudo", {0, -1.15f, 0}, {0.73f, 1.01f, 0}},
};

// The top screen shows for the casinos in the table above and is scaled to zero for the home
// casino.
constexpr const char* TopScreenKey = "GameboardLevelsTopScreen";
const Vector3 TopScreenScale{0.92f, 1, 1};

/// The slot HUD, hidden in level mode. The pause button stays in both modes: a level pauses through it too, and the
/// level with id 8 teaches it.
constexpr const char* SlotDisplayKeys[] = {"BombardaBarContainer",     "IncomingMinigameDisplayContainer",
                                           "StaticCoinCounter",        "OuterGlowContainer",
                                           "GroupGameboard_TopScreen", "TopPanelBrisquay",
                                           "BottomPanelBrisquay",      "SlotMetaButtons"};
constexpr const char* LevelBottomPanelKey = "CanvasGameboardLevelsGameHUDBottomPanel";
constexpr const char* LevelDisplayKey = "TraditionalGameModeHUD";
constexpr float LevelBottomPanelScale = 1.25f;

/// How far the backdrop's rectangle reaches beyond the screen. The picture keeps its aspect inside it.
constexpr float BackdropOverhang = 2000;

// Names are compared exactly, so they must already be cleaned: "RadaDudo" is found, "Rada Dudo" is
// not. Null means the home casino as well as an unknown name, and callers then leave the cabinet's
// placement alone.
const CasinoLook* FindOtherCasino(std::string_view name) {
    return FindFirst(OtherCasinos, [&](const CasinoLook& look) { return look.name == name; });
}

/// Logs a refusal.
bool AcceptCasino(const std::string& name, bool isRightMode) {
    // The caller passes whether the current mode suits its own path, so a known casino is still
    // refused in the wrong mode. An empty name is in neither list and is refused too.
    const bool accepted = isRightMode && (name == HomeCasino || FindOtherCasino(name));
    if (!accepted)
        Log::Info("🏆 GameboardManager: Blocked Casino name: {0}", name);
    return accepted;
}

// Empty as long as no casino has been accepted on this device; callers take that to mean the
// authored look or the mode's own backdrop.
std::string StoredCasino() {
    return Services::Prefs().GetString(GameboardManager::CASINO_NAME_KEY);
}

void StoreCasino(const std::string& name) {
    // The same casino can be announced repeatedly, and an unchanged name must not cost another
    // write of the preferences.
    if (name == StoredCasino())
        return;
    Services::Prefs().SetString(GameboardManager::CASINO_NAME_KEY, name);
    Tarv::DeviceSaving::SavePreferences();
}

// Searches the cartoon category, which is the default of `GetSprite`, and gives null for a name
// that has no icon there.
Ref<Sprite> Icon(std::string_view name) {
    return Manager::Instance()->iconsDatabase->GetSprite(name);
}

// A scale of zero hides an object while leaving it active, so its components stay enabled. Keys
// that are not registered are skipped silently.
void SetScale(const std::string& key, Vector3 scale) {
    if (const Ref<SceneObject> object = Manager::Instance()->GetRegisteredGameObject(key))
        object->transform->SetLocalScale(scale);
}

// Undoes `SetScale` with the scale that the object's own registration remembers, because the
// authored scales need not be 1.
void RestoreScale(const std::string& key) {
    if (const auto registration = Manager::Instance()->GetRegisteredComponent<RegisterGameObject>(key))
        registration->RestoreOriginalScale();
}

/// The layers drawn over the frame, such as its rainbow highlights, are of its own picture and follow it: another
/// casino's frame is drawn at another scale, where the first picture's bulbs would stray across the marquee.
void SetCabinetSprite(SpriteRenderer& frame, const Ref<Sprite>& sprite) {
    // Inactive layers are included, since a highlight that is switched off now would otherwise
    // come back later with the previous casino's picture.
    for (const Ref<SpriteRenderer>& layer :
         frame.sceneObject->GetComponentsInChildren<SpriteRenderer>(Include::Inactive)) {
        if (layer.Get() != &frame && layer->sprite == frame.sprite)
            layer->sprite = sprite;
    }
    // The frame itself changes last: the loop recognises its layers by comparing them with the
    // frame's old sprite, and an earlier assignment would leave none to match.
    frame.sprite = sprite;
}

void ShowGlows(bool shown) {
    Manager::Instance()->SetRegisteredObjectActive("GameboardCabinetOuterGlow", shown);
    Manager::Instance()->SetRegisteredObjectActive("GameboardCabinetInnerGlow", shown);
}

void ApplyMasterDimensionStretching(RectTransform& rect) {
    // The rectangle has to fill its parent first, because the size read next decides which axis is
    // extended.
    rect.FillParent();
    // The overhang goes along the shorter side. A parent of 1080 by 1920 gets 2000 on the left and
    // on the right, so the rectangle becomes 5080 by 1920; a square or wide one grows upwards and
    // downwards instead.
    const Vector2 overhang =
        rect.Size().x < rect.Size().y ? Vector2(BackdropOverhang, 0) : Vector2(0, BackdropOverhang);
    rect.SetOffsets(-overhang, overhang);
}

std::string KindOf(const Goal& goal) {
    return SimpleTypeName(typeid(goal));
}

// Tries the goal's runtime type against each known kind in turn. A kind without a branch here is
// still logged, by its type name, so a new goal needs a branch only for a better text.
std::string Describe(const Goal& goal) {
    if (const auto* candies = dynamic_cast<const CollectCandyGoal*>(&goal))
        return Format("Collect {0} {1} candies", candies->amount, candies->candyType);
    if (const auto* elements = dynamic_cast<const CollectElementGoal*>(&goal))
        return Format("Collect {0} {1} elements", elements->amount, elements->elementType);
    if (const auto* blocks = dynamic_cast<const CollectSpecialBlockGoal*>(&goal))
        return Format("Collect {0} {1} blocks", blocks->amount, blocks->specialBlockType);
    if (const auto* fruit = dynamic_cast<const CollectCollectableGoal*>(&goal))
        return Format("Collect {0} {1} collectables", fruit->amount, fruit->collectableType);
    if (const auto* score = dynamic_cast<const ReachScoreGoal*>(&goal))
        return Format("Reach score of {0}", score->score);
    if (dynamic_cast<const DestroyAllChocolateGoal*>(&goal))
        return "Destroy all chocolate blocks";
    return "Unknown goal type: " + KindOf(goal);
}

void LogGoals(const GoalList& goals, int levelId) {
    Log::Info("🏆 GameboardManager: Received {0} goals for level {1}", Count(goals), levelId);
    Log::Info("🏆 GameboardManager: Processing goals for level {0}:", levelId);
    // Each pointer is dereferenced without a test, so the list must not hold null goals. The
    // printed numbers start at 1.
    for (int index = 0; index < Count(goals); ++index) {
        Log::Info("🏆   Goal {0}: {1}", index + 1, KindOf(*goals[index]));
        Log::Info("🏆     - {0}", Describe(*goals[index]));
    }
    Log::Info("🏆 GameboardManager: Finished processing {0} goals for level {1}", Count(goals), levelId);
}

} // namespace

// Turns a display name into the form used in the casino table, the preferences and the icon names,
// as in "Zoz Evoza" to "ZozEvoza". Letter case stays as it is, and the later comparison with the
// table depends on it.
std::string GameboardManager::CleanCasinoName(std::string name) {
    std::erase_if(name, [](char letter) { return letter == ' ' || letter == '\'' || letter == '"'; });
    return name;
}

void GameboardManager::Awake() {
    // The manager may become ready after this component wakes, so subscribing is left to its
    // callback.
    Manager::WhenReady([self = Ref(this)] { self->Subscribe(); });
}

void GameboardManager::Subscribe() {
    const Ref<Manager> manager = Manager::Instance();
    manager->onGameboardStarted.Add(this, [] { CasinoManager::StaticBroadcastCasinoInfo(); });
    manager->onLevelGoalsLoaded.Add(this, &GameboardManager::OnLevelGoalsLoaded);
    manager->onGameModeChanged.Add(this, &GameboardManager::OnGameModeChanged);
    // The two sprites that come with the announcement are ignored; the pictures are looked up by
    // the casino's name instead.
    manager->onCasinoInfoChanged.Add(this, [this](const std::string& name, Ref<Sprite>, Ref<Sprite>, bool isFirstLoad) {
        OnCasinoInfoChanged(name, isFirstLoad);
    });
}

void GameboardManager::Start() {
    const Ref<Manager> manager = Manager::Ready();
    if (!manager)
        return;
    background = manager->GetRegisteredComponent<Image>("canvas-background-gameboard");
    _gameboardCabinetBaseFrame = manager->GetRegisteredComponent<SpriteRenderer>("GameboardCabinetBaseFrame");
    marquee = manager->GetRegisteredComponent<SpriteRenderer>("GameboardMarqueeFrame");
    // Each part may be absent from the scene. Its original values are then not recorded, and the
    // methods that change or restore it skip it.
    if (background) {
        _originalBackgroundSprite = background->sprite;
        _originalOffsetMin = background->GetRect()->OffsetMin();
        _originalOffsetMax = background->GetRect()->OffsetMax();
    }
    if (_gameboardCabinetBaseFrame) {
        _originalCabinetSprite = _gameboardCabinetBaseFrame->sprite;
        _originalCabinetBaseFramePosition = _gameboardCabinetBaseFrame->transform->LocalPosition();
        _originalCabinetBaseFrameScale = _gameboardCabinetBaseFrame->transform->LocalScale();
    }
    if (marquee)
        originalMarqueeSprite = marquee->sprite;
    // Set only after the originals are recorded. A casino applied earlier would be captured as the
    // authored look, and `RestoreAll` would then bring back the wrong pictures.
    partsFound = true;
    // Passing true for the first load gets the stored casino past the building view test. The mode
    // test still applies, so in level mode this call changes nothing.
    if (const std::string casino = StoredCasino(); !casino.empty())
        OnCasinoInfoChanged(casino, true);
}

void GameboardManager::OnCasinoInfoChanged(const std::string& casinoName, bool isFirstLoad) {
    const Ref<Manager> manager = Manager::Instance();
    if (!AcceptCasino(casinoName, !manager->IsTraditionalGameMode()))
        return;
    // An announcement that arrives while the building view is inactive is dropped before it is
    // stored, so the preferences keep naming the casino that is on screen. A scene without that
    // view does not block the change.
    const Ref<SceneObject> buildingView = manager->GetRegisteredGameObject("CanvasBuilding");
    if (buildingView && !buildingView->IsActive() && !isFirstLoad)
        return;

    // Stored before the test for the parts, because `Start` reads the name back and applies it
    // when this call came too early.
    StoreCasino(casinoName);
    if (!partsFound)
        return;
    // The home casino has no row in the table; its look is the recorded one. `RestoreAll` also
    // turns the glows on, so the steps below are not needed.
    if (casinoName == HomeCasino) {
        SetScale(TopScreenKey, Vector3(0));
        RestoreAll();
        return;
    }
    SetScale(TopScreenKey, TopScreenScale);
    GenericChangeGameboardBackground(casinoName);
    GenericChangeGameboardCabinet(casinoName);
    GenericChangeGameboardCabinetPosition(casinoName);
    GenericChangeGameboardCabinetScale(casinoName);
    // Comes after `StoreCasino`, since the glows follow the stored name and not the argument.
    HandleVoreDadoziBQYMode();
}

// The counterpart for level mode. It has no building view test, because it runs as part of the
// mode switch, and it leaves the glows as they are.
void GameboardManager::TraditionalModeCasinoInfoChanged(const std::string& casinoName) {
    if (!AcceptCasino(casinoName, Manager::Instance()->IsTraditionalGameMode()))
        return;
    StoreCasino(casinoName);
    GenericChangeGameboardBackground(casinoName);
    GenericChangeGameboardCabinet(casinoName);
    GenericChangeGameboardCabinetPosition(casinoName);
    GenericChangeGameboardCabinetScale(casinoName);
}

void GameboardManager::GenericChangeGameboardBackground(const std::string& casinoName) {
    Log::Info("🎮 GameboardManager.BackgroundLogic: CasinoName parameter: '{0}' (Length: {1}), IsNullOrEmpty: {2}",
              casinoName, Count(casinoName), casinoName.empty());
    if (marquee)
        marquee->sprite = Icon(casinoName + "-Marquee");
    if (!background)
        return;
    background->sprite = casinoName.empty() ? nullptr : Icon(casinoName + "-GameboardBackground");
    background->color = Color::White;
    background->SetEnabled(true);
    // Extends the backdrop sideways whatever the screen's shape, unlike
    // `ApplyMasterDimensionStretching`, which picks the axis.
    background->GetRect()->SetOffsets({-BackdropOverhang, 0}, {BackdropOverhang, 0});
}

void GameboardManager::GenericChangeGameboardCabinet(const std::string& casinoName) {
    if (!_gameboardCabinetBaseFrame)
        return;
    // Without an icon for the casino the frame and its layers keep their present picture, so the
    // cabinet does not vanish.
    if (const Ref<Sprite> sprite = Icon(casinoName + "-SlotMachine"))
        SetCabinetSprite(*_gameboardCabinetBaseFrame, sprite);
}

void GameboardManager::GenericChangeGameboardCabinetPosition(const std::string& casinoName) {
    if (casinoName == HomeCasino)
        return SetScale(TopScreenKey, Vector3(0));
    SetScale(TopScreenKey, TopScreenScale);
    // Only a casino from the table moves the cabinet; "DuvuvoZezevi", for example, puts it at a
    // local height of -1.6.
    if (const CasinoLook* look = FindOtherCasino(casinoName); look && _gameboardCabinetBaseFrame)
        _gameboardCabinetBaseFrame->transform->SetLocalPosition(look->cabinetPosition);
}

void GameboardManager::GenericChangeGameboardCabinetScale(const std::string& casinoName) {
    if (!_gameboardCabinetBaseFrame)
        return Log::Error("🏆 GameboardManager: Cannot change scale - _gameboardCabinetBaseFrame is null!");
    if (const CasinoLook* look = FindOtherCasino(casinoName))
        _gameboardCabinetBaseFrame->transform->SetLocalScale(look->cabinetScale);
}

void GameboardManager::HandleVoreDadoziBQYMode() {
    // With nothing stored the scene still shows its authored look, which is the home casino's, so
    // an empty name also turns the glows on.
    const std::string casino = CleanCasinoName(StoredCasino());
    ShowGlows(casino.empty() || casino == HomeCasino);
}

// Does not touch the top screen's scale, which `OnCasinoInfoChanged` sets itself. Before `Start`
// the references to the parts are null, and the call then does no more than show the glows.
void GameboardManager::RestoreAll() {
    ShowGlows(true);
    if (_gameboardCabinetBaseFrame)
        SetCabinetSprite(*_gameboardCabinetBaseFrame, _originalCabinetSprite);
    if (marquee)
        marquee->sprite = originalMarqueeSprite;
    if (background)
        background->sprite = _originalBackgroundSprite;
    RestoreBackground();
    RestoreCabinetPlacement();
}

void GameboardManager::RestoreBackground() {
    if (!background)
        return;
    background->GetRect()->SetOffsets(_originalOffsetMin, _originalOffsetMax);
    // An image authored without a sprite keeps its present one here; the offsets are restored in
    // either case.
    if (_originalBackgroundSprite)
        background->sprite = _originalBackgroundSprite;
}

void GameboardManager::RestoreCabinetPlacement() {
    if (!_gameboardCabinetBaseFrame)
        return;
    _gameboardCabinetBaseFrame->transform->SetLocalPosition(_originalCabinetBaseFramePosition);
    _gameboardCabinetBaseFrame->transform->SetLocalScale(_originalCabinetBaseFrameScale);
}

void GameboardManager::OnGameModeChanged(GameMode gameMode, const std::string& gameModeString) {
    // The mode is recorded before the branch, so the getters are right even for a mode that has no
    // look of its own.
    currentGameMode = gameMode;
    currentGameModeString = gameModeString;
    if (gameMode == GameMode::Brisquay)
        OnBrisquayModeActivated();
    else if (gameMode == GameMode::Traditional)
        OnTraditionalModeActivated();
    else
        Log::Info("🎮 GameboardManager: No look for the game mode {0}", gameModeString);
}

void GameboardManager::OnBrisquayModeActivated() {
    const Ref<Manager> manager = Manager::Instance();
    // Undoes the zero scales of level mode. The keys come from the same list in both modes, so an
    // object added there is hidden and brought back together.
    for (const char* key : SlotDisplayKeys)
        RestoreScale(key);
    RestoreScale(LevelBottomPanelKey);
    manager->SetRegisteredObjectActive(LevelBottomPanelKey, false);
    // Hidden by scale and left active, whereas the bottom panel above is deactivated; level mode
    // has to reverse each in its own way.
    SetScale(LevelDisplayKey, Vector3(0));

    // A mode's own backdrop shows only until a casino has been shown.
    if (StoredCasino().empty())
        SetBackgroundImageFromIconsDatabase("canvas-background-gameboard", IconsDatabase::Cartoon,
                                            "gameboard-levels-bqy-background-001", true);
    HandleVoreDadoziBQYMode();
    manager->currentGameMode = Manager::MatchingMechanics::RealTime;
}

void GameboardManager::OnTraditionalModeActivated() {
    const Ref<Manager> manager = Manager::Instance();
    // These are hidden by scale and not deactivated, which lets `RestoreScale` bring them back at
    // their authored size.
    for (const char* key : SlotDisplayKeys)
        SetScale(key, Vector3(0));
    SetScale(LevelBottomPanelKey, Vector3(LevelBottomPanelScale));
    manager->SetRegisteredObjectActive(LevelBottomPanelKey, true);
    SetScale(LevelDisplayKey, Vector3(1));
    SetScale("CanvasGameboardLevelsGameHUDContainer", Vector3(1));
    manager->SetRegisteredObjectActive(LevelDisplayKey, true);

    // This test must precede the casino change at the end of the method, which stores a name and
    // would make it fail.
    if (StoredCasino().empty())
        SetBackgroundImageFromIconsDatabase("canvas-background-gameboard", IconsDatabase::Cartoon,
                                            "gameboard-levels-trad3-background-001", true);
    manager->currentGameMode = Manager::MatchingMechanics::TurnBased;
    if (manager->gameplayTutorialsDatabase)
        manager->gameplayTutorialsDatabase->IsProcessingQueue = false;

    // The name is cleaned because the filter compares exactly. If it is refused, for instance
    // because it is empty, the backdrop chosen above stays.
    const std::string casino = CasinoTestingHelper::GetEarliestUnlockedCasinoWithPendingAreaLevelsName();
    const std::string clean = CleanCasinoName(casino);
    Log::Info("🎮 Traditional Mode: Setting casino to earliest with pending levels: '{0}' -> '{1}'", casino, clean);
    TraditionalModeCasinoInfoChanged(clean);
}

bool GameboardManager::SetBackgroundImageFromIconsDatabase(const std::string& objectKey, std::string_view iconCategory,
                                                           std::string_view iconName,
                                                           std::optional<bool> applyMasterDimensionStretching) {
    const Ref<Image> image = Manager::Instance()->GetRegisteredComponent<Image>(objectKey);
    const Ref<IconsDatabase> icons = Manager::Instance()->iconsDatabase;
    if (!image || !icons)
        return false;
    const Ref<Sprite> sprite = icons->GetSprite(iconName, iconCategory);
    if (!sprite) {
        // Clears the colour so that the previous picture does not stand in for the missing one.
        // The next successful call sets white again, which makes the image visible.
        image->color = Color::Clear;
        return false;
    }
    image->sprite = sprite;
    image->color = Color::White;
    // Leaving the argument out counts as false and keeps the image's present rectangle.
    if (applyMasterDimensionStretching.value_or(false))
        ApplyMasterDimensionStretching(*image->GetRect());
    return true;
}

void GameboardManager::OnLevelGoalsLoaded(const GoalList& goals, int levelId) {
    currentGoals = goals;
    // The id has to be set before the border is adjusted below, since
    // `ApplyGameboardBoundarySettings` prefers it to the board's own level.
    currentLevelId = levelId;
    LogGoals(goals, levelId);
    Manager::Instance()->ClearAreaRewardRevealPending();
    ApplyGameboardBoundarySettings();
}

void GameboardManager::ApplyGameboardBoundarySettings() {
    const Ref<Manager> manager = Manager::Instance();
    const Ref<SceneObject> border = manager->GetRegisteredGameObject("InnerGameboardBorderContainer");
    GameboardLevels* levels = GameboardLevels::Current();
    if (!border || !levels)
        return;
    // Takes the first source that is available. The id starts at -1, so before any goals arrive
    // the board's level counts, and without a board the saved index, or 1 if none is saved. Once
    // goals for level 12 are loaded, 12 is used.
    const int levelNumber = currentLevelId > 0 ? currentLevelId
                            : manager->Board() ? manager->Board()->levelID
                                               : PlayerAccountData::Instance().TryGetInt("SavedGameboardLevelIndex", 1);
    // A level without data leaves the border as the previous level set it.
    if (const GameboardLevelData* levelData = levels->GetLevelForGameboardLevel(levelNumber)) {
        border->transform->SetLocalScale(levelData->boundaryScale);
        border->transform->SetLocalPosition(levelData->boundaryPosition);
    }
}

void GameboardManager::LogCurrentState() const {
    Log::Info("🎮🏆 GameboardManager Current State:");
    Log::Info("🎮   - Game Mode: {0} ({1})", currentGameMode, currentGameModeString);
    Log::Info("🏆   - Level ID: {0}", currentLevelId);
    Log::Info("🏆   - Goals Count: {0}", Count(currentGoals));
    if (!currentGoals.empty())
        Log::Info("🏆   - Goal Types:");
    for (int index = 0; index < Count(currentGoals); ++index)
        Log::Info("🏆     [{0}] {1}", index + 1, KindOf(*currentGoals[index]));
}
