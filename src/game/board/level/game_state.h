/*
 * Keeps the score and one running count for each kind of candy, element, special block and
 * collectable, which the level's goals compare with their targets. Reset must run before the
 * counting and the goal checks, because both look a kind up without creating it.
 */
#pragma once

#include "game/board/board_enums.h"

#include <map>

namespace Velvorn::Game::Common {

/// What the player has cleared in this level.
class GameState {
public:
    /// Gives every kind a count of 0. Counting before the first reset throws.
    void Reset();

    void AddCandy(CandyColor color) { ++collectedCandies.at(color); }
    void AddElement(ElementType element) { ++collectedElements.at(element); }
    void AddSpecialBlock(SpecialBlockType block) { ++collectedSpecialBlocks.at(block); }
    void AddCollectable(CollectableType collectable) { ++collectedCollectables.at(collectable); }

    void ResetChocolate();
    // The single resets assign through the map's index operator, so they also work on an empty
    // map, where they add the kind.
    void ResetMarshmallow() { collectedSpecialBlocks[SpecialBlockType::Marshmallow] = 0; }
    void ResetHoney() { collectedElements[ElementType::Honey] = 0; }
    void ResetIce() { collectedElements[ElementType::Ice] = 0; }
    void ResetSyrup1() { collectedElements[ElementType::Syrup1] = 0; }
    void ResetSyrup2() { collectedElements[ElementType::Syrup2] = 0; }
    void ResetCherry() { collectedCollectables[CollectableType::Cherry] = 0; }
    void ResetWatermelon() { collectedCollectables[CollectableType::Watermelon] = 0; }
    void RemoveCandyColor(CandyColor color);

    int score = 0;
    std::map<CandyColor, int> collectedCandies;
    std::map<ElementType, int> collectedElements;
    std::map<SpecialBlockType, int> collectedSpecialBlocks;
    std::map<CollectableType, int> collectedCollectables;
    // Reset and ResetChocolate clear this flag. DestroyAllChocolateGoal does not read it but goes
    // by its own completed field.
    bool destroyedAllChocolates = false;
};

} // namespace Velvorn::Game::Common
