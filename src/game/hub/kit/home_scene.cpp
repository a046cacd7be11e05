/*
 * Runs the start scene, which offers the daily bonus and then hands over to the game scene. Two
 * timers drive it: the bonus check fires half a second after Start, and the automatic press of the
 * play button one second after Awake. The press leads to StartGameScene, which waits until no
 * bonus popup is open, loads the game scene beside this one, applies the start settings and only
 * then unloads this scene. The bonus day and the date of the last award are kept in Prefs between
 * runs.
 */
#include "game/hub/kit/home_scene.h"

#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "game/hub/game_manager.h"
#include "game/hub/kit/daily_bonus_popup.h"
#include "game/hub/load_progress.h"
#include "game/hub/services/game_speed_manager.h"
#include "game/menus/kit/settings_toggles.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/core_sound_player.h"
#include "game/sound/haptic_manager.h"
#include "game/startup/lifetime_scopes.h"
#include "game/startup/loading_screen.h"
#include "game/startup/scene_loader.h"
#include "game/store/purchase_manager.h"
#include "services/device/storage.h"

namespace Velvorn::Game::Scenes {

REGISTER_COMPONENT(HomeScene);
REGISTER_CALLABLE(HomeScene, OnPlayButtonPressed);
REGISTER_CALLABLE(HomeScene, OnSettingsButtonPressed);
REGISTER_CALLABLE(HomeScene, OnSoundButtonPressed);
REGISTER_CALLABLE(HomeScene, OnMusicButtonPressed);
REGISTER_CALLABLE(HomeScene, OnHapticsButtonPressed);

using namespace Tarv;
using Services::Prefs;

namespace {

constexpr float AutoStartDelay = 1;
constexpr float DailyBonusDelay = 0.5f;
constexpr int BonusDays = 7;
constexpr int GameSceneRequestedStep = 12;
constexpr int GameSceneLoadedStep = 13;

void ApplyStartSettings(GameManagerVavuzZevod3& manager) {
    // With the slider at its default of 1 the speed passed on is 1.5; a slider at 2 gives 3.
    constexpr float SpeedPerSliderUnit = 1.5f;
    manager.CurrentPersistentFTUETest = GameManagerVavuzZevod3::PersistentFTUETests::Version2NoObjectives;
    manager.CurrentGameplayVariant = "NoObjectives";
    Log::Info("HomeScene: HandleNoObjectivesPersistentFTUETest No-objectives flag is ON - Set "
              "CurrentPersistentFTUETest to Version2NoObjectives");
    manager.CurrentAutomatchBehavior = GameManagerVavuzZevod3::AutomatchBehavior::Quick;
    manager.vavuzScoreKeeper->GameSpeedManager->OnUpdateGameSpeedValuesFromExperiment(
        Prefs().GetFloat("gameSpeedSlider", 1) * SpeedPerSliderUnit);
}

} // namespace

void HomeScene::Awake() {
    CallAfter(AutoStartDelay, [this] {
        // The event goes out before isLeaving is looked at, so it is sent even if the player has
        // already pressed the button.
        GlobalEvents::Instance().onUIEvent.Invoke({"HomeScene", "AutoStart", "PlayButtonPressed"});
        OnPlayButtonPressed();
    });
}

void HomeScene::Start() {
    UpdateButtons();
    if (Prefs().GetInt("DailyLoginBonus") == 1)
        CheckDailyBonus();
}

void HomeScene::UpdateButtons() {
    if (soundButton)
        soundButton->SetSoundSprite();
    if (musicButton)
        musicButton->SetMusicSprite();
    if (hapticsButton)
        hapticsButton->SetHapticsSprite();
}

void HomeScene::OnPlayButtonPressed() {
    // The player and the timer may both press it, and there must be only one game scene.
    if (!std::exchange(isLeaving, true))
        StartGameScene();
}

// Static, so the coroutine holds no pointer to the scene that it unloads in its last step.
Task<> HomeScene::StartGameScene() {
    ReportLoadStep(GameSceneRequestedStep);
    if (PurchaseManagerIAP::Exists())
        PurchaseManagerIAP::Instance()->StartPurchaseManager();
    // A daily bonus that has been counted must not go with this scene before it is collected.
    co_await While([] { return static_cast<bool>(Engine::Scenes::FindComponent<Popups::DailyBonusPopup>()); });

    SceneLoader& sceneLoader = GLifetimeScope::Resolve<SceneLoader>();
    co_await sceneLoader.LoadSceneAsync("GameScene");
    // The manager is dereferenced unchecked, so it must exist once the game scene has loaded.
    ApplyStartSettings(*GameManagerVavuzZevod3::Instance());
    ReportLoadStep(GameSceneLoadedStep);
    LoadingScreen::Instance()->Hide();
    co_await sceneLoader.UnloadSceneAsync("HomeScene");
}

void HomeScene::CheckDailyBonus() {
    CallAfter(DailyBonusDelay, [this] {
        if (const std::optional<DateTime> lastPlayed = DateTime::Parse(Prefs().GetString(dateLastPlayedKey))) {
            // The saved date is a local midnight, so this counts calendar days. After an award at
            // 20:00 on the 1st, 00:30 on the 2nd gives about 1.02 and the next bonus is due; from
            // 00:00 on the 3rd the result is 2 or more and the saved day is dropped. A date that
            // does not parse skips both tests, and a bonus is awarded.
            const double daysAway = (Clock::LocalNow() - *lastPlayed).TotalDays();
            if (daysAway < 1)
                return;
            if (daysAway >= 2)
                Prefs().DeleteKey(dailyBonusDayKey);
        }
        AwardDailyBonus();
    });
}

void HomeScene::AwardDailyBonus() {
    // Saved as the popup is opened, not when the bonus is collected, so another check on the same
    // day returns early.
    Prefs().SetString(dateLastPlayedKey, Clock::LocalNow().Date().ToString("MM/dd/yyyy HH:mm:ss"));
    // The clamp keeps a stored value outside 0 to 6 from reaching the popup, which uses the day as
    // an index.
    const int day = Clamp(Prefs().GetInt(dailyBonusDayKey), 0, BonusDays - 1);
    if (LoadingScreen::Exists())
        LoadingScreen::Instance()->Hide();
    OpenPopup<Popups::DailyBonusPopup>("Popups/DailyBonusPopup",
                                       [day](Ref<Popups::DailyBonusPopup> popup) { popup->SetInfo(day); });
    // Day 6 wraps round to 0, which starts a new week.
    Prefs().SetInt(dailyBonusDayKey, (day + 1) % BonusDays);
}

void HomeScene::OnSettingsButtonPressed() {
    OpenPopup("Popups/SettingsPopup");
}

void HomeScene::OnSoundButtonPressed() {
    CoreSoundPlayer::Instance()->ToggleSoundMute();
    UpdateButtons();
}

void HomeScene::OnMusicButtonPressed() {
    CoreSoundPlayer::Instance()->ToggleMusicMute();
    UpdateButtons();
}

void HomeScene::OnHapticsButtonPressed() {
    HapticManager::Instance()->ToggleHaptics();
    HapticManager::Instance()->SetEnabled();
    UpdateButtons();
}

} // namespace Velvorn::Game::Scenes
