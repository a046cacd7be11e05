/*
 * Gives board code short access to the scene's singletons, with fallbacks in those calls that may
 * run without a scene.
 */
#include "game/board/board_scene.h"

#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/core_sound_player.h"

namespace Velvorn::Game::Common {

GameManagerVavuzZevod3& BoardScene::Manager() {
    return *GameManagerVavuzZevod3::Instance();
}

VavuzScoreKeeper& BoardScene::ScoreKeeper() {
    return *VavuzScoreKeeper::Instance();
}

Ref<GameBoard> BoardScene::Board() {
    return VavuzScoreKeeper::Exists() ? ScoreKeeper()._gameBoard : nullptr;
}

float BoardScene::GameSpeed() {
    const float speed = VavuzScoreKeeper::Exists() ? ScoreKeeper().gameSpeedMultiplier() : 1;
    // Callers divide by the speed, as HandleDiagonalFills does, so zero or a negative value
    // becomes 1.
    return speed > 0 ? speed : 1;
}

bool BoardScene::IsLevelMode() {
    return GameManagerVavuzZevod3::Exists() && Manager().IsTraditionalGameMode();
}

bool BoardScene::IsRuleOn(const std::string& rule, bool whenAbsent) {
    // `whenAbsent` counts only for a rule that is not listed; a listed rule that is off gives
    // false.
    return Manager().GameplayRules.contains(rule) ? Manager().IsRuleOn(rule) : whenAbsent;
}

void BoardScene::PlaySound(const std::string& soundId) {
    if (Tarv::CoreSoundPlayer::Exists())
        Tarv::CoreSoundPlayer::Instance()->PlaySound(soundId);
}

} // namespace Velvorn::Game::Common
