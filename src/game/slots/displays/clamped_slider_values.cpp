/*
 * Holds the slider to its permitted stops and turns the chosen stop into a game speed. Start puts
 * the saved stop back, subscribes to the slider and applies the stop; after that a change runs
 * through SnapToValidValue and SetGameSpeed to ApplySpeed, which updates slider, label,
 * preferences and speed manager together. UpdateValidValues fills the list of stops that
 * SetGameSpeed searches, so it has to come first.
 */
#include "game/slots/displays/clamped_slider_values.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/slider.h"
#include "game/account/player_account_data.h"
#include "game/core/global_events.h"
#include "game/effects/effect_helpers.h"
#include "game/hub/services/game_speed_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "services/device/storage.h"

using Services::Prefs;

REGISTER_COMPONENT(ClampedSliderValues);
REGISTER_CALLABLE(ClampedSliderValues, SnapToValidValue);

namespace {

constexpr const char* SliderKey = "gameSpeedSlider";
constexpr const char* MultiplierKey = "gameSpeedMultiplier";
constexpr float TopStop = 2;

bool IsSubscriber() {
    return Tarv::PlayerAccountData::Instance().IsVIPSubscriptionActive();
}

} // namespace

// Static, so it works from DefaultBaseSpeed and not from a component's baseSpeedMultiplier: a
// saved stop of 2 gives 3.
float ClampedSliderValues::SavedGameSpeed() {
    return Prefs().GetFloat(SliderKey, 1) * DefaultBaseSpeed;
}

void ClampedSliderValues::Awake() {
    Effects::FindIfUnset(slider, *this);
}

void ClampedSliderValues::Start() {
    slider->SetMaxValue(TopStop);
    slider->SetValue(Prefs().GetFloat(SliderKey, 1), Notify::No);
    slider->onValueChanged.Add(this, [this] { SnapToValidValue(); });
    SetGameSpeed(true);
}

void ClampedSliderValues::UpdateValidValues() {
    validValues = IsSubscriber() ? vipSpeedValues : nonVipSpeedValues;
    Effects::SetActive(lockedStateContainer, !IsSubscriber());
    if (!IsSubscriber() && slider->Value() > maxNonVipSpeed)
        ApplySpeed(1, true);
}

void ClampedSliderValues::SetGameSpeed(bool firstInit) {
    const float wanted = slider->Value();
    // With the stops 1, 1.5 and 2, a value of 1.7 snaps to 1.5. On a tie the earlier stop wins:
    // 1.25 gives 1.
    if (!IsSubscriber() && wanted > maxNonVipSpeed)
        ApplySpeed(maxNonVipSpeed, firstInit);
    else if (!validValues.empty())
        ApplySpeed(std::ranges::min(validValues, {}, [&](float stop) { return std::abs(stop - wanted); }), firstInit);
}

void ClampedSliderValues::ApplySpeed(float stop, bool firstInit) {
    // Silent, because the slider's listener leads back here.
    slider->SetValue(stop, Notify::No);
    if (valueText)
        valueText->SetText(Format("{0}X", stop));
    Prefs().SetFloat(SliderKey, stop);
    // The stored multiplier is the speed in force, which the launch reads back: a stop is only a factor of it.
    if (VavuzScoreKeeper::Exists()) {
        auto& speeds = *VavuzScoreKeeper::Instance()->GameSpeedManager;
        speeds.OnGameSpeedUpdatedFromPauseMenu(baseSpeedMultiplier * stop);
        Prefs().SetFloat(MultiplierKey, speeds.GameSpeed());
    }

    // The exchange stands before `&&` so that the first, unreported call is remembered too.
    if (std::exchange(previousValue, stop) != stop && !firstInit)
        GlobalEvents::Instance().onUIEvent.Invoke({"GameSpeedSlider", Format("{0}", stop), "Changed"});
}
