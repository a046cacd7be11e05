/*
 * Runs a queue of animations and waits on a small figure whose two animations last one second
 * each. The steps append words to a shared string as they finish, so its content shows both which
 * steps ran and in what order.
 */
#include "game/effects/skeletal_animation_queue.h"

#include "engine/data/content.h"
#include "support/frames.h"

#include <gtest/gtest.h>

using namespace Tarv;

namespace {

class SkeletalQueue : public testing::Test {
protected:
    SkeletalQueue() {
        Content::Provide("animations/TestFigure.json", R"({"states": {"Wave": {"length": 1}, "Bow": {"length": 1}}})");
        Content::Provide("templates/TestFigure.json", R"({"components": {
            "Animator": {"controller": "TestFigure"}, "SkeletalAnimationQueue": {"skeleton": "."}}})");
        queue = Instantiate(Assets::Load<Template>("TestFigure"))->GetComponent<SkeletalAnimationQueue>();
    }

    std::function<void()> Note(std::string text) {
        return [this, text] { notes += text; };
    }

    Ref<SkeletalAnimationQueue> queue;
    std::string notes;
};

TEST_F(SkeletalQueue, PlaysItsActionsInTurn) {
    queue->QueueAnimation("Wave", false, Note("waved "));
    queue->QueueWaitForSeconds(0.5f);
    queue->QueueWaitForInput(Note("tapped "));
    queue->QueueAnimation("Bow", false, Note("bowed"));
    RunSeconds(1.3f);
    // Wave and the wait end at 1.5 seconds, so at 1.3 nothing waits for input yet; the tap is not
    // saved up for later.
    queue->TriggerInput(); // Too early.
    RunSeconds(3);
    EXPECT_EQ(notes, "waved ");

    queue->TriggerInput();
    // The second tap finds Bow already playing and must neither skip it nor repeat a note.
    queue->TriggerInput();
    RunSeconds(1.1f);
    EXPECT_EQ(notes, "waved tapped bowed");
}

TEST_F(SkeletalQueue, AClearedRunTakesNothingFromTheNextOne) {
    queue->QueueAnimation("Wave");
    queue->ClearQueue();
    queue->QueueWaitForEvent("Go");
    queue->QueueAnimation("Bow", false, Note("bowed"));
    RunSeconds(3);
    EXPECT_EQ(notes, "");

    // The wait for Go also ends on an event named Any.
    queue->TriggerEvent("Any");
    RunSeconds(1.1f);
    EXPECT_EQ(notes, "bowed");
    EXPECT_EQ(Log::ExceptionCount(), 0);
}

} // namespace
