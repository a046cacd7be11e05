#pragma once

#include "engine/data/fields.h"
#include "playtest/arguments.h"

#include <map>

namespace Playtest {

class Driver;

/// Throws to fail. Whatever it puts into `reply` joins the answer.
using CommandHandler = void (*)(Driver& driver, Arguments& arguments, Engine::Json& reply);
using StateReader = Engine::Json (*)(Driver& driver);
using Condition = bool (*)(Driver& driver, Arguments& arguments);

/// `Run` is for staging that a new process must get too: the command is repeated after `relaunch` and `kill`.
enum class Lasts { Process, Run };

struct Command {
    std::string name; ///< One or two words.
    std::string usage;
    CommandHandler handler;
    Lasts lasts = Lasts::Process;
};

/// What the files of tools/playtest/commands add to the driver, each through the macros below.
struct Registry {
    static Registry& Get();

    void Add(Command command);

    std::map<std::string, Command> commands;
    std::map<std::string, StateReader> stateFields;
    std::map<std::string, Condition> conditions;
};

} // namespace Playtest

/// `PLAYTEST_COMMAND("set wallet", "NAME N", SetWallet);`
#define PLAYTEST_COMMAND(...) AT_STARTUP(::Playtest::Registry::Get().Add({__VA_ARGS__}))
/// A member of `state`, which expressions can test: `PLAYTEST_STATE("bet", ReadBet);`. It is also read before the game
/// scene exists.
#define PLAYTEST_STATE(name, ...) AT_STARTUP(::Playtest::Registry::Get().stateFields.emplace(name, __VA_ARGS__))
/// A word that starts an expression: `PLAYTEST_CONDITION("played", WasPlayed);`
#define PLAYTEST_CONDITION(name, ...) AT_STARTUP(::Playtest::Registry::Get().conditions.emplace(name, __VA_ARGS__))
