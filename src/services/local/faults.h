#pragma once

#include "engine/async/task.h"
#include "engine/base/enums.h"

namespace Services {

ENUM(Service, Init, SignIn, Save, Load, Economy, Functions, Config, Time, Facebook, Http, Network, Ads, Review, Crash,
     Analytics, Files, Leaderboards, Purchasing, Notifications, Attribution, Friends, Chat);
/// `Once` is an error of the next call only. `Lost`: the next call of the account's records is carried out, and its
/// answer lost on the way back, as a time-out.
ENUM(Fault, Off, Error, Timeout, Lag, Cancel, Once, Lost);

Fault FaultOf(Service service);
/// Whether the fault makes calls fail, not merely slow.
bool IsDown(Service service);
/// Whether a call made now fails, for the calls that do not `Reach`. A fault of one call is spent on it.
bool Strikes(Service service);
/// Whether the answer of a call that was carried out is lost; a fault spent on it.
bool LosesAnswer(Service service);
/// The way to a remote service: at once when all is well, else as slow and as fruitless as its fault says.
/// A failure arrives on a later frame.
Engine::Task<> Reach(Service service);

} // namespace Services
