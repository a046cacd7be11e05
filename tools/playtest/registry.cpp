/*
 * Keeps the process's one registry and throws at a second command of the same name.
 */
#include "playtest/registry.h"

namespace Playtest {

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

void Registry::Add(Command command) {
    if (!commands.emplace(command.name, command).second)
        throw std::logic_error("Two playtest commands are named " + command.name);
}

} // namespace Playtest
