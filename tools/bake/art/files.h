#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace Bake {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path);
/// Sixteen hexadecimal digits that stand for `bytes`.
std::string Hash(std::string_view bytes);
/// The folder, shared by all of the user's checkouts, whose files are named after what they were made from.
/// `fallback` serves a user who has none.
fs::path OpenCache(const fs::path& fallback);

using FileWriter = std::function<void(const fs::path&)>;
/// Has `write` fill a temporary file, then renames it: no reader and no other build ever sees half a file.
void Replace(const fs::path& path, const FileWriter& write);
/// The same, unless the file exists.
void MakeOnce(const fs::path& path, const FileWriter& write);

} // namespace Bake
