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
/// Width over height of the screens that the game lays out in full.
constexpr float PortraitAspect = 9.f / 16;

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
    // A row is as tall as its font, which follows the screen's width; the stack starts in the band above the screens'
    // titles, which on a window wider than 9:16 follow its height.
    const float rowScale = GUIHelpers::ScreenScale();
    const float placeScale =
        std::min(rowScale, static_cast<float>(Screen::Height()) * PortraitAspect / GUIHelpers::ReferenceWidth);
    Rect row{StartX * placeScale, StartY * placeScale, Screen::Width() - 2 * StartX * placeScale,
             MessageHeight * rowScale};
    for (const DebugMessage& message : messages) {
        if (message.TimeRemaining <= 0 || message.Text.empty())
            continue;
        GUIHelpers::DrawBox(row, Color::Black.WithAlpha(message.Color.a * BackingOpacity));
        GUIHelpers::DrawScaledLabel(TextRegion(row), message.Text, message.Color);
        row.y += MessageHeight * rowScale + Padding * placeScale;
    }
}

} // namespace Tarv
