/*
 * Checks that the analytics log writes each event byte for byte as the Json class would. Events go
 * through LocalAppAnalytics to a file, which is read back once the worker has drained and compared
 * line by line with text rebuilt from the same parameters.
 */
#include "engine/data/json.h"
#include "services/cloud/analytics.h"
#include "services/local/cloud/local_telemetry.h"
#include "services/local/storage/disk.h"
#include "support/services_fixture.h"

#include <limits>

using namespace Services;

namespace {

using Telemetry = ServicesFixture;

/// The line as the log writes an event from the JSON of its parameters, in which a repeated name keeps its first place
/// and takes its last value.
std::string LineFromJson(const std::string& name, const AnalyticsParameters& parameters, const std::string& time) {
    // Assigning to a name already present replaces its value in place: a=1, b=x, a=2.0, c=false,
    // b=3 becomes a=2.0, b=3, c=false.
    Engine::Json members = Engine::Json::Object();
    for (const auto& [key, value] : parameters)
        members[key] = std::visit([](const auto& held) { return Engine::Json(held); }, value);
    return Engine::Json(Engine::Json::Object{{"event", name}, {"parameters", members}, {"time", time}}).Dump() + "\n";
}

// Each line keeps its newline, because LineFromJson ends with one too. A file that cannot be read
// gives no lines.
std::vector<std::string> LinesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    const std::string text = Disk::Read(file).value_or("");
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return lines;
}

TEST_F(Telemetry, EventLinesAreTheBytesOfTheirParametersJson) {
    std::vector<std::pair<std::string, AnalyticsParameters>> events = {
        {"empty", {}},
        {"kinds",
         {{"text", std::string("plain")},
          {"small", int32_t{-7}},
          {"large", std::numeric_limits<int64_t>::min()},
          {"single", 0.1f},
          {"double", 2.5e-300},
          {"infinite", std::numeric_limits<double>::infinity()},
          {"yes", true},
          {"no", false}}},
        {"quote \" and \\ in the name",
         {{"line\nbreak", std::string("tab\t, control \x01 and \xc3\xa9")}, {"", std::string()}}},
        {"repeated", {{"a", 1}, {"b", std::string("x")}, {"a", 2.0}, {"c", false}, {"b", 3}}},
    };
    // Many names, the last one repeating an earlier one, and as many all different.
    for (const bool repeated : {true, false}) {
        // In the repeated case index 19 is named p3 again, so p3 must stay in fourth place and
        // take the value 19.
        AnalyticsParameters many;
        for (int index = 0; index < 20; ++index)
            many.push_back({"p" + std::to_string(repeated && index == 19 ? 3 : index), index});
        events.emplace_back(repeated ? "many repeated" : "many", std::move(many));
    }
    const std::filesystem::path file = folder / "events.jsonl";
    LocalAppAnalytics analytics{LineLog(file)};
    for (const auto& [name, parameters] : events)
        analytics.LogEvent(name, parameters);
    // The file may only be read after this, when the worker has written out the lines.
    Engine::Worker::Drain();

    const std::vector<std::string> lines = LinesOf(file);
    ASSERT_EQ(lines.size(), events.size());
    for (size_t index = 0; index < events.size(); ++index) {
        const auto& [name, parameters] = events[index];
        // The time is taken from the written line itself, so the comparison covers its place and
        // format but not its value.
        const std::string time = Engine::Json::Parse(lines[index])["time"].AsString();
        EXPECT_EQ(lines[index], LineFromJson(name, parameters, time)) << name;
    }
}

} // namespace
