/*
 * Starts saves without making the caller wait, and keeps what failed for a single retry loop. Each
 * file request gets a number, so a late failure of an old request cannot replace a newer one. All
 * state is static and shared: a failure sets the failing flag and starts the loop if none runs,
 * and the loop ends after a round in which nothing failed.
 */
#include "game/account/device_saving.h"

#include "engine/scene/scenes.h"
#include "game/core/localized_string.h"
#include "game/menus/system_popups.h"
#include "game/startup/loading_screen.h"
#include "services/device/storage.h"

namespace Tarv {

void DeviceSaving::SavePreferences() {
    SavePreferencesCaught();
}

Task<> DeviceSaving::SavePreferencesCaught() {
    std::string failure;
    try {
        co_await Services::Prefs().Save();
        co_return;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    NotePreferencesFailure(std::runtime_error(failure));
}

void DeviceSaving::NotePreferencesFailure(const std::exception& error) {
    // A flag is enough, since the retry saves whatever the preferences hold by then.
    preferencesPending = true;
    NoteFailure("The preferences", error);
}

void DeviceSaving::Write(std::string name, std::string contents) {
    Start(std::move(name), std::move(contents));
}

void DeviceSaving::Delete(std::string name) {
    Start(std::move(name), std::nullopt);
}

void DeviceSaving::Start(std::string name, std::optional<std::string> contents) {
    // If request 1 fails after request 2 has started, the number stored is 2, so Attempt does not
    // queue the text of request 1.
    const int request = ++requests[name];
    pendingFiles.erase(name);
    Attempt(std::move(name), std::move(contents), request);
}

Task<> DeviceSaving::Attempt(std::string name, std::optional<std::string> contents, int request) {
    std::string failure;
    try {
        // A name that leads nowhere writable throws at once; the disk's own failures come with the task.
        if (contents)
            co_await Services::Files().Write(name, *contents);
        else
            co_await Services::Files().Delete(name);
        co_return;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // A later request for the same file replaces this one.
    if (requests[name] == request)
        pendingFiles[name] = {std::move(contents), request};
    // Noted even when a newer request has taken over, as the device did fail.
    NoteFailure(name, std::runtime_error(failure));
}

std::optional<std::string> DeviceSaving::Read(const std::string& name) {
    try {
        return Services::Files().Read(name);
    } catch (const std::exception& error) {
        Log::Warning("{0} cannot be read: {1}", name, error.what());
        return std::nullopt;
    }
}

void DeviceSaving::NoteFailure(const std::string& what, const std::exception& error) {
    // Only the first failure since the flag was last cleared is logged.
    if (!failing)
        Log::Warning("This device cannot save right now ({0}): {1}", what, error.what());
    failing = true;
    TellPlayerOnce();
    // The exchange keeps it to one loop: failures during a retry round find the flag already set.
    if (!std::exchange(retrying, true))
        RetryWhileFailing();
}

void DeviceSaving::TellPlayerOnce() {
    // Told in the game, over nothing else the dialog would replace, so that the player sees it.
    if (told || !SystemPopups::Exists() || !Scenes::Find("GameScene") || Scenes::Find("LoginScene") ||
        (LoadingScreen::Exists() && LoadingScreen::Instance()->IsVisible()))
        return;
    const Ref<SystemPopups> popups = SystemPopups::Instance();
    if (popups->popupContainer && popups->popupContainer->IsActiveSelf())
        return;
    // Set only once every check above has passed; until then the retry loop asks again each
    // second.
    told = true;
    SystemPopups::Instance()->ShowPopupOk(SerializableLocalizedString::GetStringFromStringKey(CannotSaveKey));
}

Task<> DeviceSaving::RetryWhileFailing() {
    while (failing) {
        // Once a second it looks whether the player can be told yet; the saves are tried less often.
        for (double waited = 0; waited < RetrySeconds; waited += 1) {
            co_await RealSeconds(1);
            TellPlayerOnce();
        }
        // Cleared before the attempts, because a failing attempt sets it again; that is how the
        // loop learns whether to go round once more.
        failing = false;
        // The flag is taken down first, so that a save that fails again can raise it for the next
        // round.
        if (std::exchange(preferencesPending, false))
            co_await SavePreferencesCaught();
        // The map is emptied before the loop, since a failed attempt puts its file back into it.
        // The number is checked again for each file because a newer request may start while an
        // earlier one is awaited.
        for (auto& [name, file] : std::exchange(pendingFiles, {}))
            if (requests[name] == file.request)
                co_await Attempt(name, std::move(file.contents), file.request);
        if (!failing)
            Log::Info("This device saves again.");
    }
    retrying = false;
}

} // namespace Tarv
