#pragma once

#include "engine/ui/selectable.h"
#include "game/core/prelude.h"

namespace Engine {
class Image;
}

namespace Tarv {

class ButtonMultiImageSettings : public Component {
    FIELDS(PassTransitionToAllChildGraphics, targetImages)

public:
    bool PassTransitionToAllChildGraphics = false;
    std::vector<Ref<Image>> targetImages;
};

/// A button whose states also tint what the `ButtonMultiImageSettings` on its object name.
class ButtonMultiImage : public Button {
public:
    void Start() override;

protected:
    void ShowState(SelectionState state, Transition transition) override;

private:
    Ref<ButtonMultiImageSettings> targetGraphics;
};

} // namespace Tarv
