#include "game/objectives/objective_manager.h"

#include "game/hub/game_manager.h"

namespace Sorbel3Kit::Scripts::Game::Objectives {

void ObjectiveManager::SetEditOriginalDatabase(bool value) {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPersistentFTUECompleted.Invoke();
    editOriginalDatabase = value;
}

} // namespace Sorbel3Kit::Scripts::Game::Objectives
