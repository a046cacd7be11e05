#pragma once

#include "game/board/game_board.h"

#include <functional>

/// The board as scripts and the soak's bot see it.
namespace Playtest {

class Driver;
using Velvorn::Game::Common::GameBoard;
using Velvorn::Game::Common::GridPosition;

/// Throws Failure when there is no board with a level.
GameBoard& TheBoard();
/// One text for each row, from the top, in the letters of docs/playtest.md.
std::vector<std::string> BoardLetters();
/// What keeps the game from being idle; empty if it is.
std::string_view BusyWith();
/// The names of the popups on screen.
std::vector<std::string> OpenPopups();
/// Whether `OpenPopups` would name any, without walking the scenes while nothing in them came, went or was switched on
/// or off.
bool AnyPopupOpen();

void TapCell(Driver& driver, GridPosition cell);
void SwapCells(Driver& driver, GridPosition from, GridPosition to);
/// Whether the game has a popup to show a player now: one open, a prize that an event holds for the player, or the
/// day's reward to claim.
bool HasPopupsToShow();
/// Taps on through the popups that come, as long as `HasPopupsToShow`, and leaves the guide's words alone.
void PlayThroughPopups(Driver& driver);
/// Plays through whatever comes up, a card pack that a building opened over the board included, until the game has
/// been idle for a second. Throws Failure if it never is. `answer`, if given, has the first go at each of its touches,
/// for what asks more of a player than a tap, and says whether it touched anything.
void Settle(Driver& driver, const std::function<bool()>& answer = {});
/// One touch of those that settling makes: moves on, or closes, whatever popup covers the board.
void MoveThingsOn(Driver& driver);

} // namespace Playtest
