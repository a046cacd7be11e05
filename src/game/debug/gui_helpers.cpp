/*
 * Draws the debug console's boxes, labels and buttons and decides which button presses count. Font
 * sizes follow the screen width, and text that is too wide for its place gets a smaller, wrapped
 * style. A press is dropped if a touch has moved too far or if it comes too soon after the last
 * accepted one, a time that all buttons share. Dragging inside a view moves its scroll position.
 */
#include "game/debug/gui_helpers.h"

#include "engine/debug_draw/debug_draw.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "game/debug/debug_commands.h"

namespace Tarv {

namespace {

constexpr int LargeFont = 62, MediumFont = 40, SmallFont = 25;
constexpr Color BoxShade{0.22f, 0.22f, 0.22f, 0.72f};
constexpr float ButtonOpacity = 0.7f;
constexpr double ButtonClickCooldown = 0.1;
constexpr float DragDistance = 20;

// Starting one cooldown in the past lets a click at time 0 count: 0 - (-0.1) is 0.1, which is not
// below the limit.
double lastButtonClickTime = -ButtonClickCooldown;

DebugTextStyle FittingStyle(std::string_view text, float width, int baseSize, int smallerBaseSize, Color color) {
    const DebugTextStyle style{GUIHelpers::FontSize(baseSize), color};
    if (DebugDraw::TextSize(text, style).x <= width)
        return style;
    // The smaller size is not measured again; wrapping takes care of text that is still too wide.
    return {GUIHelpers::FontSize(smallerBaseSize), color, TextWrap::On};
}

/// A row moves with the finger that scrolls its list, so it is still under that finger when it lifts.
bool WasDragged() {
    return std::ranges::any_of(Input::Touches(), [](const Touch& touch) {
        return Distance(touch.position, touch.startPosition) > DragDistance;
    });
}

} // namespace

float GUIHelpers::FontSize(int baseSize) {
    // Dividing as double keeps the fraction until the end: at half the reference width, size 25
    // gives 12.5 and is cut to 12.
    return static_cast<float>(std::trunc(Screen::Width() / static_cast<double>(ReferenceWidth) * baseSize));
}

float GUIHelpers::ScreenScale() {
    return static_cast<float>(Screen::Width() / ReferenceWidth);
}

Rect GUIHelpers::SafeRegion() {
    const Rect area = Screen::SafeArea();
    // Turns the vertical axis over. On a screen 2000 high, an area from 50 to 1900 gets y = 2000 -
    // 1900 = 100.
    return {area.x, Screen::Height() - area.Max().y, area.width, area.height};
}

void GUIHelpers::DrawBox(Rect position, Color color) {
    DebugDraw::Box(position, BoxShade * color);
}

void GUIHelpers::DrawLabel(Rect region, std::string_view text, Color color) {
    DebugDraw::Label(region, text, {FontSize(LargeFont), color});
}

void GUIHelpers::DrawScaledLabel(Rect region, std::string_view text, Color color) {
    DebugDraw::Label(region, text, FittingStyle(text, region.width, MediumFont, SmallFont, color));
}

bool GUIHelpers::DrawButton(Color buttonColor, Rect region, std::string_view text, LongPressHandler* longPressHandler,
                            ButtonText textColor) {
    if (longPressHandler)
        longPressHandler->CheckTouches(DebugDraw::VisiblePart(region));

    const Color ink = textColor == ButtonText::White ? Color::White : (buttonColor * (1 / 3.f)).WithAlpha(1);
    const bool clicked = DebugDraw::Button(region, text, buttonColor.WithAlpha(buttonColor.a * ButtonOpacity),
                                           FittingStyle(text, region.width, LargeFont, MediumFont, ink));
    // Unscaled time: the console must work while the game is paused.
    if (!clicked || WasDragged() || Time::UnscaledNow() - lastButtonClickTime < ButtonClickCooldown)
        return false;
    // Only an accepted click restarts the cooldown, so rejected ones do not prolong it.
    lastButtonClickTime = Time::UnscaledNow();
    return true;
}

Vector2 GUIHelpers::UpdateScrollForTouchDrag(Rect viewRegion, Vector2 scrollPosition) {
    if (Input::Touches().empty())
        return scrollPosition;
    const Touch& touch = Input::Touches().front();
    // Touches count y from the opposite edge to the region, so y is turned over before the test.
    if (viewRegion.Contains({touch.position.x, Screen::Height() - touch.position.y}))
        scrollPosition.y += touch.delta.y;
    return scrollPosition;
}

} // namespace Tarv
