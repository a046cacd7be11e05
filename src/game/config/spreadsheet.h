#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Reads a tab of a published spreadsheet, in which designers keep tables of numbers.
namespace GoogleSheetLoader {

/// All of a sheet's address that comes before its id.
inline std::string DocumentAddressPrefix = "https://docs.google.com/spreadsheets/d/";

/// The tab as CSV; empty, after a logged error, if the request fails.
Task<std::optional<std::string>> LoadGoogleSheetData(std::string googleSheetId, std::string googleSheetTabName);
/// Quotes protect commas and are dropped.
std::vector<std::string> ParseCsvRow(std::string_view row);
/// The cells under that header, leaving out rows whose first cell is empty.
std::optional<std::vector<std::string>> GetColumnData(std::string_view csvData, std::string_view columnName);

} // namespace GoogleSheetLoader

namespace GoogleSheetsUtils {

Task<std::optional<std::string>> LoadGoogleSheet(std::string googleSheetId, std::string googleSheetTabName);
/// Drops thousands separators and decimals. What is no number gives 0.
std::vector<int> ConvertStringArrayToIntArray(const std::vector<std::string>& stringArray);

} // namespace GoogleSheetsUtils
} // namespace Tarv
