// bake_art ART_FOLDER OUTPUT_FOLDER [PICTURE...]: turns every SVG file into atlas pages, each also at half size, and an
// index (engine/render/atlas.cpp). The pages of the pictures named are also written packed, as the game reads those
// many times faster than a PNG: they are what its first frame draws.

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <map>
#include <set>

#include <fmt/format.h>

#include "atlas.h"
#include "engine/render/bitmap.h"
#include "files.h"

namespace Bake {

namespace {

using Engine::Bitmap;

constexpr const char* IndexName = "index.txt";

// Workers draw indices from one shared counter, so a slow item holds up only its own worker. With
// a count of 0 the first index drawn already ends the loop.
void ForEachInParallel(size_t count, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next = 0;
    // The standard lets hardware_concurrency return 0 when the number is unknown, and without a
    // worker nothing would be done.
    std::vector<std::future<void>> workers(std::max(1u, std::thread::hardware_concurrency()));
    for (std::future<void>& worker : workers) {
        worker = std::async(std::launch::async, [&] {
            for (size_t i = next++; i < count; i = next++) {
                work(i);
            }
        });
    }
    // get() rethrows what a worker threw. The remaining futures then wait in their destructors, as
    // those of std::async do, so no worker outlives `next` or `work`.
    for (std::future<void>& worker : workers) {
        worker.get();
    }
}

/// In the order of their names, which are their addresses and so must be unique.
std::vector<fs::path> FindSources(const fs::path& artFolder) {
    // The map sorts by name, so the pictures reach Pack in an order that doesn't depend on how the
    // file system lists the folder. A missing folder gives no sources.
    std::map<std::string, fs::path> byName;
    if (fs::exists(artFolder)) {
        for (const fs::path& path : fs::recursive_directory_iterator(artFolder)) {
            if (path.extension() == ".svg" && !byName.emplace(path.stem(), path).second) {
                throw std::runtime_error(path.string() + ": has the name of " + byName[path.stem()].string());
            }
        }
    }
    std::vector<fs::path> sources;
    for (const auto& [name, path] : byName) {
        sources.push_back(path);
    }
    return sources;
}

/// The extension of a page's packed copies, which replaces the PNG file's.
constexpr const char* PackedExtension = ".pixels";

// Turns `page_12ab.png` into `page_12ab.pixels`.
std::string Packed(const std::string& fileName) {
    return fileName.substr(0, fileName.rfind('.')) + PackedExtension;
}

// One named picture is enough to have its whole page packed.
bool HoldsAny(const Page& page, const std::set<std::string>& names) {
    return std::ranges::any_of(page.placements,
                               [&](const Placement& placement) { return names.contains(placement.picture->name); });
}

void WritePacked(const fs::path& png, const fs::path& path) {
    std::ofstream file(path, std::ios::binary);
    // Flushing brings out a late failure, such as a full disk, while the file still has its
    // temporary name.
    if (!(file << Bitmap::Load(png).EncodePacked()).flush()) {
        throw std::runtime_error(path.string() + ": cannot be written");
    }
}

// A page's line comes before those of its pictures, which don't repeat its name, so the order of
// lines matters. A 50 x 30 picture without attributes, placed at 4, 4, gives `picture coin 4 4 50
// 30 0 0 0 0 0.5 0.5`: position, size, border, pivot.
void WriteIndex(const std::vector<Page>& pages, const std::set<std::string>& packedPictures, const fs::path& path) {
    std::ofstream index(path);
    for (const Page& page : pages) {
        index << fmt::format("{} {} {} {}\n", HoldsAny(page, packedPictures) ? "packed_page" : "page", page.FileName(),
                             page.width, page.height);
        for (const auto& [picture, x, y] : page.placements) {
            index << fmt::format("picture {} {} {} {} {} {} {}\n", picture->name, x, y, picture->width, picture->height,
                                 fmt::join(picture->border, " "), fmt::join(picture->pivot, " "));
        }
    }
    if (!index.flush()) {
        throw std::runtime_error(path.string() + ": cannot be written");
    }
}

// The names kept here must match those BakeArt writes, or fresh pages would be deleted. Only the
// two page extensions are touched and subfolders aren't entered, which spares the index and a
// fallback cache inside `output`.
void RemoveStalePages(const std::vector<Page>& pages, const std::set<std::string>& packedPictures,
                      const fs::path& output) {
    std::set<std::string> current;
    for (const Page& page : pages) {
        current.insert(page.FileName());
        current.insert(page.HalfFileName());
        if (HoldsAny(page, packedPictures)) {
            current.insert(Packed(page.FileName()));
            current.insert(Packed(page.HalfFileName()));
        }
    }
    for (const fs::path& path : fs::directory_iterator(output)) {
        if ((path.extension() == ".png" || path.extension() == PackedExtension) && !current.contains(path.filename())) {
            fs::remove(path);
        }
    }
}

void BakeArt(const fs::path& artFolder, const fs::path& output, const std::set<std::string>& packedPictures) {
    fs::create_directories(output);
    const fs::path cache = OpenCache(output / "cache");

    const std::vector<fs::path> sources = FindSources(artFolder);
    std::vector<Picture> pictures(sources.size());
    // The vector has its full size beforehand and each call writes only its own element, so no
    // lock is needed.
    ForEachInParallel(sources.size(), [&](size_t i) { pictures[i] = Rasterise(sources[i], artFolder, cache); });

    // A misspelt name would otherwise match no page, and the page meant would quietly go without
    // its packed copy.
    for (const std::string& name : packedPictures) {
        if (std::ranges::none_of(pictures, [&](const Picture& picture) { return picture.name == name; })) {
            throw std::runtime_error("no picture is named " + name + ", whose page is to be written packed");
        }
    }
    // Placements point into `pictures`, which must therefore stay unchanged for as long as the
    // pages are used.
    const std::vector<Page> pages = Pack(pictures);
    ForEachInParallel(pages.size(), [&](size_t i) {
        const std::string name = pages[i].FileName(), halfName = pages[i].HalfFileName();
        // The order counts: the half page is made from the cached full one, and the packed copies
        // from both PNG files.
        MakeOnce(cache / name, [&](const fs::path& path) { pages[i].Write(path); });
        MakeOnce(cache / halfName, [&](const fs::path& path) { WriteHalf(cache / name, path); });
        std::vector<std::string> files = {name, halfName};
        if (HoldsAny(pages[i], packedPictures)) {
            for (const std::string& png : {name, halfName}) {
                MakeOnce(cache / Packed(png), [&](const fs::path& path) { WritePacked(cache / png, path); });
                files.push_back(Packed(png));
            }
        }
        for (const std::string& file : files) {
            MakeOnce(output / file, [&](const fs::path& path) { fs::copy_file(cache / file, path); });
        }
    });

    // The index keeps its name while its content changes, so it is replaced each time rather than
    // made once. It comes after the pages it names and before the removal of old ones, so that
    // neither the old nor the new index names a page that is missing.
    Replace(output / IndexName, [&](const fs::path& path) { WriteIndex(pages, packedPictures, path); });
    RemoveStalePages(pages, packedPictures, output);
}

} // namespace

} // namespace Bake

// Returns 2 for wrong usage and 1 for a failed bake. With just the two folders given, `arguments +
// 3` is already the end, so the set of packed pictures is empty.
int main(int argumentCount, char** arguments) try {
    if (argumentCount < 3) {
        fmt::print(stderr, "Usage: bake_art ART_FOLDER OUTPUT_FOLDER [PICTURE...]\n");
        return 2;
    }
    Bake::BakeArt(std::filesystem::absolute(arguments[1]), arguments[2],
                  std::set<std::string>(arguments + 3, arguments + argumentCount));
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "error: {}\n", error.what());
    return 1;
}
