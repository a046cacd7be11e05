/*
 * Fetches one spreadsheet tab as CSV over HTTP and turns a chosen column into strings or whole
 * numbers. The steps are separate: load the text, pick the column by its header, then convert the
 * cells. Failures to load or to find a header are logged and come back as an empty optional, while
 * a bad number is logged and becomes 0.
 */
#include "game/config/spreadsheet.h"

#include "services/device/http.h"

namespace Tarv {

// Takes its strings by value because a coroutine can outlive the caller's arguments.
Task<std::optional<std::string>> GoogleSheetLoader::LoadGoogleSheetData(std::string googleSheetId,
                                                                        std::string googleSheetTabName) {
    // Encoding keeps a tab name with a space or an ampersand from breaking the query.
    const std::string address = Format("{0}{1}/gviz/tq?tqx=out:csv&sheet={2}", DocumentAddressPrefix,
                                       PercentEncode(googleSheetId), PercentEncode(googleSheetTabName));
    std::string failure;
    try {
        const Services::HttpResponse response = co_await Services::Http().Send({.url = address});
        if (response.IsSuccess())
            co_return response.body;
        failure = Format("HTTP {0}", response.status);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    Log::Error("Error loading Google Sheets data: {0}", failure);
    co_return std::nullopt;
}

std::vector<std::string> GoogleSheetLoader::ParseCsvRow(std::string_view row) {
    // Starting with one cell means that even an empty row yields one, so callers may use front().
    // The row a,"b,c" gives two cells: a and b,c.
    std::vector<std::string> cells(1);
    bool insideQuotes = false;
    for (const char character : row) {
        if (character == '"')
            insideQuotes = !insideQuotes;
        else if (character == ',' && !insideQuotes)
            cells.emplace_back();
        else
            cells.back() += character;
    }
    return cells;
}

std::optional<std::vector<std::string>> GoogleSheetLoader::GetColumnData(std::string_view csvData,
                                                                         std::string_view columnName) {
    // The pair is replaced first; otherwise each Windows line end would become two breaks, with a
    // blank row between.
    const std::vector<std::string> rows = Split(Replace(Replace(csvData, "\r\n", "\n"), "\r", "\n"), '\n');
    const int column = IndexOf(ParseCsvRow(rows.front()), columnName);
    if (column < 0) {
        Log::Error("Header '{0}' not found.", columnName);
        return std::nullopt;
    }

    std::vector<std::string> taken;
    for (const std::string& row : std::span(rows).subspan(1)) {
        const std::vector<std::string> cells = ParseCsvRow(row);
        // A kept row that is too short still adds an empty text, so results stay aligned with the
        // kept rows.
        if (!cells.front().empty())
            taken.push_back(IsValidIndex(cells, column) ? cells[column] : "");
    }
    return taken;
}

Task<std::optional<std::string>> GoogleSheetsUtils::LoadGoogleSheet(std::string googleSheetId,
                                                                    std::string googleSheetTabName) {
    const auto data = co_await GoogleSheetLoader::LoadGoogleSheetData(googleSheetId, googleSheetTabName);
    if (!data)
        Log::Error("Failed to load data from Google Sheet.");
    co_return data;
}

std::vector<int> GoogleSheetsUtils::ConvertStringArrayToIntArray(const std::vector<std::string>& stringArray) {
    std::vector<int> numbers;
    for (const std::string& text : stringArray) {
        // "1,234.50" is cut at the point to "1,234", loses its comma and gives 1234.
        const std::optional<int> number = ParseInt(Replace(text.substr(0, text.find('.')), ",", ""));
        // One number is added per text, so the size so far is this text's index. An empty text
        // becomes 0 without an error.
        if (!number && !text.empty())
            Log::Error("Failed to convert string '{0}' to int at index {1}.", text, numbers.size());
        numbers.push_back(number.value_or(0));
    }
    return numbers;
}

} // namespace Tarv
