/*
 * Reads whole files, hashes bytes into names, finds a cache folder and writes files that get their
 * final name only once complete. MakeOnce builds on Replace and takes a file that exists as
 * finished, so a path given to it must change whenever the content would.
 */
#include "files.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <fmt/core.h>

namespace Bake {

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot be read");
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string Hash(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325; // FNV-1a, which is meant to wrap.
    for (const unsigned char byte : bytes) {
        hash = (hash ^ byte) * 0x100000001b3;
    }
    return fmt::format("{:016x}", hash);
}

fs::path OpenCache(const fs::path& fallback) {
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_CACHE_HOME counts as unset.
    const fs::path base = cacheHome && *cacheHome ? fs::path(cacheHome) : home ? fs::path(home) / ".cache" : fallback;
    const fs::path cache = base / "brisquay" / "art";
    std::error_code failure;
    fs::create_directories(cache, failure);
    if (!failure) {
        return cache;
    }
    fs::create_directories(fallback);
    return fallback;
}

void Replace(const fs::path& path, const FileWriter& write) {
    // The random part keeps two builds writing the same path apart, and the shared folder lets the
    // rename below replace the target in one step.
    const fs::path temporary = fmt::format("{}.{:x}.part", path.string(), std::random_device()());
    try {
        write(temporary);
    } catch (...) {
        fs::remove(temporary);
        throw;
    }
    fs::rename(temporary, path);
}

void MakeOnce(const fs::path& path, const FileWriter& write) {
    if (!fs::exists(path)) {
        Replace(path, write);
    }
}

} // namespace Bake
