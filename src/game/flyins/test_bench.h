#pragma once

#include "game/flyins/formations.h"

/// For developers, beside the fly-in service: K and J fly ten coins up and down in a formation, L takes the next
/// formation, and M lays it out at once or icon by icon. Nothing is credited.
class DooberTestBench : public Component {
public:
    enum class Direction { Up, Down };

    void CycleToNextFormation();
    void ToggleStaggerMode();
    Routine TestFormationWithDoobers(Direction direction);
    /// Each call shows the next movement style.
    Routine TestMovementStyleWithDoobers(Direction direction);

    void Awake() override;
    void Update() override;

private:
    int BeginCoinSequence();
    Vector2 TargetOf(Direction direction) const;
    DooberMovementData PathInStyle(MovementStyle style, Vector2 target) const;
    Routine FireworksDynamicExplosion(Ref<SceneObject> doober, Vector2 target, int sequenceId);

    Ref<DooberManagerUISpace> service;
    DooberFormationType formation = DooberFormationType::SingleCenter;
    MovementStyle nextStyle = MovementStyle::Linear;
    bool useStaggeredSpawning = true;
};
