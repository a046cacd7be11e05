/*
 * Plays a script or standard input against a driver, with JSON answers, and turns the outcome into
 * an exit status. With a script, options are read from the command line, from the script's top,
 * and from the command line again. A Session settles the data folder, date and seed, makes the
 * driver from them and feeds it lines. At relaunch or kill the process replaces itself through
 * execv and passes its state on as JSON in --handover, so one run can span several processes that
 * share a data folder.
 */
#include "playtest/session.h"

#include "engine/base/text_utility.h"
#include "engine/scene/frame_loop.h"
#include "playtest/driver.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace Playtest {

using namespace Engine;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view OptionsLine = "# options:";
/// In the data folder, so that a later run on the same device does not turn its clock back.
constexpr const char* DateFile = "playtest_date.txt";

struct SessionOptions {
    std::vector<App::Option> CommandLine();

    DriverOptions driver;
    std::string script;
    fs::path overlayBase; ///< What a relative overlay starts from.
    bool strict = false;
    bool quiet = false;
    bool readsDebugLog = false;
    bool wantsHelp = false;
    Json handover; ///< What the process before this one passed on.
};

// The handlers capture this object, so the list is made anew for each reading and must not be used
// once the object has moved or gone.
std::vector<App::Option> SessionOptions::CommandLine() {
    const auto setSeed = [this](const std::string& value) {
        if (!ParseLong(value))
            throw App::UsageError(Format("\"{0}\" is not a seed", value));
        driver.seed = *ParseLong(value);
    };
    std::vector<App::Option> options = driver.launch.CommandLine();
    options.insert(
        options.end(),
        {
            {"--seed", "N", "the same seed and script give the same run", setSeed},
            {"--overlay", "DIR", "content files that replace the shipped ones",
             [this](const std::string& value) { driver.overlays.push_back(overlayBase / value); }},
            {"--screenshots", "DIR", "where a screenshot named by a relative path goes (the temporary folder)",
             [this](const std::string& value) { driver.screenshots = value; }},
            {"--as-launched", "",
             "the game as its executable launches it, stand-in players and all; otherwise they come only when the "
             "script sets them on",
             [this](const std::string&) { driver.asLaunched = true; }},
            {"--strict", "", "an unexpected error in the log fails a script, as an exception does",
             [this](const std::string&) { strict = true; }},
            {"--quiet", "", "prints only warnings and worse of the log", [this](const std::string&) { quiet = true; }},
            {"--reads-debug-log", "",
             "the script looks for lines that only a debug build logs, so it passes on no other build; without it, a "
             "debug build fails a script whose look at the log holds only thanks to them",
             [this](const std::string&) { readsDebugLog = true; }},
            {"--help", "", "shows this text; the command \"help\" lists the commands",
             [this](const std::string&) { wantsHelp = true; }},
            {"--handover", "JSON", "", [this](const std::string& value) { handover = Json::Parse(value); }},
            {"-usecheats", "", "the game's own switch, as the game executable takes it",
             [](const std::string& value) {
                 // Options are read more than once: from the script, then from the command line.
                 if (std::ranges::find(Lifecycle::arguments, value) == Lifecycle::arguments.end())
                     Lifecycle::arguments.push_back(value);
             }},
        });
    return options;
}

/// A script may name options in a comment at its top: "# options: --overlay ../overlays/x", relative to itself.
void ApplyScriptOptions(SessionOptions& options) {
    std::ifstream script(options.script);
    if (!script || fs::is_directory(options.script))
        throw App::UsageError(Format("Cannot read {0}", options.script));
    options.overlayBase = fs::path(options.script).parent_path();
    // Only the unbroken block of # lines at the top is read; a blank line ends it. In tests/a.txt,
    // --overlay ../x adds the folder tests/../x, while an absolute path replaces the base.
    for (std::string line; std::getline(script, line) && line.starts_with('#');) {
        if (line.starts_with(OptionsLine))
            App::ApplyOptions(options.CommandLine(), Split(line.substr(OptionsLine.size()), ' ', EmptyParts::Remove));
    }
    // From here on, relative overlays on the command line start from the working directory.
    options.overlayBase.clear();
}

