/*
 * Turns pictures of four bytes per pixel into PNG and LZ4-packed bytes and back, reads JPEG as
 * well, and crops, halves and premultiplies them in memory. Both file loaders go through LoadWith,
 * which hands the whole file's bytes to a decoder; the decoders answer bad input with nothing, and
 * LoadWith turns that into an exception. The codecs treat the pixel vector as raw bytes, so Pixel
 * has to stay four bytes in the order r, g, b, a.
 */
#include "engine/render/bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <lz4.h>
#include <lz4hc.h>
#include <stb/stb_image.h>
#include <zlib.h>

namespace Engine {

namespace {

constexpr int Channels = 4;
// At this limit a picture takes 8192 * 8192 * 4 = 268,435,456 bytes, so the size of a decoded one
// fits the int that LZ4 takes.
constexpr int MaxSide = 8192;
constexpr std::string_view PngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view JpegSignature = "\xff\xd8\xff";
/// A packed picture: this, its width and height (4 bytes each, least significant first), then its LZ4 block.
constexpr std::string_view PackedSignature = "BQPX";
constexpr size_t PackedHeaderSize = PackedSignature.size() + 8;

std::string LittleEndian(uint32_t value) {
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// Needs at least four bytes. The cast to unsigned keeps a byte such as 0x80 from being widened to
// a negative number, which would set all the higher bits.
uint32_t ReadLittleEndian(std::string_view bytes) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

std::string BigEndian(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// PNG's length field counts the data alone, while the checksum covers type and data, so those two
// are joined first.
std::string PngChunk(std::string_view type, const std::string& data) {
    const std::string body = std::string(type) + data;
    const uLong checksum = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    return BigEndian(data.size()) + body + BigEndian(checksum);
}

std::string Deflate(const std::string& data) {
    uLongf size = compressBound(data.size());
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  data.size(), Z_BEST_SPEED) != Z_OK) {
        throw std::runtime_error("Cannot compress a picture");
    }
    // compress2 has replaced the worst-case bound in `size` with the length it wrote.
    packed.resize(size);
    return packed;
}

std::string ReadFile(const std::string& path) {
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string, not an exception; the decoders refuse
    // that, so LoadWith reports it.
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return std::move(bytes).str();
}

/// The picture that `decode` makes of the file's bytes; throws, naming the file and `kind`, if it makes none.
Bitmap LoadWith(const std::string& path, std::optional<Bitmap> (*decode)(std::string_view), std::string_view kind) {
    std::optional<Bitmap> bitmap = decode(ReadFile(path));
    if (!bitmap) {
        throw std::runtime_error(path + ": not a readable " + std::string(kind));
    }
    return std::move(*bitmap);
}

} // namespace

Bitmap::Bitmap(int width, int height, Pixel fill)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill) {}

Bitmap Bitmap::Cropped(int left, int top, int cropWidth, int cropHeight) const {
    if (left < 0 || top < 0 || left + cropWidth > width || top + cropHeight > height) {
        throw std::out_of_range("The crop reaches outside the picture");
    }
    Bitmap part(cropWidth, cropHeight);
    for (int y = 0; y < cropHeight; ++y) {
        std::copy_n(&At(left, top + y), cropWidth, &part.At(0, y));
    }
    return part;
}

Bitmap Bitmap::Halved() const {
    Bitmap half(std::max(width / 2, 1), std::max(height / 2, 1));
    for (int y = 0; y < half.height; ++y) {
        const Pixel* upper = &At(0, std::min(2 * y, height - 1));
        const Pixel* lower = &At(0, std::min(2 * y + 1, height - 1));
        for (int x = 0; x < half.width; ++x) {
            // The clamps matter for a side of 1, where the same pixel is taken twice. A width of 5
            // gives two columns, from 0-1 and 2-3, and column 4 is dropped.
            const int left = std::min(2 * x, width - 1), right = std::min(2 * x + 1, width - 1);
            const auto mean = [&](uint8_t Pixel::* channel) {
                return static_cast<uint8_t>(
                    (upper[left].*channel + upper[right].*channel + lower[left].*channel + lower[right].*channel + 2) /
                    4);
            };
            half.At(x, y) = {mean(&Pixel::r), mean(&Pixel::g), mean(&Pixel::b), mean(&Pixel::a)};
        }
    }
    return half;
}

// Not to be run twice on one picture: alpha stays as it is, so the colours would darken again. The
// 127 rounds to the nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
void Bitmap::Premultiply() {
    for (Pixel& pixel : pixels) {
        if (pixel.a == 255) {
            continue; // Opaque, as most of a backdrop is: its colours stay.
        }
        const auto scaled = [&](int channel) { return static_cast<uint8_t>((channel * pixel.a + 127) / 255); };
        pixel = {scaled(pixel.r), scaled(pixel.g), scaled(pixel.b), pixel.a};
    }
}

