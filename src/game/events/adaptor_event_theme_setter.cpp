#include "game/events/adaptor_event_theme_setter.h"

#include "engine/scene/register.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorEventThemeSetter);

} // namespace Tarv
