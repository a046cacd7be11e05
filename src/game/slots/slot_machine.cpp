/*
 * Runs a pooled slot machine on its board cell, from spawn to pop. Spawning ties it to a board and
 * marks the cell as occupied; enabling clears what an earlier use left behind and enters it in the
 * registry; disabling undoes both the mark and the entry. The exploding routine therefore ends by
 * deactivating the object and leaves the clean-up to the disable step.
 */
#include "game/slots/slot_machine.h"

#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/fades/sprite_faders.h"
#include "game/hub/services/slot_reel_registry.h"
#include "game/slots/pooled_objects.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {

using Tarv::BQY::SlotReelRegistry;

/// Counts its object among the slot machines on the board while it is active.
class SlotMachineRegisterToVavuzScoreboard : public Component {
    void OnEnable() override { SlotReelRegistry::Instance().RegisterSlotReel(sceneObject); }
    void OnDisable() override { SlotReelRegistry::Instance().UnRegisterSlotReel(sceneObject); }
};

REGISTER_COMPONENT(VavuzSlotMachineSpriteRenderer);
REGISTER_COMPONENT(SlotMachineRegisterToVavuzScoreboard);

namespace {

constexpr float EndlessSpinSeconds = 9999;
/// The first shield stays on the reels while its tutorial starts.
constexpr float FirstShieldDelayMs = 800;

void SetSortingLayer(Ref<SortingGroup> group, std::string_view layer) {
    if (group) {
        group->sortingLayerName = layer;
        group->sortingOrder = 0;
    }
}

} // namespace

Ref<VavuzSlotMachineSpriteRenderer> VavuzSlotMachineSpriteRenderer::Spawn(GameBoard& board, GridPosition cell,
                                                                          Vector3 position) {
    const auto machine = SpawnPooled<VavuzSlotMachineSpriteRenderer>("SlotMachine", position);
    if (!machine)
        return nullptr;
    // OnDisable frees the cell through this board and the machine's own x and y, so both must
    // match the cell that is marked as occupied below.
    machine->board = &board;
    machine->SetCell(cell);
    machine->BringToFront();
    board.MarkTilePositionAsOccupied(cell.x, cell.y);
    return machine;
}

void VavuzSlotMachineSpriteRenderer::OnEnable() {
    type = SpecialBlockType::SlotMachine;
    board = BoardScene::Board();
    gamespeedMod = BoardScene::GameSpeed();
    ResetScale();
    if (_spriteFader)
        _spriteFader->ResetState();
    Effects::SetActive(_gameObjectFrameGlow, true);
    if (_spriteSymbol) {
        _spriteSymbol->sprite = nullptr;
        // ExplodeSlotMachineAsync switches this renderer off, and a reused machine would otherwise
        // show no symbol.
        _spriteSymbol->SetEnabled(true);
    }
    SlotReelRegistry::Instance().RegisterSlotReel(sceneObject);
}

void VavuzSlotMachineSpriteRenderer::OnDisable() {
    SetSortingLayer(sortingGroup, "Beyond");
    if (board)
        board->RemoveOccupiedPosition(x, y);
    SlotReelRegistry::Instance().UnRegisterSlotReel(sceneObject);
}

void VavuzSlotMachineSpriteRenderer::SpinUntilPayout() {
    // At game speed 1 this is more than two and a half hours. SpinSlotMachine keeps the duration
    // it finds, so a payout round has to set a shorter one before the reel can stop in time.
    _slotReel->spinDuration = EndlessSpinSeconds;
    _slotReel->StartSpin(true, 0);
}

void VavuzSlotMachineSpriteRenderer::BringToFront() {
    SetSortingLayer(sortingGroup, "Game");
}

void VavuzSlotMachineSpriteRenderer::ResetScale() {
    transform->SetLocalScale(1);
}

void VavuzSlotMachineSpriteRenderer::ExplodeSlotMachine(float delayMs, PayoutNames payoutType) {
    // An inactive machine ignores the call; OnDisable has already released its cell.
    if (IsActiveAndEnabled())
        StartRoutine(ExplodeSlotMachineAsync(delayMs, payoutType));
}

Routine VavuzSlotMachineSpriteRenderer::ExplodeSlotMachineAsync(float delayMs, PayoutNames payoutType) {
    const bool isShield = payoutType == PayoutNames::Shields || payoutType == PayoutNames::ShieldProtection;
    // Until the tutorial flag is set, both shield outcomes replace the caller's delay. The flag is
    // only read here.
    if (isShield && !Tarv::PlayerAccountData::Instance().GetBool("shield-tutorial-complete"))
        delayMs = FirstShieldDelayMs;
    // Milliseconds become seconds and then shrink with the game speed: 800 at speed 2 waits 0.4
    // seconds.
    co_await Seconds(delayMs / 1000 / gamespeedMod);

    if (!board || board->minigameQueueCount == 0)
        BoardScene::PlaySound("Machine_DropCoin_13");
    Tarv::GameHaptics::SlotReelPayout();
    if (_spriteSymbol)
        _spriteSymbol->SetEnabled(false);
    Effects::SetActive(_gameObjectFrameGlow, false);
    if (_spriteFader && _spriteFader->IsActiveAndEnabled())
        _spriteFader->StartFadeAndLerpScale();

    // The cell must be free at once, so a separate effect shows the machine going.
    SpawnPooled("SlotMachinePop", transform->Position());
    transform->SetParent(nullptr);
    // Triggers OnDisable, which frees the cell and drops the registry entry, so whatever needs the
    // machine on the board belongs above this line.
    sceneObject->SetActive(false);
}

} // namespace Velvorn::Game::Common
