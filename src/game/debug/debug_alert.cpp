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
    Rect row{StartX, StartY, Screen::Width() - 2 * StartX, MessageHeight};
    for (const DebugMessage& message : messages) {
        if (message.TimeRemaining <= 0 || message.Text.empty())
            continue;
        GUIHelpers::DrawBox(row, Color::Black.WithAlpha(message.Color.a * BackingOpacity));
        GUIHelpers::DrawScaledLabel(row, message.Text, message.Color);
        row.y += MessageHeight + Padding;
    }
}

} // namespace Tarv
