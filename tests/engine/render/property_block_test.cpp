#include "engine/base/format.h"
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine {
namespace {

// A block finds each value again however its names were added: in rising and falling order, among names that share
// the place where a block first looks, and after later names moved the entries that were found before.
TEST(PropertyBlocks, EveryNameKeepsItsOwnValueAsOthersAreAddedAroundIt) {
    std::vector<PropertyId> names;
    for (int i = 0; i < 40; ++i)
        names.emplace_back(Format("_BlockTest{0}", i));
    PropertyBlock block;
    const auto value = [](int name, int round) { return Vector4(name, round, -name, 1); };
    // Every name is set again after each addition: the ones already held in its block are found where they now stand.
    const std::vector<int> order = {20, 3, 11, 27, 0, 39, 19, 8, 16, 24, 1, 35, 12, 28, 4, 36, 9, 17, 25, 33};
    for (int round = 1; round <= std::ssize(order); ++round) {
        block.SetVector(names[order[round - 1]], value(order[round - 1], 0));
        for (int i = 0; i < round; ++i) {
            const PropertyId held = names[order[i]];
            const uint64_t before = block.Revision();
            block.SetVector(held, block.GetVector(held)); // Its own value again: no change.
            EXPECT_EQ(block.Revision(), before);
            block.SetVector(held, value(order[i], round));
            EXPECT_NE(block.Revision(), before);
        }
        for (int i = 0; i < round; ++i)
            EXPECT_EQ(block.GetVector(names[order[i]]), value(order[i], round)) << order[i] << " in round " << round;
    }
    for (int name = 0; name < std::ssize(names); ++name) {
        if (!std::ranges::count(order, name))
            EXPECT_EQ(block.FindVector(names[name]), nullptr);
    }
    // A copy and a block assigned from another find theirs too.
    PropertyBlock copy(block), assigned;
    assigned.SetVector(names[5], value(5, 99));
    assigned = block;
    for (const int held : order) {
        copy.SetVector(names[held], value(held, 100));
        EXPECT_EQ(copy.GetVector(names[held]), value(held, 100));
        EXPECT_EQ(assigned.GetVector(names[held]), block.GetVector(names[held]));
    }
    EXPECT_EQ(assigned.FindVector(names[5]), nullptr);
}

} // namespace
} // namespace Engine
