/*
 * Finds listed words in UTF-8 chat text and covers them with stars. The list is read on a worker,
 * split into words and folded into compiledPattern, and then the filter is marked ready; until
 * that point messages come back unchanged. Masking and testing both rest on Matches, which
 * compares bytes but judges word boundaries by code points. Case is ignored for A to Z alone,
 * which keeps a match as many bytes long as its listed word.
 */
#include "game/social/swear_word_filter.h"

#include "engine/async/worker.h"
#include "engine/data/content.h"
#include "game/core/debug_logs.h"

#include <sstream>

namespace Tarv {
namespace {

constexpr const char* LogName = "Chat";

/// The code point at `at`, and how many bytes it takes. A broken sequence counts as one byte of its own.
std::pair<char32_t, size_t> CodePointAt(std::string_view text, size_t at) {
    // `at` must lie below the size of the text. For the bytes C3 A9 the length is 2, the lead
    // keeps its low five bits (3), and 3 shifted by six plus 0x29 gives 0xE9.
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || at + length > text.size())
        return {lead, 1};
    char32_t point = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return {lead, 1};
        point = (point << 6) | (next & 0x3F);
    }
    return {point, length};
}

/// Letters, digits and connectors. Beyond ASCII, everything but the punctuation and space blocks counts as a letter.
bool IsWordCharacter(char32_t point) {
    if (point < 0x80)
        return std::isalnum(static_cast<int>(point)) || point == '_';
    if ((point >= 0xA0 && point <= 0xBF) || point == 0xD7 || point == 0xF7)
        return false;
    // The code points left out of these ranges are connectors, which count as word characters just
    // as '_' does.
    if ((point >= 0x2000 && point <= 0x206F && point != 0x203F && point != 0x2040) ||
        (point >= 0x3000 && point <= 0x303F) ||
        (point >= 0xFE30 && point <= 0xFE4F && point != 0xFE33 && point != 0xFE34 && point != 0xFE4D &&
         point != 0xFE4E && point != 0xFE4F))
        return false;
    return true;
}

/// The code point before `at`; a non-word one at the start.
bool WordBefore(std::string_view text, size_t at) {
    if (at == 0)
        return false;
    // Steps back over continuation bytes to the lead byte, at most four bytes in all. Just after
    // C3 A9, it passes A9 and decodes from C3.
    size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && at - start < 4)
        --start;
    return IsWordCharacter(CodePointAt(text, start).first);
}

bool WordAt(std::string_view text, size_t at) {
    return at < text.size() && IsWordCharacter(CodePointAt(text, at).first);
}

char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldedText(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = Folded(c);
    return folded;
}

// Folds the text side only, so `foldedWord` must already be in lower case. A word that would run
// past the end of the text does not match.
bool MatchesAt(std::string_view text, size_t at, std::string_view foldedWord) {
    if (at + foldedWord.size() > text.size())
        return false;
    for (size_t k = 0; k < foldedWord.size(); ++k) {
        if (Folded(text[at + k]) != foldedWord[k])
            return false;
    }
    return true;
}

/// The length in UTF-16 units.
size_t Units(std::string_view text) {
    size_t units = 0;
    for (size_t at = 0; at < text.size();) {
        const auto [point, length] = CodePointAt(text, at);
        // Code points from 0x10000 up take a surrogate pair in UTF-16, so one such emoji becomes
        // two stars, while a two-byte accented letter becomes one.
        units += point >= 0x10000 ? 2 : 1;
        at += length;
    }
    return units;
}

