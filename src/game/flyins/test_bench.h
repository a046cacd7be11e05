#pragma once

#include "game/flyins/formations.h"

namespace Engine {
class InputAction;
} // namespace Engine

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
    void OnDestroy() override;

    // The keys K, J, L and M, as named actions.
    std::unique_ptr<InputAction> dooberTestHotkey, dooberTestHotkeyDown, dooberFormationCycle, dooberStaggerToggle;
    int currentMovementStyleIndex = 0;
    int currentFormationIndex = 0;
    bool useStaggeredSpawning = true;
    const std::vector<MovementStyle> allMovementStyles = EnumValues<MovementStyle>();
    const std::vector<DooberFormationType> allFormationTypes = EnumValues<DooberFormationType>();

private:
    int BeginCoinSequence();
    Vector2 TargetOf(Direction direction) const;
    DooberMovementData PathInStyle(MovementStyle style, Vector2 target) const;
    Routine FireworksDynamicExplosion(Ref<SceneObject> doober, Vector2 target, int sequenceId);

    Ref<DooberManagerUISpace> service;
    /// Keys pressed since the last frame, in the order L, M, K, J.
    std::array<bool, 4> pressed{};
};
