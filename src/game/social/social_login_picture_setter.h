#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
} // namespace Engine

namespace Tarv {
namespace BQY {

/// Behind a screen that offers the Facebook connection: shows the player's Facebook picture, follows each newly
/// fetched one, and runs the connect and disconnect buttons.
class FacebookProfilePictureSetter : public Component {
    FIELDS(popupContainer, shouldClosePopupOnConnect, picture)

public:
    void OnConnectToFacebookButtonClicked();
    void OnDisconnectFromFacebookButtonClicked();
    void RefreshFacebookAvatar();
    void OnFacebookProfilePictureFetched(Ref<Sprite> profileSprite);

    Ref<SceneObject> popupContainer;
    bool shouldClosePopupOnConnect = true;
    Ref<Image> picture;

private:
    void Start() override;
    void OnDestroy() override;
    static Task<> LoadThenListen(Ref<FacebookProfilePictureSetter> self);
    static Task<> Connect(Ref<FacebookProfilePictureSetter> self);
    static Task<> Refresh(Ref<FacebookProfilePictureSetter> self);
};

} // namespace BQY

/// A lasting, otherwise empty host for the timed routines of the Facebook login.
class FBCoroutineRunner : public Component {
public:
    static Ref<FBCoroutineRunner> Instance();

private:
    void Awake() override;
    void OnDestroy() override;

    static inline Ref<FBCoroutineRunner> _instance;
};

} // namespace Tarv
