#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Velvorn::Game::Common {

/// `ColorAgnostic` is the wild colour.
ENUM(CandyColor, Blue, Green, Orange, Purple, Red, Yellow, ColorAgnostic, None);
/// The first seven have the numbers of their `CandyColor`.
ENUM(CandyType, BlueCandy, GreenCandy, OrangeCandy, PurpleCandy, RedCandy, YellowCandy, ColorAgnosticCandy,
     RandomCandy);
/// Three groups in `CandyColor` order, then the four boosts. `VavuzApache` is the dice.
ENUM(SpecialCandyType, BlueCandyHorizontalStriped, GreenCandyHorizontalStriped, OrangeCandyHorizontalStriped,
     PurpleCandyHorizontalStriped, RedCandyHorizontalStriped, YellowCandyHorizontalStriped, BlueCandyVerticalStriped,
     GreenCandyVerticalStriped, OrangeCandyVerticalStriped, PurpleCandyVerticalStriped, RedCandyVerticalStriped,
     YellowCandyVerticalStriped, BlueCandyWrapped, GreenCandyWrapped, OrangeCandyWrapped, PurpleCandyWrapped,
     RedCandyWrapped, YellowCandyWrapped, VavuzBomb, VavuzLineBomb, VavuzColorEliminator, VavuzApache);
/// `MarshmallowHP` is a marshmallow with two hit points.
ENUM(SpecialBlockType, Marshmallow, Chocolate, Unbreakable, LockTile, SlotMachine, MarshmallowHP);
ENUM(CollectableType, Cherry, Watermelon, None);
/// What lies over or under a cell's tile.
ENUM(ElementType, None, Honey, Ice, Syrup1, Syrup2);
ENUM(BombType, None, VavuzBomb, VavuzLineBomb, VavuzColorEliminator, VavuzDice, VavuzColorEliminatorOnTap,
     VavuzLineBombCollectableCombo);
ENUM(ExplosionModeType, Adjacent, Horizontal, Vertical, AllDirections);
ENUM(StripeDirection, Horizontal, Vertical);
ENUM(BoosterType, Lollipop, Bomb, Switch, ColorBomb);
ENUM(LimitType, Moves, Time);
ENUM(SpawnPattern, None, Random, Cross, Diamond, CenterSquare, Columns, Rows, FourCorners, Spiral, Zigzag, Checkerboard,
     Triangle, Border, FillRowsFromBottom);

/// The colours that are not wild.
inline constexpr int PlainColorCount = 6;
inline constexpr std::array OverlayKinds{ElementType::Honey, ElementType::Ice, ElementType::Syrup1,
                                         ElementType::Syrup2};

/// Throws for a number that names no special candy.
void RequireKnown(SpecialCandyType type);

/// How a level records a boost; nothing for any other type.
constexpr std::optional<SpecialCandyType> SpecialCandyOf(BombType boost) {
    switch (boost) {
    case BombType::VavuzBomb: return SpecialCandyType::VavuzBomb;
    case BombType::VavuzLineBomb: return SpecialCandyType::VavuzLineBomb;
    case BombType::VavuzColorEliminator: return SpecialCandyType::VavuzColorEliminator;
    case BombType::VavuzDice: return SpecialCandyType::VavuzApache;
    default: return std::nullopt;
    }
}

namespace CandyColorExtensions {
inline std::string ToDisplayString(CandyColor color) {
    return EnumName(color);
}
} // namespace CandyColorExtensions

} // namespace Velvorn::Game::Common