std::string Trimmed(std::string_view text) {
    // The carriage return matters for files with CRLF line ends, since getline leaves it on the
    // last word of a line.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

Task<> SwearWordFilter::InitializeAsync() {
    if (isInitialized)
        co_return;
    const std::string path = std::string(Folder) + "/" + FileName;
    std::optional<std::string> content;
    std::string failure;
    try {
        // The worker gets its own copy of the path. An exception while reading is caught below and
        // logged like a missing file; the filter then stays not ready, and a later call tries
        // again.
        content = co_await RunOnWorker([path]() -> std::optional<std::string> {
            if (!Content::Exists(path))
                return std::nullopt;
            return Content::Read(path);
        });
        if (!content)
            failure = "There is no file " + path;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!content) {
        Log::Error("Error loading CSV file: {0}", failure);
        co_return;
    }
    LoadSwearWordsFromContent(*content);
}

// Adds to the words already held instead of replacing them. The ready flag is set after the
// pattern is built, so a filter that reports ready has its words in place.
void SwearWordFilter::LoadSwearWordsFromContent(const std::string& csvContent) {
    std::istringstream reader(csvContent);
    LoadSwearWordsFromReader(reader);
    CompilePattern();
    DebugLogs::Add(LogName, "Swear words loaded successfully. Total words: {0}", swearWords.size());
    isInitialized = true;
    DebugLogs::Add(LogName, "SwearWordFilter initialized successfully");
}

// A line is a comment only if '#' is its very first character. The line "Foo, bar,,foo" yields
// "Foo" and "bar": the empty piece is skipped and the repeat is dropped regardless of case. New
// words have no effect on matching until CompilePattern runs.
void SwearWordFilter::LoadSwearWordsFromReader(std::istream& reader) {
    std::string line;
    while (std::getline(reader, line)) {
        if (line.starts_with('#'))
            continue;
        std::istringstream pieces(line);
        std::string piece;
        while (std::getline(pieces, piece, ',')) {
            std::string word = Trimmed(piece);
            if (word.empty())
                continue;
            const std::string folded = FoldedText(word);
            if (std::ranges::none_of(swearWords, [&](const std::string& known) { return FoldedText(known) == folded; }))
                swearWords.push_back(std::move(word));
        }
    }
}

void SwearWordFilter::CompilePattern() {
    compiledPattern.clear();
    for (const std::string& word : swearWords)
        compiledPattern.push_back(FoldedText(word));
}

std::vector<std::pair<size_t, size_t>> SwearWordFilter::Matches(const std::string& message) const {
    std::vector<std::pair<size_t, size_t>> matches;
    for (size_t at = 0; at < message.size();) {
        const bool before = WordBefore(message, at);
        bool found = false;
        // The first listed word that fits wins, not the longest: with "hot" listed before "hot
        // dog", only "hot" is masked in "hot dog". With "darn" listed, "Darn!" matches but
        // "darned" does not, because a word character follows on.
        for (const std::string& word : compiledPattern) {
            // A boundary on either side: a word character on exactly one side of it.
            if (!MatchesAt(message, at, word) || WordAt(message, at) == before)
                continue;
            const size_t end = at + word.size();
            if (WordBefore(message, end) == WordAt(message, end))
                continue;
            matches.emplace_back(at, word.size());
            at = end;
            found = true;
            break;
        }
        // Moves on by a whole code point, so the search does not start inside a multi-byte
        // character.
        if (!found)
            at += CodePointAt(message, at).second;
    }
    return matches;
}

std::string SwearWordFilter::ReplaceSwearWords(const std::string& message) const {
    if (!isInitialized) {
        Log::Warning("SwearWordFilter not initialized yet");
        return message;
    }
    std::string masked;
    size_t copied = 0;
    // For "oh darn it" with "darn" listed, the match is at 3 with length 4: "oh " is copied, four
    // stars follow, and `copied` becomes 7, so the final append adds " it".
    for (const auto& [at, length] : Matches(message)) {
        masked.append(message, copied, at - copied);
        masked.append(Units(std::string_view(message).substr(at, length)), '*');
        copied = at + length;
    }
    masked.append(message, copied);
    return masked;
}

bool SwearWordFilter::ContainsSwearWords(const std::string& message) const {
    if (!isInitialized) {
        Log::Warning("SwearWordFilter not initialized yet");
        // Before the list is loaded, false says nothing about the message; IsReady tells the two
        // cases apart.
        return false;
    }
    return !Matches(message).empty();
}

} // namespace Tarv
