#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Where the reward icons of the purchase or claim under way start their flight: the button that was pressed. It is
/// forgotten 5 seconds after it was set, so that a slow purchase flies its rewards from elsewhere.
class ProgressionContext {
public:
    static constexpr double LifetimeSeconds = 5;

    static void SetOriginGameObject(Ref<SceneObject> origin);
    /// None once it is older than its lifetime.
    static Ref<SceneObject> GetOriginGameObject();
    static void ClearOriginGameObject();

private:
    static inline Ref<SceneObject> _currentOriginGameObject;
    static inline double _contextSetTime = 0;
};

} // namespace Tarv
