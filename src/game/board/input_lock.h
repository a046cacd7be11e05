#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

/// The reasons for which the board may refuse input. They are gates between activities that interleave on the main
/// thread, not thread locks.
FLAGS_ENUM(InputLockState, None = 0, TutorialFromDatabase = 2, TapControls = 4, GameplayAction = 8,
           AttemptingZevod = 16, CurrentlySwapping = 32, CurrentlyAutoMatching = 64, NoMovesPopupShowing = 128,
           AutoMatching = 256, CascadeInProgress = 512, AsyncAutoMatching = 1024, InFreeSequence = 2048,
           BombardaInProgress = 4096, DecreasedBetButtonMultiplier = 8192, ProgressAnimationInProgress = 16384);

namespace InputLockStateExtensions {
constexpr bool HasFlagFast(InputLockState state, InputLockState flag) {
    return HasFlag(state, flag);
}
} // namespace InputLockStateExtensions

class IInputLockManager {
public:
    virtual ~IInputLockManager() = default;
    /// Whether every bit of `state` is set.
    virtual bool HasFlag(InputLockState state) const = 0;
    virtual void SetInputLock(InputLockState state, bool enabled) = 0;
    virtual bool AreNoInputLocks() const = 0;
    virtual void ResetInputLocks() = 0;
};

class GameInputLockManager final : public IInputLockManager {
public:
    bool HasFlag(InputLockState state) const override {
        return InputLockStateExtensions::HasFlagFast(_inputLockState, state);
    }
    void SetInputLock(InputLockState state, bool enabled) override {
        _inputLockState = enabled ? _inputLockState | state : _inputLockState & ~state;
    }
    bool AreNoInputLocks() const override { return _inputLockState == InputLockState::None; }
    void ResetInputLocks() override { _inputLockState = InputLockState::None; }

    InputLockState _inputLockState = InputLockState::None;
};

} // namespace Tarv::BQY
