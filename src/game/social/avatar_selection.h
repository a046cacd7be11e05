/*
 * Declares the avatar picker as a chain of components: a button refers to a manager, the manager
 * to a popup, and the popup to the templates of its two kinds of cell. Cells answer through the
 * callbacks handed to Initialize, while the popup answers through events that carry no more than
 * the chosen key. The popup keeps the current key and the previewed key apart, so a choice can be
 * shown before it is saved. Saving and connecting belong to the manager, whose tasks run beyond
 * the call that starts them.
 */
#pragma once

#include "game/core/prelude.h"

namespace Engine {
// Names are enough here because the classes below hold these types only through Ref; a source file
// that calls into them has to include the engine headers itself.
class Button;
class Image;
class Label;
} // namespace Engine

namespace Tarv {

class AvatarSelectionManager;

/// One built-in picture of the avatar grid.
class AvatarSelectionItem : public Component {
    FIELDS(avatarImage, selectButton, selectedIndicator)

public:
    using Picked = std::function<void(const std::string&)>;

    // The key and the callback come by value, so the cell does not depend on the caller's own
    // string or function staying alive.
    void Initialize(std::string avatarKey, Ref<Sprite> avatarSprite, Picked onAvatarSelected, bool isSelected);
    void UpdateSelectionState(bool isSelected);
    const std::string& AvatarKey() const { return avatarKey; }

    Ref<Image> avatarImage;
    Ref<Button> selectButton;
    Ref<SceneObject> selectedIndicator;

private:
    std::string avatarKey;
    Picked onAvatarSelected;
};

/// The social-login cell: the player's Facebook picture once linked, a connect button before.
class FacebookConnectItem : public Component {
    FIELDS(avatarImage, connectButton, connectText, facebookIcon, selectedIndicator)

public:
    // There are two callbacks because the one cell has two uses: asking for the connection, and
    // picking the picture once there is one.
    void Initialize(std::function<void()> onConnectClicked, std::function<void()> onAvatarClicked, bool isSelected);
    void UpdateSelectionState(bool isSelected);

    Ref<Image> avatarImage;
    Ref<Button> connectButton;
    Ref<Label> connectText;
    Ref<Image> facebookIcon;
    Ref<SceneObject> selectedIndicator;

private:
    Routine ShowPicture();

    std::function<void()> onConnectClicked;
    std::function<void()> onAvatarClicked;
};

/// The grid of pictures, the preview of the pending choice, the name and the save button.
class AvatarSelectionPopup : public Component {
    FIELDS(popup, gridLayoutGroup, avatarItemPrefab, facebookConnectItemPrefab, currentAvatarPreview, saveButton,
           saveButtonContainer, playerNameDisplay)

public:
    /// The key that stands for the social-login picture.
    static constexpr const char* FacebookKey = "facebook";
    static constexpr int FillerCells = 3;

    void ShowPopup();
    void HidePopup();
    void ResetPreviewState();
    void PopulateGrid();

    // This is a reference to the popup's own member, not a copy. Copy the string if it has to
    // outlast a later change of the key.
    const std::string& CurrentAvatarKey() const { return currentAvatarKey; }
    const std::string& PreviewAvatarKey() const { return previewAvatarKey; }
    bool HasUnsavedChanges() const { return hasUnsavedChanges; }

    Ref<SceneObject> popup;
    Ref<Transform> gridLayoutGroup;
    Ref<Template> avatarItemPrefab;
    Ref<Template> facebookConnectItemPrefab;
    Ref<Image> currentAvatarPreview;
    Ref<Button> saveButton;
    Ref<SceneObject> saveButtonContainer;
    Ref<Label> playerNameDisplay;

    Event<> OnFacebookConnectRequested;
    Event<> OnPopupClosed;
    Event<const std::string&> OnAvatarSaved;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void InitializePopup();
    void SetPlayerName();
    Routine ShowAfterAFrame();
    void LoadCurrentAvatar();
    void UpdatePreview();
    Routine ShowSocialPreview();
    void UpdateSaveButton();
    void ClearGrid();
    void Pick(const std::string& key);
    void OnSaveClicked();

    std::vector<Ref<SceneObject>> instantiatedItems;
    bool isInitialized = false;
    std::string currentAvatarKey;
    std::string previewAvatarKey;
    bool hasUnsavedChanges = false;
    std::string playerName;
};

/// Acts on what the popup reports: saves the choice, connects Facebook.
class AvatarSelectionManager : public Component {
    FIELDS(avatarSelectionPopup, OnAvatarChanged, OnFacebookConnected)

public:
    void ShowAvatarSelectionPopup();
    void HideAvatarSelectionPopup();

    Ref<AvatarSelectionPopup> avatarSelectionPopup;
    /// After every save, whether or not the avatar could be set.
    Event<> OnAvatarChanged;
    Event<> OnFacebookConnected;

private:
    void OnEnable() override;
    void OnDestroy() override;

    void OnPopupClosed();
    void OnAvatarSaved(const std::string& key);
    void OnFacebookConnectRequested();
    // Static, with the component passed as a handle and the key by value: a coroutine can go on
    // after its caller has returned, when a reference to the event's string could already dangle.
    static Task<> SaveChoice(Ref<AvatarSelectionManager> self, std::string key);
    static Task<> Connect(Ref<AvatarSelectionManager> self);

    // Held separately from avatarSelectionPopup, which is public and can be pointed at another
    // popup at any time.
    Ref<AvatarSelectionPopup> subscribedPopup;
};

/// Opens the avatar selection.
class AvatarSelectionButton : public Component {
    FIELDS(avatarSelectionManager, button, autoFindManager)

public:
    void ShowAvatarSelection();

    Ref<AvatarSelectionManager> avatarSelectionManager;
    Ref<Button> button;
    bool autoFindManager = true;

private:
    void Start() override;
    void OnDestroy() override;
};

} // namespace Tarv
