/*
 * Turns a deeplink key into a running sequence: the database looks the key up and hands what it
 * finds to the manager's runner. An unknown key or an absent manager ends in a logged error and
 * starts nothing.
 */
#include "game/tutorials/deeplinks.h"

#include "engine/scene/register.h"

namespace Tarv {

REGISTER_ASSET(DeeplinkDatabase);
REGISTER_COMPONENT(DeeplinkManager);

void DeeplinkDatabase::StartDeeplink(const std::string& deeplinkKey) {
    const std::shared_ptr<DeeplinkSequence> sequence = TryFind(deeplinkKey);
    if (!sequence)
        return Log::Error("Deeplink [{0}] not found", deeplinkKey);
    Log::Info("Starting deeplink {0} from key {1}", sequence->Key(), deeplinkKey);
    if (DeeplinkManager::Exists())
        DeeplinkManager::Instance()->StartSequence(sequence);
    else
        Log::Error("No Deeplink Manager Exists");
}

} // namespace Tarv
