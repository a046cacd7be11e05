/*
 * Packs a string into gzip form and unpacks it again through zlib. Both directions set up a
 * stream, tie its release to the scope with Finally, and pass zlib's step function to one shared
 * loop, which gathers the output piece by piece.
 */
#include "engine/base/gzip.h"

#include "engine/base/guard.h"

#define ZLIB_CONST
#include <zlib.h>

#include <stdexcept>

namespace Engine {
namespace {

// Adding 16 to the window bits makes zlib write and expect a gzip header and trailer instead of
// its own.
constexpr int GzipWindow = MAX_WBITS + 16;
constexpr int MemoryLevel = 8;

void Require(int status, int expected = Z_OK) {
    if (status != expected)
        throw std::runtime_error(zError(status));
}

std::string Pump(z_stream& stream, int (*step)(z_streamp, int), int flush, std::string_view input, size_t maxSize) {
    stream.next_in = reinterpret_cast<const Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    std::string output;
    int status = Z_OK;
    while (status == Z_OK) {
        char buffer[16384];
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = step(&stream, flush);
        output.append(buffer, sizeof buffer - stream.avail_out);
        // Tested after each piece, so the output passes the limit by at most one buffer before
        // this throws.
        if (output.size() > maxSize)
            throw std::runtime_error("too large");
    }
    // Input that ends early leaves inflate unable to go on; it returns Z_BUF_ERROR, which ends the
    // loop and throws here.
    Require(status, Z_STREAM_END);
    return output;
}

} // namespace

std::string Gzip(std::string_view bytes) {
    z_stream stream{};
    Require(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindow, MemoryLevel, Z_DEFAULT_STRATEGY));
    const Finally end([&stream] { deflateEnd(&stream); });
    return Pump(stream, &deflate, Z_FINISH, bytes, std::string::npos);
}

std::string Gunzip(std::string_view compressed, size_t maxSize) {
    z_stream stream{};
    Require(inflateInit2(&stream, GzipWindow));
    const Finally end([&stream] { inflateEnd(&stream); });
    return Pump(stream, &inflate, Z_NO_FLUSH, compressed, maxSize);
}

} // namespace Engine
