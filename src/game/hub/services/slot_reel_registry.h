#pragma once

#include "game/core/singleton.h"

namespace Tarv::BQY {

/// The slot machines that stand on the board.
class SlotReelRegistry : public Singleton<SlotReelRegistry> {
public:
    // Whether the set changed.
    bool RegisterSlotReel(Ref<SceneObject> machine) { return machine && ActiveSlotMachines.insert(machine).second; }
    bool UnRegisterSlotReel(Ref<SceneObject> machine) { return ActiveSlotMachines.erase(machine) > 0; }

    int ActiveCount() const { return Count(ActiveSlotMachines); }
    bool AreSlotMachinesActive() const;
    void ResetSlotMachines() { ActiveSlotMachines.clear(); }
    void DeactivateAllSlotMachines();

    OrderedSet<Ref<SceneObject>> ActiveSlotMachines;
};

} // namespace Tarv::BQY
