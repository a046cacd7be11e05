/*
 * Tints several graphics along with a button's state, using the targets listed in the settings
 * component beside it.
 */
#include "game/menus/button_multi_image.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"

namespace Tarv {

REGISTER_COMPONENT(ButtonMultiImage);
REGISTER_COMPONENT(ButtonMultiImageSettings);

void ButtonMultiImage::Start() {
    // Until this is set, `ShowState` does only the base button's part, so the current state is
    // then shown again, at once, for the extra graphics.
    targetGraphics = GetComponent<ButtonMultiImageSettings>();
    ShowState(State(), Transition::Instant);
}

void ButtonMultiImage::ShowState(SelectionState state, Transition transition) {
    Button::ShowState(state, transition);
    if (!targetGraphics)
        return;
    if (targetGraphics->PassTransitionToAllChildGraphics) {
        for (const Ref<Graphic>& graphic : GetComponentsInChildren<Graphic>())
            FadeTint(graphic, colors.Of(state), transition);
    }
    for (const Ref<Image>& image : targetGraphics->targetImages)
        FadeTint(image, colors.Of(state), transition);
}

} // namespace Tarv
