#include "engine/scene/register.h"
#include "game/core/prelude.h"

namespace Tarv {

/// Makes its object a root that outlives every scene.
class KeepGameObjectLoaded : public Component {
public:
    void Start() override { Scenes::KeepAcrossScenes(sceneObject); }
};

REGISTER_COMPONENT(KeepGameObjectLoaded);

} // namespace Tarv
