/*
 * Turns one boost or a swapped pair into a combo object that is ready to be resolved. The choice
 * runs in two stages: `ChooseSingle` goes by the requested bomb type, and only if that yields
 * nothing does `CheckCombo` search the table of pairs. Whichever stage answers, the combo gets
 * both tiles and its queue place before the caller sees it. Apart from that, the value calculator
 * rates the same boost types and adds a bonus for a pair.
 */
#include "game/specials/combo_detector.h"

#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/hub/game_manager.h"
#include "game/specials/combos/bomb_combos.h"
#include "game/specials/combos/color_eliminator_combos.h"
#include "game/specials/combos/dice_combos.h"
#include "game/specials/combos/line_bomb_combos.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(BoostValueEvents);

namespace {

enum class Kind { Any, Gem, Fruit, Bomb, LineBomb, Eliminator, Dice, ColorBomb };

// The order of the tests decides for tiles that are several things at once: a boost type outranks
// a candy, and a candy outranks a collectable.
Kind KindOf(Ref<Tile> tile) {
    switch (tile->BoostType()) {
    case BombType::VavuzBomb: return Kind::Bomb;
    case BombType::VavuzLineBomb: return Kind::LineBomb;
    case BombType::VavuzColorEliminator: return Kind::Eliminator;
    case BombType::VavuzDice: return Kind::Dice;
    default: break;
    }
    if (tile->candy)
        return Kind::Gem;
    if (tile->HasCollectable())
        return Kind::Fruit;
    return tile.As<ColorBomb>() ? Kind::ColorBomb : Kind::Any;
}

template <class T>
std::shared_ptr<Combo> Make() {
    return std::make_shared<T>();
}

struct PairRule {
    Kind first;
    Kind second;
    std::shared_ptr<Combo> (*make)();

