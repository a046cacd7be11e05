/*
 * Looks up pictures by name in an index of baked atlas pages. The index is read once, at the first
 * lookup, and creates the page textures with loaders that read their pixels later. Each picture
 * refers to the page listed last before it, so the order of entries matters.
 */
#include "engine/render/atlas.h"

#include <fstream>
#include <unordered_map>

#include "engine/data/content.h"
#include "engine/render/texture.h"

namespace Engine {

namespace {

/// The packer keeps pictures apart down to an eighth of their size.
constexpr TextureOptions PageOptions{.mipLevels = 3};
/// Of a page's packed copies (Bitmap::EncodePacked), beside its PNG files.
constexpr const char* PackedExtension = ".pixels";

std::unordered_map<std::string, BakedPicture> ReadIndex() {
    const std::string folder = Content::BakedFolder() + "/art/";
    std::ifstream index(folder + "index.txt");
    if (!index) {
        throw ContentError(folder + "index.txt is missing: build the target baked_art");
    }
    std::unordered_map<std::string, BakedPicture> pictures;
    Ref<Texture> page;
    // An entry is a kind and a name followed by numbers, two for a page and ten for a picture.
    // Reading stops when no further pair can be read.
    for (std::string kind, name; index >> kind >> name;) {
        if (kind == "page" || kind == "packed_page") {
            Vector2Int size;
            index >> size.x >> size.y;
            // Cuts off the extension: "a.png" gives the stem "a", from which the full and
            // half-size paths are built.
            const std::string stem = folder + name.substr(0, name.rfind('.'));
            if (kind == "page") {
                page = Texture::CreateDeferred(
                    size, [path = stem + ".png"] { return Bitmap::Load(path); }, PageOptions,
                    [path = stem + "_half.png"] { return Bitmap::Load(path); });
            } else {
                // A page that the first frame draws is read from its packed copies, which read many times faster.
                page = Texture::CreateDeferred(
                    size, [path = stem + PackedExtension] { return Bitmap::LoadPacked(path); }, PageOptions,
                    [path = stem + "_half" + PackedExtension] { return Bitmap::LoadPacked(path); });
            }
        } else {
            auto& [ownPage, rect, border, pivot] = pictures[name];
            ownPage = page;
            index >> rect.x >> rect.y >> rect.width >> rect.height;
            index >> border.x >> border.y >> border.z >> border.w >> pivot.x >> pivot.y;
        }
        // Catches numbers that are missing or malformed, and a picture listed before any page.
        if (!index || !page) {
            throw ContentError(folder + "index.txt is damaged at " + name);
        }
    }
    return pictures;
}

} // namespace

const BakedPicture* FindBakedPicture(const std::string& name) {
    // If ReadIndex throws, the static stays unset and the next call tries again. Once filled, the
    // map never changes, so returned pointers stay valid; an unknown name gives null.
    static const std::unordered_map<std::string, BakedPicture> pictures = ReadIndex();
    const auto found = pictures.find(name);
    return found == pictures.end() ? nullptr : &found->second;
}

} // namespace Engine
