/*
 * Supplies the tick count by which FrameCache measures expiry.
 */
#include "game/core/frame_cache.h"

#include "game/online/server_time.h"

int64_t Tarv::CurrentGameTick() {
    return ServerTime::Instance().GetGameTick();
}
