#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Canvas;
}

/// The sparkle or the amount that pops up where an icon has vanished. Positions are local to the canvas; without one,
/// the scene's canvas for effects is used.
namespace DooberDepartureHelper {

inline const std::string DEFAULT_DEPARTURE_TAG = "DooberUISpaceDeparture";
inline const std::string TextPool = "DooberUISpaceTextDeparture";

/// Up to `randomOffsetRange` away from `position`.
Ref<SceneObject> SpawnDeparture(const std::string& tag, const Canvas& canvas, Vector2 position,
                                Vector2 randomOffsetRange);
/// The same at the next update, for an object that is being disabled.
void QueueDeparture(std::string tag, Ref<Canvas> canvas, Vector2 position, Vector2 randomOffsetRange);
void SpawnTextDeparture(const std::string& text, Vector2 position, Ref<Canvas> canvas,
                        const std::string& tag = TextPool);
Ref<Canvas> FindFallbackCanvas();

/// While it is set, what vanishes is only being cleared away, and leaves no effect or fly-in behind.
inline bool isSessionRestarting = false;
/// Keeps that flag for as long as `owner` lives.
void PauseDuringSessionRestarts(Ref<Component> owner);

} // namespace DooberDepartureHelper
