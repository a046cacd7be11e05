// Components without behaviour, which scenes and templates may carry.

#include "engine/scene/register.h"
#include "game/board/game_board.h"

namespace Velvorn::Game::Common {

class EndlessModeGameBoardHelper : public Component {};
class CheckScreenBoundsHandlerGameboard : public Component {};

class LevelDataManager : public Component {
    FIELDS(_gameboard)

    Ref<GameBoard> _gameboard;
};

REGISTER_COMPONENT(EndlessModeGameBoardHelper);
REGISTER_COMPONENT(CheckScreenBoundsHandlerGameboard);
REGISTER_COMPONENT(LevelDataManager);

} // namespace Velvorn::Game::Common
