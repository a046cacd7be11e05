#pragma once

#include "engine/base/maths.h"

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class TextWrap { Off, On };

struct DebugTextStyle {
    float size = 16; ///< Pixels.
    Color color = Color::White;
    TextWrap wrap = TextWrap::Off;
};

/// Immediate-mode drawing for developer screens, over everything else: issue it anew in every frame, from an update.
/// Rectangles are screen pixels from the top left. A frame in which nothing is issued costs nothing.
class DebugDraw {
public:
    static void Box(Rect region, Color color);
    /// From the top left of `region`, and cut off at its edges.
    static void Label(Rect region, std::string_view text, const DebugTextStyle& style);
    /// True when it was clicked.
    static bool Button(Rect region, std::string_view text, Color background, const DebugTextStyle& style);
    /// A box that `value` ticks, and `text` beside it. True when a click changed `value`.
    static bool CheckBox(Rect region, std::string_view text, bool& value, const DebugTextStyle& style);
    /// A panel with a title bar, under what `content` issues. The rest of it is a handle that a drag moves: keep the
    /// rectangle it gives and pass it in the next frame.
    static Rect Window(Rect region, std::string_view title, const DebugTextStyle& style,
                       const std::function<void()>& content);
    /// Lets the player edit `text`, once it has been clicked. True when Enter was pressed in it.
    static bool TextField(Rect region, std::string& text, const DebugTextStyle& style);

    /// Until EndScrollView, rectangles are measured from the top left of the content. `offset` is how far down the view
    /// is scrolled; the result is the same after the wheel, the scroll bar and the content's ends have had their say.
    static float BeginScrollView(Rect region, float offset, float contentHeight);
    static void EndScrollView();
    /// Where a rectangle of the open scroll view is on the screen, less what is scrolled out of sight.
    static Rect VisiblePart(Rect region);

    /// Wraps at `width` when the style says so.
    static Vector2 TextSize(std::string_view text, const DebugTextStyle& style, float width = 0);

    /// Draws what was issued up to the last draw phase. Needs a current OpenGL context.
    static void Render();
};

} // namespace Engine
