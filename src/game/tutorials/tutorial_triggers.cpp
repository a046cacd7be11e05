/*
 * Declares both trigger members at startup, each under its own name's text.
 */
#include "game/tutorials/tutorial_triggers.h"

namespace Tarv {

AT_STARTUP(TutorialTriggerManager::Declare<TutorialTriggerEnum>({
    {TutorialTriggerEnum::TestTrigger, {"TestTrigger"}},
    {TutorialTriggerEnum::TestTrigger2, {"TestTrigger2"}},
}));

} // namespace Tarv