std::optional<Bitmap> Bitmap::Decode(std::string_view bytes) {
    // Avatars arrive from the network: keep them away from the decoder's other formats, and from huge allocations.
    if (bytes.size() > INT_MAX || !(bytes.starts_with(PngSignature) || bytes.starts_with(JpegSignature))) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Looks at the header before any pixels are decoded, so an oversized picture is turned away
    // without allocating room for them.
    if (!stbi_info_from_memory(data, size, &width, &height, &channels) || std::max(width, height) > MaxSide) {
        return std::nullopt;
    }
    // Asking for four channels makes stb add an opaque alpha where the file has none, as in a
    // JPEG; `channels` receives the file's own count.
    stbi_uc* decoded = stbi_load_from_memory(data, size, &width, &height, &channels, Channels);
    if (!decoded) {
        return std::nullopt;
    }
    Bitmap bitmap(width, height);
    std::memcpy(bitmap.pixels.data(), decoded, bitmap.pixels.size() * Channels);
    stbi_image_free(decoded);
    return bitmap;
}

Bitmap Bitmap::Load(const std::string& path) {
    return LoadWith(path, &Bitmap::Decode, "picture");
}

// Written here because stb's encoder takes ten times as long as zlib's quickest setting.
std::string Bitmap::EncodePng() const {
    std::string rows;
    rows.reserve(pixels.size() * Channels + height);
    for (int y = 0; y < height; ++y) {
        rows += '\0'; // No filter.
        rows.append(reinterpret_cast<const char*>(&At(0, y)), static_cast<size_t>(width) * Channels);
    }
    // Bit depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
    // interlacing.
    const std::string eightBitRgba = {8, 6, 0, 0, 0};
    return std::string(PngSignature) + PngChunk("IHDR", BigEndian(width) + BigEndian(height) + eightBitRgba) +
           PngChunk("IDAT", Deflate(rows)) + PngChunk("IEND", "");
}

void Bitmap::SavePng(const std::string& path) const {
    std::ofstream file(path, std::ios::binary);
    // The flush pushes buffered bytes out, so that a failed write shows here and does not pass
    // unnoticed when the stream closes.
    if (!(file << EncodePng()).flush()) {
        throw std::runtime_error(path + ": cannot be written");
    }
}

std::string Bitmap::EncodePacked() const {
    const auto size = static_cast<int>(pixels.size() * Channels);
    std::string packed(PackedHeaderSize + LZ4_compressBound(size), '\0');
    const int written = LZ4_compress_HC(reinterpret_cast<const char*>(pixels.data()), packed.data() + PackedHeaderSize,
                                        size, static_cast<int>(packed.size() - PackedHeaderSize), LZ4HC_CLEVEL_MAX);
    if (written <= 0) {
        throw std::runtime_error("Cannot pack a picture");
    }
    packed.resize(PackedHeaderSize + written);
    // Twelve bytes replace the twelve left free, so the block behind them stays put. The sides
    // must be stored, as an LZ4 block does not tell how long its contents are.
    packed.replace(0, PackedHeaderSize, std::string(PackedSignature) + LittleEndian(width) + LittleEndian(height));
    return packed;
}

std::optional<Bitmap> Bitmap::DecodePacked(std::string_view bytes) {
    // The length is tested first, so that the subtraction cannot wrap and the header reads below
    // stay inside the bytes.
    if (bytes.size() < PackedHeaderSize || bytes.size() - PackedHeaderSize > INT_MAX ||
        !bytes.starts_with(PackedSignature)) {
        return std::nullopt;
    }
    const uint32_t width = ReadLittleEndian(bytes.substr(4)), height = ReadLittleEndian(bytes.substr(8));
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide) {
        return std::nullopt;
    }
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    const auto size = static_cast<int>(bitmap.pixels.size() * Channels);
    const int read = LZ4_decompress_safe(bytes.data() + PackedHeaderSize, reinterpret_cast<char*>(bitmap.pixels.data()),
                                         static_cast<int>(bytes.size() - PackedHeaderSize), size);
    // A damaged block gives a negative number and one with too few pixels a smaller count; 2 x 3
    // pixels must give exactly 24.
    if (read != size) {
        return std::nullopt;
    }
    return bitmap;
}

Bitmap Bitmap::LoadPacked(const std::string& path) {
    return LoadWith(path, &Bitmap::DecodePacked, "packed picture");
}

} // namespace Engine
