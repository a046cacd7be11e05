// The play button's label, the developer operations around it, and the small level-menu scripts.

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/casino/casino_database.h"
#include "game/hub/game_manager.h"
#include "game/levels/adaptor_button_gameboard_level_source.h"
#include "game/levels/adaptor_gameboard_levels_area_progress.h"
#include "game/levels/area_progress.h"
#include "game/levels/gameboard_levels.h"

namespace Velvorn::Game::UI {

using namespace Tarv;
using namespace Tarv::BQY;
using Manager = GameManagerVavuzZevod3;
namespace Areas = GameboardLevelsAreaRewardsHelper;

REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, RefreshDisplay);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetDisplayFormat);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetGameboardLevel);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadCurrentLevel);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, IncrementLevel);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, NextLevel);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, PreviousLevel);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetAndLoadLevel);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadSpecificLevelFromDatabase);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, TestVoreDadoziButtonGenericPattern);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetToLevel1);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetToLevel5);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetToLevel10);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetAndLoadLevel1);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetAndLoadLevel2);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetAndLoadLevel3);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetAndLoadLevel5);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, SetAndLoadLevel10);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadLevel1FromDatabase);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadLevel2FromDatabase);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadLevel3FromDatabase);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadDuvuvoZezeviLevel1);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadDuvuvoZezeviLevel2);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadDuvuvoZezeviLevel3);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadDuvuvoZezeviLevel4);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadDuvuvoZezeviLevel5);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadRadaDudoLevel1);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadRadaDudoLevel2);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadRadaDudoLevel3);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadRadaDudoLevel4);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadRadaDudoLevel5);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadZozEvozaLevel1);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadZozEvozaLevel2);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadZozEvozaLevel3);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadZozEvozaLevel4);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadZozEvozaLevel5);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadVoreDadoziLevel1);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadVoreDadoziLevel2);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadVoreDadoziLevel3);
REGISTER_COMPONENT(CheckGameBoardLevelID);
REGISTER_COMPONENT(GameboardLevelsIncrementSavedGameboardIndex);
REGISTER_COMPONENT(RefreshGameboardLevelSourceOnEnable);

namespace {

// Also the name under which RefreshGameboardLevelSourceOnEnable looks up the play button, so it
// must stay equal to the name that component is registered with; elsewhere it only prefixes a log
// report.
constexpr const char* Source = "AdaptorButtonGameboardLevelSource";
// Holds the saved level number, which starts at 1 once set; 0 is read as nothing saved yet. The
// setter, the getter and the per-win increment below share this one key.
constexpr const char* LevelIndexKey = "SavedGameboardLevelIndex";
// Passed both when looking for the open area and when asking for its next level group, so that the
// two answers rest on the same rules.
constexpr Areas::CandidateOrder Order = Areas::CandidateOrder::SpacesFirst;

} // namespace

// --- The menu's copy of the area rules ---

bool AdaptorButtonGameboardLevelSource::TryFindFirstUnlockedIncompleteArea(std::string& areaKey,
                                                                           std::vector<std::string>& names) {
    // Both outputs are emptied before the search, so a false result never leaves an earlier area
    // in the caller's variables.
    areaKey.clear();
    names.clear();
    const auto area = Areas::TryFindFirstUnlockedIncompleteArea(Order);
    if (!area)
        return false;
    areaKey = area->areaKey;
    names = area->variantsGroupNames;
    return true;
}

// With Level10, Level2 and Level3 passed in and only Level2 completed, the list becomes Level2,
// Level3, Level10 and the result is 3. With all three completed the result is 10. The caller's own
// list stays in the sorted order.
int AdaptorButtonGameboardLevelSource::GetNextUncompletedLevelIndex(std::vector<std::string>& names) {
    // Covers the empty list before back() is reached below, which needs at least one element.
    if (names.empty())
        return 1;
    // Sorting by the number rather than the text puts Level2 before Level10; a plain text sort
    // would reverse them and change which level counts as first.
    SortBy(names, [](const std::string& name) { return Areas::ExtractNumericSuffix(name); });
    const std::string* next = FindFirst(names, [](const std::string& name) { return !Areas::IsLevelCompleted(name); });
    return Areas::ExtractNumericSuffix(next ? *next : names.back());
}

