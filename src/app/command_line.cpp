/*
 * Turns command-line words into calls on a table of options, and prints the same table as help.
 * Each option carries its own `apply`, so the parser knows nothing of what is set; unusable input
 * leaves as a UsageError. Options are applied as they are met, so those before a bad word have
 * already taken effect when it throws.
 */
#include "app/command_line.h"

#include "engine/base/text_utility.h"

#include <algorithm>

namespace App {

using namespace Engine;

std::vector<std::string> ApplyOptions(std::span<const Option> options, std::span<const std::string> arguments) {
    std::vector<std::string> others;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        if (!argument->starts_with('-')) {
            others.push_back(*argument);
            continue;
        }
        const auto option = std::ranges::find(options, *argument, &Option::name);
        if (option == options.end())
            throw UsageError(Format("Unknown option {0}", *argument));
        // Only an option with a value name moves on to the next word, which is taken even if it
        // starts with a dash. A switch's `apply` gets the switch's own name.
        if (!option->valueName.empty() && ++argument == arguments.end())
            throw UsageError(Format("{0} needs a value", option->name));
        option->apply(*argument);
    }
    return others;
}

std::string DescribeOptions(std::span<const Option> options) {
    const auto head = [](const Option& option) {
        return option.valueName.empty() ? option.name : option.name + " " + option.valueName;
    };
    // The helps line up two spaces after the longest option, as wide as the first of them was made to be.
    size_t width = 14;
    for (const Option& option : options)
        width = std::max(width, head(option).size());
    std::string lines;
    for (const Option& option : options) {
        if (!option.help.empty())
            lines += "  " + head(option) + std::string(width + 2 - head(option).size(), ' ') + option.help + "\n";
    }
    return lines;
}

// A wrong number of parts or an unreadable number becomes 0, which the range check then refuses.
Vector2Int ParseSize(const std::string& text) {
    constexpr int Smallest = 16, Largest = 8192;
    const std::vector<std::string> parts = Split(text, 'x');
    const auto side = [&](size_t index) {
        const int pixels = parts.size() == 2 ? ParseInt(parts[index]).value_or(0) : 0;
        if (pixels < Smallest || pixels > Largest)
            throw UsageError(Format("\"{0}\" is not a size such as 540x960", text));
        return pixels;
    };
    return {side(0), side(1)};
}

} // namespace App
