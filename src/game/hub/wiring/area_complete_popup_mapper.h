#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

/// Fills in the popup that confirms a completed area. Elements that it lacks are passed over.
class MapperGameboardLevelsAreaCompleteConfirmationPopup : public Component {
    FIELDS(casinoImageMain, casinoNameText, progressBarText, progressBarFill)

public:
    void SetCasinoImageMain(Ref<Sprite> sprite);
    void SetCasinoNameText(const std::string& text);
    void SetProgressBarText(const std::string& text);
    void SetProgressBarFill(float fill);
    void SetProgressBar(int completedLevels, int totalLevels);

    Ref<Image> casinoImageMain;
    Ref<Label> casinoNameText;
    Ref<Label> progressBarText;
    Ref<Image> progressBarFill;
};
