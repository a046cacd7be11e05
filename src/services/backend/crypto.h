#pragma once

#include <string>
#include <string_view>

namespace Services::Crypto {

/// 64 hexadecimal digits from a cryptographic generator that the system seeds: secrets never follow the run's seed.
std::string NewSecret();
/// `digits` hexadecimal digits (an even number) from that generator.
std::string RandomHex(size_t digits);
/// Whether the text has the form of a secret that `NewSecret` makes.
bool IsSecret(std::string_view text);
/// SHA-256, in hexadecimal.
std::string Digest(std::string_view text);
/// HMAC-SHA-256, as raw bytes.
std::string Signature(std::string_view key, std::string_view message);
/// Takes the same time wherever the texts differ.
bool SecretsEqual(std::string_view a, std::string_view b);

} // namespace Services::Crypto
