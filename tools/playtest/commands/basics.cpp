// Time, expectations, the log and the engine's part of the state.

#include "engine/base/memory.h"
#include "engine/base/ordered.h"
#include "engine/base/text_utility.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scenes.h"
#include "playtest/driver.h"
#include "playtest/expression.h"

#include <chrono>
#include <thread>

namespace Playtest {
namespace {

using namespace Engine;

constexpr double DefaultPatienceSeconds = 60;

void Help(Driver&, Arguments&, Json& reply) {
    for (const auto& [name, command] : Registry::Get().commands)
        reply["commands"].Push(Trim(name + " " + command.usage));
    for (const auto& [name, condition] : Registry::Get().conditions)
        reply["conditions"].Push(name);
}
PLAYTEST_COMMAND("help", "", Help);

void LetTimePass(Driver& driver, Arguments& arguments, Json&) {
    driver.Wait(arguments.Seconds());
}
PLAYTEST_COMMAND("wait", "SECONDS", LetTimePass);

/// As on a phone: no frame runs while the app is away.
void GoToBackground(Driver& driver, Arguments& arguments, Json&) {
    const double seconds = arguments.Seconds();
    driver.Launch();
    Lifecycle::NotifyFocus(false);
    Lifecycle::NotifyPause(true);
    // The system grants a moment in which to finish saving.
    const double grace = std::min(std::floor(seconds), 1.0);
    driver.Wait(grace);
    driver.SkipTime(seconds - grace);
    Lifecycle::NotifyPause(false);
    Lifecycle::NotifyFocus(true);
    driver.Step();
}
PLAYTEST_COMMAND("background", "SECONDS", GoToBackground);

void Require(const Verdict& verdict, const std::string& complaint) {
    if (verdict.holds)
        return;
    if (!verdict.why.empty())
        throw Failure(Format("{0}: {1}", complaint, verdict.why));
    throw Failure(verdict.seen.empty() ? complaint : Format("{0} (it is {1})", complaint, verdict.seen));
}

void Expect(Driver& driver, Arguments& arguments, Json&) {
    const std::string expression = arguments.Rest();
    Require(Evaluate(driver, expression), "Not true: " + expression);
}
PLAYTEST_COMMAND("expect", "EXPR", Expect);

/// "EXPR [within SECONDS]".
struct Condition {
    std::string expression;
    double seconds;
};

Condition ConditionWithin(Arguments& arguments) {
    constexpr std::string_view Within = " within ";
    std::string expression = arguments.Rest();
    std::optional<double> limit;
    if (const size_t at = expression.rfind(Within); at != std::string::npos) {
        limit = ParseDouble(expression.substr(at + Within.size()));
        expression.resize(limit ? at : expression.size());
    }
    return {std::move(expression), limit.value_or(DefaultPatienceSeconds)};
}

void WaitUntil(Driver& driver, Arguments& arguments, Json&) {
    const Condition condition = ConditionWithin(arguments);
    Verdict verdict;
    driver.RunUntil([&] { return (verdict = Evaluate(driver, condition.expression)).holds; }, condition.seconds);
    Require(verdict, Format("Not true within {0} s: {1}", condition.seconds, condition.expression));
}
PLAYTEST_COMMAND("until", "EXPR [within SECONDS]", WaitUntil);

/// Runs frames until EXPR holds, for SECONDS of real time at most: for what answers on threads of its own at the
/// machine's pace, such as a server on a socket. Frames come as fast as they can be made, so a limit in game seconds
/// can run out before a busy machine answers at all.
void AwaitAnswer(Driver& driver, Arguments& arguments, Json&) {
    const Condition condition = ConditionWithin(arguments);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(condition.seconds);
    Verdict verdict;
    driver.Launch();
    while (!(verdict = Evaluate(driver, condition.expression)).holds && std::chrono::steady_clock::now() < deadline) {
        driver.Step();
        // Game time need not race far ahead of the answers.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Require(verdict, Format("Not answered within {0} s: {1}", condition.seconds, condition.expression));
}
PLAYTEST_COMMAND("await", "EXPR [within SECONDS]", AwaitAnswer);

void ShowState(Driver& driver, Arguments& arguments, Json& reply) {
    if (arguments.IsEmpty()) {
        const Json state = driver.State();
        AppendAll(reply.AsObject(), state.AsObject());
    } else {
        reply["value"] = ReadPath(driver, arguments.Word());
    }
}
PLAYTEST_COMMAND("state", "[PATH]", ShowState);

// Not a part of the state, which is the same in every run of a script.
// `heapBytes` is what the allocator has handed out and not had back, which tells growth apart from fragmentation.
PLAYTEST_COMMAND("memory", "", [](Driver&, Arguments&, Json& reply) {
    reply["bytes"] = ResidentBytes();
    reply["heapBytes"] = Memory::HeapBytesInUse();
});

/// Keeps a value of the state as `remembered.NAME`, also over a relaunch.
void Remember(Driver& driver, Arguments& arguments, Json&) {
    const std::string name = arguments.Word();
    const Json value = ReadPath(driver, arguments.Word());
    driver.remembered[name] = value;
}
PLAYTEST_COMMAND("remember", "NAME PATH", Remember);

/// Exceptions and errors that contain the text do not fail the script.
void Allow(Driver& driver, Arguments& arguments, Json&) {
    driver.log.Allow(arguments.Text());
}
PLAYTEST_COMMAND("allow", "\"TEXT\"", Allow, Lasts::Run);

/// `logged "text"`, or with a count: `logged "text" == 2`. A line that a script looks for is one it expects.
bool WasLogged(Driver& driver, Arguments& arguments) {
    const std::string text = arguments.Word();
    const LogWatch::Counts counts = driver.log.CountByBuild(text);
    if (counts.all > 0)
        driver.log.Allow(text);
    const Arguments comparison = arguments;
    const bool held = arguments.IsEmpty() ? counts.all > 0 : Compare(driver, counts.all, arguments);
    const auto holdsInEveryBuild = [&] {
        Arguments again = comparison;
        return again.IsEmpty() ? counts.everyBuild > 0 : Compare(driver, counts.everyBuild, again);
    };
    if (driver.checkLinesInEveryBuild && counts.everyBuild != counts.all && held != holdsInEveryBuild())
        throw Failure(
            Format("What is logged of \"{0}\" differs in a release build, which keeps no line of the console's "
                   "categories: a script that looks for them says \"# options: --reads-debug-log\"",
                   text));
    return held;
}
PLAYTEST_CONDITION("logged", WasLogged);

Json SceneNames(Driver&) {
    return Mapped(Scenes::Loaded(), [](Ref<Scene> scene) { return Json(scene->name); });
}
PLAYTEST_STATE("scenes", SceneNames);
PLAYTEST_STATE("time", [](Driver&) { return Json(std::round(Time::Real() * 1000) / 1000); });
PLAYTEST_STATE("exceptions", [](Driver&) { return Json(Log::ExceptionCount()); });
PLAYTEST_STATE("objects", [](Driver&) { return Json(SceneObject::LiveCount()); });
PLAYTEST_STATE("drawCalls", [](Driver& driver) { return Json(driver.DrawCalls()); });
PLAYTEST_STATE("remembered", [](Driver& driver) { return driver.remembered; });

} // namespace
} // namespace Playtest
