/*
 * Keeps a request pending until a drawn frame is offered, then gives out the picture read from it
 * while that frame count lasts.
 */
#include "engine/render/frame_capture.h"

#include "engine/base/log.h"
#include "engine/base/time.h"

#include <exception>

namespace Engine::FrameCapture {

namespace {

bool requested = false;
std::optional<Bitmap> captured;
int64_t capturedFrame = -1;

} // namespace

void Request() {
    requested = true;
}

bool IsRequested() {
    return requested;
}

void OfferDrawnFrame(const std::function<Bitmap()>& read) {
    if (!std::exchange(requested, false))
        return;
    // Dropped before the read, so that a failed one leaves nothing, not an older picture.
    captured.reset();
    capturedFrame = Time::FrameCount();
    try {
        captured = read();
    } catch (const std::exception& error) {
        Log::Error("The frame could not be read: {0}", error.what());
    }
}

std::optional<Bitmap> Take() {
    if (capturedFrame != Time::FrameCount())
        return std::nullopt;
    // Stays stored: a second call in this frame gets it too.
    return captured;
}

} // namespace Engine::FrameCapture
