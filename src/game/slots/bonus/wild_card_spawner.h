#pragma once

#include "game/core/game_events.h"
#include "game/core/gameplay_forward.h"

namespace Velvorn::Game::Common {

/// The wild-card board: gems turn wild, first those that a swap would match, and the board then plays what stands.
class WildCardSpawnerGameBoardHelper : public Component {
public:
    /// Starts the sequence on `Wilds`.
    void OnSpecialMinigameEvent(Tarv::BQY::GameEvents::PlayMinigameSpecialEvent specialEvent);
    Routine WildCardSequence();

    FIELDS(numberOfWildCards)

    int numberOfWildCards = 8;

private:
    void Start() override;
    Routine PlaceWilds(Ref<GameBoard> board);
};

} // namespace Velvorn::Game::Common
