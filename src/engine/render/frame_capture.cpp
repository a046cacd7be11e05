#include "engine/render/frame_capture.h"

#include "engine/base/log.h"

#include <exception>

namespace Engine::FrameCapture {

namespace {

bool requested = false;
std::optional<Bitmap> captured;

} // namespace

void Request() {
    requested = true;
    captured.reset();
}

bool IsRequested() {
    return requested;
}

void OfferDrawnFrame(const std::function<Bitmap()>& read) {
    if (!std::exchange(requested, false))
        return;
    try {
        captured = read();
    } catch (const std::exception& error) {
        Log::Error("The frame could not be read: {0}", error.what());
    }
}

std::optional<Bitmap> Take() {
    return std::exchange(captured, std::nullopt);
}

} // namespace Engine::FrameCapture
