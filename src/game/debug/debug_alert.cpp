#include "game/debug/debug_alert.h"

#include "engine/render/screen.h"
#include "game/debug/gui_helpers.h"

namespace Tarv {

namespace {

constexpr float Padding = 10;
constexpr float MessageHeight = 50;
constexpr float StartX = 30;
constexpr float StartY = 100;
constexpr Color AlertColor{1, 0.5f, 0.6f, 1};
constexpr float BackingOpacity = 0.7f;
/// The base size of a scaled label.
constexpr int LabelFontBase = 40;

/// The row less a margin, so that one line of the alert's font sits in its middle.
Rect TextRegion(Rect row) {
    const float margin = std::max(0.f, (row.height - GUIHelpers::FontSize(LabelFontBase)) / 2);
    return {row.x + margin, row.y + margin, row.width - 2 * margin, row.height - margin};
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

void DebugAlert::Draw() const {
    // The layout scales with the screen as the font does, so that a row holds its line at every size and the stack
    // stays in the band above the screens' titles.
    const float scale = GUIHelpers::ScreenScale();
    Rect row{StartX * scale, StartY * scale, Screen::Width() - 2 * StartX * scale, MessageHeight * scale};
    for (const DebugMessage& message : messages) {
        if (message.TimeRemaining <= 0 || message.Text.empty())
            continue;
        GUIHelpers::DrawBox(row, Color::Black.WithAlpha(message.Color.a * BackingOpacity));
        GUIHelpers::DrawScaledLabel(TextRegion(row), message.Text, message.Color);
        row.y += (MessageHeight + Padding) * scale;
    }
}

} // namespace Tarv
