#pragma once

#include "game/core/singleton.h"

#include <istream>

namespace Tarv {

/// Masks listed words in chat text: each whole word becomes as many "*" as it has characters. The list comes from
/// "swearwords.csv" among the game's read-only data files, loaded once.
class SwearWordFilter : public Singleton<SwearWordFilter> {
public:
    static constexpr const char* FileName = "swearwords.csv";
    /// Where the read-only data files lie within the content.
    static constexpr const char* Folder = "streaming";

    /// Loads the list unless it is loaded. A missing file is logged and leaves the filter not ready; a fault while
    /// reading fails the task.
    Task<> InitializeAsync();
    std::string ReplaceSwearWords(const std::string& message) const;
    bool ContainsSwearWords(const std::string& message) const;
    bool IsReady() const { return isInitialized; }

    void LoadSwearWordsFromContent(const std::string& csvContent);
    void LoadSwearWordsFromReader(std::istream& reader);
    void CompilePattern();

private:
    /// Where each match starts and how many bytes it takes, left to right, not overlapping.
    std::vector<std::pair<size_t, size_t>> Matches(const std::string& message) const;

    std::vector<std::string> swearWords;      ///< In the order first read.
    std::vector<std::string> compiledPattern; ///< The words folded to lower case; empty for none.
    bool isInitialized = false;
};

} // namespace Tarv
