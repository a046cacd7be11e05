/*
 * Puts a debug component that loads the heap, the CPU and the frame rate through its keys and
 * direct calls, and judges it by its log lines, its fields and the heap's byte count. The tests
 * are compiled only when BRISQUAY_DEBUG is non-zero. Frames advance when a test runs them, so a
 * key press or a timed allocation takes effect in the frames that follow it. A live tester is held
 * in a static Instance, so the tests that make one destroy its object before they end. The last
 * test checks a component that throws on a schedule.
 */
#include "engine/base/memory.h"
#include "engine/data/content.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "game/debug/stress_tester.h"
#include "support/frames.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

#if BRISQUAY_DEBUG

/// Keeps the log's lines, to read what the tester reports.
struct LogLines {
    LogLines() {
        // The listener captures this, so the object must stay in place while it is subscribed; the
        // destructor ends the subscription.
        id = Log::Listen([this](LogLevel, std::string_view text) { lines.emplace_back(text); });
    }
    ~LogLines() { Log::StopListening(id); }
    int Count(std::string_view text) const {
        return int(std::ranges::count_if(lines, [&](const std::string& line) { return Contains(line, text); }));
    }
    std::string Find(std::string_view text) const {
        const auto found = std::ranges::find_if(lines, [&](const std::string& line) { return Contains(line, text); });
        return found == lines.end() ? "" : *found;
    }
    std::vector<std::string> lines;
    int id = 0;
};

// Down and up get a frame each, so the key is seen as held for one frame and is released before
// the next press.
void Press(Key key) {
    Input::QueueKeyDown(key);
    RunFrames(1);
    Input::QueueKeyUp(key);
    RunFrames(1);
}

TEST(PerformanceStressTester, MemoryStressHoldsItsBlocksAndAKeyFreesThem) {
    LogLines log;
    const Ref<PerformanceStressTester> tester = SceneObject::Create("Stress")->AddComponent<PerformanceStressTester>();
    RunFrames(2);
    EXPECT_EQ(log.Count("[PerformanceStressTester] Initialized"), 1);
    const int64_t before = Memory::HeapBytesInUse();
    Press(Key::M);
    RunSeconds(1.2);
    EXPECT_EQ(tester->HeldBlocks(), 10);
    // Ten blocks must account for at least 9,437,184 bytes; the margin of a block keeps unrelated
    // heap traffic from deciding the result.
    EXPECT_GE(Memory::HeapBytesInUse() - before, 9 * 1'048'576);
    RunSeconds(1);
    EXPECT_EQ(tester->HeldBlocks(), 10);
    Press(Key::M);
    EXPECT_EQ(tester->HeldBlocks(), 0);
    EXPECT_LT(Memory::HeapBytesInUse() - before, 2 * 1'048'576);

    // A second tester goes, and the first keeps its bindings.
    const Ref<SceneObject> second = SceneObject::Create("Second");
    second->AddComponent<PerformanceStressTester>();
    RunFrames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(PerformanceStressTester::Instance, tester);
    Press(Key::C);
    EXPECT_TRUE(tester->enableCpuStress);
    Press(Key::R);
    EXPECT_FALSE(tester->enableCpuStress);
    DestroyImmediate(tester->sceneObject);
    EXPECT_FALSE(PerformanceStressTester::Instance);
}

TEST(PerformanceStressTester, ASpikeLastsItsLengthAndTheWindowOnlyWritesFlags) {
    LogLines log;
    const Ref<PerformanceStressTester> tester = SceneObject::Create("Stress")->AddComponent<PerformanceStressTester>();
    RunFrames(1);
    tester->TriggerHeavyCpuSpike(200);
    const std::string done = log.Find("CONSISTENT CPU spike completed! Target: 200ms, Actual: ");
    ASSERT_FALSE(done.empty());
    // "Actual: " is 8 characters long, so the number starts 8 past the match; stod stops at the
    // unit after it.
    const double actual = std::stod(done.substr(done.find("Actual: ") + 8));
    EXPECT_GE(actual, 200);

    // Ticked in the window, CPU stress runs no loop; the key then switches it off, and on again.
    tester->enableCpuStress = true;
    Press(Key::C);
    EXPECT_FALSE(tester->enableCpuStress);
    EXPECT_EQ(tester->GetStatusReport().substr(0, 17), "CPU: False, Frame");
    Press(Key::F);
    EXPECT_EQ(Lifecycle::targetFrameRate, 15);
    Press(Key::F);
    EXPECT_EQ(Lifecycle::targetFrameRate, PerformanceStressTester::PlatformFrameRate);
    DestroyImmediate(tester->sceneObject);
}

TEST(PerformanceStressTester, ContentOutsideTheRangesIsAnErrorNamingTheField) {
    Content::Provide("templates/BadStressTester.json",
                     R"({"components": {"PerformanceStressTester": {"memoryAllocMB": 0}}})");
    LogLines log;
    std::string message;
    try {
        Instantiate(Assets::Load<Template>("BadStressTester"));
    } catch (const std::exception& error) {
        message = error.what();
    }
    // The range error may arrive as an exception or as one log line, and either is accepted.
    EXPECT_TRUE(Contains(message, "memoryAllocMB is 0, outside 1 to 100") ||
                log.Count("memoryAllocMB is 0, outside 1 to 100") == 1)
        << message;
    EXPECT_FALSE(PerformanceStressTester::Instance);
}

TEST(GameCrasher, ThrowsOnItsFirstFrameAndEvery61stAndTheLoopGoesOn) {
    const int before = Log::ExceptionCount();
    const Ref<SceneObject> holder = SceneObject::Create("Crasher");
    holder->AddComponent<Tarv::GameCrasher>();
    RunFrames(123);
    // Throws on frames 1, 62 and 123 make three in 123 frames.
    EXPECT_EQ(Log::ExceptionCount() - before, 3);
    RunFrames(1);
    EXPECT_TRUE(holder);
    DestroyImmediate(holder);
}

#endif

} // namespace
