/*
 * Evaluates a JSON condition as a conjunction: each member picks an attribute by name, and its
 * value is compared directly or through named tests.
 */
#include "services/backend/condition.h"

#include <algorithm>

namespace Services {
namespace {

using Engine::Json;

bool Passes(const Json& value, const std::string& test, const Json& operand) {
    if (test == "is")
        return value == operand;
    if (test == "isNot")
        return value != operand;
    if (test == "in")
        return std::ranges::count(operand.AsArray(), value) > 0;
    // A value that is not a number fails both bounds instead of throwing.
    if (test == "atLeast")
        return value.IsNumber() && value.AsDouble() >= operand.AsDouble();
    if (test == "atMost")
        return value.IsNumber() && value.AsDouble() <= operand.AsDouble();
    throw Engine::JsonError("Unknown test '" + test + "'");
}

bool Matches(const Json& value, const Json& wanted) {
    // An object is read as tests, so equality with an object needs "is"; {"atLeast": 2, "atMost":
    // 5} accepts 2 to 5, and {} accepts anything.
    if (!wanted.IsObject())
        return value == wanted;
    return std::ranges::all_of(wanted.AsObject(),
                               [&](const auto& test) { return Passes(value, test.first, test.second); });
}

} // namespace

bool Satisfies(const Json& attributes, const Json& condition) {
    return condition.IsNull() || std::ranges::all_of(condition.AsObject(), [&](const auto& member) {
               return Matches(attributes[member.first], member.second);
           });
}

} // namespace Services
