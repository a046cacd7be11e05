#pragma once

#include <string>
#include <string_view>

// Bytes travel in strings here. Both throw std::runtime_error.
namespace Engine {

std::string Gzip(std::string_view bytes);
/// Refuses a stream that is damaged, cut short, or would grow beyond `maxSize`.
std::string Gunzip(std::string_view compressed, size_t maxSize = 64 << 20);

} // namespace Engine
