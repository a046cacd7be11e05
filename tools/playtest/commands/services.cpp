// Steering and watching the local services.

#include "playtest/driver.h"
#include "services/device/storage.h"
#include "services/local/staging.h"

namespace Playtest {
namespace {

using namespace Engine;
namespace Staging = Services::Staging;

void Fail(Driver&, Arguments& arguments, Json&) {
    const std::string service = arguments.Word();
    Staging::SetFault(service, arguments.Word());
}
PLAYTEST_COMMAND("fail", "SERVICE MODE", Fail, Lasts::Run);

void SetRemote(Driver&, Arguments& arguments, Json&) {
    const std::string key = arguments.Word();
    Staging::SetRemoteSetting(key, arguments.JsonValue());
}
PLAYTEST_COMMAND("set remote", "KEY JSON", SetRemote, Lasts::Run);

void SetServerClock(Driver&, Arguments& arguments, Json&) {
    Staging::SetServerClockOffset(TimeSpan::FromSeconds(arguments.Number()));
}
PLAYTEST_COMMAND("set server-clock", "SECONDS-AHEAD", SetServerClock, Lasts::Run);

void SetPreference(Driver&, Arguments& arguments, Json&) {
    const std::string key = arguments.Word();
    const Json value = arguments.JsonValue();
    if (value.IsInteger())
        Services::Prefs().SetInt(key, Saturate<int>(value.AsInt()));
    else if (value.IsNumber())
        Services::Prefs().SetFloat(key, static_cast<float>(value.AsDouble()));
    else
        Services::Prefs().SetString(key, value.AsString());
}
PLAYTEST_COMMAND("set preference", "KEY JSON", SetPreference);

/// Writes a file of the data folder.
void SetFile(Driver&, Arguments& arguments, Json&) {
    const std::string name = arguments.Word();
    Services::Files().WriteNow(name, arguments.Rest());
}
PLAYTEST_COMMAND("set file", "NAME TEXT", SetFile);

PLAYTEST_CONDITION("sent", [](Driver&, Arguments& arguments) { return Staging::WasSent(arguments.Text()); });
PLAYTEST_CONDITION("file", [](Driver&, Arguments& arguments) { return Services::Files().Exists(arguments.Text()); });
PLAYTEST_CONDITION("preference",
                   [](Driver&, Arguments& arguments) { return Services::Prefs().HasKey(arguments.Text()); });

} // namespace
} // namespace Playtest
