/*
 * Turns tagged text into a row of codes, each with the index of its format. The parser walks from
 * left to right, trying a tag or control sequence at each position before it copies a single code
 * point. Opening a tag derives a new format from the current one; closing it builds one afresh
 * from the tags still open. Formats are only ever appended, so indices already handed out stay
 * valid. A tag that is unknown or has a bad value stays in the text as written.
 */
#include "engine/text/markup.h"

#include "engine/base/text_utility.h"

#include <algorithm>

namespace Engine {

namespace {

// In bytes, with both brackets. It bounds the search that each '<' starts, so text full of them
// stays cheap to read.
constexpr size_t LongestTag = 96;
// Beyond this depth a further tag is shown as text. This also bounds how many tags Close applies
// again.
constexpr size_t DeepestNesting = 32;
constexpr float SmallestScale = 0.05f;
constexpr float LargestScale = 20;

enum class Tag { Color, Gradient, OutlineGradient, Size, Scale, Bold, Italic, Wave, Jitter, Sprite, Break, Less };

constexpr std::pair<std::string_view, Tag> TagNames[] = {
    {"color", Tag::Color}, {"c", Tag::Color},  {"g", Tag::Gradient}, {"og", Tag::OutlineGradient},
    {"size", Tag::Size},   {"s", Tag::Scale},  {"b", Tag::Bold},     {"i", Tag::Italic},
    {"w", Tag::Wave},      {"j", Tag::Jitter}, {"br", Tag::Break},   {"sprite", Tag::Sprite},
    {"lt", Tag::Less}};

std::optional<Tag> FindTag(std::string_view name) {
    const auto found = std::ranges::find(TagNames, name, &std::pair<std::string_view, Tag>::first);
    return found == std::end(TagNames) ? std::nullopt : std::optional(found->second);
}

/// `unit` is the number that stands for the label's own size.
std::optional<float> ParseScale(std::string_view value, float unit) {
    // A percentage ignores the label's size: 150% is 1.5, as is a size of 30 in a label of 20.
    if (value.ends_with('%')) {
        value.remove_suffix(1);
        unit = 100;
    }
    const auto number = ParseFloat(value);
    // Written as negated comparisons so that NaN is refused along with zero and negative numbers.
    if (!number || !(*number > 0) || !(unit > 0))
        return std::nullopt;
    return std::clamp(*number / unit, SmallestScale, LargestScale);
}

class MarkupParser {
public:
    // The plain format takes index 0, which `current` starts at.
    explicit MarkupParser(const MarkupOptions& options) : options(options) { result.formats.emplace_back(); }

    MarkedText Parse(std::string_view text) {
        for (size_t position = 0; position < text.size();) {
            if (const size_t length = ReadSpecial(text.substr(position)))
                position += length;
            else
                Add(NextCodePoint(text, position));
        }
        // A member is not moved on return by itself. The move empties the result, so a parser
        // serves for one text.
        return std::move(result);
    }

private:
    struct OpenTag {
        Tag tag;
        // A view into the text being parsed, read again by Close; the text must outlive the
        // parser.
        std::string_view value;
    };

    /// Returns how many bytes a tag or control sequence at the start of `rest` takes; 0 if there is none.
    size_t ReadSpecial(std::string_view rest) {
        // Dropped even when tags are off, so that a Windows line ending gives one break.
        if (rest[0] == '\r')
            return 1;
        if (options.controlCharacters && (rest.starts_with("\\n") || rest.starts_with("\\t"))) {
            Add(rest[1] == 'n' ? '\n' : '\t');
            return 2;
        }
        if (!options.tags || rest[0] != '<')
            return 0;
        const size_t end = rest.substr(0, LongestTag).find('>');
        // For "<b>" the bracket is found at 2, the body is "b" and 3 bytes are taken.
        return end != std::string_view::npos && ReadTag(rest.substr(1, end - 1)) ? end + 1 : 0;
    }

