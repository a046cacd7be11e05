/*
 * Lets the local player pick a picture from a grid, preview it and save it. The button opens the
 * manager, which shows the popup; the popup fills its grid with a Facebook cell and one cell for
 * each built-in avatar that has an image. The popup keeps two keys, the saved one and the
 * previewed one, and a pick moves only the previewed one. Saving raises an event, and the manager,
 * not the popup, then writes the choice through AvatarManager. The network steps run as tasks that
 * can outlast the scene, so they check after each wait that the manager still exists.
 */
#include "game/social/avatar_selection.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/online/cloud_login.h"
#include "game/online/facebook_manager.h"
#include "game/social/avatar_manager.h"
#include "game/social/social_databases.h"

namespace Tarv {

REGISTER_COMPONENT(AvatarSelectionItem);
REGISTER_COMPONENT(FacebookConnectItem);
REGISTER_COMPONENT(AvatarSelectionPopup);
REGISTER_CALLABLE(AvatarSelectionPopup, ShowPopup);
REGISTER_CALLABLE(AvatarSelectionPopup, HidePopup);
REGISTER_COMPONENT(AvatarSelectionManager);
REGISTER_CALLABLE(AvatarSelectionManager, ShowAvatarSelectionPopup);
REGISTER_CALLABLE(AvatarSelectionManager, HideAvatarSelectionPopup);
REGISTER_COMPONENT(AvatarSelectionButton);
REGISTER_CALLABLE(AvatarSelectionButton, ShowAvatarSelection);

namespace {

std::string LocalPlayerId() {
    return PlayerAccountData::Exists() ? PlayerAccountData::Instance().PlayerId() : "";
}

// Null while no database exists, so each caller checks the result before using it.
Ref<AvatarImageDatabase> Avatars() {
    return AvatarImageDatabase::Exists() ? AvatarImageDatabase::Instance() : nullptr;
}

} // namespace

// A built-in cell

void AvatarSelectionItem::Initialize(std::string key, Ref<Sprite> avatarSprite, Picked picked, bool isSelected) {
    // Drops every earlier listener before adding its own, so a cell that is initialized again
    // still reports a click once. The handler reads the key and the callback from the members at
    // click time.
    avatarKey = std::move(key);
    onAvatarSelected = std::move(picked);
    if (avatarImage && avatarSprite)
        avatarImage->sprite = avatarSprite;
    if (selectButton) {
        selectButton->onClick.RemoveAll();
        selectButton->onClick.Add(this, [this] {
            if (onAvatarSelected)
                onAvatarSelected(avatarKey);
        });
    }
    UpdateSelectionState(isSelected);
}

void AvatarSelectionItem::UpdateSelectionState(bool isSelected) {
    if (selectedIndicator)
        selectedIndicator->SetActive(isSelected);
}

// The social-login cell

void FacebookConnectItem::Initialize(std::function<void()> connect, std::function<void()> picked, bool isSelected) {
    onConnectClicked = std::move(connect);
    onAvatarClicked = std::move(picked);
    if (connectButton)
        connectButton->onClick.RemoveAll();
    // The same button means two things: pick the Facebook picture when the account is linked, ask
    // for a connection when it is not. The choice is made here only, so a link made later shows
    // once the cell is initialized again, which happens when the popup rebuilds its grid.
    if (CloudLogin::IsFacebookLinked()) {
        StartRoutine(ShowPicture());
        if (connectButton)
            connectButton->onClick.Add(this, [this] {
                if (onAvatarClicked)
                    onAvatarClicked();
            });
    } else {
        if (avatarImage && facebookIcon)
            avatarImage->sprite = facebookIcon->sprite;
        if (connectText)
            connectText->SetText("Connect Facebook");
        if (facebookIcon)
            facebookIcon->sceneObject->SetActive(true);
        if (connectButton)
            connectButton->onClick.Add(this, [this] {
                if (onConnectClicked)
                    onConnectClicked();
            });
    }
    UpdateSelectionState(isSelected);
}

// The label and the icon change only after the picture load has finished; until then the cell
// keeps the look it came with.
Routine FacebookConnectItem::ShowPicture() {
    if (avatarImage)
        co_await FacebookManager::Instance().LoadFacebookAvatarForImage(avatarImage, LocalPlayerId());
    if (connectText)
        connectText->SetText("Facebook");
    if (facebookIcon)
        facebookIcon->sceneObject->SetActive(false);
}

void FacebookConnectItem::UpdateSelectionState(bool isSelected) {
    if (selectedIndicator)
        selectedIndicator->SetActive(isSelected);
}

// The popup

void AvatarSelectionPopup::OnEnable() {
    InitializePopup();
    ShowPopup();
}

void AvatarSelectionPopup::OnDisable() {
    HidePopup();
}

void AvatarSelectionPopup::OnDestroy() {
    ClearGrid();
    if (saveButton)
        saveButton->onClick.RemoveAll(this);
}

// OnEnable calls this at every enabling. The flag keeps the save listener from being added a
// second time.
void AvatarSelectionPopup::InitializePopup() {
    if (isInitialized)
        return;
    if (popup)
        popup->SetActive(false);
    SetPlayerName();
    if (saveButton) {
        saveButton->onClick.Add(this, &AvatarSelectionPopup::OnSaveClicked);
        saveButton->SetInteractable(false);
    }
    isInitialized = true;
}

void AvatarSelectionPopup::SetPlayerName() {
    playerName = PlayerAccountData::Exists() ? PlayerAccountData::Instance().Name : "";
    if (playerNameDisplay) {
        playerNameDisplay->richText = false;
        // Only the part before the first '#' is shown: "Ann#1234" gives "Ann". Without a '#', find
        // returns npos and substr keeps the whole name.
        playerNameDisplay->SetText(playerName.substr(0, playerName.find('#')));
    }
}

// The keys are settled at once and the grid is built a frame later, because PopulateGrid marks the
// selected cell from previewAvatarKey. Calling this on an open popup drops a pick that was not
// saved.
void AvatarSelectionPopup::ShowPopup() {
    LoadCurrentAvatar();
    StartRoutine(ShowAfterAFrame());
}

Routine AvatarSelectionPopup::ShowAfterAFrame() {
    co_await NextFrame();
    if (popup)
        popup->SetActive(true);
    PopulateGrid();
}

// A player with no entry, or one without a file name, starts on the first built-in avatar; if the
// database is missing or empty, the former key stays. A saved Facebook choice comes back here too,
// since SaveChoice stores FacebookKey as the file name.
void AvatarSelectionPopup::LoadCurrentAvatar() {
    const std::optional<AvatarCacheEntry> entry = AvatarManager::Instance().GetCacheEntry(LocalPlayerId());
    if (!entry || entry->AvatarFilename.empty()) {
        const Ref<AvatarImageDatabase> database = Avatars();
        if (database && !database->GetAllAvatars().empty())
            currentAvatarKey = database->GetAllAvatars().front()->key;
    } else {
        currentAvatarKey = entry->AvatarFilename;
    }
    previewAvatarKey = currentAvatarKey;
    UpdatePreview();
    hasUnsavedChanges = false;
    UpdateSaveButton();
}

// Closing throws away an unsaved pick. Only the inner popup object is hidden, and the event is
// raised at every call, including the one from OnDisable.
void AvatarSelectionPopup::HidePopup() {
    ResetPreviewState();
    if (popup)
        popup->SetActive(false);
    OnPopupClosed.Invoke();
}

void AvatarSelectionPopup::ResetPreviewState() {
    previewAvatarKey = currentAvatarKey;
    hasUnsavedChanges = false;
    UpdateSaveButton();
}

void AvatarSelectionPopup::UpdatePreview() {
    if (!currentAvatarPreview)
        return;
    // FacebookKey counts only while the account is linked. Otherwise it goes through the lookup
    // below like any other key, and a key with no node or no image falls back to the first avatar.
    if (previewAvatarKey == FacebookKey && CloudLogin::IsFacebookLinked()) {
        StartRoutine(ShowSocialPreview());
        return;
    }
    const Ref<AvatarImageDatabase> database = Avatars();
    if (!database)
        return;
    Ref<Sprite> picture;
    if (const auto node = database->TryFind(previewAvatarKey))
        picture = node->Image;
    if (!picture)
        picture = database->GetFirstAvatar();
    if (picture)
        currentAvatarPreview->sprite = picture;
}

// Falls back to the first built-in avatar when no Facebook picture could be loaded. The preview
// image is tested after the wait, as it may have gone in the meantime.
Routine AvatarSelectionPopup::ShowSocialPreview() {
    const Ref<Sprite> sprite = co_await FacebookManager::Instance().LoadFacebookAvatarSprite(LocalPlayerId());
    const Ref<AvatarImageDatabase> database = Avatars();
    if (currentAvatarPreview)
        currentAvatarPreview->sprite = sprite ? sprite : database ? database->GetFirstAvatar() : nullptr;
}

void AvatarSelectionPopup::UpdateSaveButton() {
    if (saveButton)
        saveButton->SetInteractable(hasUnsavedChanges);
    if (saveButtonContainer)
        saveButtonContainer->SetActive(hasUnsavedChanges);
}

void AvatarSelectionPopup::ClearGrid() {
    // At once: the grid counts its children in this frame.
    for (const Ref<SceneObject>& item : instantiatedItems)
        if (item)
            DestroyImmediate(item);
    instantiatedItems.clear();
}

// Rebuilds the whole grid: Facebook cell first, then the avatars in database order, then the
// fillers. With 12 nodes of which one has no image, that makes 1 + 11 + FillerCells children.
// Everything created goes into instantiatedItems, which is how ClearGrid finds it again.
void AvatarSelectionPopup::PopulateGrid() {
    ClearGrid();
    if (!gridLayoutGroup)
        return;
    if (facebookConnectItemPrefab) {
        const Ref<SceneObject> cell = Instantiate(facebookConnectItemPrefab, {.parent = gridLayoutGroup});
        cell->SetActive(true);
        instantiatedItems.push_back(cell);
        cell->GetOrAddComponent<FacebookConnectItem>()->Initialize([this] { OnFacebookConnectRequested.Invoke(); },
                                                                   [this] { Pick(FacebookKey); },
                                                                   previewAvatarKey == FacebookKey);
    }
    const Ref<AvatarImageDatabase> database = Avatars();
    if (!database) {
        Log::Error("AvatarImageDatabase.Instance is null!");
    } else if (database->GetAllAvatars().empty()) {
        Log::Warning("No avatars found in AvatarImageDatabase!");
    } else if (avatarItemPrefab) {
        for (const auto& node : database->GetAllAvatars()) {
            if (!node->Image)
                continue;
            const Ref<SceneObject> cell = Instantiate(avatarItemPrefab, {.parent = gridLayoutGroup});
            cell->name = node->key;
            cell->SetActive(true);
            instantiatedItems.push_back(cell);
            cell->GetOrAddComponent<AvatarSelectionItem>()->Initialize(
                node->key, node->Image, [this](const std::string& key) { Pick(key); }, previewAvatarKey == node->key);
        }
    }
    // Fillers carry neither cell component, so Pick passes over them.
    for (int filler = 0; filler < FillerCells; ++filler) {
        const Ref<SceneObject> empty = SceneObject::CreateRect("EmptyGridItem", gridLayoutGroup);
        instantiatedItems.push_back(empty);
    }
}

// The comparison is with the saved key, not with the last pick: with "a" saved, picking "b"
// enables saving and picking "a" again disables it. Each cell's marker is then rewritten, which
// clears the former one without having to remember it.
void AvatarSelectionPopup::Pick(const std::string& key) {
    previewAvatarKey = key;
    UpdatePreview();
    hasUnsavedChanges = previewAvatarKey != currentAvatarKey;
    UpdateSaveButton();
    for (const Ref<SceneObject>& cell : instantiatedItems) {
        if (!cell)
            continue;
        if (const Ref<AvatarSelectionItem> item = cell->GetComponent<AvatarSelectionItem>())
            item->UpdateSelectionState(item->AvatarKey() == previewAvatarKey);
        else if (const Ref<FacebookConnectItem> social = cell->GetComponent<FacebookConnectItem>())
            social->UpdateSelectionState(previewAvatarKey == FacebookKey);
    }
}

void AvatarSelectionPopup::OnSaveClicked() {
    if (!hasUnsavedChanges)
        return;
    // Has to come before the event: the manager answers a save by hiding the popup, and hiding
    // copies the current key over the previewed one, which would undo the pick.
    currentAvatarKey = previewAvatarKey;
    hasUnsavedChanges = false;
    UpdateSaveButton();
    OnAvatarSaved.Invoke(currentAvatarKey);
    Log::Info("Avatar saved: {0}", currentAvatarKey);
}

// The manager

void AvatarSelectionManager::OnEnable() {
    // Once: a listener added at each showing would save the choice once for each.
    if (!avatarSelectionPopup || subscribedPopup.Get() == avatarSelectionPopup.Get())
        return;
    subscribedPopup = avatarSelectionPopup;
    avatarSelectionPopup->OnFacebookConnectRequested.Add(this, &AvatarSelectionManager::OnFacebookConnectRequested);
    avatarSelectionPopup->OnPopupClosed.Add(this, &AvatarSelectionManager::OnPopupClosed);
    avatarSelectionPopup->OnAvatarSaved.Add(this, &AvatarSelectionManager::OnAvatarSaved);
}

// Unhooks from the popup that was subscribed to, which need not be the one assigned now.
void AvatarSelectionManager::OnDestroy() {
    if (subscribedPopup) {
        subscribedPopup->OnFacebookConnectRequested.RemoveAll(this);
        subscribedPopup->OnPopupClosed.RemoveAll(this);
        subscribedPopup->OnAvatarSaved.RemoveAll(this);
    }
}

// Both branches end in ShowPopup, the first by way of OnEnable. HidePopup leaves the component's
// own object active, so a reopening after it takes the second branch.
void AvatarSelectionManager::ShowAvatarSelectionPopup() {
    if (!avatarSelectionPopup) {
        Log::Error("AvatarSelectionPopup is not assigned to AvatarSelectionManager!");
        return;
    }
    // Its object wakes hidden; enabling it shows the popup.
    if (!avatarSelectionPopup->sceneObject->IsActive())
        avatarSelectionPopup->sceneObject->SetActive(true);
    else
        avatarSelectionPopup->ShowPopup();
}

void AvatarSelectionManager::HideAvatarSelectionPopup() {
    if (avatarSelectionPopup)
        avatarSelectionPopup->HidePopup();
}

void AvatarSelectionManager::OnPopupClosed() {
    Log::Info("Avatar selection popup closed");
}

// The task is started and not awaited. It takes the key by value, since the reference passed here
// need not last until the task resumes.
void AvatarSelectionManager::OnAvatarSaved(const std::string& key) {
    SaveChoice(this, key);
}

Task<> AvatarSelectionManager::SaveChoice(Ref<AvatarSelectionManager> self, std::string key) {
    Log::Info("Avatar saved: {0}", key);
    AvatarManager& avatars = AvatarManager::Instance();
    if (key != AvatarSelectionPopup::FacebookKey) {
        const Ref<AvatarImageDatabase> database = Avatars();
        const Ref<Sprite> picture = database ? database->FindSprite(key) : nullptr;
        // SetAvatar treats an empty sprite as a request to forget the avatar on this device, so a
        // key without a picture is logged and nothing is written.
        if (picture) {
            avatars.SetAvatar(picture, key, "");
            Log::Info("Saved avatar: {0}", key);
        } else {
            Log::Error("Could not find avatar sprite for key: {0}", key);
        }
    } else {
        // Empty both when nothing is cached for the player and when the cached address is itself
        // empty.
        const std::string url = avatars.GetCachedProfileImageUrl(LocalPlayerId()).value_or("");
        if (url.empty()) {
            Log::Warning("No cached Facebook profile image URL found for re-selection.");
        } else {
            // From the address itself: the sprite held for the player may be the built-in one worn until now.
            const Ref<Sprite> sprite = co_await AvatarManager::Instance().LoadPictureFromUrl(url);
            if (sprite) {
                AvatarManager::Instance().SetAvatar(sprite, AvatarSelectionPopup::FacebookKey, url);
                Log::Info("Facebook avatar re-selected and set.");
            } else {
                Log::Warning("Could not load Facebook avatar sprite for re-selection.");
            }
        }
    }
    // The manager may have been destroyed during the download; the choice is stored by then, and
    // only the notice and the closing are skipped. A logged failure also comes through here and
    // closes the popup.
    if (!self)
        co_return;
    self->OnAvatarChanged.Invoke();
    // Tested again because a listener of the event may have destroyed the manager.
    if (self)
        self->HideAvatarSelectionPopup();
}

void AvatarSelectionManager::OnFacebookConnectRequested() {
    Connect(this);
}

Task<> AvatarSelectionManager::Connect(Ref<AvatarSelectionManager> self) {
    Log::Info("Facebook connect requested");
    if (!FacebookManager::Exists()) {
        Log::Error("FacebookManager.Instance is null!");
        co_return;
    }
    // Stays false when the call throws, so an exception with an empty message still ends at the
    // second check below and is logged as a failed connection.
    bool connected = false;
    std::string failure;
    try {
        connected = co_await FacebookManager::Instance().ConnectToFacebook(true);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        Log::Error("Error connecting to Facebook: {0}", failure);
        co_return;
    }
    if (!connected) {
        Log::Info("Facebook connection failed or was cancelled");
        co_return;
    }
    Log::Info("Facebook connected successfully");
    // Showing the popup again rebuilds the grid, so the Facebook cell is initialized anew, now for
    // a linked account.
    if (self && self->avatarSelectionPopup)
        self->avatarSelectionPopup->ShowPopup();
    if (self)
        self->OnFacebookConnected.Invoke();
}

// The opener

void AvatarSelectionButton::Start() {
    // An assigned manager wins; the scene is searched only when there is none and searching is
    // allowed. If none is found, the click is still hooked up and logs an error.
    if (!avatarSelectionManager && autoFindManager)
        avatarSelectionManager = Scenes::FindComponent<AvatarSelectionManager>();
    if (!button)
        button = GetComponent<Button>();
    if (!button) {
        Log::Error("AvatarSelectionButton: No Button component found!");
        return;
    }
    button->onClick.Add(this, &AvatarSelectionButton::ShowAvatarSelection);
}

void AvatarSelectionButton::OnDestroy() {
    if (button)
        button->onClick.RemoveAll(this);
}

void AvatarSelectionButton::ShowAvatarSelection() {
    if (!avatarSelectionManager) {
        Log::Error("AvatarSelectionButton: AvatarSelectionManager is not assigned!");
        return;
    }
    avatarSelectionManager->ShowAvatarSelectionPopup();
}

} // namespace Tarv
