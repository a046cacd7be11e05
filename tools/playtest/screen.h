#pragma once

#include "engine/base/maths.h"
#include "engine/scene/scene_object.h"

#include <optional>

/// What a player would see and do. Points and rectangles are screen pixels from the bottom left, as in the engine.
namespace Playtest {

class Driver;

/// The active objects whose name, or the end of whose path, is this.
std::vector<Engine::Ref<Engine::SceneObject>> FindObjects(std::string_view nameOrPath);
/// Whether something at or below `object` is drawn on the screen.
bool IsShown(const Engine::SceneObject& object);
/// The first of `FindObjects` that is shown.
Engine::Ref<Engine::SceneObject> FindShown(std::string_view nameOrPath);
/// Its own rectangle, or else the box around what it draws.
std::optional<Engine::Rect> RectOnScreen(const Engine::SceneObject& object);
/// Where a finger reaches `object`; nothing if it is hidden or covered.
std::optional<Engine::Vector2> TouchPoint(Engine::Ref<Engine::SceneObject> object);
/// The same for the first object of that name that can be reached.
std::optional<Engine::Vector2> TouchPoint(std::string_view nameOrPath);

void Tap(Driver& driver, Engine::Vector2 point, double holdSeconds = 0);
/// Throws Failure, saying what is in the way, if no object of that name can be reached.
void Tap(Driver& driver, std::string_view nameOrPath, double holdSeconds = 0);
void Drag(Driver& driver, Engine::Vector2 from, Engine::Vector2 to);

} // namespace Playtest