SessionOptions ReadOptions(const std::vector<std::string>& arguments) {
    SessionOptions options;
    // With a script, this first reading only serves to find it: the options are reset below, or
    // each --overlay would be in the list twice.
    const std::vector<std::string> scripts = App::ApplyOptions(options.CommandLine(), arguments);
    if (scripts.size() > 1)
        throw App::UsageError("Only one script can be played");
    if (scripts.empty())
        return options;

    // The command line comes second, so that it overrules the script.
    options = {.script = scripts.front()};
    ApplyScriptOptions(options);
    App::ApplyOptions(options.CommandLine(), arguments);
    options.driver.checkLinesInEveryBuild = Lifecycle::IsDebugBuild && !options.readsDebugLog;
    return options;
}

/// Reads no further than the line's end: what follows may be for the next process.
bool ReadInputLine(std::string& line) {
    line.clear();
    char character = 0;
    while (read(STDIN_FILENO, &character, 1) == 1 && character != '\n')
        line += character;
    // A last line without a newline still counts; the result is false only when the input ends
    // with nothing read.
    return character == '\n' || !line.empty();
}

void Answer(const Json& reply) {
    // The flush in std::endl matters: answers still in the buffer would be lost when execv
    // replaces the process.
    std::cout << reply.Dump() << std::endl;
}

/// One process's share of a run.
class Session {
public:
    // Members are initialized in the order of their declaration, so the script opens from options
    // already moved into place. PrepareDevice must come before the driver, which is built from the
    // folder, date and seed it fills in.
    Session(std::vector<std::string> arguments, SessionOptions chosen)
        : arguments(std::move(arguments)), options(std::move(chosen)), script(options.script) {
        if (options.quiet)
            Log::SetOutputLevel(LogLevel::Warning);
        PrepareDevice();
        driver.emplace(options.driver);
        if (!options.handover.IsNull())
            TakeOver(options.handover);
    }

    // Does not run when execv succeeds, so a temporary folder outlives each handover and the
    // process that ends the run removes it. The error_code overload keeps a failed removal from
    // throwing.
    ~Session() {
        std::error_code ignored;
        if (folderIsTemporary)
            fs::remove_all(DataFolder(), ignored);
    }

    int Play() {
        bool passed = true;
        // A script stops at its first failed command, while standard input goes on after one. The
        // log is checked after Quit, so what is logged while quitting counts too.
        for (std::string line; passed && NextCommand(line);)
            passed = Attempt([&] { Execute(line); }) || !IsScripted();
        driver->Quit();
        KeepDate();
        return passed && Attempt([&] { CheckLog(); }) ? 0 : 1;
    }

private:
    bool IsScripted() const { return !options.script.empty(); }
    std::string& DataFolder() { return options.driver.launch.services.dataFolder; }

    void PrepareDevice() {
        const Json& handover = options.handover;
        // A folder from a handover still counts as temporary, because the arguments passed on name
        // none either.
        folderIsTemporary = DataFolder().empty();
        if (folderIsTemporary)
            DataFolder() = handover.IsNull() ? CreateTemporaryFolder() : handover["data"].AsString();

        std::string lastDate;
        std::getline(std::ifstream(fs::path(DataFolder()) / DateFile), lastDate);
        if (const auto date = DateTime::Parse(lastDate)) {
            options.driver.date = *date;
            // A later launch must not repeat the identifiers that an earlier one drew.
            options.driver.seed += date->Ticks();
        }
    }

    void KeepDate() { std::ofstream(fs::path(DataFolder()) / DateFile) << Clock::UtcNow().ToIso() << "\n"; }

