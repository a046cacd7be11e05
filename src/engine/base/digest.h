#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Bytes travel in strings here.
namespace Engine {

/// The 32 bytes of the digest.
std::string Sha256(std::string_view bytes);

/// The same digest of bytes given in parts.
class Sha256Hash {
public:
    Sha256Hash();
    void Add(std::string_view bytes);
    /// The 32 bytes of the digest of all that was added. Once only.
    std::string Finish();

private:
    std::array<uint64_t, 16> state{};
};

/// Lower case, two digits a byte.
std::string ToHex(std::string_view bytes);
std::optional<std::string> FromHex(std::string_view text);

std::string ToBase64(std::string_view bytes);
/// In the alphabet for addresses ('-' and '_'), without padding.
std::string ToBase64Url(std::string_view bytes);
/// Takes the standard alphabet and the one for addresses, with or without padding.
std::optional<std::string> FromBase64(std::string_view text);

} // namespace Engine
