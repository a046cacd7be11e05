#pragma once

#include "game/board/board_scene.h"
#include "game/slots/slot_machine.h"
#include "game/slots/slot_reel_helper.h"
#include "game/slots/vavuz_score_keeper.h"

/// Turns `count` tiles of the board into slot machines and starts their round at `bet`, as a match of that many would.
inline Velvorn::Game::Common::SlotMachineList SpawnSlotRound(int count, int bet) {
    using namespace Velvorn::Game::Common;
    VavuzScoreKeeper& keeper = BoardScene::ScoreKeeper();
    keeper.SetBetMultiplier(keeper.lastUsedBetMultiplier = bet);
    const SlotMachineList machines = SlotReelHelper::ExplodeTilesSpawnSlots(*BoardScene::Board(), count, 1, true).tiles;
    keeper.ProcessInitialSlotMachines({.machines = machines,
                                       .middleMachine = machines[count / 2],
                                       .explodedTilesCount = count,
                                       .coinTextReference = machines[0]->sceneObject});
    return machines;
}
