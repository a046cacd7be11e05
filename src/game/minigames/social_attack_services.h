#pragma once

// The services of attacks on other players, for the start-up and the popup queue.

#include "game/minigames/attacks/active_players_service.h"
#include "game/minigames/attacks/social_attack_announcements.h"
#include "game/minigames/attacks/social_attack_inbox_service.h"