    bool ReadTag(std::string_view body) {
        const bool closes = body.starts_with('/');
        body.remove_prefix(closes);
        const size_t equals = body.find('=');
        // Without an equals sign the position is npos, and the whole body is the name.
        const auto tag = FindTag(body.substr(0, equals));
        if (!tag)
            return false;
        if (closes) {
            // A known closing tag is taken out of the text even if nothing is open for it to
            // close.
            Close(*tag);
            return true;
        }
        std::string_view value = equals == std::string_view::npos ? "" : body.substr(equals + 1);
        // The length test keeps a lone quote from counting as both ends of a pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return Open({*tag, value});
    }

    bool Open(OpenTag opened) {
        if (opened.tag == Tag::Break || opened.tag == Tag::Less) {
            Add(opened.tag == Tag::Break ? '\n' : '<');
            return true;
        }
        // Works on a copy, so a value that Apply refuses leaves the result untouched.
        TextFormat format = result.formats[current];
        if (openTags.size() == DeepestNesting || !Apply(opened, format))
            return false;
        result.formats.push_back(std::move(format));
        // A picture is one character and needs no closing tag: its format is used once, and
        // `current` stays as it was.
        if (opened.tag == Tag::Sprite) {
            result.codes += MarkedText::SpriteCode;
            result.formatIndices.push_back(LastFormat());
        } else {
            openTags.push_back(opened);
            current = LastFormat();
        }
        return true;
    }

    /// Tags may overlap, so the format is worked out again from those that stay open.
    void Close(Tag tag) {
        const auto innermost = std::ranges::find(openTags.rbegin(), openTags.rend(), tag, &OpenTag::tag);
        if (innermost == openTags.rend())
            return;
        // The base of a reverse iterator lies one past its element, hence the step. After
        // "<b><i></b>" only bold goes, and italic stays.
        openTags.erase(std::next(innermost).base());
        TextFormat& format = result.formats.emplace_back();
        // These tags were all accepted when they were opened, so the answers need no second look.
        for (const OpenTag& open : openTags)
            Apply(open, format);
        current = LastFormat();
    }

    bool Apply(OpenTag open, TextFormat& format) const {
        switch (open.tag) {
        case Tag::Color: format.color = Color::Parse(open.value); return format.color.has_value();
        case Tag::Gradient: format.gradient = open.value; return !open.value.empty();
        case Tag::OutlineGradient: format.outlineGradient = open.value; return !open.value.empty();
        case Tag::Sprite: format.sprite = open.value; return !open.value.empty();
        case Tag::Size:
        case Tag::Scale: {
            const auto scale = ParseScale(open.value, open.tag == Tag::Size ? options.fontSize : 1);
            format.scale = scale.value_or(1);
            return scale.has_value();
        }
        case Tag::Bold: format.bold = true; return true;
        case Tag::Italic: format.italic = true; return true;
        case Tag::Wave: format.wave = true; return true;
        case Tag::Jitter: format.jitter = true; return true;
        // Breaks and "lt" end here only in theory, as Open deals with them first.
        default: return false;
        }
    }

    void Add(char32_t code) {
        // Codes and format indices must grow together, because FormatAt looks up both by the same
        // index.
        result.codes += code;
        result.formatIndices.push_back(current);
    }

    uint32_t LastFormat() const { return static_cast<uint32_t>(result.formats.size() - 1); }

    const MarkupOptions& options;
    MarkedText result;
    std::vector<OpenTag> openTags;
    uint32_t current = 0;
};

} // namespace

std::string MarkedText::Plain() const {
    std::string plain;
    for (const char32_t code : codes) {
        // The placeholder is known by its code alone, so one typed into the text is left out too.
        if (code != SpriteCode)
            AppendUtf8(plain, code);
    }
    return plain;
}

MarkedText ParseMarkup(std::string_view text, const MarkupOptions& options) {
    return MarkupParser(options).Parse(text);
}

std::string EscapeMarkup(std::string_view text) {
    // Only '<' can start a tag, so '>' may stay: "<b>" becomes "<lt>b>", which reads back as it
    // was.
    return Replace(text, "<", "<lt>");
}

} // namespace Engine
