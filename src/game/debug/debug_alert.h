#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// Short messages for the developer that fade out over the game. They show only where the console exists.
class DebugAlert : public Singleton<DebugAlert> {
public:
    struct DebugMessage {
        std::string Text;
        float TimeRemaining = 0; ///< The slot is free at 0 or less.
        Engine::Color Color;
    };

    static constexpr int MaxMessages = 10;
    static constexpr float MessageDuration = 10;

    /// Dropped when every slot is taken.
    static void ShowAlert(std::string text);

    void Update();
    void Draw() const;
    /// Where the alert shown `index`-th from the top is drawn: pixels from the top left.
    static Engine::Rect RowRect(int index);

    std::array<DebugMessage, MaxMessages> messages;
};

} // namespace Tarv