// More than a getter: it may write the saved number, and each call replaces the level group
// reference held by the manager. The returned number comes from the account alone, while the
// reference comes from area progress, so the two are worked out independently.
int AdaptorButtonGameboardLevelSource::GetCurrentGameboardLevel() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    int saved = account.TryGetInt(LevelIndexKey, 0);
    // The 1 is stored as well as returned, so later readers of the key find a real level number.
    if (saved == 0) {
        account.SetInt(LevelIndexKey, 1);
        saved = 1;
    }
    std::string report = Format(
        "AdaptorButtonGameboardLevelSource ▶ GetCurrentGameboardLevel()\n- SavedGameboardLevelIndex: {0}\n", saved);
    std::string areaKey;
    std::vector<std::string> names;
    std::string reference;
    // An area can be found with no level names in it; that case is handled like having no area at
    // all.
    if (TryFindFirstUnlockedIncompleteArea(areaKey, names) && !names.empty()) {
        reference = Areas::GetNextUncompletedVariantsGroupForArea(areaKey, Order);
        report += "- Found incomplete area: '" + areaKey + "'\n- Set GameboardLevelsLevelIndexRef: '" + reference + "'";
    } else {
        report += "- No incomplete areas found\n- Cleared GameboardLevelsLevelIndexRef";
    }
    // Written in both cases: when no area is open the empty string replaces whatever group an
    // earlier call chose, so a finished area is not picked up again from here.
    if (Manager::Exists())
        Manager::Instance()->GameboardLevelsLevelIndexRef = reference;
    Log::Info("{0}", report);
    return saved;
}

// --- The label ---

void AdaptorButtonGameboardLevelSource::Awake() {
    // References already set are kept. Only this object is searched for the button at this point;
    // SetButtonInteractable looks further afield when nothing is found here.
    if (!labelInterfaceText)
        labelInterfaceText = GetComponent<Label>();
    if (!targetButton)
        targetButton = GetComponent<Button>();
    if (!labelInterfaceText && !labelWorldText)
        Log::Warning("AdaptorButtonGameboardLevelSource: {0} has no text component", sceneObject->name);
}

// Each pass repeats the area lookup, rewrites the labels and logs a report, which is a lot of work
// for a frame; the flag is off by default.
void AdaptorButtonGameboardLevelSource::Update() {
    if (updateEveryFrame)
        UpdateDisplayedLevel();
}

void AdaptorButtonGameboardLevelSource::RefreshDisplay() {
    lastDisplayedLevel = -1;
    UpdateDisplayedLevel();
}

void AdaptorButtonGameboardLevelSource::SetDisplayFormat(const std::string& format) {
    displayFormat = format;
    RefreshDisplay();
}

void AdaptorButtonGameboardLevelSource::SetGameboardLevel(int newLevel) {
    // Numbers below 1 are refused before anything is stored, so the saved level and the label stay
    // as they were.
    if (newLevel < 1)
        return Log::Warning("AdaptorButtonGameboardLevelSource AdaptorButtonGameboardLevelSource: Invalid level {0}. "
                            "Level must be 1 or greater.",
                            newLevel);
    PlayerAccountData::Instance().SetInt(LevelIndexKey, newLevel);
    Log::Info("AdaptorButtonGameboardLevelSource🎮 AdaptorButtonGameboardLevelSource: Set gameboard level to {0}",
              newLevel);
    RefreshDisplay();
}

