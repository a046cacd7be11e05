// Steering and watching the local services.

#include "playtest/driver.h"
#include "playtest/expression.h"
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

/// Deletes a file of the data folder; reads miss it at once.
void RemoveFile(Driver&, Arguments& arguments, Json&) {
    Services::Files().Delete(arguments.Word());
}
PLAYTEST_COMMAND("remove file", "NAME", RemoveFile);

PLAYTEST_CONDITION("sent", [](Driver&, Arguments& arguments) { return Staging::WasSent(arguments.Text()); });
PLAYTEST_CONDITION("file", [](Driver&, Arguments& arguments) { return Services::Files().Exists(arguments.Text()); });
/// A stored preference as JSON, whatever its type; null when there is none.
Json PreferenceValue(const std::string& key) {
    const auto& prefs = Services::Prefs();
    if (!prefs.HasKey(key))
        return nullptr;
    constexpr std::string_view NoString = "\x01";
    if (const std::string text = prefs.GetString(key, std::string(NoString)); text != NoString)
        return text;
    constexpr int NoInt = std::numeric_limits<int>::min();
    if (const int number = prefs.GetInt(key, NoInt); number != NoInt)
        return number;
    return prefs.GetFloat(key);
}

/// `preference KEY` is there; `preference KEY == 0` compares its value.
bool HasPreference(Driver& driver, Arguments& arguments) {
    const std::string key = arguments.Word();
    return arguments.IsEmpty() ? Services::Prefs().HasKey(key) : Compare(driver, PreferenceValue(key), arguments);
}
PLAYTEST_CONDITION("preference", HasPreference);

/// The text the game last copied for the player; empty before the first copy.
Json LastCopiedText(Driver&) {
    return Services::Staging::LastCopiedText();
}
PLAYTEST_STATE("clipboard", LastCopiedText);

} // namespace
} // namespace Playtest
