/*
 * Makes and checks the back end's secrets, digests and signatures with OpenSSL and the engine's
 * SHA-256. Secrets and digests come out as hex text, while signatures are raw bytes that the
 * caller must encode before putting them in text.
 */
#include "services/local/backend/crypto.h"

#include "engine/base/digest.h"

#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace Services::Crypto {
namespace {

using Block = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

const unsigned char* BytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

std::string NewSecret() {
    Block block;
    if (RAND_bytes(block.data(), block.size()) != 1)
        throw std::runtime_error("The system's random generator failed");
    return Engine::ToHex(std::string(block.begin(), block.end()));
}

// Checks the form alone: exactly 64 hex digits, in either case, which is what NewSecret's 32
// random bytes become.
bool IsSecret(std::string_view text) {
    return text.size() == 2 * SHA256_DIGEST_LENGTH && std::ranges::all_of(text, [](char digit) {
               return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f') ||
                      (digit >= 'A' && digit <= 'F');
           });
}

std::string Digest(std::string_view text) {
    return Engine::ToHex(Engine::Sha256(text));
}

std::string Signature(std::string_view key, std::string_view message) {
    Block block;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), BytesOf(message), message.size(), block.data(), nullptr))
        throw std::runtime_error("Signing failed");
    return {block.begin(), block.end()};
}

// The sizes must be compared first, as CRYPTO_memcmp reads a.size() bytes from both. Its running
// time does not tell where the contents differ.
bool SecretsEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace Services::Crypto
