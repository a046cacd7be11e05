/*
 * Runs the small popups around a level: alert, end of game, exit, in-game settings and level
 * goals. Button handlers act at once through the parent scene, the stored preferences, or the
 * shared sound, haptic and game managers, then close the popup where that is due. In the settings
 * popup a press changes the switch's state first, and the rows that depend on it fade afterwards.
 * The goals popup instead runs on a timer: it lists the goals, replaces them if another level
 * loads meanwhile, then closes and starts the game.
 */
#include "game/menus/kit/kit_popups.h"

#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "game/account/player_account_data.h"
#include "game/binding/scene_bridges.h"
#include "game/board/game_board.h"
#include "game/board/level/level.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/menus/kit/animated_button.h"
#include "game/menus/kit/goal_ui_element.h"
#include "game/menus/kit/kit_preferences.h"
#include "game/menus/kit/settings_toggles.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/core_sound_player.h"
#include "game/sound/haptic_manager.h"
#include "game/tutorials/board_tutorial_helper.h"
#include "services/device/device.h"
#include "services/device/http.h"
#include "services/device/storage.h"

namespace Velvorn::Game::Popups {

REGISTER_COMPONENT(AlertPopup);
REGISTER_CALLABLE(AlertPopup, OnButtonPressed);
REGISTER_CALLABLE(AlertPopup, OnCloseButtonPressed);
REGISTER_COMPONENT(EndGamePopup);
REGISTER_CALLABLE(EndGamePopup, OnReplayButtonPressed);
REGISTER_CALLABLE(EndGamePopup, OnEndGamePressed);
REGISTER_COMPONENT(ExitGamePopup);
REGISTER_CALLABLE(ExitGamePopup, OnCloseButtonPressed);
REGISTER_CALLABLE(ExitGamePopup, OnResumeButtonPressed);
REGISTER_CALLABLE(ExitGamePopup, OnExitButtonPressed);
REGISTER_COMPONENT(LoadingPopup);
REGISTER_COMPONENT(InGameSettingsPopup);
REGISTER_CALLABLE(InGameSettingsPopup, OnSoundButtonPressed);
REGISTER_CALLABLE(InGameSettingsPopup, OnMusicButtonPressed);
REGISTER_CALLABLE(InGameSettingsPopup, OnHapticsButtonPressed);
REGISTER_CALLABLE(InGameSettingsPopup, OnExitButtonPressed);
REGISTER_CALLABLE(InGameSettingsPopup, OnCloseButtonPressed);
REGISTER_CALLABLE(InGameSettingsPopup, OpenURL);
REGISTER_CALLABLE(InGameSettingsPopup, OpenAccountDeletion);
REGISTER_CALLABLE(InGameSettingsPopup, InstantClose);
REGISTER_CALLABLE(InGameSettingsPopup, UpdateButtons);
REGISTER_COMPONENT(LevelGoalsPopup);

using Services::Prefs;
using Tarv::HapticManager;

namespace {

// A key for `SetKey`, not wording to be shown as it stands.
constexpr const char* NoGoalsKey = "slots.MatchToWin";

// A popup may lack the button, and a button may lack the swapper; either way there is nothing to
// show and the call does nothing.
void ShowSwitch(Ref<Core::AnimatedButton> button, bool isOn) {
    if (const auto swapper = button ? button->GetComponentInChildren<Core::SpriteSwapper>() : nullptr)
        swapper->ShowEnabled(isOn);
}

/// Fades in or out what each row shows only while its switch is on, such as the volume slider beside the sound switch.
void FollowSwitches(const SceneObject& popup) {
    constexpr float FadeSeconds = 0.15f;
    for (const auto& toggle : popup.GetComponentsInChildren<Tarv::BQY::ToggleOnPlayerPrefProperty>()) {
        const Ref<SceneObject> target = toggle->targetObject;
        if (!target)
            continue;
        const bool show = toggle->IsOn();
        // The group lets the whole target fade as one, and is added where the target has none.
        const auto group = target->GetOrAddComponent<CanvasGroup>();
        // A quick second press can come while the last fade still runs; without this, two fades
        // would drive the same alpha.
        Tweens::Kill(group);
        // Only a hidden target starts from 0. One caught half way through fading out, say at alpha
        // 0.4, is still active and fades back in from 0.4 without a jump.
        if (show && !target->IsActiveSelf()) {
            group->alpha = 0;
            target->SetActive(true);
        }
        // Set at once rather than at the end of the fade, so a row on its way out takes no more
        // touches.
        group->blocksRaycasts = show;
        // Unscaled, as an open popup may hold the game clock.
        Tween fade = Tweens::Fade(group, show ? 1 : 0, FadeSeconds).SetUnscaled();
        if (!show)
            fade.OnComplete(target, [target] { target->SetActive(false); });
    }
}

/// Only web addresses: content or a link may name any text, and a file or a program must not open from it.
bool OpenLink(const std::string& url) {
    if (!Services::IsWebAddress(url)) {
        Log::Warning("Refusing to open \"{0}\": only http and https addresses are opened", url);
        return false;
    }
    // The result goes back to the callers, which write their log entry only for an address that
    // did open.
    const bool opened = Services::Device().OpenLink(url);
    if (!opened)
        Log::Warning("Could not open the address \"{0}\"", url);
    return opened;
}

} // namespace

void AlertPopup::SetTitle(std::string_view text) {
    titleText->SetText(text);
}

void AlertPopup::SetText(std::string_view text) {
    bodyText->SetText(text);
}

void EndGamePopup::SetLevel(int level) {
    levelText->SetText(Format("Level {0}", level));
}

void EndGamePopup::SetScore(int score) {
    scoreText->SetText(ToString(score));
}

void EndGamePopup::OnReplayButtonPressed() {
    const auto gameScene = parentScene.As<Scenes::GameScene>();
    // Under a scene of another kind there is no game to restart, so the press does nothing and the
    // popup stays.
    if (!gameScene)
        return;
    // With no life left the shop popup opens and this one is not closed. One life is enough to
    // pass, and no life is deducted here.
    if (Prefs().GetInt(KitPreferences::Lives) < 1)
        return gameScene->OpenPopup("Popups/BuyLivesPopup");
    gameScene->RestartGame();
    Close();
}

void EndGamePopup::OnEndGamePressed() {
    // Calling an empty `std::function` throws, so the button does nothing until an action is set.
    if (OnEndGamePressedAction)
        OnEndGamePressedAction();
}

void ExitGamePopup::OnCloseButtonPressed() {
    // The score keeper, its board and the board's tutorial helper may each be absent; the tutorial
    // step is then skipped and the popup still closes.
    const auto board = VavuzScoreKeeper::Exists() ? VavuzScoreKeeper::Instance()->_gameBoard : nullptr;
    if (board && board->_ftue_TutorialManagerGameBoardHelper)
        board->_ftue_TutorialManagerGameBoardHelper->StartHaveFun1();
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onGameUnpaused.Invoke();
    Close();
}

void InGameSettingsPopup::OnCloseButtonPressed() {
    const auto board = VavuzScoreKeeper::Exists() ? VavuzScoreKeeper::Instance()->_gameBoard : nullptr;
    if (board && board->_ftue_TutorialManagerGameBoardHelper)
        board->_ftue_TutorialManagerGameBoardHelper->StartHaveFun1();
    Close(0.25f);
}

void InGameSettingsPopup::Start() {
    Popup::Start();
    UpdateButtons();
    if (PlayerIDText)
        PlayerIDText->SetText("Player ID: " + Tarv::PlayerAccountData::Instance().PlayerId());
}

// Sound and music show as on only for a stored 1. Without a haptic manager the haptics switch
// shows as off.
void InGameSettingsPopup::UpdateButtons() {
    // A switch that was never stored is on, as it is for the sound player.
    ShowSwitch(soundButton, Prefs().GetInt(KitPreferences::Sound, 1) == 1);
    ShowSwitch(musicButton, Prefs().GetInt(KitPreferences::Music, 1) == 1);
    ShowSwitch(hapticsButton, HapticManager::Instance() && HapticManager::Instance()->HapticsEnabled());
}

void InGameSettingsPopup::OnSoundButtonPressed() {
    // The toggle must come first: `FollowSwitches` asks each row's `IsOn` afterwards, and in the
    // other order the rows would follow the state before the press.
    Tarv::CoreSoundPlayer::Instance()->ToggleSoundMute();
    FollowSwitches(*sceneObject);
}

void InGameSettingsPopup::OnMusicButtonPressed() {
    Tarv::CoreSoundPlayer::Instance()->ToggleMusicMute();
    FollowSwitches(*sceneObject);
}

void InGameSettingsPopup::OnHapticsButtonPressed() {
    HapticManager::Instance()->ToggleHaptics();
}

void InGameSettingsPopup::OnExitButtonPressed() {
    parentScene->CloseCurrentPopup();
    parentScene->OpenPopup("Popups/ExitGamePopup");
}

void InGameSettingsPopup::OpenURL(const std::string& url) {
    if (OpenLink(url))
        DebugLogs::Add("Session", "Opening URL: {0}", url);
}

void InGameSettingsPopup::OpenAccountDeletion() {
    const std::string& id = Tarv::PlayerAccountData::Instance().PlayerId();
    // The ID is encoded so that its characters can't break the query: "a&b" is sent as "a%26b"
    // instead of starting a second parameter. The "?" is added here, so `contactPageUrl` must not
    // carry a query of its own.
    if (OpenLink(Format("{0}?playerid={1}", contactPageUrl, PercentEncode(id))))
        DebugLogs::Add("AccountDeletion", "Opening account deletion URL with player ID: {0}", id);
}

void InGameSettingsPopup::InstantClose() {
    // Announced first, while the popup's object still exists.
    AnnounceClose();
    Destroy(sceneObject);
}

// Appends one row per goal that isn't a score goal and clears nothing, so a caller that shows
// goals again must remove the old rows first. Of several score goals only the first is shown. For
// one collect goal and a score goal of 500, it adds one row, turns on `scoreGoalGroup` with 500 in
// its label, and returns true.
bool GoalListDisplay::ShowGoals(const Common::GoalList& goals, std::string_view scoreTemplate) {
    const Common::ReachScoreGoal* scoreGoal = nullptr;
    for (const std::shared_ptr<Common::Goal>& goal : goals) {
        const auto* asScoreGoal = dynamic_cast<const Common::ReachScoreGoal*>(goal.get());
        if (!asScoreGoal)
            Instantiate(goalPrefab, goalGroup->transform)->GetComponent<UI::GoalUiElement>()->Fill(goal);
        else if (!scoreGoal)
            scoreGoal = asScoreGoal;
    }

    // Counts goals of every kind, so two score goals are not "alone" and use the group's label.
    const bool isAlone = goals.size() == 1;
    scoreGoalGroup->SetActive(scoreGoal && !isAlone);
    scoreGoalOnlyItem->SetActive(scoreGoal && isAlone);
    if (const Ref<Label> label = isAlone ? scoreGoalAmountOnlyRichText : scoreGoalAmountRichText; label && scoreGoal)
        label->SetText(Format(scoreTemplate, scoreGoal->score));
    return scoreGoal && !isAlone;
}

void LevelGoalsPopup::SetGoals(const std::vector<std::shared_ptr<Common::Goal>>& goals) {
    ShowGoals(goals, scoreGoalTextTemplate);
    // Has to follow `ShowGoals`, which turns `scoreGoalOnlyItem` off for an empty list; here it is
    // turned on again to carry the line about winning.
    if (!goals.empty() || !scoreGoalOnlyItem || !scoreGoalAmountOnlyRichText)
        return;
    scoreGoalOnlyItem->SetActive(true);
    scoreGoalAmountOnlyRichText->SetKey(NoGoalsKey);
}

void LevelGoalsPopup::Start() {
    GamePopup::Start();
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onLevelGoalsLoaded.Add(this, &LevelGoalsPopup::OnLevelGoalsLoaded);
    StartRoutine(AutoKill());
    LeavingSound.Play();
}

void LevelGoalsPopup::OnDestroy() {
    // The subscription holds a pointer to this popup, so it must end with it. The manager may
    // already be gone, hence the check.
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onLevelGoalsLoaded.RemoveAll(this);
}

void LevelGoalsPopup::OnLevelGoalsLoaded(const std::vector<std::shared_ptr<Common::Goal>>& goals, int) {
    // `ShowGoals` only appends, so without this the last level's rows would stay beside the new
    // ones. The timer in `AutoKill` is not restarted: goals that load 2 seconds after the start
    // are shown for about 0.4 seconds.
    for (const Ref<Transform>& shown : goalGroup->transform->Children())
        Destroy(shown->sceneObject);
    scoreGoalOnlyItem->SetActive(false);
    SetGoals(goals);
}

Routine LevelGoalsPopup::AutoKill() {
    constexpr double ShownSeconds = 2.4;
    co_await Seconds(ShownSeconds);
    // Nothing is awaited between closing and starting, so the routine can't be suspended between
    // the two. Under a parent that isn't a `GameScene` the popup just closes.
    Close();
    if (const auto gameScene = parentScene.As<Scenes::GameScene>())
        gameScene->StartGame();
}

} // namespace Velvorn::Game::Popups
