/*
 * Keeps the lookups by which game code finds scene objects and buttons by name. The registry holds
 * a list of objects per key and changes its revision with each modification, so that callers can
 * keep a lookup and refresh it only when it is outdated. The helper instead maps a fixed set of
 * names to its own fields, one object each, through a table that also says which may be switched
 * or read. Switching some of them first undoes what the tutorial did to the match and pause
 * buttons. The helper also lists buttons by key.
 */
#include "game/hub/registries.h"

#include "engine/scene/register.h"
#include "game/board/game_board.h"
#include "game/effects/fades/group_fades.h"
#include "game/hub/game_manager.h"
#include "game/tutorials/board_tutorial_helper.h"

REGISTER_COMPONENT(GameObjectManagerHelper);

// The counter is shared by all registries, so no two states ever carry the same number, even in
// different registries. The first number given is 1.
uint64_t GameObjectRegistry::NextRevision() {
    static uint64_t last = 0;
    return ++last;
}

GameObjectRegistry& GameObjectRegistry::operator=(const GameObjectRegistry& other) {
    registeredObjects = other.registeredObjects;
    // The other registry's revision is not copied. A fresh number makes lookups kept from before
    // the assignment outdated, as their lists may be gone.
    revision = NextRevision();
    return *this;
}

void GameObjectRegistry::Clear() {
    registeredObjects.clear();
    revision = NextRevision();
}

void GameObjectRegistry::RegisterGameObject(const std::string& key, Ref<SceneObject> object) {
    // Raised for a duplicate too, which costs a kept lookup no more than one needless refresh. A
    // new key matters as well: a lookup kept for it still points to the shared empty list.
    revision = NextRevision();
    Objects& objects = registeredObjects[key];
    if (!Contains(objects, object))
        objects.push_back(object);
}

void GameObjectRegistry::UnregisterGameObject(const std::string& key, Ref<SceneObject> object) {
    revision = NextRevision();
    Objects* objects = registeredObjects.TryGet(key);
    // A key whose last object leaves is erased, so a key counts as known only while it has
    // entries.
    if (objects && RemoveFirst(*objects, object) && objects->empty())
        registeredObjects.erase(key);
}

Ref<SceneObject> GameObjectRegistry::GetFirstRegisteredGameObject(const std::string& key) const {
    const Objects& objects = GetRegisteredGameObjects(key);
    // The first entry is returned as it is, even if it is inactive; callers that need a visible
    // object use the variants below.
    return objects.empty() ? nullptr : objects.front();
}

Ref<SceneObject> GameObjectRegistry::GetFirstActiveRegisteredGameObject(const std::string& key) const {
    // Skips empty references and inactive objects, and returns null when nothing is left, where
    // GetActiveOrFirstRegisteredGameObject would fall back to the first entry.
    for (const Ref<SceneObject>& object : GetRegisteredGameObjects(key)) {
        if (object && object->IsActive())
            return object;
    }
    return nullptr;
}

Ref<SceneObject> GameObjectRegistry::GetActiveOrFirstRegisteredGameObject(const std::string& key) const {
    const Objects* objects = registeredObjects.TryGet(key);
    if (!objects)
        return nullptr;
    for (const Ref<SceneObject>& object : *objects) {
        if (object && object->IsActive())
            return object;
    }
    // With none active, the first entry stands, also when it has been destroyed.
    return objects->empty() ? nullptr : objects->front();
}

const GameObjectRegistry::Objects& GameObjectRegistry::GetRegisteredGameObjects(const std::string& key) const {
    // Lets an unknown key return a reference that stays valid, without creating an entry for it.
    static const Objects none;
    const Objects* objects = registeredObjects.TryGet(key);
    return objects ? *objects : none;
}

const GameObjectRegistry::Objects& GameObjectRegistry::GetRegisteredGameObjects(const std::string& key,
                                                                                KeptLookup& kept) const {
    // The key is not compared, so a KeptLookup must be used for one key only; with a second key it
    // would return the first one's list until the next change.
    if (kept.registry != this || kept.revision != revision)
        kept = {this, revision, &GetRegisteredGameObjects(key)};
    return *kept.objects;
}

