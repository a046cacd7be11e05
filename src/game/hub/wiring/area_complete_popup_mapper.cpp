/*
 * Writes the casino's picture, its name and the level progress into the popup, with SetProgressBar
 * deriving both the text and the fill from one pair of counts.
 */
#include "game/hub/wiring/area_complete_popup_mapper.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"

REGISTER_COMPONENT(MapperGameboardLevelsAreaCompleteConfirmationPopup);

using Mapper = MapperGameboardLevelsAreaCompleteConfirmationPopup;

void Mapper::SetCasinoImageMain(Ref<Sprite> sprite) {
    if (casinoImageMain)
        casinoImageMain->sprite = sprite;
}

void Mapper::SetCasinoNameText(const std::string& text) {
    if (casinoNameText)
        casinoNameText->SetText(text);
}

void Mapper::SetProgressBarText(const std::string& text) {
    if (progressBarText)
        progressBarText->SetText(text);
}

void Mapper::SetProgressBarFill(float fill) {
    if (progressBarFill)
        progressBarFill->fillAmount = Clamp01(fill);
}

void Mapper::SetProgressBar(int completedLevels, int totalLevels) {
    SetProgressBarText(Format("{0}/{1}", completedLevels, totalLevels));
    // The cast makes the division keep its fraction: 3 of 4 fills 0.75, not 0. A total below 1
    // gives an empty bar instead of a division by zero.
    SetProgressBarFill(totalLevels < 1 ? 0 : static_cast<float>(completedLevels) / totalLevels);
}
