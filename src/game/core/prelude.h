#pragma once

// What nearly every file of the game needs of the engine. A game header includes this, or one that does.

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/base/date_time.h"
#include "engine/base/enums.h"
#include "engine/base/event.h"
#include "engine/base/format.h"
#include "engine/base/guard.h"
#include "engine/base/log.h"
#include "engine/base/maths.h"
#include "engine/base/ordered.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "engine/base/text_utility.h"
#include "engine/base/time.h"
#include "engine/data/assets.h"
#include "engine/data/fields.h"
#include "engine/scene/component.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"

namespace Engine {
class Sprite;
}

using namespace Engine;
