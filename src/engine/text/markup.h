#pragma once

#include "engine/base/maths.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// What the tags around a stretch of text ask for.
struct TextFormat {
    std::optional<Color> color;
    std::string gradient;
    std::string outlineGradient;
    std::string sprite; ///< Set for the one character that stands for an inline picture.
    float scale = 1;    ///< Relative to the label's font size.
    bool bold = false;
    bool italic = false;
    bool wave = false;
    bool jitter = false;
};

/// Text with its tags taken out.
struct MarkedText {
    static constexpr char32_t SpriteCode = 0xFFFC;

    std::u32string codes;
    std::vector<uint32_t> formatIndices; ///< One for each code.
    std::vector<TextFormat> formats;

    const TextFormat& FormatAt(size_t index) const { return formats[formatIndices[index]]; }
    /// The characters as UTF-8, without the pictures.
    std::string Plain() const;
};

struct MarkupOptions {
    bool tags = true;
    bool controlCharacters = false; ///< Reads a backslash followed by n or t as a line break or a tab.
    float fontSize = 1;             ///< What a size in units is measured against.
};

/// Reads the tags listed in docs/text.md. Anything else between angle brackets is ordinary text.
MarkedText ParseMarkup(std::string_view text, const MarkupOptions& options = {});

/// Makes `text` safe to put between tags: it shows as it stands. For whatever a player or a server wrote.
std::string EscapeMarkup(std::string_view text);

} // namespace Engine
