#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Blocking file operations. What they create only its owner can read; what fails throws a ServiceError.
namespace Services::Disk {

void CreateFolders(const std::filesystem::path& folder);
/// Nothing if the file does not exist. What is there and is no regular file, such as a folder or a pipe, is refused at
/// once.
std::optional<std::string> Read(const std::filesystem::path& file);
/// Whether the file is there and holds exactly `contents`. Refuses what `Read` refuses.
bool Holds(const std::filesystem::path& file, std::string_view contents);
/// The same of the texts one after the other.
bool Holds(const std::filesystem::path& file, std::span<const std::string_view> contents);
/// Whenever the process dies, the file holds either the old contents or the new ones.
void Replace(const std::filesystem::path& file, std::string_view contents);
/// The same of the texts one after the other.
void Replace(const std::filesystem::path& file, std::span<const std::string_view> contents);
/// Creates the file if need be, and gives its size afterwards.
size_t Append(const std::filesystem::path& file, std::string_view contents);
void Rename(const std::filesystem::path& from, const std::filesystem::path& to);
/// Deletes the drafts of replacements that a killed process left unfinished, in the folder and below it. A draft of a
/// process that still runs stays.
void RemoveAbandonedDrafts(const std::filesystem::path& folder);
/// A file that is not there counts as removed.
void Remove(const std::filesystem::path& file);

} // namespace Services::Disk
