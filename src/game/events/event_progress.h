#pragma once

#include "game/config/zevod_game_config.h"
#include "game/events/event_kinds.h"
#include "game/events/event_schedule.h"
