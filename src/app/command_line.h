#pragma once

#include "engine/base/maths.h"

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace App {

/// The command line cannot be understood.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Option {
    std::string name;
    std::string valueName; ///< Empty for a switch.
    std::string help;      ///< Empty keeps the option out of the usage.
    std::function<void(const std::string& value)> apply;
};

/// Applies the options among `arguments`, and gives the other words. Throws UsageError.
std::vector<std::string> ApplyOptions(std::span<const Option> options, std::span<const std::string> arguments);
/// One line for each option.
std::string DescribeOptions(std::span<const Option> options);
/// Reads "540x960". Throws UsageError.
Engine::Vector2Int ParseSize(const std::string& text);

} // namespace App
