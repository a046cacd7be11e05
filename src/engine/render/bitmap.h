#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    bool operator==(const Pixel&) const = default;
};

/// Pixels in memory, top row first, with straight alpha.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = {});

    Pixel& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Pixel& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    Bitmap Cropped(int left, int top, int cropWidth, int cropHeight) const;
    /// Half the size, rounded down but at least 1, each pixel the mean of 2 x 2, as a mipmap is made. The colours
    /// are weighted rightly only if they are premultiplied by alpha.
    Bitmap Halved() const;
    /// Multiplies each colour by its alpha, as filtering needs: straight alpha would drag the colour of invisible
    /// pixels into every edge.
    void Premultiply();

    /// From the bytes of a PNG or JPEG file; nothing if they are neither, or the picture is absurdly large.
    static std::optional<Bitmap> Decode(std::string_view bytes);
    /// Throws if the file cannot be read or decoded.
    static Bitmap Load(const std::string& path);
    std::string EncodePng() const;
    /// Throws if the file cannot be written.
    void SavePng(const std::string& path) const;

    /// The pixels as they lie, compressed by LZ4: about as small as a PNG of painted art, and read many times faster.
    std::string EncodePacked() const;
    /// From the bytes that EncodePacked gave; nothing if they are not those of a whole picture.
    static std::optional<Bitmap> DecodePacked(std::string_view bytes);
    /// Throws if the file cannot be read, or is not a packed picture.
    static Bitmap LoadPacked(const std::string& path);
};

} // namespace Engine
