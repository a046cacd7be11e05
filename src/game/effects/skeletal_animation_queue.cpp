/*
 * Plays queued actions one after another: animations, waits and sounds. Enqueue starts
 * ProcessQueue when none is running, and that loop takes actions from the front and awaits the
 * Process overload for each. ClearQueue cancels the current run and its wait, so a new run can
 * start before the old one has wound up; each run keeps the token it began with to tell them
 * apart.
 */
#include "game/effects/skeletal_animation_queue.h"

#include "engine/animation/animator.h"
#include "engine/scene/register.h"
#include "game/sound/core_sound_player.h"

namespace Tarv {

REGISTER_COMPONENT(SkeletalAnimationQueue);
REGISTER_CALLABLE(SkeletalAnimationQueue, TriggerEvent);
REGISTER_CALLABLE(SkeletalAnimationQueue, TriggerInput);

void SkeletalAnimationQueue::QueueAnimation(std::string animationName, bool loop, Callback onComplete) {
    Enqueue(SkeletalAnimationAction{std::move(animationName), loop, std::move(onComplete)});
}

void SkeletalAnimationQueue::QueueWaitForEvent(std::string eventName) {
    Enqueue(SkeletalWaitForEventAction{std::move(eventName)});
}

void SkeletalAnimationQueue::QueueWaitForInput(Callback onInputComplete) {
    Enqueue(SkeletalWaitForInputAction{std::move(onInputComplete)});
}

void SkeletalAnimationQueue::QueueWaitForSeconds(float seconds) {
    Enqueue(SkeletalWaitForSecondsAction{seconds});
}

void SkeletalAnimationQueue::QueueSound(std::string soundId, float delay) {
    Enqueue(SkeletalPlaySoundAction{std::move(soundId), delay});
}

void SkeletalAnimationQueue::PlayAnimation(std::string animationName, bool loop, Callback onComplete) {
    ClearQueue();
    QueueAnimation(std::move(animationName), loop, std::move(onComplete));
}

void SkeletalAnimationQueue::ClearQueue() {
    actionQueue.clear();
    isProcessingQueue = false;
    pendingInputCallback = nullptr;
    // The new source is in place before the old one is cancelled, so whatever the cancelling sets
    // off already sees the next run's source.
    std::exchange(run, CancelSource(this)).Cancel();
    waitTaskSource.Cancel();
}

void SkeletalAnimationQueue::Stop() {
    ClearQueue();
    skeleton->ClearTrack();
}

void SkeletalAnimationQueue::SetSkin(const std::string& skinName) {
    skeleton->SetSkin(skinName);
}

// The name is not compared, so any event ends the current wait. A waiting input callback is
// dropped without being called.
void SkeletalAnimationQueue::TriggerEvent(const std::string&) {
    pendingInputCallback = nullptr;
    waitTaskSource.Complete();
}

void SkeletalAnimationQueue::TriggerInput() {
    // The callback may start another wait, which this input must not end.
    const CompletionSource<> pendingWait = waitTaskSource;
    // Emptied before the call, so it runs once and a callback stored during the call is kept.
    if (const Callback callback = std::exchange(pendingInputCallback, nullptr))
        callback();
    pendingWait.Complete();
}

void SkeletalAnimationQueue::Enqueue(SkeletalAction action) {
    actionQueue.push_back(std::move(action));
    if (!isProcessingQueue)
        ProcessQueue();
}

Task<> SkeletalAnimationQueue::ProcessQueue() {
    const CancelToken cleared = run.Token();
    isProcessingQueue = true;
    // After a clearing, the flag belongs to the next run.
    const Finally done([&] { isProcessingQueue = isProcessingQueue && cleared.IsCancelled(); });
    while (!cleared.IsCancelled() && !actionQueue.empty()) {
        // Moved out first, so the action lives in this routine while it is awaited, even if
        // ClearQueue empties the queue.
        const SkeletalAction next = std::move(actionQueue.front());
        actionQueue.pop_front();
        co_await std::visit([this](const auto& action) { return Process(action); }, next);
    }
}

Task<> SkeletalAnimationQueue::Process(SkeletalAnimationAction action) {
    const CancelToken cleared = run.Token();
    // Shared, so that the flag outlives this routine if the callback still holds it after a
    // clearing.
    const auto completed = std::make_shared<bool>(false);
    skeleton->Play(action.AnimationName, {.loop = action.Loop, .owner = this, .onComplete = [completed, action] {
                                              *completed = true;
                                              if (action.OnComplete)
                                                  action.OnComplete();
                                          }});
    // A loop or an unknown state is not waited for: the next action starts at once, so a looped
    // animation needs a wait queued behind it to hold back the one that follows.
    if (!action.Loop && skeleton->HasState(action.AnimationName))
        co_await Until([completed] { return *completed; }, cleared);
}

Task<> SkeletalAnimationQueue::Process(SkeletalWaitForEventAction) {
    // With no callback to run, TriggerInput ends this wait just as TriggerEvent does.
    return WaitForTrigger(nullptr);
}

Task<> SkeletalAnimationQueue::Process(SkeletalWaitForInputAction action) {
    return WaitForTrigger(std::move(action.OnInputComplete));
}

Task<> SkeletalAnimationQueue::Process(SkeletalWaitForSecondsAction action) {
    // Rounded to whole milliseconds: 0.2504 becomes 250 and then 0.25.
    co_await Seconds(RoundToInt(action.WaitTime * 1000.0) / 1000.0, run.Token());
}

Task<> SkeletalAnimationQueue::Process(SkeletalPlaySoundAction action) {
    Log::Info("Playing sound: {0} with delay: {1}", action.soundId, action.delay);
    // The delay goes to the sound player; the queue itself moves on without waiting.
    CoreSoundPlayer::Instance()->DelayedPlaySound(action.soundId, action.delay);
    return {};
}

Task<> SkeletalAnimationQueue::WaitForTrigger(Callback onInput) {
    pendingInputCallback = std::move(onInput);
    // Each wait gets a fresh source, so a trigger that came before it is not remembered.
    waitTaskSource = {};
    return waitTaskSource.GetTask();
}

} // namespace Tarv
