// Actions for buttons to call.

#include "engine/render/image.h"
#include "engine/ui/selectable.h"
#include "game/hub/wiring/scene_link.h"
#include "game/levels/area_progress.h"
#include "game/online/cloud_login.h"
#include "game/online/facebook_manager.h"
#include "services/cloud/social_login.h"
#include "services/device/device.h"
#include "services/device/http.h"

using namespace SceneLink;

// The canvas is looked up by its registered key on each call, so no reference to it is stored
// here.
struct ActivateBuildCanvas : Component {
    void ShowBuildCanvas() { SetActive(Registered("CanvasBuilding"), true); }
};
REGISTER_COMPONENT(ActivateBuildCanvas);
REGISTER_CALLABLE(ActivateBuildCanvas, ShowBuildCanvas);

struct ActivateRegisteredGameObjected : Component {
    // The key comes from the control that calls, so one component can serve several buttons with
    // different targets.
    void ActivateGameObject(const std::string& key) { SetActive(Registered(key), true); }
};
REGISTER_COMPONENT(ActivateRegisteredGameObjected);
REGISTER_CALLABLE(ActivateRegisteredGameObjected, ActivateGameObject);

struct InvokeGameboardLevelsMainMenu : Component {
    void ShowGameboardLevelsMainMenu() { SetActive(Registered("CanvasGameboardLevelsMainMenu"), true); }
};
REGISTER_COMPONENT(InvokeGameboardLevelsMainMenu);
REGISTER_CALLABLE(InvokeGameboardLevelsMainMenu, ShowGameboardLevelsMainMenu);

/// Shows and hides the parts of a button together.
class ButtonComponentsMapper : public Component {
    FIELDS(gameObjects, images)

public:
    void ActivateComponents() { Show(true); }
    void DeactivateComponents() { Show(false); }

    std::vector<Ref<SceneObject>> gameObjects;
    std::vector<Ref<Image>> images;

private:
    void Show(bool shown) {
        for (const Ref<SceneObject>& object : gameObjects)
            SetActive(object, shown);
        // An image is hidden through its whole scene object, so whatever else sits on that object
        // goes with it. An empty entry in the list is passed on as null rather than dereferenced.
        for (const Ref<Image>& image : images)
            SetActive(image ? image->sceneObject : nullptr, shown);
    }
};
REGISTER_COMPONENT(ButtonComponentsMapper);
REGISTER_CALLABLE(ButtonComponentsMapper, ActivateComponents);
REGISTER_CALLABLE(ButtonComponentsMapper, DeactivateComponents);

/// Remembers whether a button is held, and changes its picture.
class ButtonHandler : public Component {
    FIELDS(imageComponent)

public:
    // Holds are not counted: the last call decides, so one release ends the hold however many
    // times it was started.
    void OnButtonHold() { isButtonHeld = true; }
    void OnButtonRelease() { isButtonHeld = false; }
    void SetButtonState(bool held) { isButtonHeld = held; }
    void ChangeImage(Ref<Sprite> sprite) {
        // An empty sprite leaves the current picture in place instead of blanking it.
        if (imageComponent && sprite)
            imageComponent->sprite = sprite;
    }

    Ref<Image> imageComponent;
    bool isButtonHeld = false;
};
REGISTER_COMPONENT(ButtonHandler);
REGISTER_CALLABLE(ButtonHandler, OnButtonHold);
REGISTER_CALLABLE(ButtonHandler, OnButtonRelease);
REGISTER_CALLABLE(ButtonHandler, SetButtonState);
REGISTER_CALLABLE(ButtonHandler, ChangeImage);

/// Opens a web address in the browser. Only http and https go to the system: any other text could run a program.
class OpenURL : public Component {
    FIELDS(url)

public:
    void Open() {
        // The address check stands first, so a refused address does not reach OpenLink. A refusal
        // and a failure to open end in the same warning.
        if (!Services::IsWebAddress(url) || !Services::Device().OpenLink(url))
            Log::Warning("OpenURL: '{0}' was not opened.", url);
    }
    // Both names are registered as callables, so a control may be bound to either; keep the two
    // when changing one.
    void TriggerURL() { Open(); }

    std::string url;
};
REGISTER_COMPONENT(OpenURL);
REGISTER_CALLABLE(OpenURL, Open);
REGISTER_CALLABLE(OpenURL, TriggerURL);

struct LevelLoader : Component {
    void LoadLevelByName(const std::string& levelName) {
        // A wrong name is logged and leaves the current scene running.
        if (Scenes::Exists(levelName))
            Scenes::LoadAsync(levelName);
        else
            Log::Error("Scene {0} is not in the Build Settings or does not exist.", levelName);
    }
};
REGISTER_COMPONENT(LevelLoader);
REGISTER_CALLABLE(LevelLoader, LoadLevelByName);

