/*
 * Backs the small widgets around the player's profile: the Facebook connect view, a casino icon
 * cell, a copy button, the profile row of the settings and a check on the background's canvas. The
 * connect view and the settings row subscribe to their events in OnEnable and drop them again in
 * OnDisable. A press on the settings row goes through OpenOwn, which stores the init data and then
 * sends the menu event that opens the profile.
 */
#include "game/social/profile_widgets.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/core/global_events.h"
#include "game/core/localized_string.h"
#include "game/hub/game_manager.h"
#include "game/menus/button_script.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/cloud_login.h"
#include "game/online/facebook_manager.h"
#include "game/social/avatar_manager.h"
#include "game/social/player_profile_view.h"
#include "services/device/device.h"

namespace Tarv {

namespace BQY {
REGISTER_COMPONENT(PlayerProfileFacebookLoginView);
REGISTER_CALLABLE(PlayerProfileFacebookLoginView, OnLoginButtonPressedAsync);
REGISTER_CALLABLE(PlayerProfileFacebookLoginView, OnCloseButtonPressed);
REGISTER_COMPONENT(CasinoIconView);
} // namespace BQY
REGISTER_COMPONENT(CopyTextButton);
REGISTER_CALLABLE(CopyTextButton, CopyToClipboard);
REGISTER_COMPONENT(InGameSettingsViewPlayerProfile);
REGISTER_CALLABLE(InGameSettingsViewPlayerProfile, OnPlayerProfileButtonPressed);
REGISTER_COMPONENT(Update_Cinematic_PlayerProfile_Background);

namespace {

std::string OwnPlayerId() {
    return PlayerAccountData::Exists() ? PlayerAccountData::Instance().PlayerId() : "";
}

/// The player's name on their own settings row; "You" until they have chosen one.
std::string ShownOwnName(const std::string& name) {
    return name.empty() ? SerializableLocalizedString::GetStringFromStringKey("friends_you") : name;
}

/// Hears one profile picture for one press of the connect button.
struct PictureFlag : Object {
    // Set by the listener in Connect and polled there, so a picture that arrives while the connect
    // call is still pending is remembered.
    bool fetched = false;
};

} // namespace

void PlayerProfileView::OpenOwn(bool isFtue, const std::string& context) {
    // Stored before the event goes out, so the data is in place when the menu reacts.
    PersistentData::Instance().Set(InitDataKey, PlayerProfileViewInitData{.IsFTUE = isFtue});
    PrefabStateMachineManager::Instance().SendMenuEvent(OwnProfileMenuEvent, context, "", true);
}

namespace BQY {

void PlayerProfileFacebookLoginView::OnEnable() {
    if (_loginButton)
        _loginButton->OnSuccess.Add(this, &PlayerProfileFacebookLoginView::OnLoginButtonPressedAsync);
    if (_closeButton)
        _closeButton->OnSuccess.Add(this, &PlayerProfileFacebookLoginView::OnCloseButtonPressed);
    if (_logoutButton)
        _logoutButton->SetActive(CloudLogin::IsFacebookLinked());
}

// Undoes OnEnable, so that turning the view off and on does not stack up handlers for one press.
void PlayerProfileFacebookLoginView::OnDisable() {
    if (_loginButton)
        _loginButton->OnSuccess.RemoveAll(this);
    if (_closeButton)
        _closeButton->OnSuccess.RemoveAll(this);
}

void PlayerProfileFacebookLoginView::OnLoginButtonPressedAsync() {
    // The press returns at once; the result comes later through OnOperationComplete.
    StartRoutine(Connect());
}

void PlayerProfileFacebookLoginView::OnCloseButtonPressed() {
    OnOperationComplete.Invoke(PlayerProfileFacebookLoginResponseType::Cancel);
}

// Success needs both a good connect and a picture. A failed connect skips the wait and reports
// Error. If the picture comes three seconds after the connect, the loop ends there with Success;
// if none has come after ten, the result is Error.
Routine PlayerProfileFacebookLoginView::Connect() {
    // Shared with the cleanup below, which still needs the flag's address as the key for removing
    // the listener.
    const auto flag = std::make_shared<PictureFlag>();
    // Listening starts before the connect, or a picture that arrives during it would be missed and
    // the wait would run to its limit.
    GlobalEvents::Instance().onFacebookProfilePictureFetched.Add(flag.get(),
                                                                 [raw = flag.get()] { raw->fetched = true; });
    // Runs on each way out, also on a throw, so no listener is left with a raw pointer to a freed
    // flag.
    Finally stopListening([flag] {
        if (GlobalEvents::Exists())
            GlobalEvents::Instance().onFacebookProfilePictureFetched.RemoveAll(flag.get());
    });
    bool succeeded = co_await FacebookManager::Instance().ConnectToFacebook(true);
    if (succeeded && !flag->fetched) {
        // Game time: the wait follows the game's speed.
        float waited = 0;
        while (!flag->fetched && waited < TIMEOUT_FOR_PROFILE_PIC_FETCH) {
            co_await NextFrame();
            waited += Time::Delta();
        }
        if (!flag->fetched) {
            // Logged rather than thrown, so that the report below still reaches the owner.
            Log::Exception(
                "PlayerProfileFacebookLoginView",
                std::make_exception_ptr(std::runtime_error(
                    Format("The profile picture did not arrive within {0} seconds", TIMEOUT_FOR_PROFILE_PIC_FETCH))));
            succeeded = false;
        }
    }
    OnOperationComplete.Invoke(succeeded ? PlayerProfileFacebookLoginResponseType::Success
                                         : PlayerProfileFacebookLoginResponseType::Error);
}

void CasinoIconView::SetIcon(Ref<Sprite> sprite) {
    if (icon)
        icon->sprite = sprite;
}

} // namespace BQY

void CopyTextButton::CopyToClipboard() {
    if (textToCopy)
        Services::Device().CopyToClipboard(textToCopy->Text());
}

void InGameSettingsViewPlayerProfile::OnEnable() {
    if (playerProfileButton)
        playerProfileButton->OnSuccess.Add(this, &InGameSettingsViewPlayerProfile::OnPlayerProfileButtonPressed);
    // Without a manager there are no change events to hear, and the row shows what it reads at
    // this enable.
    if (GameManagerVavuzZevod3::Exists()) {
        GameManagerVavuzZevod3::Instance()->onPlayerProfileNameChanged.Add(
            this, &InGameSettingsViewPlayerProfile::OnProfileNameChanged);
        GameManagerVavuzZevod3::Instance()->onPlayerProfileAvatarChanged.Add(
            this, &InGameSettingsViewPlayerProfile::OnProfileAvatarChanged);
    }
    // Read anew at each enable, because changes made while the row was off were not heard.
    playerName = PlayerAccountData::Exists() ? PlayerAccountData::Instance().Name : "";
    if (playerNameObject) {
        // A name is the player's own text, so markup in it is shown as typed instead of formatting
        // the row.
        playerNameObject->richText = false;
        playerNameObject->SetText(ShownOwnName(playerName));
    }
    LoadAvatar();
}

void InGameSettingsViewPlayerProfile::OnDisable() {
    if (playerProfileButton)
        playerProfileButton->OnSuccess.RemoveAll(this);
    if (GameManagerVavuzZevod3::Exists()) {
        GameManagerVavuzZevod3::Instance()->onPlayerProfileNameChanged.RemoveAll(this);
        GameManagerVavuzZevod3::Instance()->onPlayerProfileAvatarChanged.RemoveAll(this);
    }
}

void InGameSettingsViewPlayerProfile::LoadAvatar() {
    if (playerAvatar)
        AvatarManager::Instance().LoadAvatarForImage(OwnPlayerId(), playerAvatar, defaultAvatar);
}

void InGameSettingsViewPlayerProfile::OnProfileNameChanged() {
    playerName = PlayerAccountData::Exists() ? PlayerAccountData::Instance().Name : "";
    // Shows the part before the first '#': "Ana#1234" becomes "Ana". Without a '#', find returns
    // npos and substr keeps the whole name. playerName itself keeps the full text.
    if (playerNameObject)
        playerNameObject->SetText(ShownOwnName(playerName.substr(0, playerName.find('#'))));
}

void InGameSettingsViewPlayerProfile::OnProfileAvatarChanged() {
    LoadAvatar();
}

void InGameSettingsViewPlayerProfile::OnPlayerProfileButtonPressed() {
    AvatarManager::Instance().PreCacheAvatar(OwnPlayerId(), "", "");
    PlayerProfileView::OpenOwn(false, "Settings");
}

void Update_Cinematic_PlayerProfile_Background::Start() {
    canvas = GetComponent<Canvas>();
    if (!canvas)
        canvas = sceneObject->GetComponentInChildren<Canvas>();
    if (!canvas)
        Log::Warning("Update_Cinematic_PlayerProfile_Background: no Canvas found on {0} or its children",
                     sceneObject->name);
    started = true;
    CheckCanvasSettings();
    StartRoutine(KeepChecking());
}

void Update_Cinematic_PlayerProfile_Background::OnEnable() {
    // Before Start there is no canvas to check, and a routine started here as well would leave two
    // running.
    if (started) {
        CheckCanvasSettings();
        StartRoutine(KeepChecking());
    }
}

// Has no end of its own. A change that other code makes to the canvas lasts about a tenth of a
// second before it is set back.
Routine Update_Cinematic_PlayerProfile_Background::KeepChecking() {
    while (true) {
        co_await Seconds(0.1);
        CheckCanvasSettings();
    }
}

void Update_Cinematic_PlayerProfile_Background::CheckCanvasSettings() {
    if (!canvas)
        return;
    // Both conditions must hold for the canvas to be left alone. Order 100 without the override,
    // or order 5 with it, is reset to an overlay at order 0.
    if (canvas->overrideSorting && canvas->sortingOrder == 100)
        return;
    canvas->SetMode(RenderMode::ScreenSpaceOverlay);
    canvas->overrideSorting = true;
    canvas->sortingOrder = 0;
}

} // namespace Tarv
