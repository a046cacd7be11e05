#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Tarv {

/// Gates the one-time starter pack on its view: the back end says whether it may be bought and for how long, the
/// view counts that down, and once it is over the buy button goes off and the cloud save records the pack as done.
class StarterPack : public Component {
    FIELDS(countdownText, purchaseButton)

public:
    static constexpr const char* StatusKey = "STARTER_PACK_STATUS";

    /// What "Starter_Pack" answers.
    struct Countdown {
        FIELDS(item_name, remaining_time, availability, message, remainingTime, error)

        std::string item_name;
        int32_t remaining_time = 0;
        bool availability = false;
        std::string message;
        int64_t remainingTime = 0; ///< Milliseconds until the offer ends.
        std::string error;
    };

    /// None when the call fails or answers with an error; an expired or unavailable answer turns the button off.
    Task<std::optional<Countdown>> CallGetItemCountdown();
    Task<> UpdateCountdown();
    /// Starts the countdown afresh from an answer, stopping the one that runs.
    void UpdateCountdownText(const std::optional<Countdown>& countdown);
    Routine StartCountdown(int64_t remainingTime);
    /// "25h:01m:01s": hours in total, then minutes and seconds.
    static std::string MillisecondsToTime(int64_t milliseconds);
    void DisableButton();
    Task<> SetStarterPackAvailability();
    void StatusUpdate();
    /// Hides every scene object whose name holds the keyword.
    void HideGameObjectsWithName(const std::string& keyword);
    bool IsCountingDown() const { return countdownCoroutine.IsRunning(); }
    /// `UpdateCountdown` for a control, without waiting for it.
    void RefreshCountdown();

    void Start() override;

    Ref<Engine::Label> countdownText;
    Ref<Engine::Button> purchaseButton;

private:
    Routine FetchAndCount();
    /// Makes the store's triggered windows of the pack's placement end no later than the back end's record says.
    static void FollowOfferWindow(const Countdown& countdown);

    RoutineHandle countdownCoroutine;
};

} // namespace Tarv
