/*
 * Keeps a picture on screen in step with the player's Facebook account, and supplies one host
 * object that outlives scene changes. At start the picture is loaded if an account is linked;
 * after that the component listens for newly fetched pictures until it is destroyed. Tasks that go
 * on working after a wait test their Ref first, since the component may be gone by then.
 */
#include "game/social/social_login_picture_setter.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/scene/scenes.h"
#include "game/core/global_events.h"
#include "game/online/cloud_login.h"
#include "game/online/facebook_manager.h"

namespace Tarv {
namespace BQY {

REGISTER_COMPONENT(FacebookProfilePictureSetter);
REGISTER_CALLABLE(FacebookProfilePictureSetter, OnConnectToFacebookButtonClicked);
REGISTER_CALLABLE(FacebookProfilePictureSetter, OnDisconnectFromFacebookButtonClicked);
REGISTER_CALLABLE(FacebookProfilePictureSetter, RefreshFacebookAvatar);

void FacebookProfilePictureSetter::Start() {
    LoadThenListen(this);
}

void FacebookProfilePictureSetter::OnDestroy() {
    if (GlobalEvents::Exists())
        GlobalEvents::Instance().onFacebookProfilePictureFetched.RemoveAll(this);
}

Task<> FacebookProfilePictureSetter::LoadThenListen(Ref<FacebookProfilePictureSetter> self) {
    if (self->picture && CloudLogin::IsFacebookLinked())
        co_await FacebookManager::Instance().LoadFacebookAvatarForImage(self->picture, "");
    // A component destroyed during the load has already been through OnDestroy, which would not
    // come again to remove a handler added now.
    if (self)
        GlobalEvents::Instance().onFacebookProfilePictureFetched.Add(
            self.Get(), &FacebookProfilePictureSetter::OnFacebookProfilePictureFetched);
}

void FacebookProfilePictureSetter::OnFacebookProfilePictureFetched(Ref<Sprite> profileSprite) {
    if (picture)
        picture->sprite = profileSprite;
}

void FacebookProfilePictureSetter::OnConnectToFacebookButtonClicked() {
    Connect(this);
}

Task<> FacebookProfilePictureSetter::Connect(Ref<FacebookProfilePictureSetter> self) {
    const bool connected = co_await FacebookManager::Instance().ConnectToFacebook(true);
    // Without a connection, the popup and the picture stay as they were.
    if (!connected || !self)
        co_return;
    if (self->picture)
        co_await FacebookManager::Instance().LoadFacebookAvatarForImage(self->picture, "");
    // Tested again because the picture load is a second wait. The popup stays open until that load
    // ends.
    if (self && self->shouldClosePopupOnConnect && self->popupContainer)
        self->popupContainer->SetActive(false);
}

void FacebookProfilePictureSetter::OnDisconnectFromFacebookButtonClicked() {
    // Starts the unlinking without waiting for its result; the picture shown is not changed here.
    CloudLogin::Instance().UnlinkFacebookAsync();
}

void FacebookProfilePictureSetter::RefreshFacebookAvatar() {
    Refresh(this);
}

Task<> FacebookProfilePictureSetter::Refresh(Ref<FacebookProfilePictureSetter> self) {
    if (self->picture && CloudLogin::IsFacebookLinked())
        co_await FacebookManager::Instance().LoadFacebookAvatarForImage(self->picture, "");
}

} // namespace BQY

REGISTER_COMPONENT(FBCoroutineRunner);

Ref<FBCoroutineRunner> FBCoroutineRunner::Instance() {
    if (!_instance) {
        const Ref<SceneObject> object = SceneObject::Create("FBCoroutineRunner");
        Scenes::KeepAcrossScenes(object);
        // Awake sets _instance, so the return below relies on AddComponent having run it by then.
        object->AddComponent<FBCoroutineRunner>();
    }
    return _instance;
}

void FBCoroutineRunner::Awake() {
    _instance = this;
}

void FBCoroutineRunner::OnDestroy() {
    // A later runner takes over _instance in its Awake, and the end of an earlier one must not
    // clear it.
    if (_instance.Get() == this)
        _instance = nullptr;
}

} // namespace Tarv
