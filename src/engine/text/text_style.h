#pragma once

#include "engine/base/maths.h"
#include "engine/data/assets.h"
#include "engine/data/fields.h"

namespace Engine {

class Font;

/// A font file and those that stand in for the characters it lacks.
class Typeface : public Asset {
    FIELDS(file, fallbacks, lineHeight)

public:
    static constexpr std::string_view AssetFolder = "fonts/faces";

    void OnLoaded() override;

    std::string file;                   ///< Below a system font folder.
    std::vector<std::string> fallbacks; ///< The same; one that is not installed is left out.
    float lineHeight = 1.15f;           ///< In ems.
    std::vector<const Font*> fonts;
};

/// Colours spread evenly from the top of the capitals down to the baseline.
class TextGradient : public Asset {
    FIELDS(colors)

public:
    static constexpr std::string_view AssetFolder = "fonts/gradients";

    void OnLoaded() override;
    /// 0 is the top, 1 the baseline.
    Color At(float share) const;

    std::vector<Color> colors;
};

/// A named look for labels. Lengths other than `fontSize` are in ems.
class TextStyle : public Asset {
    FIELDS(typeface, fontSize, color, gradient, outlineWidth, outlineColor, shadowOffset, shadowColor, shadowSoftness)

public:
    static constexpr std::string_view AssetFolder = "fonts/styles";

    /// For a label that names none.
    static Ref<TextStyle> Default();
    void OnLoaded() override;

    Ref<Typeface> typeface;
    float fontSize = 40;
    Color color;
    Ref<TextGradient> gradient;
    float outlineWidth = 0;
    Color outlineColor = Color::Black;
    Vector2 shadowOffset;
    std::optional<Color> shadowColor; ///< The outline's colour if not set.
    float shadowSoftness = 0;
};

} // namespace Engine
