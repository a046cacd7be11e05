#include "engine/render/texture.h"

#include <algorithm>
#include <iterator>

#include "engine/render/atlas.h"
#include "engine/render/screen.h"

namespace Engine {

namespace {

/// The screen that art is drawn for, in pixels.
constexpr int ReferenceWidth = 1080;
constexpr int ReferenceHeight = 1920;

bool readsAhead = false;
bool holdsReads = false;

/// The textures whose reads wait while reading ahead is held, in the order asked.
std::vector<Ref<Texture>>& HeldReads() {
    static std::vector<Ref<Texture>> held;
    return held;
}

void Paste(const Bitmap& patch, Bitmap& picture, int left, int top) {
    for (int y = 0; y < patch.height; ++y) {
        std::copy_n(&patch.At(0, y), patch.width, &picture.At(left, top + y));
    }
}

/// The halvings are made here rather than by the graphics driver, which in software takes many times as long.
std::vector<Bitmap> MipLevels(Bitmap pixels, int halvings) {
    pixels.Premultiply();
    std::vector<Bitmap> levels;
    levels.push_back(std::move(pixels));
    while (std::ssize(levels) <= halvings && (levels.back().width > 1 || levels.back().height > 1)) {
        levels.push_back(levels.back().Halved());
    }
    return levels;
}

/// A picture that fills its page, as the large ones do, takes the page's pixels rather than a copy of them.
Bitmap WholeOrCropped(Bitmap page, Vector2Int corner, Vector2Int size) {
    if (corner == Vector2Int{} && size == Vector2Int{page.width, page.height}) {
        return page;
    }
    return page.Cropped(corner.x, corner.y, size.x, size.y);
}

bool IsWhite(const Pixel& pixel) {
    return pixel.r == 255 && pixel.g == 255 && pixel.b == 255;
}

} // namespace

Texture::Patch Texture::Patch::Of(int left, int top, const Bitmap& pixels) {
    Patch patch{left, top, pixels.width};
    if (std::ranges::all_of(pixels.pixels, IsWhite)) {
        patch.alphas.reserve(pixels.pixels.size());
        std::ranges::transform(pixels.pixels, std::back_inserter(patch.alphas), &Pixel::a);
    } else {
        patch.colors = pixels.pixels;
    }
    return patch;
}

Bitmap Texture::Patch::Pixels() const {
    const size_t count = colors.empty() ? alphas.size() : colors.size();
    Bitmap bitmap(width, width > 0 ? static_cast<int>(count / width) : 0);
    if (colors.empty()) {
        std::ranges::transform(alphas, bitmap.pixels.begin(),
                               [](uint8_t alpha) { return Pixel{255, 255, 255, alpha}; });
    } else {
        bitmap.pixels = colors;
    }
    return bitmap;
}

std::unique_ptr<Texture> Texture::LoadAsset(const std::string& address) {
    const BakedPicture* picture = FindBakedPicture(address);
    if (!picture) {
        return nullptr;
    }
    auto texture = std::make_unique<Texture>();
    texture->size = picture->rect.Size();
    texture->options.repeats = true;
    const Vector2Int corner = picture->rect.Min(), size = picture->rect.Size();
    texture->load = [picture, corner, size] { return WholeOrCropped(picture->page->ReadPixels(), corner, size); };
    // The half page's pixel (x, y) is the mean of the full page's 2 x 2 from (2x, 2y), so for a corner on even pixels
    // and a picture of at least 2 x 2, the crop of the half page is the crop's own first halving.
    if (picture->page->loadHalf && corner.x % 2 == 0 && corner.y % 2 == 0 && size.x >= 2 && size.y >= 2) {
        texture->loadHalf = [picture, corner, size] {
            return WholeOrCropped(picture->page->loadHalf(), corner / 2, size / 2);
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
        Paste(patch.Pixels(), picture, patch.left, patch.top);
    }
    return picture;
}

std::vector<uint8_t> Texture::PaintedAlphas() const {
    std::vector<uint8_t> alphas(static_cast<size_t>(size.x) * size.y);
    for (const Patch& patch : patches) {
        for (size_t row = 0; row * patch.width < patch.alphas.size(); ++row) {
            std::copy_n(patch.alphas.begin() + static_cast<ptrdiff_t>(row * patch.width), patch.width,
                        alphas.begin() + static_cast<ptrdiff_t>((patch.top + row) * size.x + patch.left));
        }
    }
    return alphas;
}

void Texture::ReadAhead(bool on) {
    readsAhead = on;
}

void Texture::HoldReadsAhead(bool hold) {
    holdsReads = hold;
    if (hold) {
        return;
    }
    for (const Ref<Texture>& texture : std::exchange(HeldReads(), {})) {
        if (texture) {
            texture->StartHeldRead();
        }
    }
}

bool Texture::HoldsReadsAhead() {
    return holdsReads;
}

void Texture::StartReading() {
    if (!readsAhead || !load || readAhead.valid() || isReadHeld) {
        return;
    }
    if (holdsReads) {
        isReadHeld = true;
        HeldReads().emplace_back(this);
        return;
    }
    ReadOnAThread();
}

void Texture::StartHeldRead() {
    if (std::exchange(isReadHeld, false) && load && !readAhead.valid()) {
        ReadOnAThread();
    }
}

void Texture::ReadOnAThread() {
    readAheadIsHalfSize = ShowsHalfSize();
    readAhead = std::async(std::launch::async,
                           [read = readAheadIsHalfSize ? loadHalf : load, halvings = Halvings(readAheadIsHalfSize)] {
                               return MipLevels(read(), halvings);
                           });
}

std::vector<Bitmap> Texture::TakeLevels(bool halfSize) {
    isReadHeld = false; // Read now, so not again when the hold is let go.
    if (readAhead.valid() && readAheadIsHalfSize == halfSize) {
        return readAhead.get();
    }
    readAhead = {};
    return MipLevels(halfSize ? loadHalf() : ReadPixels(), Halvings(halfSize));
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
        isReadHeld = false;
        pixels = std::exchange(load, nullptr)();
        loadHalf = nullptr;
    }
    if (isBlank) {
        patches.push_back(Patch::Of(left, top, patch));
    } else {
        Paste(patch, pixels, left, top);
    }
    changedTop = changedBottom > changedTop ? std::min(changedTop, top) : top;
    changedBottom = std::max(changedBottom, top + patch.height);
}

} // namespace Engine
