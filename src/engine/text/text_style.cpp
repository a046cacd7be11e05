/*
 * Checks the text assets once their fields are loaded and makes them ready for use. Fonts come
 * from one cache, so two typefaces that name the same file get the same Font. An asset that cannot
 * be used throws a ContentError with its name, while a missing fallback font only logs a warning.
 */
#include "engine/text/text_style.h"

#include "engine/base/log.h"
#include "engine/data/content.h"
#include "engine/data/serialise.h"
#include "engine/text/font.h"

#include <filesystem>

namespace Engine {

REGISTER_ASSET(Typeface);
REGISTER_ASSET(TextGradient);
REGISTER_ASSET(TextStyle);

namespace {

/// Null if it is not installed. Fonts stay open for good: the glyph atlas knows them by address.
const Font* OpenFont(const std::string& file) {
    static std::map<std::string, std::unique_ptr<Font>> opened;
    // A file that is not found leaves a null entry, so a later request looks on the disk again.
    std::unique_ptr<Font>& font = opened[file];
    for (const std::string folder : {"/usr/share/fonts/", "/usr/local/share/fonts/"}) {
        if (!font && std::filesystem::is_regular_file(folder + file))
            font = std::make_unique<Font>(folder + file);
    }
    return font.get();
}

} // namespace

void Typeface::OnLoaded() {
    fonts = {OpenFont(file)};
    if (!fonts.front())
        throw ContentError(Format("The font {0} of the typeface {1} is not installed", file, name));
    for (const std::string& fallback : fallbacks) {
        if (const Font* font = OpenFont(fallback))
            fonts.push_back(font);
        else
            Log::Warning("The font {0} is not installed; some characters will show as boxes", fallback);
    }
}

void TextGradient::OnLoaded() {
    if (colors.size() < 2)
        throw ContentError(Format("The text gradient {0} needs two colours or more", name));
}

Color TextGradient::At(float share) const {
    const float place = Clamp01(share) * (colors.size() - 1);
    // Held to the last pair, so that a share of 1 does not read past the end. With three colours,
    // 0.75 gives place 1.5, half-way between the second and third; 1 gives place 2, upper 1 and a
    // blend of 1.
    const size_t upper = std::min(static_cast<size_t>(place), colors.size() - 2);
    return Lerp(colors[upper], colors[upper + 1], place - upper);
}

Ref<TextStyle> TextStyle::Default() {
    static Ref<TextStyle> style;
    if (!style)
        style = Assets::Load<TextStyle>("label");
    return style;
}

void TextStyle::OnLoaded() {
    // The negated test refuses NaN as well as 0 and below.
    if (!typeface || !(fontSize > 0))
        throw ContentError(Format("The text style {0} needs a typeface and a font size above 0", name));
}

} // namespace Engine
