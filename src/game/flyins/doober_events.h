#pragma once

#include "game/core/prelude.h"

/// Collected fly-ins by kind, for any feature to listen to. Each carries points and a sequence id.
namespace DooberEvents {

inline Event<int, int> CoinCollected;
inline Event<int, int> ShieldCollected;
inline Event<int, int> MovesCollected;
inline Event<int, int> FlamingoCollected;
/// With the type's name first.
inline Event<const std::string&, int, int> AnyDooberCollected;

} // namespace DooberEvents

/// Turns the scene's `onDooberDeactivated` into `DooberEvents`, pulses the button of an event currency, and keeps
/// statistics for the life of the process.
namespace DooberEventListener {

/// Listens to the current game scene, once it is ready.
void Initialize();
/// Also switches the pulses, and the events for coins and moves.
void SetLogging(bool enabled);

int GetDooberCount(const std::string& dooberType);
int GetDooberPoints(const std::string& dooberType);
std::vector<std::string> GetCollectedDooberTypes();
void ResetStats();
void PrintDooberStats();

} // namespace DooberEventListener