// Works out the label from area progress and does not itself read the saved level number. It finds
// the open area, takes the next unfinished level in it, prefers that level's number in the level
// table, and passes text and button state on together to ApplyGenericLabel.
void AdaptorButtonGameboardLevelSource::UpdateDisplayedLevel() {
    std::string report = std::string("AdaptorButtonGameboardLevelSource ▶ UpdateDisplayedLevelGeneric()\n");
    std::string areaKey;
    std::vector<std::string> names;
    // With nothing left to play the label turns into a hint and the button is disabled in the same
    // step, so the two cannot disagree.
    if (!TryFindFirstUnlockedIncompleteArea(areaKey, names) || names.empty()) {
        report += "- No unlocked incomplete areas → showing lock message";
        return ApplyGenericLabel("Complete current casino to unlock more levels!", false, report);
    }
    // The number the level's name ends in. It serves as the starting point when the table gives no
    // usable number for the group found next.
    const int fallback = GetNextUncompletedLevelIndex(names);
    const std::string next = Areas::GetNextUncompletedVariantsGroupForArea(areaKey, Order);
    const GameboardLevels* levels = GameboardLevels::Current();
    // Stays null when the table display is turned off, when no group was found or when no level
    // table is present; each of these leads to the fallback number.
    const Common::GameboardLevelData* entry = useDatabaseGameboardLevelForDisplay && !next.empty() && levels
                                                  ? levels->GetLevelByVariantsGroupName(next)
                                                  : nullptr;
    // A table number of 0 or less counts as missing. If the next group ends in 2 and its table
    // entry says 12, the label reads Level 12; without such an entry, 2 goes through
    // GetDisplayGameboardLevelNumber.
    const int shown =
        entry && entry->gameboardLevel > 0 ? entry->gameboardLevel : GetDisplayGameboardLevelNumber(fallback);
    report += Format("- areaKey={0}\n- nextIndex={1} group='{2}' (display={3})", areaKey, fallback, next, shown);
    ApplyGenericLabel(Format("Level {0}", shown), true, report);
}

// Tries three sources in turn: the table entry for the number itself, then the entry for the group
// reference held by the manager, then the number unchanged. An exception from a lookup also ends
// in the unchanged number, so the label can still be drawn.
int AdaptorButtonGameboardLevelSource::GetDisplayGameboardLevelNumber(int fallback) const {
    try {
        const GameboardLevels* levels = GameboardLevels::Current();
        if (!useDatabaseGameboardLevelForDisplay || !levels)
            return fallback;
        if (const Common::GameboardLevelData* entry = levels->GetLevelForGameboardLevel(fallback);
            entry && entry->gameboardLevel > 0)
            return entry->gameboardLevel;
        // This is the reference GetCurrentGameboardLevel writes; it is empty when there is no
        // manager or no open area, and the lookup is then skipped.
        const std::string reference = Manager::Exists() ? Manager::Instance()->GameboardLevelsLevelIndexRef : "";
        if (const Common::GameboardLevelData* entry =
                reference.empty() ? nullptr : levels->GetLevelByVariantsGroupName(reference);
            entry && entry->gameboardLevel >= 1)
            return entry->gameboardLevel;
    } catch (const std::exception&) {
    }
    return fallback;
}

void AdaptorButtonGameboardLevelSource::ApplyGenericLabel(const std::string& label, bool interactable,
                                                          const std::string& report) {
    // Either label may be absent; the one that exists is still written.
    for (const Ref<Label>& text : {labelInterfaceText, labelWorldText}) {
        if (text)
            text->SetText(label);
    }
    SetButtonInteractable(interactable);
    // The button on the decorative image is kept non-interactable whether or not a level is left;
    // only the real play button follows the state.
    MainMenuZevodButtonInteractivity(false);
    Log::Info("{0}", report);
}

// Searches from near to far: the assigned button, this object, its parents, then its children
// including inactive ones. The first hit ends the search.
void AdaptorButtonGameboardLevelSource::SetButtonInteractable(bool interactable) {
    Ref<Button> button = targetButton ? targetButton : GetComponent<Button>();
    if (!button)
        button = sceneObject->GetComponentInParent<Button>();
    if (!button)
        button = sceneObject->GetComponentInChildren<Button>(Include::Inactive);
    if (button)
        return button->SetInteractable(interactable);
    // Last resort, for a label that has no button around it: the play button is looked for beneath
    // an object registered with the manager. A failed lookup is swallowed, leaving the button
    // state unchanged.
    try {
        const Ref<SceneObject> parent =
            Manager::Exists() ? Manager::Instance()->GetRegisteredGameObject("MainMenu-Button-Play-Parent") : nullptr;
        if (const Ref<Button> play = parent ? parent->GetComponentInChildren<Button>(Include::Inactive) : nullptr)
            play->SetInteractable(interactable);
    } catch (const std::exception&) {
    }
}

void AdaptorButtonGameboardLevelSource::MainMenuZevodButtonInteractivity(bool interactable) {
    if (!Manager::Exists())
        return;
    const Ref<SceneObject> decoration =
        Manager::Instance()->GetRegisteredGameObject("MainMenu-Image-ZevodButton-PlayLevel");
    if (const Ref<Button> button = decoration ? decoration->GetComponent<Button>() : nullptr)
        button->SetInteractable(interactable);
}

