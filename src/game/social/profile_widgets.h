#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Canvas;
class Image;
class Label;
} // namespace Engine

namespace Tarv {

class ButtonScript;

namespace BQY {

ENUM(PlayerProfileFacebookLoginResponseType, Success = 0, Error = 1, Cancel = 2);

/// The connect view inside the own profile: signs in with Facebook, links that to the cloud account, waits for the
/// profile picture and reports one result for each press. It never hides itself; the owner does.
class PlayerProfileFacebookLoginView : public Component {
    FIELDS(_loginButton, _closeButton, _logoutButton, OnOperationComplete)

public:
    /// Seconds of game time to wait for the profile picture after a good connect.
    static constexpr int TIMEOUT_FOR_PROFILE_PIC_FETCH = 10;

    void OnLoginButtonPressedAsync();
    void OnCloseButtonPressed();

    Ref<ButtonScript> _loginButton;
    Ref<ButtonScript> _closeButton;
    /// Shown only while the account is linked to Facebook: a guest has nothing to disconnect, and the back end
    /// would refuse it.
    Ref<SceneObject> _logoutButton;
    Event<PlayerProfileFacebookLoginResponseType> OnOperationComplete;

private:
    void OnEnable() override;
    void OnDisable() override;
    Routine Connect();
};

/// One cell of a list of casinos.
class CasinoIconView : public Component {
    FIELDS(icon)

public:
    void SetIcon(Ref<Sprite> sprite);

    Ref<Image> icon;
};

} // namespace BQY

/// Puts a label's text on the device's clipboard.
class CopyTextButton : public Component {
    FIELDS(textToCopy)

public:
    void CopyToClipboard();

    Ref<Label> textToCopy;
};

/// The profile row of the settings: the player's name and avatar, and the door to the own profile.
class InGameSettingsViewPlayerProfile : public Component {
    FIELDS(playerProfileButton, playerNameObject, playerAvatar, defaultAvatar)

public:
    void OnPlayerProfileButtonPressed();
    void OnProfileNameChanged();
    void OnProfileAvatarChanged();

    Ref<ButtonScript> playerProfileButton;
    Ref<Label> playerNameObject;
    std::string playerName;
    Ref<Image> playerAvatar;
    Ref<Sprite> defaultAvatar;

private:
    void OnEnable() override;
    void OnDisable() override;
    void LoadAvatar();
};

/// Keeps the canvas of the profile's cinematic background an overlay at order 0, unless it sorts itself at 100.
class Update_Cinematic_PlayerProfile_Background : public Component {
public:
    void CheckCanvasSettings();

private:
    void Start() override;
    void OnEnable() override;
    Routine KeepChecking();

    Ref<Canvas> canvas;
    bool started = false;
};

} // namespace Tarv
