#include "game/store/progression_context.h"

namespace Tarv {

void ProgressionContext::SetOriginGameObject(Ref<SceneObject> origin) {
    originObject = origin;
    originTime = Time::Now();
    Log::Info("🎯 [ProgressionContext] SetOriginGameObject: {0} at time {1}", origin ? origin->name : "null",
              originTime);
}

} // namespace Tarv
