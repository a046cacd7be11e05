/*
 * Remembers one origin object and the time it was set in static members, so the whole game shares
 * a single context and a new origin replaces the last. No timer runs: expiry is noticed only when
 * the origin is read.
 */
#include "game/store/progression_context.h"

namespace Tarv {

namespace {

std::string NameOf(const Ref<SceneObject>& object) {
    return object ? object->name : "null";
}

} // namespace

void ProgressionContext::SetOriginGameObject(Ref<SceneObject> origin) {
    _currentOriginGameObject = origin;
    _contextSetTime = Time::Now();
    Log::Info("🎯 [ProgressionContext] SetOriginGameObject: {0} at time {1}", NameOf(origin), _contextSetTime);
}

Ref<SceneObject> ProgressionContext::GetOriginGameObject() {
    if (_currentOriginGameObject) {
        const double age = Time::Now() - _contextSetTime;
        // An age of exactly 5 seconds still counts as fresh. Reading does not renew the time, so
        // repeated reads cannot keep an origin alive.
        if (age > LifetimeSeconds) {
            Log::Warning("🎯⚠️ [ProgressionContext] Context expired for {0} after {1:F2}s, clearing",
                         NameOf(_currentOriginGameObject), age);
            _currentOriginGameObject = nullptr;
            _contextSetTime = 0;
        } else {
            Log::Info("🎯 [ProgressionContext] GetOriginGameObject: {0} (age: {1:F2}s)",
                      NameOf(_currentOriginGameObject), age);
        }
    }
    return _currentOriginGameObject;
}

void ProgressionContext::ClearOriginGameObject() {
    Log::Info("🎯🧹 [ProgressionContext] ClearOriginGameObject: {0}", NameOf(_currentOriginGameObject));
    _currentOriginGameObject = nullptr;
    _contextSetTime = 0;
}

} // namespace Tarv