namespace {

using Helper = GameObjectManagerHelper;

// Ties a lower-case name to a field of the helper. The member pointer lets one table serve
// switching, mapping and reading alike.
struct Slot {
    std::string_view name;
    Ref<SceneObject> Helper::* object;
    bool canSwitch = true;
    bool canRead = true;
};

// Two entries are restricted: "canvascardmatchingbonusgame" can be read but not switched, and
// "maskpausebutton" can be switched but not read. Both can still be mapped. The "match" names lead
// to the fields with Zevod in their names.
constexpr Slot Slots[] = {
    {"ftueglovebetbutton", &Helper::ftueGloveBetButton},
    {"blackscreentransitioncanvas", &Helper::blackScreenTransitionCanvas},
    {"maskcanvasgameuibuttons", &Helper::maskcanvasgameuibuttons},
    {"maskbetbutton", &Helper::maskbetbutton},
    {"ftueglovematchbutton", &Helper::ftueGloveZevodButton},
    {"canvasobjectives", &Helper::canvasObjectives},
    {"raycastblocker", &Helper::RaycastBlocker},
    {.name = "canvascardmatchingbonusgame", .object = &Helper::canvascardmatchingbonusgame, .canSwitch = false},
    {"matchbuttonparent", &Helper::ZevodButtonParent},
    {.name = "maskpausebutton", .object = &Helper::maskpausebutton, .canRead = false},
    {"doobercointextprime", &Helper::DooberCoinTextPrime},
    {"doobercointextsecondary", &Helper::DooberCoinTextSecondaryDisplayValue},
    {"coinsdisplay", &Helper::CoinDisplay},
    {"betbutton", &Helper::BetButton},
    {"buildbutton", &Helper::buildbutton},
    {"matchbutton", &Helper::ZevodButton},
    {"maskmatchbutton", &Helper::maskmatchbutton},
    {"objectivesworldcanvas", &Helper::objectivesWorldCanvas},
    {"playerlevelbar", &Helper::playerLevelBar},
    {"movesdisplay", &Helper::MovesDisplay},
};

const Slot* FindSlot(std::string_view name) {
    return FindFirst(Slots, [&](const Slot& slot) { return EqualsIgnoreCase(slot.name, name); });
}

void FadeIn(Ref<SceneObject> button) {
    if (const Ref<UIFadeOutMapper> fader = button ? button->GetComponent<UIFadeOutMapper>() : nullptr)
        fader->FadeInAll();
}

/// The first tutorial fades the match button out and locks it; switching the button undoes that.
void UndoTutorialState(const Slot& slot, bool isActive, Velvorn::Game::Common::GameBoard& board) {
    // The slot is recognised by its field, not its name, so the spelling of the caller's key has
    // no influence.
    const bool isMatchButton = slot.object == &Helper::ZevodButton;
    if (isMatchButton && !isActive)
        board.lockZevodButtonOnTutorial = false;

    const Ref<FTUE_TutorialManagerGameBoardHelper> tutorial = board._ftue_TutorialManagerGameBoardHelper;
    // Switching off only releases the lock; the fades are for switching on. The button's parent
    // brings back the match button alone, the button itself also the pause button.
    if (!isActive || !tutorial)
        return;
    if (isMatchButton || slot.object == &Helper::ZevodButtonParent)
        FadeIn(tutorial->buttonZevod);
    if (isMatchButton)
        FadeIn(tutorial->PauseButton);
}

} // namespace

void GameObjectManagerHelper::SetActiveGameObjectByName(const std::string& key, bool isActive,
                                                        GameManagerVavuzZevod3& manager) {
    const Slot* slot = FindSlot(key);
    if (!slot || !slot->canSwitch)
        return;
    // Runs even when no object is mapped to the slot, so the lock and the fades are handled
    // regardless.
    if (const auto board = manager.Board())
        UndoTutorialState(*slot, isActive, *board);
    if (const Ref<SceneObject> object = this->*slot->object)
        object->SetActive(isActive);
}

void GameObjectManagerHelper::MapGameSceneGameObject(const std::string& key, Ref<SceneObject> object) {
    // A slot holds one object, so mapping a name again replaces the earlier one. Unknown names are
    // ignored.
    if (const Slot* slot = FindSlot(key))
        this->*slot->object = object;
}

Ref<SceneObject> GameObjectManagerHelper::GetGameObjectByKey(const std::string& key) const {
    const Slot* slot = FindSlot(key);
    // Null can mean an unknown name, a slot that may not be read, or one with nothing mapped; the
    // caller cannot tell which.
    return slot && slot->canRead ? this->*slot->object : nullptr;
}

void GameObjectManagerHelper::RegisterButtonsForKey(const std::string& key, const std::vector<Ref<Button>>& buttons) {
    if (key.empty())
        return;
    // Adds to the key's existing list and skips buttons already in it. A caller that wants a fresh
    // list unregisters the key first, as RegisterGameObject does.
    std::vector<Ref<Button>>& registered = registeredButtonsByKey[key];
    for (const Ref<Button>& button : buttons) {
        if (!Contains(registered, button))
            registered.push_back(button);
    }
}

std::vector<Ref<Button>> GameObjectManagerHelper::GetButtonsByKey(const std::string& key) const {
    // The caller gets a list of its own, so it may register or unregister buttons while going
    // through it.
    return registeredButtonsByKey.ValueOr(key);
}

void GameObjectManagerHelper::UnregisterButtonsForKey(const std::string& key) {
    registeredButtonsByKey.erase(key);
}
