#pragma once

#include "game/core/global_events.h"

namespace Tarv {

/// The base of the components that write data into widgets.
class AdaptorBase : public Component {
public:
    /// Makes `object` a button whose only listener asks for this tooltip.
    static void CreateButtonForTooltip(Ref<SceneObject> object, const std::string& text, TooltipLocation location);
};

} // namespace Tarv
