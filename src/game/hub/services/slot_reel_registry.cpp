#include "game/hub/services/slot_reel_registry.h"

namespace Tarv::BQY {

bool SlotReelRegistry::AreSlotMachinesActive() const {
    return FindFirst(ActiveSlotMachines, [](Ref<SceneObject> machine) { return machine && machine->IsActive(); });
}

void SlotReelRegistry::DeactivateAllSlotMachines() {
    // A copy, since a machine leaves the set as it is disabled.
    for (const Ref<SceneObject>& machine : OrderedSet(ActiveSlotMachines)) {
        if (machine)
            machine->SetActive(false);
    }
}

} // namespace Tarv::BQY
