#pragma once

#include <string>
#include <string_view>

namespace Services {

/// A PNG of a head and shoulders on a colour that follows from `seed`.
std::string PortraitPng(std::string_view seed);

} // namespace Services
