#include "engine/base/allocations.h"
#include "engine/base/memory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <thread>

namespace {

using namespace Engine;

// A block handed out again must hold every request that it serves, whichever way it was given back.
TEST(Memory, ABlockGivenBackServesTheNextRequestsOfItsSizeInFull) {
    if (!AllocationsAreCounted())
        GTEST_SKIP() << "The sanitizer's allocator is in place";
    for (const size_t bytes : {size_t(0), size_t(1), size_t(8), size_t(24), size_t(25), size_t(40), size_t(100),
                               size_t(500), size_t(999), size_t(1000), size_t(1001), size_t(4000)}) {
        for (const bool sized : {true, false}) {
            void* block = ::operator new(bytes);
            std::memset(block, 0xAB, bytes);
            if (sized)
                ::operator delete(block, bytes);
            else
                ::operator delete(block);
            // Every request of nearby sizes gets room for all it asked.
            for (size_t asked = bytes > 16 ? bytes - 16 : 0; asked <= bytes + 16; ++asked) {
                void* again = ::operator new(asked);
                EXPECT_GE(malloc_usable_size(again), asked) << bytes << " " << asked << " " << sized;
                std::memset(again, 0xCD, asked);
                ::operator delete(again, asked);
            }
        }
    }
}

TEST(Memory, TheMainThreadReusesWhatItGaveBackAndCountsWhatItAsks) {
    if (!AllocationsAreCounted())
        GTEST_SKIP() << "The sanitizer's allocator is in place";
    const int64_t before = AllocationCount();
    void* first = ::operator new(48);
    ::operator delete(first, 48);
    void* second = ::operator new(44);
    EXPECT_EQ(second, first);
    ::operator delete(second, 44);
    EXPECT_EQ(AllocationCount() - before, 2);

    // Bounded: of many blocks of one size given back, most go back to the heap, and all of them once it is asked to.
    std::vector<void*> many;
    for (int i = 0; i < 4096; ++i)
        many.push_back(::operator new(64));
    const size_t held = mallinfo2().uordblks;
    for (void* block : many)
        ::operator delete(block, 64);
    EXPECT_LT(mallinfo2().uordblks, held - 3000 * 64);
    // The program is told of none that are kept.
    EXPECT_LT(Memory::HeapBytesInUse(), int64_t(held - 4000 * 64));
    Memory::ReleaseFreed();
}

TEST(Memory, BlocksMayChangeThreads) {
    std::vector<std::string*> madeHere;
    for (int i = 0; i < 1000; ++i)
        madeHere.push_back(new std::string(40, char('a' + i % 26)));
    std::vector<std::string*> madeThere;
    std::thread([&] {
        for (std::string* text : madeHere)
            delete text;
        for (int i = 0; i < 1000; ++i)
            madeThere.push_back(new std::string(40, char('A' + i % 26)));
    }).join();
    for (size_t i = 0; i < madeThere.size(); ++i) {
        EXPECT_EQ(*madeThere[i], std::string(40, char('A' + i % 26)));
        delete madeThere[i];
    }
    // What the main thread keeps from the other thread's blocks it hands out again whole.
    std::vector<std::string*> again;
    for (int i = 0; i < 1000; ++i)
        again.push_back(new std::string(40, 'z'));
    for (std::string* text : again) {
        EXPECT_EQ(*text, std::string(40, 'z'));
        delete text;
    }
}

} // namespace
