/*
 * Shapes text and measures glyphs with HarfBuzz, and reads outlines and colour pictures with
 * FreeType. HarfBuzz is called through a table of functions looked up at run time, while FreeType
 * opens the same file when an outline or picture is first asked for. Both share glyph indices, so
 * what `Shape` returns can be passed to `Outline` and `Picture`. The const methods reuse one
 * buffer, one glyph slot and a cache of ink boxes, so one font must not be used from two threads
 * at once. Metrics and outlines leave in ems, pictures in pixels.
 */
#include "engine/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include <dlfcn.h>

#include <glm/glm.hpp>

#include <stdexcept>
#include <unordered_map>

namespace Engine {

namespace {

constexpr int StepsPerCurve = 10;

/// The text shaper's own functions. Its library is opened when the first font is made, or ahead of that by
/// `Font::OpenShaper`, rather than with the program: it brings a chain of further libraries, whose loading would
/// otherwise come before the program's start.
// clang-format off
#define SHAPER_FUNCTIONS(F) \
    F(hb_blob_create_from_file) \
    F(hb_blob_destroy) \
    F(hb_buffer_add) \
    F(hb_buffer_clear_contents) \
    F(hb_buffer_create) \
    F(hb_buffer_destroy) \
    F(hb_buffer_get_glyph_infos) \
    F(hb_buffer_get_glyph_positions) \
    F(hb_buffer_guess_segment_properties) \
    F(hb_buffer_set_cluster_level) \
    F(hb_buffer_set_content_type) \
    F(hb_buffer_set_direction) \
    F(hb_buffer_set_flags) \
    F(hb_buffer_set_language) \
    F(hb_face_create) \
    F(hb_face_destroy) \
    F(hb_face_get_glyph_count) \
    F(hb_face_get_upem) \
    F(hb_font_create) \
    F(hb_font_destroy) \
    F(hb_font_get_glyph_extents) \
    F(hb_font_get_nominal_glyph) \
    F(hb_language_from_string) \
    F(hb_ot_color_has_png) \
    F(hb_shape)
// clang-format on

struct ShaperFunctions {
// `decltype` takes the type from the header without calling for the symbol, so the program does
// not need the library at link time. The leading `::` names the library's function rather than the
// member being declared.
#define DECLARE_SHAPER_FUNCTION(name) decltype(&::name) name = nullptr;
    SHAPER_FUNCTIONS(DECLARE_SHAPER_FUNCTION)
#undef DECLARE_SHAPER_FUNCTION
};

const ShaperFunctions& Shaper() {
    // Filled once, even if several threads arrive together. If it throws, the table stays unset
    // and the next call tries again.
    static const ShaperFunctions functions = [] {
        // The handle is never closed, as the pointers in the table stay valid only while the
        // library is loaded.
        void* library = dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw std::runtime_error(std::string("Cannot open the text shaper: ") + dlerror());
        ShaperFunctions found;
// Each name is checked here, so callers can use any entry of the table without testing it for
// null.
#define FIND_SHAPER_FUNCTION(name)                                                                                     \
    found.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                           \
    if (!found.name)                                                                                                   \
        throw std::runtime_error("The text shaper has no " #name);
        SHAPER_FUNCTIONS(FIND_SHAPER_FUNCTION)
#undef FIND_SHAPER_FUNCTION
        return found;
    }();
    return functions;
}

/// Turns FreeType's moves, lines and curves into straight segments.
struct OutlineFlattener {
    float emsPerUnit = 0;
    glm::vec2 pen{0};
    std::vector<OutlineSegment> segments;

    glm::vec2 Point(const FT_Vector* point) const { return glm::vec2(point->x, point->y) * emsPerUnit; }

    // Leaves out segments without length, which would add work but no shape.
    void LineTo(glm::vec2 to) {
        if (to != pen)
            segments.push_back({pen, to});
        pen = to;
    }

    void CubicTo(glm::vec2 first, glm::vec2 second, glm::vec2 to) {
        const glm::vec2 from = pen;
        // Stops one step short: the last segment goes to `to` itself, so rounding cannot leave a
        // gap between this curve and the next. Halfway along, the four points weigh 1/8, 3/8, 3/8
        // and 1/8.
        for (int step = 1; step < StepsPerCurve; ++step) {
            const float t = static_cast<float>(step) / StepsPerCurve;
            const float s = 1 - t;
            LineTo(s * s * s * from + 3 * s * s * t * first + 3 * s * t * t * second + t * t * t * to);
        }
        LineTo(to);
    }

    // Starts a contour without drawing. FreeType closes each contour with a line back to its
    // start, so none is added here. Returning 0 lets the walk go on; any other value would stop
    // it.
    static int OnMove(const FT_Vector* to, void* user) {
        auto& self = *static_cast<OutlineFlattener*>(user);
        self.pen = self.Point(to);
        return 0;
    }

    static int OnLine(const FT_Vector* to, void* user) {
        auto& self = *static_cast<OutlineFlattener*>(user);
        self.LineTo(self.Point(to));
        return 0;
    }

    static int OnConic(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto& self = *static_cast<OutlineFlattener*>(user);
        const glm::vec2 middle = self.Point(control);
        const glm::vec2 end = self.Point(to);
        // The same curve written as a cubic: each inner point lies two thirds of the way from an
        // end to the control point. Ends at 0 and 6 with the control at 3 give 2 and 4.
        self.CubicTo(glm::mix(self.pen, middle, 2.0f / 3), glm::mix(end, middle, 2.0f / 3), end);
        return 0;
    }

    static int OnCubic(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* user) {
        auto& self = *static_cast<OutlineFlattener*>(user);
        self.CubicTo(self.Point(first), self.Point(second), self.Point(to));
        return 0;
    }
};

} // namespace

struct Font::Faces {
    // Stands first, so a missing library throws before there is any handle to release.
    const ShaperFunctions& hb = Shaper();
    std::string path;
    hb_font_t* shaper = nullptr;
    hb_buffer_t* buffer = nullptr;
    float emsPerUnit = 0;
    // By glyph index, filled by `Ink`.
    std::unordered_map<uint32_t, GlyphBox> inks;
    FT_Library library = nullptr;
    FT_Face rasteriser = nullptr;

