#pragma once

#include "engine/data/json.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A fault in a content file. Its text names the file and the place.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The files under content/. Paths are relative to that folder.
namespace Content {

/// Found from the executable, which lies in build/<preset>/.
const std::string& Folder();
/// What the build made from content: build/<preset>/baked.
const std::string& BakedFolder();
/// Files under `folder` replace or add to the shipped ones. Set it before anything is loaded.
void SetOverlay(std::string folder);
/// Makes a file from text, for tests.
void Provide(std::string path, std::string text);

bool Exists(std::string_view path);
/// Every file below `folder`, sorted.
std::vector<std::string> List(std::string_view folder);
std::string Read(std::string_view path);
/// Comments are allowed. Anywhere in the file, `{"$file": "config/x.json"}` stands for that file's value, with any
/// further members merged over it, and `{"$folder": "config/casinos"}` for the list of that folder's files' values.
Json ReadJson(std::string_view path);

/// The file below `folder` that an address names. An address is the file's name without its extension, after as many
/// of its folders as one likes, in either case: "AlertPopup" and "Popups/AlertPopup" both find
/// templates/popups/AlertPopup.json. An address that fits two files is an error.
std::optional<std::string> Locate(std::string_view folder, std::string_view address);
/// The file's name without folders and extension.
std::string_view Stem(std::string_view path);

/// Lays `changes` over `base`: objects merge member by member, null removes a member, anything else replaces.
void Merge(Json& base, const Json& changes);

} // namespace Content
} // namespace Engine
