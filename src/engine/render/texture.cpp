#include "engine/render/texture.h"

#include "engine/render/atlas.h"
#include "engine/render/screen.h"

namespace Engine {

namespace {

/// The screen that art is drawn for, in pixels.
constexpr int ReferenceWidth = 1080;
constexpr int ReferenceHeight = 1920;

bool readsAhead = false;

void Paste(const Bitmap& patch, Bitmap& picture, int left, int top) {
    for (int y = 0; y < patch.height; ++y) {
        std::copy_n(&patch.At(0, y), patch.width, &picture.At(left, top + y));
    }
}

std::vector<Ref<Texture>>& ReadingAhead() {
    static std::vector<Ref<Texture>> textures;
    return textures;
}

} // namespace

std::unique_ptr<Texture> Texture::LoadAsset(const std::string& address) {
    const BakedPicture* picture = FindBakedPicture(address);
    if (!picture) {
        return nullptr;
    }
    auto texture = std::make_unique<Texture>();
    texture->size = picture->rect.Size();
    texture->options.repeats = true;
    const Vector2Int corner = picture->rect.Min(), size = picture->rect.Size();
    texture->load = [picture, corner, size] {
        return picture->page->ReadPixels().Cropped(corner.x, corner.y, size.x, size.y);
    };
    // The half page's pixel (x, y) is the mean of the full page's 2 x 2 from (2x, 2y), so for a corner on even pixels
    // and a picture of at least 2 x 2, the crop of the half page is the crop's own first halving.
    if (picture->page->loadHalf && corner.x % 2 == 0 && corner.y % 2 == 0 && size.x >= 2 && size.y >= 2) {
        texture->loadHalf = [picture, corner, size] {
            return picture->page->loadHalf().Cropped(corner.x / 2, corner.y / 2, size.x / 2, size.y / 2);
        };
    }
    return texture;
}

Ref<Texture> Texture::Create(Bitmap pixels, TextureOptions options) {
    const Ref<Texture> texture = CreateDeferred({pixels.width, pixels.height}, nullptr, options);
    texture->pixels = std::move(pixels);
    return texture;
}

Ref<Texture> Texture::CreateBlank(Vector2Int size, TextureOptions options) {
    const Ref<Texture> texture = CreateDeferred(size, nullptr, options);
    texture->isBlank = true;
    return texture;
}

Ref<Texture> Texture::CreateDeferred(Vector2Int size, std::function<Bitmap()> load, TextureOptions options,
                                     std::function<Bitmap()> loadHalf) {
    const Ref<Texture> texture = Assets::Create<Texture>();
    texture->size = size;
    texture->load = std::move(load);
    texture->loadHalf = std::move(loadHalf);
    texture->options = options;
    return texture;
}

Ref<Texture> Texture::Decode(std::string_view bytes) {
    std::optional<Bitmap> bitmap = Bitmap::Decode(bytes);
    return bitmap ? Create(std::move(*bitmap)) : nullptr;
}

Bitmap Texture::ReadPixels() const {
    if (load) {
        return load();
    }
    if (!isBlank) {
        return pixels;
    }
    Bitmap picture(size.x, size.y);
    for (const Patch& patch : patches) {
        Paste(patch.pixels, picture, patch.left, patch.top);
    }
    return picture;
}

void Texture::ReadAhead(bool on) {
    readsAhead = on;
    if (!on) {
        for (const Ref<Texture>& texture : std::exchange(ReadingAhead(), {})) {
            if (texture) {
                texture->readAhead = {};
            }
        }
    }
}

void Texture::StartReading() {
    if (!readsAhead || !load || readAhead.valid()) {
        return;
    }
    readAheadIsHalfSize = ShowsHalfSize();
    readAhead = std::async(std::launch::async, readAheadIsHalfSize ? loadHalf : load);
    ReadingAhead().push_back(this);
}

Bitmap Texture::TakePixels(bool halfSize) {
    if (readAhead.valid() && readAheadIsHalfSize == halfSize) {
        return readAhead.get();
    }
    readAhead = {};
    return halfSize ? loadHalf() : ReadPixels();
}

bool Texture::ShowsHalfSize() const {
    // Art is drawn at its own size on a screen of the reference size, so a screen of half that samples no finer
    // than a texture's first halving.
    return loadHalf && 2 * Screen::Width() <= ReferenceWidth && 2 * Screen::Height() <= ReferenceHeight;
}

void Texture::Paint(int left, int top, const Bitmap& patch) {
    if (left < 0 || top < 0 || left + patch.width > size.x || top + patch.height > size.y) {
        throw std::out_of_range("The patch reaches outside the texture");
    }
    if (patch.pixels.empty()) {
        return;
    }
    if (load) {
        readAhead = {};
        pixels = std::exchange(load, nullptr)();
        loadHalf = nullptr;
    }
    if (isBlank) {
        patches.push_back({left, top, patch});
    } else {
        Paste(patch, pixels, left, top);
    }
    changedTop = changedBottom > changedTop ? std::min(changedTop, top) : top;
    changedBottom = std::max(changedBottom, top + patch.height);
}

} // namespace Engine