    // Also runs when the constructor of `Font` throws, as `faces` is complete by then.
    ~Faces() {
        hb.hb_buffer_destroy(buffer);
        hb.hb_font_destroy(shaper);
        // Closes the face along with the library, so `rasteriser` needs no call of its own.
        if (library)
            FT_Done_FreeType(library);
    }

    /// Opened at the first need, which a run that draws nothing never has.
    FT_Face Rasteriser() {
        if (!library && FT_Init_FreeType(&library) != 0)
            throw std::runtime_error("FreeType does not start");
        if (!rasteriser && FT_New_Face(library, path.c_str(), 0, &rasteriser) != 0)
            throw std::runtime_error("Cannot read the glyphs of " + path);
        return rasteriser;
    }
};

Font::Font(const std::string& path) : faces(std::make_unique<Faces>()) {
    const ShaperFunctions& hb = faces->hb;
    hb_blob_t* file = hb.hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb.hb_face_create(file, 0);
    // HarfBuzz answers an unreadable file with empty objects rather than null, so the calls below
    // still work. The error is thrown only once the face and the file are released.
    const bool isFont = hb.hb_face_get_glyph_count(face) > 0;
    colored = hb.hb_ot_color_has_png(face);
    faces->path = path;
    faces->emsPerUnit = 1.0f / static_cast<float>(hb.hb_face_get_upem(face));
    faces->shaper = hb.hb_font_create(face);
    faces->buffer = hb.hb_buffer_create();
    // The shaper font holds its own reference to the face, and the face to the file, so both live
    // on until the font is destroyed.
    hb.hb_face_destroy(face);
    hb.hb_blob_destroy(file);
    if (!isFont)
        throw std::runtime_error("Cannot read the font " + path);

    // Needs `shaper` and `emsPerUnit`, which `Ink` uses, so it stays at the end. A font without an
    // H keeps the initial `capHeight`.
    if (hb_codepoint_t capital = 0; hb.hb_font_get_nominal_glyph(faces->shaper, 'H', &capital))
        capHeight = Ink(capital).max.y;
}

// Defined here because `Faces` must be a complete type where the pointer to it is destroyed.
Font::~Font() = default;

void Font::OpenShaper() {
    Shaper();
}

bool Font::Has(char32_t code) const {
    const ShaperFunctions& hb = faces->hb;
    hb_codepoint_t glyph = 0;
    return hb.hb_font_get_nominal_glyph(faces->shaper, code, &glyph);
}

GlyphBox Font::Ink(uint32_t glyph) const {
    const ShaperFunctions& hb = faces->hb;
    // A glyph without extents is stored too, as an empty box, so it is not asked for again.
    const auto [entry, isNew] = faces->inks.try_emplace(glyph);
    if (hb_glyph_extents_t extents; isNew && hb.hb_font_get_glyph_extents(faces->shaper, glyph, &extents)) {
        // The bearing is the top left corner with y up, and the height runs downwards, so it is
        // negative. With 1000 units per em, a bearing of 700 and a height of -710 span -0.01 to
        // 0.7 em.
        entry->second.min = glm::vec2(extents.x_bearing, extents.y_bearing + extents.height) * faces->emsPerUnit;
        entry->second.max = glm::vec2(extents.x_bearing + extents.width, extents.y_bearing) * faces->emsPerUnit;
    }
    return entry->second;
}

void Font::Shape(std::span<const char32_t> codes, Kerning kerning, std::span<ShapedGlyph> glyphs) const {
    const ShaperFunctions& hb = faces->hb;
    hb_buffer_t* buffer = faces->buffer;
    hb.hb_buffer_clear_contents(buffer);
    hb.hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    // Keeps characters in clusters of their own where shaping does not merge them, so that a glyph
    // leads back to its index in `codes`.
    hb.hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb.hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    for (unsigned i = 0; i < codes.size(); ++i)
        hb.hb_buffer_add(buffer, codes[i], i);
    hb.hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb.hb_buffer_set_language(buffer, hb.hb_language_from_string("en", -1));
    // Fills in only what is still unset, such as the script; the direction and language above
    // stand.
    hb.hb_buffer_guess_segment_properties(buffer);

    // Letters are not joined into ligatures: effects move each one on its own.
    const hb_feature_t features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), kerning == Kerning::On, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), colored, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END}};
    hb.hb_shape(faces->shaper, buffer, features, std::size(features));

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb.hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb.hb_buffer_get_glyph_positions(buffer, nullptr);
    // Codes that end up without a glyph, such as removed invisible ones or the later parts of a
    // ligature, keep this empty entry.
    std::ranges::fill(glyphs, ShapedGlyph{});
    size_t nextFree = 0;
    for (unsigned i = 0; i < count; ++i) {
        // A glyph goes to the slot of its code, or to the next free one if that is taken. Clusters
        // 0, 0, 2 fill slots 0, 1, 2. As clusters never fall from left to right, a slot is never
        // written twice, and glyphs that no longer fit are dropped.
        const size_t slot = std::max<size_t>(infos[i].cluster, nextFree);
        if (slot >= glyphs.size())
            break;
        glyphs[slot] = {.index = infos[i].codepoint,
                        .advance = static_cast<float>(positions[i].x_advance) * faces->emsPerUnit,
                        .offset = glm::vec2(positions[i].x_offset, positions[i].y_offset) * faces->emsPerUnit,
                        .ink = Ink(infos[i].codepoint)};
        nextFree = slot + 1;
    }
}

