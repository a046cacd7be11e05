#pragma once

#include "game/core/global_events.h"

namespace Engine {
class Button;
}

namespace Tarv {

/// The base of the components that write data into widgets.
class AdaptorBase : public Component {
public:
    /// Makes `object` a button whose only listener asks for this tooltip.
    static void CreateButtonForTooltip(Ref<SceneObject> object, const std::string& text, TooltipLocation location);
    /// Adds a listener to `button` that asks for the tooltip beside it.
    static void SetupButtonForTooltip(Ref<Button> button, const std::string& text, TooltipLocation location);

    /// A countdown, as "03:04" in the simple format and otherwise as "3m 4s". From an hour up it shows its two largest
    /// units only, unless days are hidden.
    static std::string HelperFormatTimer(TimeSpan duration, bool simpleFormat, bool hideSeconds, bool hideDays);
    static std::string HelperFormatTimer(int64_t seconds, bool simpleFormat, bool hideSeconds, bool hideDays);
};

} // namespace Tarv
