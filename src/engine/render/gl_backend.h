#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/bitmap.h"
#include "engine/render/draw_list.h"

namespace Engine {

/// A batch's textures take the units before it, the meshes' values the one after it, and a material's those after that.
inline constexpr int MaskTextureUnit = Batch::MaxTextures;
inline constexpr int MeshValuesUnit = MaskTextureUnit + 1;

/// The graphics card's copies of textures.
class GlTextures {
public:
    GlTextures();
    ~GlTextures();

    /// Uploads what is new, and what the screen has outgrown. No texture, or one whose pixels cannot be read, is white.
    /// Where `halvingsMayWait`, a new texture's halvings are left for `UploadWaitingHalvings` and it is sampled without
    /// them, which draws the same only where nothing is drawn smaller than its first halving's size. A texture whose
    /// halvings wait gets them at once where it is bound without that leave.
    void Bind(int unit, Ref<Texture> texture, bool halvingsMayWait = false);
    /// Uploads the halvings that `Bind` let wait, and samples those textures with them again.
    void UploadWaitingHalvings();
    /// Lets go of the copies of destroyed textures, and of those read from files that no draw has used for
    /// `IdleSeconds` of drawing: a screen left behind keeps none of its art, which comes back from its file if it
    /// shows again. Time spent minimized does not count, so the game comes back with what it showed. A texture that was
    /// let go (`Texture::LetCopyGo`) goes once a frame has not drawn it. True if it let go of any.
    bool ReleaseUnused();

    static constexpr double IdleSeconds = 5;

private:
    struct Copy {
        Ref<Texture> texture;
        unsigned name = 0;
        bool isHalfSize = false;
        /// Of a blank texture painted only in white, as a glyph page is. Premultiplied, such pixels hold their alpha
        /// in every channel, so the copy holds one channel, read into all four, at a quarter of the memory.
        bool isWhiteOnly = false;
        double lastDrawn = 0;
        std::vector<Bitmap> waitingHalvings; ///< The first halving first.
    };

    static void UploadWhole(Texture& texture, Copy& copy, bool halvingsMayWait = false);
    static void UploadHalvings(Copy& copy);
    static void UploadChanges(Texture& texture, Copy& copy);
    /// Whether the patches from that one on hold only alphas.
    static bool AllWhite(const Texture& texture, size_t firstPatch);

    std::unordered_map<uint64_t, Copy> copies;
    double secondsDrawn = 0;
    bool halvingsWait = false;
};

/// Shader programs, compiled on first use for each set of keywords and number of textures.
class GlPrograms {
public:
    /// Keeps each program's linked binary in `keptFolder`, if the driver can give it back, and at the next launch loads
    /// it from there rather than compiling again. A file that is missing, cut short, made from other sources or for
    /// another driver, whose binary is not the one kept, or that the driver refuses, costs only the compile, which then
    /// replaces it. "" keeps none.
    explicit GlPrograms(std::string keptFolder = "");
    ~GlPrograms();

    /// Makes the batch's program current and returns it. A custom shader that does not compile is reported once, and
    /// the default one stands in for it. `picturesOnly`, for a batch without a custom shader or a mask picture whose
    /// faces are all pictures outside any rounded mask, picks a program that shades only those, which it draws the same
    /// with less work where every branch costs.
    unsigned Use(const Batch& batch, bool picturesOnly = false);
    /// Lets go of the programs that no draw has used for `GlTextures::IdleSeconds` of drawing, as a screen left behind
    /// keeps none of its art: without a graphics card each holds more than a megabyte. One that comes back is compiled
    /// again. Once nothing has been compiled for `CompilerIdleSeconds` of drawing, it lets go of the driver's compiler
    /// too (its built-in functions, about 6.5 MB without a graphics card), which the next compile builds again in a
    /// few milliseconds. True if it let go of anything.
    bool ReleaseUnused();
    /// Lets go of the programs for pictures alone. True if it let go of any.
    bool ReleasePicturesOnly();

    static constexpr double CompilerIdleSeconds = 1;

    /// How many programs were compiled rather than loaded.
    int Compiles() const { return compiles; }

private:
    struct Program {
        unsigned name = 0; ///< 0 for a shader that does not compile, which is kept so as to be reported once.
        double lastUsed = 0;
    };

    unsigned Find(const Material* material, size_t textureCount, bool hasMaskTexture, bool picturesOnly);
    /// 0 if the file does not hold a binary of that identity that the driver takes.
    unsigned LoadKept(const std::string& file, const std::string& identity) const;
    void Keep(unsigned program, const std::string& file, const std::string& identity);

    std::map<std::string, Program, std::less<>> programs;
    std::string folder;
    std::vector<int> formats;
    int compiles = 0;
    std::string key;
    double secondsDrawn = 0;
    double lastCompiled = 0;
    bool holdsCompiler = false;
};

/// Draws draw lists with GL ES 3.0.
class GlBackend {
public:
    /// `programFolder` as for `GlPrograms`.
    explicit GlBackend(std::string programFolder = "");
    ~GlBackend();

    /// Clears `viewport` of the bound framebuffer to `background`, and draws `list` there.
    void Draw(const DrawList& list, const Rect& viewport, Color background);
    /// Whether the pixels are shaded on the processor, which pays for both sides of every branch.
    bool DrawsWithoutGraphicsCard() const { return isSoftware; }

private:
    void Upload(const DrawList& list);
    void UploadMeshes(std::span<const MeshValues> meshes);
    void Prepare(const Batch& batch, const DrawList& list, const Rect& viewport);

    GlTextures textures;
    GlPrograms programs;
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    unsigned meshTexture = 0;
    int meshTextureRows = 0;
    int mostMeshTextureRows = 0; ///< The most rows that a texture may have here.
    bool hasReportedMostMeshes = false;
    std::vector<uint32_t> indices;
    bool isSoftware = false;
    /// Up to 2: the first list waits for nothing that it does not show.
    int listsDrawn = 0;
};

} // namespace Engine
