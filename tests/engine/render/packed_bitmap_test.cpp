/*
 * Checks the packed picture format from both sides: what is encoded comes back pixel for pixel,
 * and bytes that are cut, altered or of another format are refused. The baked pages on disk are
 * then compared with the PNG files beside them, as the two are separate files that could drift
 * apart.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/data/content.h"
#include "engine/render/bitmap.h"

namespace Engine {
namespace {

Bitmap Gradient(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts wrap on purpose of variety: red is 222 at x = 6 and 3 at x = 7. Pixels of
            // zero alpha keep their colour, as (1, 2) is 37, 22, 3, 0, so a format that dropped
            // the colour of clear pixels would fail.
            bitmap.At(x, y) = {static_cast<uint8_t>(x * 37), static_cast<uint8_t>(y * 11), static_cast<uint8_t>(x ^ y),
                               static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 200 + x)};
        }
    }
    return bitmap;
}

TEST(PackedBitmap, GivesBackEveryPixelAndItsShape) {
    for (const auto& [width, height] : {std::pair{1, 1}, {3, 5}, {64, 2}}) {
        const Bitmap picture = Gradient(width, height);
        const std::optional<Bitmap> read = Bitmap::DecodePacked(picture.EncodePacked());
        ASSERT_TRUE(read) << width << " x " << height;
        EXPECT_EQ(read->width, width);
        EXPECT_EQ(read->height, height);
        EXPECT_EQ(read->pixels, picture.pixels);
    }
}

TEST(PackedBitmap, RefusesWhatIsNotAWholePackedPicture) {
    const std::string packed = Gradient(16, 16).EncodePacked();
    std::string wider = packed;
    wider[4] = 17; // The block holds too few pixels for the width it claims.
    std::string huge = packed;
    // Bytes 4 to 7 hold the width, lowest byte first, so this one adds 1 << 24 and turns 16 into
    // 16777232.
    huge[7] = 1; // Far beyond any side the game reads.
    std::string empty = packed;
    empty.replace(4, 4, std::string(4, '\0'));
    const std::string png = Gradient(2, 2).EncodePng();
    for (const auto& [bytes, what] : {std::pair<std::string, const char*>{"", "nothing"},
                                      {packed.substr(0, 11), "a cut header"},
                                      {packed.substr(0, packed.size() - 3), "a cut block"},
                                      {"XXXX" + packed.substr(4), "another signature"},
                                      {wider, "a width the block does not fill"},
                                      {huge, "an absurd width"},
                                      {empty, "no width"},
                                      {png, "a PNG"}}) {
        EXPECT_FALSE(Bitmap::DecodePacked(bytes)) << what;
    }
    // Decoding answers bad bytes with an empty optional, while loading from a path throws.
    EXPECT_THROW(Bitmap::LoadPacked("/nonexistent/page.pixels"), std::runtime_error);
}

/// The pages that the first frame reads packed hold the pixels of their PNG files, at both sizes.
TEST(PackedBitmap, BakedPackedPagesMatchTheirPngs) {
    const std::string folder = Content::BakedFolder() + "/art/";
    std::ifstream index(folder + "index.txt");
    ASSERT_TRUE(index);
    int pages = 0;
    for (std::string line; std::getline(index, line);) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        if (kind != "packed_page") {
            continue;
        }
        // Index names carry an extension, which is cut at the last dot to make room for the size
        // suffix and either file type.
        const std::string stem = folder + name.substr(0, name.rfind('.'));
        for (const std::string& size : {"", "_half"}) {
            EXPECT_EQ(Bitmap::LoadPacked(stem + size + ".pixels").pixels, Bitmap::Load(stem + size + ".png").pixels)
                << name << size;
        }
        ++pages;
    }
    // Without this count, an index that lists no packed page would pass with nothing compared.
    EXPECT_EQ(pages, 2) << "the launch view's backdrop and logo";
}

} // namespace
} // namespace Engine
