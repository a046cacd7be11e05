/*
 * Turns one SVG file into a Picture. The hash of its text names a PNG in the cache, which
 * rsvg-convert draws if it is missing; the size is then read from that PNG, and border and pivot
 * from the SVG's root element. The helpers throw bare reasons, which Rasterise puts behind the
 * source's path.
 */
#include "picture.h"

#include <sstream>

#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files.h"

namespace Bake {

namespace {

constexpr int MaxSide = 4096;

void RunConverter(const fs::path& source, const fs::path& output) {
    const char* arguments[] = {"rsvg-convert", "--output", output.c_str(), source.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, arguments[0], nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) {
        throw std::runtime_error("cannot start rsvg-convert (package librsvg2-bin)");
    }
    int status = 0;
    // The raw status is 0 only after a normal exit with code 0, so a crash counts as a failure
    // too. Throwing makes Replace delete the unfinished PNG, so it never enters the cache.
    if (waitpid(child, &status, 0) != child || status != 0) {
        throw std::runtime_error("rsvg-convert cannot draw it");
    }
}

/// Leaves `numbers` alone when the root element lacks the attribute.
template <size_t Count>
void ReadRootAttribute(const std::string& svg, const std::string& name, std::array<float, Count>& numbers) {
    const size_t root = svg.find("<svg");
    const size_t attribute = svg.find(name + "=", root);
    // A match beyond the first '>' after `<svg` belongs to a later element.
    if (attribute == std::string::npos || attribute > svg.find('>', root)) {
        return;
    }
    // Whichever quote follows the equals sign also ends the value: `data-pivot='0.5 0'` gives `0.5
    // 0`. White space must separate the numbers, as a comma stops the stream and leads to the
    // error below.
    const size_t quote = attribute + name.size() + 1;
    std::istringstream values(svg.substr(quote + 1, svg.find(svg[quote], quote + 1) - quote - 1));
    for (float& number : numbers) {
        if (!(values >> number)) {
            throw std::runtime_error(name + " needs " + std::to_string(Count) + " numbers");
        }
    }
}

void CheckMeasures(const Picture& picture) {
    if (picture.width > MaxSide || picture.height > MaxSide) {
        throw std::runtime_error("larger than " + std::to_string(MaxSide) + " pixels");
    }
    // The borders may meet but not overlap: in a picture 64 wide, 30 and 34 pass, 30 and 35 don't.
    const auto [left, top, right, bottom] = picture.border;
    if (left + right > picture.width || top + bottom > picture.height) {
        throw std::runtime_error("data-border is larger than the picture");
    }
}

} // namespace

Picture Rasterise(const fs::path& source, const fs::path& artFolder, const fs::path& cache) try {
    const std::string svg = ReadFile(source);
    // `cards/red/ace.svg` has the topic `cards`; a file directly in the art folder gets `art`.
    const fs::path folder = source.lexically_relative(artFolder).parent_path();
    Picture picture{.name = source.stem(),
                    .topic = folder.empty() ? "art" : *folder.begin(),
                    .raster = cache / (Hash(svg) + ".png")};
    // Mostly snake_case; the casino and level pictures keep their casino's key, as in `VoreDadozi-SagaTowerActive`.
    if (picture.name.empty() ||
        picture.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
            std::string::npos) {
        // The index separates its fields with spaces, so a space in a name would shift those after
        // it.
        throw std::runtime_error("a picture's name may hold only letters, digits, '_' and '-'");
    }
    MakeOnce(picture.raster, [&](const fs::path& output) { RunConverter(source, output); });
    // MakeOnce leaves an existing file alone, so a damaged raster would fail in every bake until
    // it is deleted.
    if (!stbi_info(picture.raster.c_str(), &picture.width, &picture.height, nullptr)) {
        throw std::runtime_error("its cached raster is damaged; delete " + picture.raster.string());
    }
    ReadRootAttribute(svg, "data-border", picture.border);
    ReadRootAttribute(svg, "data-pivot", picture.pivot);
    CheckMeasures(picture);
    return picture;
} catch (const std::exception& error) {
    throw std::runtime_error(source.string() + ": " + error.what());
}

} // namespace Bake