    // The replies of the repeated commands are dropped; the one answer at the end is for the
    // relaunch or kill that the old process left unanswered.
    void TakeOver(const Json& handover) {
        driver->remembered = handover["remembered"];
        for (const Json& command : handover["lasting"].AsArray())
            driver->Run(command.AsString());
        for (std::string skipped; IsScripted() && lineNumber < handover["line"].AsInt(); ++lineNumber)
            std::getline(script, skipped);
        Answer(Json::Object{{"ok", true}});
    }

    bool NextCommand(std::string& line) {
        while (IsScripted() ? static_cast<bool>(std::getline(script, line)) : ReadInputLine(line)) {
            // Blank lines and comments count too, which keeps the number equal to the line in the
            // script file.
            ++lineNumber;
            line = Trim(line);
            if (!line.empty() && !line.starts_with('#'))
                return true;
        }
        return false;
    }

    bool Attempt(const std::function<void()>& action) {
        try {
            action();
            return true;
        } catch (...) {
            Answer(Json::Object{{"ok", false}, {"error", ExceptionMessage()}, {"line", lineNumber}});
            if (IsScripted())
                std::cerr << Format("{0}:{1}: {2}\n", options.script, lineNumber, ExceptionMessage());
            return false;
        }
    }

    void Execute(const std::string& line) {
        if (line != "relaunch" && line != "kill")
            return Answer(driver->Run(line));
        if (line == "relaunch")
            driver->Quit();
        // The log lives in this process, so it is checked before it is lost. An unexpected fault
        // in a script throws here, and then no new process starts.
        CheckLog();
        HandOver();
    }

    void CheckLog() const {
        const auto faults = driver->log.Unexpected(options.strict ? LogLevel::Error : LogLevel::Exception);
        if (IsScripted() && !faults.empty())
            throw Failure(Format("{0} unexpected in the log; the first: {1}", faults.size(), faults.front()));
    }

    /// Replaces this process with a new one, which answers the command and reads on.
    void HandOver() {
        KeepDate();
        const Json handover = Json::Object{
            {"data", DataFolder()},
            {"line", lineNumber},
            {"remembered", driver->remembered},
            {"lasting", Json::Array(driver->lastingCommands.begin(), driver->lastingCommands.end())},
        };
        // Everything from an earlier --handover on is dropped, so a third process gets one
        // handover and not two. The other options stay and are read again.
        std::vector<std::string> words(arguments.begin(), std::ranges::find(arguments, "--handover"));
        // Takes the place of argv[0], which main leaves out.
        words.insert(words.begin(), "playtest");
        words.insert(words.end(), {"--handover", handover.Dump()});
        // These point into the words, which must not change until execv has read them; execv also
        // needs the null pointer at the end.
        std::vector<char*> pointers;
        for (std::string& word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
        // An open descriptor can pass through execv, and the new process opens the script itself.
        script.close();
        execv("/proc/self/exe", pointers.data());
        // Reached only when execv fails, as it does not return otherwise.
        throw Failure("No new process could be started");
    }

    std::vector<std::string> arguments;
    SessionOptions options;
    std::ifstream script;
    int lineNumber = 0;
    bool folderIsTemporary = false;
    std::optional<Driver> driver;
};

std::string Usage() {
    return "Usage: playtest [OPTION...] [SCRIPT]\n"
           "Plays the game without a window, from SCRIPT or standard input: one command a line, one line of JSON "
           "back.\n" +
           App::DescribeOptions(SessionOptions().CommandLine());
}

} // namespace

// Gives 2 for wrong usage, 1 for a failed script or a run that broke off with an exception, and 0
// for a run that passed or for the help text.
int RunSession(const std::vector<std::string>& arguments) {
    try {
        SessionOptions options = ReadOptions(arguments);
        if (!options.wantsHelp)
            return Session(arguments, std::move(options)).Play();
        std::cout << Usage();
        return 0;
    } catch (const App::UsageError& error) {
        std::cerr << error.what() << "\n" << Usage();
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "playtest cannot run: " << error.what() << "\n";
        return 1;
    }
}

} // namespace Playtest
