#pragma once

#include "engine/async/task.h"
#include "engine/base/date_time.h"
#include "engine/data/json.h"
#include "services/registry.h"

#include <string>

namespace Services {

/// The cloud back end as a whole. Like every cloud call, these complete on a later frame than they were made.
class BackEnd {
public:
    virtual ~BackEnd() = default;

    /// Chooses the environment ("production" or "dev") and makes contact.
    virtual Engine::Task<> Initialize(std::string environment) = 0;
    /// Runs a function of the back end as the signed-in player. `parameters` is an object.
    virtual Engine::Task<std::string> CallFunction(std::string name, Engine::Json parameters) = 0;
    virtual Engine::Task<Engine::DateTime> FetchServerTime() = 0;
};

inline BackEnd& Cloud() {
    return Get<BackEnd>();
}

} // namespace Services
