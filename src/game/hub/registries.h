#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Engine {
class Button;
class Canvas;
} // namespace Engine

/// Scene objects by key, so that features find each other's objects without searching the scene.
class GameObjectRegistry {
public:
    using Objects = std::vector<Ref<SceneObject>>;
    /// One key's list as a lookup found it, for a caller that asks for the same key every frame.
    struct KeptLookup {
        const GameObjectRegistry* registry = nullptr;
        uint64_t revision = 0;
        const Objects* objects = nullptr;
    };

    GameObjectRegistry() = default;
    /// A copy is a registry of its own, so that no kept lookup of the original passes for one of the copy.
    GameObjectRegistry(const GameObjectRegistry& other) : registeredObjects(other.registeredObjects) {}
    GameObjectRegistry& operator=(const GameObjectRegistry& other);

    void RegisterGameObject(const std::string& key, Ref<SceneObject> object);
    void UnregisterGameObject(const std::string& key, Ref<SceneObject> object);
    Ref<SceneObject> GetFirstRegisteredGameObject(const std::string& key) const;
    Ref<SceneObject> GetFirstActiveRegisteredGameObject(const std::string& key) const;
    /// The first live object under the key that is active, or else its first entry; the key is looked up once.
    Ref<SceneObject> GetActiveOrFirstRegisteredGameObject(const std::string& key) const;
    /// The registry's own list: copy it before a loop that may register or destroy objects.
    const Objects& GetRegisteredGameObjects(const std::string& key) const;
    /// The same list, looked up again only when a key has been registered, unregistered or cleared since `kept` was
    /// filled, or when it was filled by another registry. Each `kept` serves one key.
    const Objects& GetRegisteredGameObjects(const std::string& key, KeptLookup& kept) const;
    const OrderedMap<std::string, Objects>& GetAllRegisteredObjects() const { return registeredObjects; }
    void Clear();

private:
    static uint64_t NextRevision();

    OrderedMap<std::string, Objects> registeredObjects;
    /// Taken afresh from one count for every change to the keys and every registry, so that no two states share one.
    uint64_t revision = NextRevision();
};

/// The manager's companion: the scene objects that have a slot of their own, and the lists of buttons.
class GameObjectManagerHelper : public Component {
public:
    // A slot's name may be written in any case. An unknown name does nothing.
    void SetActiveGameObjectByName(const std::string& key, bool isActive, GameManagerVavuzZevod3& manager);
    void MapGameSceneGameObject(const std::string& key, Ref<SceneObject> object);
    Ref<SceneObject> GetGameObjectByKey(const std::string& key) const;

    void RegisterButtonsForKey(const std::string& key, const std::vector<Ref<Button>>& buttons);
    std::vector<Ref<Button>> GetButtonsByKey(const std::string& key) const;
    void UnregisterButtonsForKey(const std::string& key);

    Ref<Canvas> gameCanvas;
    Ref<SceneObject> DooberCoinTextPrime, DooberCoinTextSecondaryDisplayValue, MovesDisplay, CoinDisplay;
    Ref<SceneObject> ZevodButton, ZevodButtonParent, BetButton, buildbutton, playerLevelBar;
    Ref<SceneObject> RaycastBlocker, maskmatchbutton, maskcanvasgameuibuttons, maskbetbutton, maskpausebutton;
    Ref<SceneObject> ftueGloveBetButton, ftueGloveZevodButton;
    Ref<SceneObject> canvasObjectives, objectivesWorldCanvas, blackScreenTransitionCanvas, canvascardmatchingbonusgame;

    std::vector<Ref<SceneObject>> UniversalCoinTextDoober;
    std::vector<Ref<SceneObject>> CanvasZevod3GoalElements;
    std::vector<Ref<SceneObject>> activeFireworksBoosts;
    std::vector<Ref<Button>> buttonsToDisableWhenMatchesInProgress;
    std::vector<Ref<Button>> buttonsToEnableWhenMatchesInProgress;
    /// Boosts whose animations still run.
    int activeBoostsQueue = 0;

private:
    OrderedMap<std::string, std::vector<Ref<Button>>> registeredButtonsByKey;
};
