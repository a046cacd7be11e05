#pragma once

#include <algorithm>
#include <functional>
#include <future>

#include "engine/base/maths.h"
#include "engine/data/assets.h"
#include "engine/render/bitmap.h"

namespace Engine {

struct TextureOptions {
    /// Halvings kept for drawing it small. 0 suits a texture that changes often.
    int mipLevels = 12;
    bool repeats = false;
};

/// Pixels that can be drawn. They reach the graphics card when they first are. As an asset, a texture is one picture
/// of content/art by itself, and repeats.
class Texture : public Asset {
public:
    static std::unique_ptr<Texture> LoadAsset(const std::string& address);
    // What these make lives until `Assets::Release`.
    static Ref<Texture> Create(Bitmap pixels, TextureOptions options = {});
    /// Clear until painted. It keeps only the patches painted on it, so that a page that is mostly empty costs little
    /// beside its copy on the graphics card.
    static Ref<Texture> CreateBlank(Vector2Int size, TextureOptions options = {});
    /// `load` runs when the pixels are needed, which in a headless run is never. `loadHalf`, if given, gives them at
    /// half the size, which is all that a screen of at most half the art's own size shows (`ShowsHalfSize`).
    static Ref<Texture> CreateDeferred(Vector2Int size, std::function<Bitmap()> load, TextureOptions options = {},
                                       std::function<Bitmap()> loadHalf = {});
    /// From the bytes of a PNG or JPEG file; none if they are neither.
    static Ref<Texture> Decode(std::string_view bytes);

    int Width() const { return size.x; }
    int Height() const { return size.y; }
    Vector2 Size() const { return size; }
    Bitmap ReadPixels() const;
    /// True if the pixels can be read at half the size, and the screen needs no more than that.
    bool ShowsHalfSize() const;
    /// Replaces the pixels from (left, top) on with `patch`, which must fit.
    void Paint(int left, int top, const Bitmap& patch);
    /// For art that a screen left behind will not show again soon: the graphics card's copy of pixels read from a file
    /// goes at the first frame that does not draw them, rather than once they have been idle for a while. A draw before
    /// then keeps it as usual; one after brings it back from its file.
    void LetCopyGo() { copyMayGo = true; }

    /// While it is on, the pixels that a texture reads from a file are read on a thread of their own as soon as a
    /// picture on it is loaded, so that the first frame waits for its slowest page rather than for each in turn. A
    /// headless run never reads pixels, so it is off until the game turns it on. Turning it off starts no more reads;
    /// what was read stays for the texture's first draw.
    static void ReadAhead(bool on);
    /// While held, the reads that reading ahead asks for wait, each until a draw names its texture
    /// (`StartHeldRead`); letting go starts the rest. The first frame holds them, so that the pages it does not draw
    /// leave the processor to it.
    static void HoldReadsAhead(bool hold);
    static bool HoldsReadsAhead();
    /// Starts reading the pixels if reading ahead is on and they come from a file.
    void StartReading();
    /// Starts the read that this texture's reading ahead is held back from, if any.
    void StartHeldRead();

private:
    friend class GlTextures;

    /// Painted on a blank texture. A patch that is all white, as a glyph's distance field is, keeps only its alphas.
    struct Patch {
        int left = 0;
        int top = 0;
        int width = 0;
        std::vector<Pixel> colors; ///< Empty if all are white.
        std::vector<uint8_t> alphas;

        static Patch Of(int left, int top, const Bitmap& pixels);
        Bitmap Pixels() const;
    };

    /// The pixels at that size, premultiplied, and their halvings down to the last that the options keep: what was
    /// read ahead, or else what is read now.
    std::vector<Bitmap> TakeLevels(bool halfSize);
    /// Of a blank texture whose patches are all white: their alphas, a byte a pixel, clear where none is painted.
    std::vector<uint8_t> PaintedAlphas() const;
    void ReadOnAThread();
    /// The half-size pixels stand for the first halving, so there is one halving fewer to make.
    int Halvings(bool halfSize) const { return std::max(options.mipLevels - (halfSize ? 1 : 0), 0); }

    Vector2Int size;
    TextureOptions options;
    std::function<Bitmap()> load;
    std::function<Bitmap()> loadHalf;
    Bitmap pixels; ///< Empty while `load` or the patches stand for them.
    bool isBlank = false;
    std::vector<Patch> patches; ///< Of a blank texture, in the order painted.
    size_t patchesUploaded = 0;
    std::future<std::vector<Bitmap>> readAhead;
    bool readAheadIsHalfSize = false;
    bool copyMayGo = false; ///< Until the next draw.
    bool isReadHeld = false;
    /// The rows painted since the last upload.
    int changedTop = 0;
    int changedBottom = 0;
};

} // namespace Engine
