/*
 * Lets headers name the game scene's types in pointers, references and signatures without
 * including one another, which would otherwise form include cycles. Code that creates an object,
 * calls its methods or needs its size must include the real header.
 */
#pragma once

// The classes of the game scene call one another throughout. Their headers get by with these declarations.

#include "engine/base/ref.h"

#include <vector>

class FTUE_TutorialManagerGameBoardHelper;
class GameManagerVavuzZevod3;
class LerpFalling;
class TutorialBlock;
class VavuzScoreKeeper;

namespace Tarv {
// Keep each declaration in the namespace of its definition; elsewhere it would silently introduce
// a different, never defined type.
struct GameBoardSaveState;
}

namespace Tarv::BQY {
class CascadeManager;
class GameBoardStateController;
class IGameBoardState;
class TileDestructionTracker;
// With int fixed as the underlying type, the enumeration can be stored and passed by value before
// its members are known.
enum class InputLockState : int;
} // namespace Tarv::BQY

namespace Velvorn::Core {
class ObjectPool;
}

namespace Velvorn::Game::Scenes {
class GameScene;
}

namespace Velvorn::Game::UI {
class BoosterBar;
class BuyBoosterButton;
} // namespace Velvorn::Game::UI

namespace Velvorn::Game::Common {
class BoostFormationManager;
class Candy;
class Combo;
class ComboDetector;
class ExplodeTilesGameboardHelper;
class FxPool;
class GameBoard;
class GameState;
class GameUi;
class SpawnTilesGameBoardHelper;
class Tile;
class TilePool;
class VavuzSlotMachineSpriteRenderer;
class ZevodDetector;
class ZevodDetectorGameBoard;
class ZevodSource;
struct ColorEliminatorRequest;
struct GameConfiguration;
struct Goal;
struct Level;
struct TileSummary;
struct Zevod;
enum class BombType : int;
enum class CandyColor : int;
enum class PayoutNames : int;
enum class ZevodSourceType : int;

using SlotMachineList = std::vector<Engine::Ref<VavuzSlotMachineSpriteRenderer>>;
} // namespace Velvorn::Game::Common
