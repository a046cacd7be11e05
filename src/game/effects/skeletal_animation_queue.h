#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Animator;
}

namespace Tarv {

/// Plays a little sequence on one animated figure: animations, waits and sounds, one after another.
class SkeletalAnimationQueue : public Component {
    FIELDS(skeleton)

public:
    using Callback = std::function<void()>;

    /// The queue goes on at once after a looping animation, whose `onComplete` runs at the end of every loop.
    void QueueAnimation(std::string animationName, bool loop = false, Callback onComplete = nullptr);
    /// Any event ends the wait, whatever its name.
    void QueueWaitForEvent(std::string eventName);
    void QueueWaitForInput(Callback onInputComplete = nullptr);
    void QueueWaitForSeconds(float seconds);
    void QueueSound(std::string soundId, float delay = 0);

    /// In place of all that is queued.
    void PlayAnimation(std::string animationName, bool loop = false, Callback onComplete = nullptr);
    /// The animation that is playing plays on.
    void ClearQueue();
    void Stop();
    void SetSkin(const std::string& skinName);

    // Either ends a wait for an event or for input.
    void TriggerEvent(const std::string& eventName);
    void TriggerInput();

    void OnDestroy() override { ClearQueue(); }

    Ref<Animator> skeleton;

private:
    struct SkeletalAnimationAction {
        std::string AnimationName;
        bool Loop = false;
        Callback OnComplete;
    };
    struct SkeletalWaitForEventAction {
        std::string EventName;
    };
    struct SkeletalWaitForInputAction {
        Callback OnInputComplete;
    };
    struct SkeletalWaitForSecondsAction {
        float WaitTime = 0;
    };
    struct SkeletalPlaySoundAction {
        std::string soundId;
        float delay = 0;
    };
    using SkeletalAction = std::variant<SkeletalAnimationAction, SkeletalWaitForEventAction, SkeletalWaitForInputAction,
                                        SkeletalWaitForSecondsAction, SkeletalPlaySoundAction>;

    void Enqueue(SkeletalAction action);
    Task<> ProcessQueue();
    Task<> Process(SkeletalAnimationAction action);
    Task<> Process(SkeletalWaitForEventAction action);
    Task<> Process(SkeletalWaitForInputAction action);
    Task<> Process(SkeletalWaitForSecondsAction action);
    Task<> Process(SkeletalPlaySoundAction action);
    Task<> WaitForTrigger(Callback onInput);

    std::deque<SkeletalAction> actionQueue;
    bool isProcessingQueue = false;
    CancelSource run{this};
    CompletionSource<> waitTaskSource;
    Callback pendingInputCallback;
};

} // namespace Tarv
