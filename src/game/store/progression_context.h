#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Where the reward icons of the purchase under way start their flight: the button that was pressed.
class ProgressionContext {
public:
    static void SetOriginGameObject(Ref<SceneObject> origin);
    // TODO: the chain panels read the origin, and fall back to the panel when it is stale; they are not built yet.
    static Ref<SceneObject> GetOriginGameObject() { return originObject; }
    static double GetOriginTime() { return originTime; }

private:
    static inline Ref<SceneObject> originObject;
    static inline double originTime = 0;
};

} // namespace Tarv
