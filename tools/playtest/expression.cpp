/*
 * Evaluates the conditions that scripts test against the running game. Evaluate peels off "not",
 * then tries a registered condition, and otherwise reads a state path, which is tested for truth
 * or handed to Compare with the rest of the text. Conditions report why they fail through Explain,
 * into a list shared by the whole file that Evaluate empties around each condition it runs.
 */
#include "playtest/expression.h"

#include "engine/base/ordered.h"
#include "engine/base/text_utility.h"
#include "playtest/driver.h"

namespace Playtest {

using namespace Engine;

namespace {

/// What the condition being tested has explained so far.
std::vector<std::string> explanations;

std::vector<std::string> PathSteps(const std::string& path) {
    // Brackets become dots, so "board[0]" gives the steps "board" and "0", and an index is walked
    // like a member name.
    return Split(Replace(Replace(path, "[", "."), "]", ""), '.');
}

int LengthOf(const Json& value) {
    return value.IsArray()    ? Count(value.AsArray())
           : value.IsObject() ? Count(value.AsObject())
                              : Count(value.AsString());
}

Json Descend(const Json& value, const std::string& step) {
    // A real member comes first, so an object with its own "length" member gives that value and
    // not its member count.
    if (const Json* member = value.Find(step))
        return *member;
    if (step == "length" && !value.IsNull())
        return LengthOf(value);
    // A step that is no number becomes -1, which fails the index checks below and ends in null.
    const int index = ParseInt(step).value_or(-1);
    if (value.IsArray() && IsValidIndex(value.AsArray(), index))
        return value.AsArray()[index];
    if (value.IsString() && IsValidIndex(value.AsString(), index))
        return value.AsString().substr(index, 1);
    return nullptr;
}

bool IsTruthy(const Json& value) {
    if (value.IsNull() || value.IsBool())
        return value == Json(true);
    return value.IsNumber() ? value.AsDouble() != 0 : LengthOf(value) > 0;
}

Json ReadOperand(Driver& driver, const std::string& text) {
    // State fields win over bare words: an operand spelled like a field reads that field, and has
    // to be put in JSON quotes to mean the text itself. Other words starting with a letter, except
    // true, false and null, are strings; the rest is parsed as JSON.
    if (Registry::Get().stateFields.contains(PathSteps(text).front()))
        return ReadPath(driver, text);
    const bool isWord = std::isalpha(static_cast<unsigned char>(text.front()));
    return isWord && text != "true" && text != "false" && text != "null" ? Json(text) : Json::Parse(text);
}

bool Includes(const Json& whole, const Json& part) {
    if (whole.IsArray())
        return Contains(whole.AsArray(), part);
    return whole.IsString() ? Contains(whole.AsString(), part.AsString()) : whole.Contains(part.AsString());
}

std::partial_ordering Order(const Json& left, const Json& right) {
    if (left.IsInteger() && right.IsInteger())
        return left.AsInt() <=> right.AsInt();
    // Unordered makes all four of <, <=, > and >= false, so an absent value on the left satisfies
    // none of them.
    return left.IsNull() ? std::partial_ordering::unordered : left.AsDouble() <=> right.AsDouble();
}

} // namespace

Json ReadPath(Driver& driver, const std::string& path) {
    const std::vector<std::string> steps = PathSteps(path);
    Json value = driver.StateField(steps.at(0));
    for (size_t index = 1; index < steps.size(); ++index)
        value = Descend(value, steps[index]);
    return value;
}

bool Compare(Driver& driver, const Json& actual, Arguments& comparison) {
    const std::string relation = comparison.Word();
    const Json wanted = ReadOperand(driver, comparison.Rest());
    // One test serves both relations: for 5 != 3 the equality is false and so is the right-hand
    // side, and the two agreeing gives true.
    if (relation == "==" || relation == "!=")
        return (actual == wanted) == (relation == "==");
    if (relation == "<" || relation == "<=")
        return relation == "<" ? Order(actual, wanted) < 0 : Order(actual, wanted) <= 0;
    if (relation == ">" || relation == ">=")
        return relation == ">" ? Order(actual, wanted) > 0 : Order(actual, wanted) >= 0;
    if (relation == "contains")
        return Includes(actual, wanted);
    throw Failure(Format("Unknown comparison \"{0}\"", relation));
}

void Explain(std::string reason) {
    explanations.push_back(std::move(reason));
}

Verdict Evaluate(Driver& driver, std::string_view expression) {
    Arguments arguments(expression);
    const std::string first = arguments.Word();
    if (first == "not") {
        const Verdict inner = Evaluate(driver, arguments.Rest());
        // The inner reason is dropped: when "not" fails, the inner condition held and had nothing
        // in its way.
        return {!inner.holds, inner.seen};
    }
    const auto& conditions = Registry::Get().conditions;
    if (const auto condition = conditions.find(first); condition != conditions.end()) {
        driver.Launch();
        // Reasons from a condition that held after all, or that threw, may still be in the list
        // and would otherwise show up in this verdict.
        explanations.clear();
        const bool holds = condition->second(driver, arguments);
        arguments.ExpectEnd();
        return {holds, "", holds ? "" : Join("; ", std::exchange(explanations, {}))};
    }
    const Json value = ReadPath(driver, first);
    // With no words after the path, its value alone decides: 0, an empty list and an empty string
    // all fail.
    return {arguments.IsEmpty() ? IsTruthy(value) : Compare(driver, value, arguments), value.Dump()};
}

} // namespace Playtest
