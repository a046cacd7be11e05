#include "services/cloud/cloud_save.h"

#include "engine/base/format.h"

#include <random>

namespace Services {

std::string NewWriteToken() {
    // Drawn from the system, not from the game's seeded source, which two copies of one run share.
    static std::mt19937_64 draw{(static_cast<uint64_t>(std::random_device()()) << 32) ^ std::random_device()()};
    return Engine::Format("{0:x16}{1:x16}", draw(), draw());
}

} // namespace Services
