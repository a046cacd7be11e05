#pragma once

#include <optional>
#include <string>
#include <string_view>

// Bytes travel in strings here.
namespace Engine {

/// The 32 bytes of the digest.
std::string Sha256(std::string_view bytes);

/// Lower case, two digits a byte.
std::string ToHex(std::string_view bytes);
std::optional<std::string> FromHex(std::string_view text);

std::string ToBase64(std::string_view bytes);
/// Takes the standard alphabet and the one for addresses, with or without padding.
std::optional<std::string> FromBase64(std::string_view text);

} // namespace Engine
