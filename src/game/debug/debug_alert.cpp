#include "game/debug/debug_alert.h"

#include "engine/render/screen.h"
#include "game/debug/gui_helpers.h"
#include "game/hub/game_manager.h"
#include "game/startup/loading_screen.h"

namespace Tarv {

namespace {

// Places are in pixels of the 540 x 960 screen that the game lays out. The board's heads-up display ends at StartY;
// on screens without it, the alerts start in the band above the logos.
constexpr float Padding = 10;
constexpr float MessageHeight = 50;
constexpr float StartX = 30;
constexpr float StartY = 100;
constexpr float StartYAboveLogos = 42;
constexpr float LayoutWidth = 540;
constexpr float LayoutHeight = 960;
constexpr Color AlertColor{1, 0.5f, 0.6f, 1};
constexpr float BackingOpacity = 0.7f;
/// The base size of a scaled label.
constexpr int LabelFontBase = 40;

/// The row less a margin, so that one line of the alert's font sits in its middle.
Rect TextRegion(Rect row) {
    const float margin = std::max(0.f, (row.height - GUIHelpers::FontSize(LabelFontBase)) / 2);
    return {row.x + margin, row.y + margin, row.width - 2 * margin, row.height - margin};
}

/// Whether the board's heads-up display is on screen, rather than the loading or the login screen. The loading
/// screen's logos stay while its scenery fades out.
bool HudShows() {
    if (LoadingScreen::Exists() && LoadingScreen::Instance()->IsOnScreen())
        return false;
    return GameManagerVavuzZevod3::InstanceExistsAndIsInitialised();
}

} // namespace

void DebugAlert::ShowAlert(std::string text) {
    const auto isFree = [](const DebugMessage& message) { return message.TimeRemaining <= 0; };
    if (DebugMessage* slot = FindFirst(Instance().messages, isFree))
        *slot = {std::move(text), MessageDuration, AlertColor};
}

void DebugAlert::Update() {
    for (DebugMessage& message : messages) {
        if (message.TimeRemaining <= 0)
            continue;
        message.TimeRemaining -= Time::Delta();
        message.Color.a = Clamp01(message.TimeRemaining / MessageDuration);
    }
}

Rect DebugAlert::RowRect(int index) {
    // A row is as tall as its font, which follows the screen's width; the stack's place follows the layout as it fits
    // into the window: its width, or on a window wider than 9:16 its height.
    const float rowScale = GUIHelpers::ScreenScale();
    const float placeScale = std::min(static_cast<float>(Screen::Width()) / LayoutWidth,
                                      static_cast<float>(Screen::Height()) / LayoutHeight);
    const float top = (HudShows() ? StartY : StartYAboveLogos) * placeScale;
    return {StartX * placeScale, top + index * (MessageHeight * rowScale + Padding * placeScale),
            Screen::Width() - 2 * StartX * placeScale, MessageHeight * rowScale};
}

void DebugAlert::Draw() const {
    int shown = 0;
    for (const DebugMessage& message : messages) {
        if (message.TimeRemaining <= 0 || message.Text.empty())
            continue;
        const Rect row = RowRect(shown++);
        GUIHelpers::DrawBox(row, Color::Black.WithAlpha(message.Color.a * BackingOpacity));
        GUIHelpers::DrawScaledLabel(TextRegion(row), message.Text, message.Color);
    }
}

} // namespace Tarv
