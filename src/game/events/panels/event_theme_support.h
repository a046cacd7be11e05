#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
struct GradientEffect;
} // namespace Engine

/// What the event themes do to the objects that they dress.
namespace EventThemeSupport {
/// A missing sprite leaves the image as it is.
void SetIfPresent(const Ref<Engine::Image>& image, const Ref<Sprite>& sprite);
/// A missing sprite hides the image's object; a present one shows it.
void SetOrHide(const Ref<Engine::Image>& image, const Ref<Sprite>& sprite);
/// Every image gets the slot reels' sprite for the key, or their default; false when the reel pictures are missing.
bool SetReelImages(const std::vector<Ref<Engine::Image>>& images, const std::string& reelKey);
void SetGradient(const Ref<Engine::Image>& image, const Engine::GradientEffect& gradient);
/// The button's image and outline, and the shadow beneath it (a child named "Shadow").
void ColorCollectButton(const Ref<SceneObject>& button, Color color, Color outline, Color shadow);
} // namespace EventThemeSupport
