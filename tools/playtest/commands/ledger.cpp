// Keeps the wallet's expected balances and the grants that may come once, for the tools that check that a kill neither
// loses nor repeats a payment.

#include "playtest/ledger.h"
#include "playtest/driver.h"

#include <fstream>

namespace Playtest {
namespace {

using namespace Engine;

/// This process's ledger. A kill ends it with the process; a new one starts from the balances loaded then.
std::optional<Ledger> ledger;

void WriteLine(std::ofstream& file, const std::map<std::string, int64_t>& expected) {
    Json::Object line;
    for (const auto& [currency, amount] : expected)
        line.emplace_back(currency, amount);
    // Flushed at once: a process that is killed next must still have told what it expected.
    file << Json(std::move(line)).Dump() << "\n" << std::flush;
}

void StartLedger(Driver& driver, Arguments& arguments, Json&) {
    auto file = std::make_shared<std::ofstream>(driver.OutputFile(arguments.Rest()), std::ios::app);
    if (!*file)
        throw Failure("The ledger's file cannot be opened");
    ledger.emplace();
    ledger->onExpected = [file](const std::map<std::string, int64_t>& expected) { WriteLine(*file, expected); };
    ledger->onGranted = [file](const std::string& key, const std::string& batch) {
        *file << Json(Json::Object{{"Grant", key}, {"Batch", batch}}).Dump() << "\n" << std::flush;
    };
    ledger->onExpected(ledger->Expected());
}
/// After `start`: from the balances held now.
PLAYTEST_COMMAND("ledger start", "FILE", StartLedger);

void CheckLedger(Driver&, Arguments&, Json&) {
    if (!ledger)
        throw Failure("No ledger was started");
    ledger->Check();
}
PLAYTEST_COMMAND("ledger check", "", CheckLedger);

} // namespace
} // namespace Playtest
