#pragma once

#include "engine/render/bitmap.h"

#include <functional>
#include <optional>

namespace Engine {

/// The picture of a frame as it was drawn, for a screenshot that the game takes of itself. Whatever draws the frames
/// (the window, or a headless program) offers each frame once it is drawn; only a frame that was asked for is read.
namespace FrameCapture {

/// Asks for the next frame that is drawn. Its picture can be taken from that frame's end-of-frame waits on.
void Request();
bool IsRequested();
/// For whoever draws, right after a frame is drawn: `read` gives what is on the screen now. Called only when asked.
void OfferDrawnFrame(const std::function<Bitmap()>& read);
/// The picture of this frame, for all who asked for it; nothing if it was not drawn, or could not be read.
std::optional<Bitmap> Take();

} // namespace FrameCapture
} // namespace Engine
