/*
 * Fills the start popup from a level's file and passes the chosen level on when play is pressed.
 * `LoadLevelData` settles `numLevel` first; the star lookup, the title and the later press all
 * read that field, so it has to run before `OnPlayButtonPressed`. A level that can't be loaded
 * closes the popup before any of its texts, stars or goals are touched.
 */
#include "game/menus/level_map/start_game_popup.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/level/game_configuration.h"
#include "game/board/level/level.h"
#include "game/core/game_events.h"
#include "game/hub/game_manager.h"
#include "game/menus/kit/scene_transitions.h"
#include "game/sound/core_sound_player.h"

namespace Velvorn::Game::Popups {

REGISTER_COMPONENT(StartGamePopup);
REGISTER_CALLABLE(StartGamePopup, OnPlayButtonPressed);
REGISTER_CALLABLE(StartGamePopup, OnCloseButtonPressed);

namespace {

// Players who get no tutorial dialogue have a version of this level of their own.
constexpr int TutorialLevel = 6;
constexpr int TutorialLevelWithoutDialogue = 10006;

} // namespace

void StartGamePopup::LoadLevelData(int levelNum) {
    const auto manager = GameManagerVavuzZevod3::Instance();
    const bool hasDialogue = manager->currentFTUEDialoguePath != GameManagerVavuzZevod3::FTUEDialoguePath::None;
    // With no dialogue path set, asking for 6 stores 10006, and the file, stars and music are then
    // looked up under 10006. With a dialogue, 6 stays 6.
    numLevel = levelNum == TutorialLevel && !hasDialogue ? TutorialLevelWithoutDialogue : levelNum;
    const auto level =
        Core::FileUtils::FileExists(Format("Levels/{0}", numLevel)) ? manager->LoadLevel(numLevel) : nullptr;
    if (!level) {
        Log::Warning("Failed to load level. Check if the level file exists for Level {0}.", numLevel);
        return Close();
    }

    const bool isEndless = numLevel == Common::Level::EndlessId;
    levelText->SetText(isEndless ? "Endless Level" : Format("Level {0}", numLevel));
    if (isEndless && EndlessGameModeText)
        EndlessGameModeText->SetActive(true);
    ShowStars();
    const bool hasScoreRow = ShowGoals(level->goals, isEndless ? "Endless Coin Rewards!" : scoreGoalTextTemplate);
    playButton->SetPosition((hasScoreRow ? playButtonPositionScore : playButtonPositionNoScore)->Position());
}

void StartGamePopup::ShowStars() {
    const int stars = Tarv::PlayerAccountData::Instance().GetLevelStars(numLevel);
    // `place` starts at 1, so 2 earned stars give the first two images the enabled sprite and
    // leave the third as it is.
    for (int place = 1; const Ref<Image>& star : {star1Image, star2Image, star3Image}) {
        if (place++ <= stars)
            star->sprite = enabledStarSprite;
    }
}

void StartGamePopup::OnPlayButtonPressed() {
    Tarv::BQY::GameEvents::Instance().onLevelStartEvent.Invoke({"LevelScreen", ToString(numLevel), "Pressed"});
    // Set before the transition is asked for, so the number is in place when the scene changes.
    Common::PuzzleZevodManager::instance->lastSelectedLevel = numLevel;
    Log::Info("Trying to play music Level{0}", numLevel);
    Tarv::CoreSoundPlayer::Instance()->PlayMusic(Format("Level{0}", numLevel));
    GetComponent<Core::SceneTransition>()->PerformTransitionReplacement();
}

} // namespace Velvorn::Game::Popups
