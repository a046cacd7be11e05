#include "app/command_line.h"

#include "engine/base/text_utility.h"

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
        if (!option->valueName.empty() && ++argument == arguments.end())
            throw UsageError(Format("{0} needs a value", option->name));
        option->apply(*argument);
    }
    return others;
}

std::string DescribeOptions(std::span<const Option> options) {
    std::string lines;
    for (const Option& option : options) {
        if (!option.help.empty())
            lines += Format("  {0,-16}{1}\n", option.name + " " + option.valueName, option.help);
    }
    return lines;
}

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
