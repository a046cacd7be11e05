#pragma once

#include "game/core/global_events.h"
#include "game/startup/login_controller.h"

/// The last steps of the login's progress bar are taken by the scenes that load after it.
inline void ReportLoadStep(int step) {
    GlobalEvents::Instance().onSequenceProgress.Invoke("Login", "Loading Player Save", step,
                                                       Tarv::LoginController::TotalLoginSteps);
}
