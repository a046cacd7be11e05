#include "game/debug/debug_alert.h"

#include "engine/debug_draw/debug_draw.h"
#include "engine/render/screen.h"
#include "game/debug/gui_helpers.h"

namespace Tarv {

namespace {

// Places and sizes are in pixels of the 540 x 960 layout of the game's screens. Each screen leaves a band clear along
// its top edge, inside the safe area, above the board's heads-up display, the titles of the level menu and of the
// popups, and the logos of the loading screen: the alerts start there, in a font that the band holds.
constexpr float TopMargin = 2;
constexpr float RowHeight = 15;
constexpr float FontHeight = 11;
constexpr float Padding = 2;
constexpr float StartX = 30;
constexpr float LayoutWidth = 540;
constexpr float LayoutHeight = 960;
constexpr Color AlertColor{1, 0.5f, 0.6f, 1};
constexpr float BackingOpacity = 0.7f;

/// Screen pixels for one pixel of the layout, as it fits into the window: its width, or on a window wider than 9:16
/// its height.
float LayoutScale() {
    return std::min(static_cast<float>(Screen::Width()) / LayoutWidth,
                    static_cast<float>(Screen::Height()) / LayoutHeight);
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
    const float scale = LayoutScale();
    const float top = GUIHelpers::SafeRegion().y + TopMargin * scale;
    return {StartX * scale, top + index * (RowHeight + Padding) * scale, Screen::Width() - 2 * StartX * scale,
            RowHeight * scale};
}

void DebugAlert::Draw() const {
    const float scale = LayoutScale();
    int shown = 0;
    for (const DebugMessage& message : messages) {
        if (message.TimeRemaining <= 0 || message.Text.empty())
            continue;
        const Rect row = RowRect(shown++);
        const float margin = (row.height - FontHeight * scale) / 2;
        GUIHelpers::DrawBox(row, Color::Black.WithAlpha(message.Color.a * BackingOpacity));
        DebugDraw::Label({row.x + margin, row.y + margin, row.width - 2 * margin, row.height - margin}, message.Text,
                         {FontHeight * scale, message.Color});
    }
}

} // namespace Tarv