/// A script that answers the clicks of `button`, by default the one on its object.
class ClickScript : public Component {
    FIELDS(button)

public:
    // A subclass that overrides Start has to call this one as well, or its button is never
    // connected.
    void Start() override {
        // A button set in the fields wins; the search on the object just fills an empty field.
        if (!button)
            button = GetComponent<Button>();
        // OnClick is virtual, so this pointer to the base method still runs the subclass's
        // override.
        if (button)
            button->onClick.Add(this, &ClickScript::OnClick);
        else
            Log::Error("No Button component found on {0}", Name());
    }

    Ref<Button> button;

protected:
    virtual void OnClick() = 0;
};

/// Opens the list of levels.
class InvokeGameboardLevelsTower : public ClickScript {
    void OnClick() override { SetActive(Registered("GameboardLevelsCanvas"), true); }
};
REGISTER_COMPONENT(InvokeGameboardLevelsTower);

/// Goes back from the level mode to the slot board.
class InvokeGameboardLevelsPersistentLevel : public ClickScript {
    using LevelSource = Velvorn::Game::UI::AdaptorButtonGameboardLevelSource;

public:
    void Start() override {
        // The source is looked up before the base class connects the button, so the first click
        // can already use the stored reference.
        levelSource = Scenes::FindComponent<LevelSource>();
        ClickScript::Start();
    }

private:
    void OnClick() override {
        // When nothing was found at Start, each click searches again, which picks up a source that
        // appeared later. The result is not stored, and with no source at all the click does
        // nothing.
        if (const Ref<LevelSource> source = levelSource ? levelSource : Scenes::FindComponent<LevelSource>())
            source->LoadLevelByVariantsGroupName("Persistent-Gameboard-9997");
    }

    Ref<LevelSource> levelSource;
};
REGISTER_COMPONENT(InvokeGameboardLevelsPersistentLevel);

/// Offers the reward for a first Facebook login to a player who is logged in there.
class ShowClaimButton : public Component {
    FIELDS(claimButton, onClaimButtonVisible)

public:
    void Awake() override {
        // Login and logout both lead to the same method, which asks for the current state instead
        // of trusting which event arrived.
        GlobalEvents::Instance().onFacebookLinked.Add(this, &ShowClaimButton::UpdateVisibility);
        GlobalEvents::Instance().onFacebookLogout.Add(this, &ShowClaimButton::UpdateVisibility);
    }
    void OnEnable() override { UpdateVisibility(); }
    void Start() override { UpdateVisibility(); }

    void OnClaimButtonClicked() {
        // The connection may have ended since the button was last updated, so it is tested again
        // before anything is granted.
        if (!IsConnected())
            return;
        Log::Info(
            "ShowClaimButton: OnClaimButtonClicked - Calling CheckAndGrantFirstFacebookLoginReward with bypass=true");
        // The reward is requested first, then the panel is hidden, and the claim event comes last,
        // so its listeners are told after the request has been made.
        Tarv::FacebookManager::Instance().CheckAndGrantFirstFacebookLoginReward(true);
        SetActive(Registered("FacebookPopupPanel"), false);
        Raise(&SceneEvents::onFaceBookRewardsClaimed);
    }

    // Requests the same reward as OnClaimButtonClicked, but leaves the panel as it is and raises
    // no claim event.
    void CheckFacebookLoginReward() {
        Log::Info("ShowClaimButton: CheckFacebookLoginReward - Calling with bypass=true");
        Tarv::FacebookManager::Instance().CheckAndGrantFirstFacebookLoginReward(true);
    }

    Ref<Button> claimButton;
    Event<> onClaimButtonVisible;

private:
    // Either sign is enough: a player whose cloud account is linked counts as connected even
    // without a current Facebook session.
    static bool IsConnected() { return Services::Facebook().IsLoggedIn() || Tarv::CloudLogin::IsFacebookLinked(); }

    void UpdateVisibility() {
        const bool visible = IsConnected();
        // Raised on each update that finds the player connected, not just on the change from
        // hidden to visible, so listeners must accept repeats. It is raised even when no
        // claimButton is set.
        if (visible)
            onClaimButtonVisible.Invoke();
        if (claimButton)
            claimButton->sceneObject->SetActive(visible);
    }
};
REGISTER_COMPONENT(ShowClaimButton);
REGISTER_CALLABLE(ShowClaimButton, OnClaimButtonClicked);
REGISTER_CALLABLE(ShowClaimButton, CheckFacebookLoginReward);