std::vector<OutlineSegment> Font::Outline(uint32_t glyph) const {
    FT_Face face = faces->Rasteriser();
    // Unscaled points come in font units, which is what `emsPerUnit` expects.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0)
        return {};
    OutlineFlattener flattener{.emsPerUnit = faces->emsPerUnit};
    const FT_Outline_Funcs callbacks{OutlineFlattener::OnMove, OutlineFlattener::OnLine, OutlineFlattener::OnConic,
                                     OutlineFlattener::OnCubic};
    FT_Outline_Decompose(&face->glyph->outline, &callbacks, &flattener);
    // The move is spelled out because a member of a local is not moved by a plain return.
    return std::move(flattener.segments);
}

GlyphPicture Font::Picture(uint32_t glyph) const {
    FT_Face face = faces->Rasteriser();
    // Selects the first of the font's embedded bitmap sizes. A font that has none fails here and
    // gives an empty picture.
    if (FT_Select_Size(face, 0) != 0 || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0)
        return {};
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        return {};

    GlyphPicture picture{static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)};
    picture.pixels.reserve(size_t{bitmap.width} * bitmap.rows * 4);
    for (int y = 0; y < picture.height; ++y) {
        // Rows are found by the pitch, which may be more than four bytes for each pixel of the
        // width.
        const uint8_t* bgra = bitmap.buffer + y * bitmap.pitch;
        // Swaps blue and red: 10, 20, 30, 255 becomes 30, 20, 10, 255. The colours stay multiplied
        // by alpha, as FreeType delivers them.
        for (int x = 0; x < picture.width; ++x, bgra += 4)
            picture.pixels.insert(picture.pixels.end(), {bgra[2], bgra[1], bgra[0], bgra[3]});
    }
    return picture;
}

} // namespace Engine