    // `Any` is a wildcard in second place only. Bomb with `Any` accepts a bomb and a fruit, but
    // not a fruit and a bomb, which is why `CheckCombo` asks twice.
    bool Fits(Kind one, Kind other) const { return one == first && (second == Kind::Any || other == second); }
};

/// The first that fits, either way round, wins.
constexpr PairRule PairRules[] = {
    {Kind::LineBomb, Kind::Gem, Make<VavuzLineBombCandyCombo>},
    {Kind::Eliminator, Kind::Gem, Make<ComboColorEliminatorCandy>},
    {Kind::LineBomb, Kind::Fruit, Make<VavuzLineBombCollectableCombo>},
    {Kind::Dice, Kind::Gem, Make<VavuzDiceCandyCombo>},
    {Kind::Bomb, Kind::Gem, Make<VavuzBombCandyCombo>},
    {Kind::LineBomb, Kind::Bomb, Make<Combo_VavuzLineBomb_VavuzBomb>},
    {Kind::LineBomb, Kind::LineBomb, Make<Combo_VavuzLineBomb_VavuzLineBomb>},
    {Kind::Eliminator, Kind::Dice, Make<VavuzColorEliminatorAndVavuzApacheCombo>},
    {Kind::Eliminator, Kind::Bomb, Make<VavuzColorEliminatorAndVavuzBombCombo>},
    {Kind::Eliminator, Kind::LineBomb, Make<VavuzColorEliminatorAndVavuzLineBombCombo>},
    {Kind::Eliminator, Kind::Any, Make<VavuzColorEliminatorAndColorEliminatorBombCombo>},
    {Kind::Dice, Kind::Bomb, Make<VavuzApacheVavuzBombCombo>},
    {Kind::Bomb, Kind::Any, Make<DoubleVavuzBombCombo>},
    {Kind::Dice, Kind::LineBomb, Make<VavuzApacheVavuzLineBombCombo>},
    {Kind::Dice, Kind::Any, Make<ExplodeSpecialTileVavuzDice>},
    {Kind::ColorBomb, Kind::ColorBomb, Make<TwoColorBombCombo>},
};

// Wildcard rows also fit pairs that have a row of their own, so the narrower row has to stand
// first. A bomb swapped with a dice fits dice with bomb once exchanged, and gets
// `VavuzApacheVavuzBombCombo`; if bomb with `Any` came earlier, it would get
// `DoubleVavuzBombCombo`.
std::shared_ptr<Combo> CheckCombo(Ref<Tile> tileA, Ref<Tile> tileB) {
    for (const PairRule& rule : PairRules) {
        if (rule.Fits(KindOf(tileA), KindOf(tileB)) || rule.Fits(KindOf(tileB), KindOf(tileA))) {
            BoardScene::Manager().onComboResolved.Invoke();
            return rule.make();
        }
    }
    return nullptr;
}

/// Of the first of the two that is a line bomb; null if neither is.
std::shared_ptr<ExplodeSpecialTileVavuzLineBomb_ColorEliminatorVersion> MakeLineBombCombo(Ref<Tile> first,
                                                                                          Ref<Tile> second) {
    const Ref<VavuzLineBomb> lineBomb = (first->HasVavuzLineBomb() ? first : second)->vavuzLineBombComponent;
    if (!lineBomb)
        return nullptr;
    const auto combo = std::make_shared<ExplodeSpecialTileVavuzLineBomb_ColorEliminatorVersion>();
    combo->explosionType = lineBomb->ExplosionMode;
    return combo;
}

// Tries `tileB` first, whereas the collectable case in `ChooseSingle` tries `tileA` first. If both
// are line bombs, the mode of `tileB` decides here.
std::shared_ptr<Combo> HandleVavuzLineBombCombo(Ref<Tile> tileA, Ref<Tile> tileB) {
    BoardScene::Manager().onShortBoostGlowEntered.Invoke();
    const auto combo = MakeLineBombCombo(tileB, tileA);
    // Without machines to stand in its cells, the column would fall into the rocket's path.
    if (combo && combo->explosionType != ExplosionModeType::Horizontal && BoardScene::IsLevelMode())
        HoldCascadesFor(*BoardScene::Board(), 1);
    return combo;
}

// A null answer, be it for `None` or for a line bomb request without a line bomb, sends `GetCombo`
// on to the table of pairs.
std::shared_ptr<Combo> ChooseSingle(Ref<Tile> tileA, Ref<Tile> tileB, BombType bombType, bool madeByEliminator) {
    switch (bombType) {
    case BombType::VavuzBomb:
        return madeByEliminator ? Make<ExplodeSpecialTileVavuzBomb_ColorEliminator>() : Make<VavuzBombOnTap>();
    case BombType::VavuzDice:
        return madeByEliminator ? Make<ExplodeSpecialTileVavuzDice_ColorEliminatorVersion>() : Make<VavuzDiceOnTap>();
    // In spite of its name, this class plays a lone eliminator and has nothing to do with a line
    // bomb's mode.
    case BombType::VavuzColorEliminator: return Make<ExplodeSpecialTileVavuzLineBomb_ColorEliminatorVersion_OnTap>();
    case BombType::VavuzLineBomb: return HandleVavuzLineBombCombo(tileA, tileB);
    case BombType::VavuzLineBombCollectableCombo: return MakeLineBombCombo(tileA, tileB);
    default: return nullptr;
    }
}

} // namespace

std::shared_ptr<Combo> ComboDetector::GetCombo(Ref<Tile> tileA, Ref<Tile> tileB, BombType bombType,
                                               bool colorEliminatorActivated) {
    // A lone tile stands in for both, so the code below and the combos can read `tileB` without a
    // test. `ExplodeOwnTiles` compares the two in order not to destroy it twice.
    if (!tileB)
        tileB = tileA;
    std::shared_ptr<Combo> combo = ChooseSingle(tileA, tileB, bombType, colorEliminatorActivated);
    if (!combo)
        combo = CheckCombo(tileA, tileB);
    if (combo) {
        combo->tileA = tileA;
        combo->tileB = tileB;
        combo->TakeQueuePlace();
    }
    return combo;
}

int BoostValueCalculator::GetTileValue(Ref<Tile> tile) {
    switch (tile ? tile->BoostType() : BombType::None) {
    case BombType::VavuzLineBomb:
    case BombType::VavuzDice: return 1;
    case BombType::VavuzBomb: return 2;
    case BombType::VavuzColorEliminator: return 3;
    default: return 0;
    }
}

// A bomb with a line bomb is worth 2 + 1 + 1 = 4, a bomb with a plain tile 2. The same boost given
// as both tiles would count twice, so a single one has to leave `tileB` empty.
int BoostValueCalculator::CalculateValue() const {
    const int valueA = GetTileValue(tileA);
    const int valueB = GetTileValue(tileB);
    const int pairBonus = valueA > 0 && valueB > 0 ? 1 : 0;
    return valueA + valueB + pairBonus;
}

} // namespace Velvorn::Game::Common
