#pragma once

#include "game/core/game_events.h"
#include "game/core/gameplay_forward.h"

namespace Velvorn::Game::Common {

/// The bomb board: bombs and rockets drop onto gems and go off together. Keep it off the board's own object, where
/// the popup queue would start it a second time.
class BombRocketGameBoard : public Component {
public:
    /// Queues the sequence on `BombsCombo`.
    void OnSpecialMinigameEvent(Tarv::BQY::GameEvents::PlayMinigameSpecialEvent specialEvent);
    Routine BombSequence();

    FIELDS(numberOfBombs, numberOfRockets)

    int numberOfBombs = 4;
    int numberOfRockets = 4;
    bool IsSequenceRunning = false;

private:
    enum class Explosive { Bomb, Rocket };

    void Start() override;
    void StartFromQueue();
    Routine Scatter(Ref<GameBoard> board, Explosive kind);
};

} // namespace Velvorn::Game::Common