// --- Developer operations ---

void AdaptorButtonGameboardLevelSource::IncrementLevel(int increment) {
    const int was = GetCurrentGameboardLevel();
    // Stops at 1, since SetGameboardLevel refuses anything lower: stepping back from 1 stays at 1.
    // An unset level was already turned into 1 by the getter, so one step forward from it gives 2.
    const int now = std::max(1, was + increment);
    SetGameboardLevel(now);
    Log::Info("AdaptorButtonGameboardLevelSource🎮 AdaptorButtonGameboardLevelSource: Incremented level by {0} (was "
              "{1}, now {2})",
              increment, was, now);
}

void AdaptorButtonGameboardLevelSource::SetAndLoadLevel(int level) {
    // Saves first, so that the load that follows meets the new number. A refused number does not
    // stop the load call.
    SetGameboardLevel(level);
    LoadCurrentLevel(false);
}

void AdaptorButtonGameboardLevelSource::TestVoreDadoziButtonGenericPattern() {
    std::string report = Format("{0} ▶ TestVoreDadoziButtonGenericPattern()\n", Source);
    // The emptiness check must come before front(), which is undefined on an empty list.
    if (CasinoDatabase::Exists() && !CasinoDatabase::Instance()->CasinoOrder().empty()) {
        const std::string& key = CasinoDatabase::Instance()->CasinoOrder().front();
        const auto casino = CasinoDatabase::Instance()->TryFind<CasinoDataElement>(key);
        report += Format("- first casino: '{0}' '{1}' unlocked={2}\n", key, casino ? casino->casinoName : "",
                         casino && casino->IsUnlocked());
    }
    std::string areaKey;
    std::vector<std::string> names;
    if (TryFindFirstUnlockedIncompleteArea(areaKey, names)) {
        report += "- area '" + areaKey + "':";
        for (const std::string& name : names)
            report += Format(" {0}={1}", name, Areas::IsLevelCompleted(name));
        // Comes after the listing because it sorts the names; the list above shows them in the
        // order the area rules returned them.
        report += Format("\n- next level number {0}", GetNextUncompletedLevelIndex(names));
    } else {
        report += "- no unlocked incomplete area";
    }
    Log::Info("{0}", report);
    RefreshDisplay();
}

// --- Small scripts ---

void CheckGameBoardLevelID::Update() {
    const Ref<GameManagerVavuzZevod3> manager = Manager::Exists() ? Manager::Instance() : nullptr;
    const Ref<Common::GameBoard> board = manager ? manager->Board() : nullptr;
    // Checked every frame, so the warning repeats for as long as there is no manager or no board.
    if (!board)
        return Log::Warning("VavuzScoreKeeper.Instance or VavuzScoreKeeper.Instance._gameBoard is null.");
    // Two ids count as the first level, 1 and 10001; with id 2 the object is hidden. Nothing here
    // shows it again.
    if (board->levelID != 1 && board->levelID != 10001)
        sceneObject->SetActive(false);
}

void GameboardLevelsIncrementSavedGameboardIndex::OnEnable() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // A saved 4 becomes 5; with nothing saved, counting starts from 0.
    account.SetInt(LevelIndexKey, account.TryGetInt(LevelIndexKey, 0) + 1);
}

void RefreshGameboardLevelSourceOnEnable::OnEnable() {
    if (!Manager::Exists())
        return;
    if (const auto source = Manager::Instance()->GetRegisteredComponent<AdaptorButtonGameboardLevelSource>(Source))
        source->RefreshDisplay();
}

void GameboardSoundEvent::Initialize() {
    // The sound service is reached when the sound plays; nothing is held.
}

void GameboardSoundEvent::Play() {
    // An event without a sound id stays silent, so a screen may leave some of its sounds unset.
    if (!sound.soundEffectID.empty())
        sound.Play(false);
}

void GameboardSoundEvents::Initialize() {
    // Pointers make the loop reach the members themselves rather than copies. A newly added event
    // has to be listed here too.
    for (GameboardSoundEvent* each :
         {&progressBarComplete, &cardRevealStart, &cardRevealComplete, &collectButtonShow, &collectButtonClick,
          &cardReturnStart, &cardReturnComplete, &prefabReturnComplete, &doorsClose})
        each->Initialize();
}

} // namespace Velvorn::Game::UI
