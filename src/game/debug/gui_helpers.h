#pragma once

#include "game/core/prelude.h"

namespace Tarv {

class LongPressHandler;

/// What the developer screens draw with. Rectangles are pixels from the top left; fonts grow with the screen's width.
class GUIHelpers {
public:
    enum class ButtonText { Dark, White };

    static void DrawBox(Rect position, Color color);
    static void DrawLabel(Rect region, std::string_view text, Color color = Color::White);
    /// Smaller than `DrawLabel`, and smaller still if the text does not fit.
    static void DrawScaledLabel(Rect region, std::string_view text, Color color = Color::White);
    /// True for a click, unless it follows another too closely or ends a drag.
    static bool DrawButton(Color buttonColor, Rect region, std::string_view text,
                           LongPressHandler* longPressHandler = nullptr, ButtonText textColor = ButtonText::Dark);
    static Vector2 UpdateScrollForTouchDrag(Rect viewRegion, Vector2 scrollPosition);

    static float FontSize(int baseSize);
    /// Screen pixels for one pixel of a layout drawn for a screen 1280 pixels wide, as the font sizes are.
    static float ScreenScale();
    static constexpr float ReferenceWidth = 1280;
    /// The safe area, measured from the top left.
    static Rect SafeRegion();
};

} // namespace Tarv
