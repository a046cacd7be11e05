#pragma once

#include "game/tutorials/building_tutorial.h"
