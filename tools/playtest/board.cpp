#include "playtest/board.h"

#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_events.h"
#include "game/board/board_scene.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/dialogue/modal_dialog_bubble_controller.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/hub/services/slot_reel_registry.h"
#include "game/matching/cascades/board_states.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/menus/kit/popup.h"
#include "game/menus/unified_popup_behaviour.h"
#include "game/objectives/daily_login_reward.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/store/subscriptions.h"
#include "game/tutorials/unlockables_database.h"
#include "playtest/driver.h"
#include "playtest/screen.h"

#include <unordered_map>

namespace Playtest {

using namespace Velvorn::Game::Common;

namespace {

constexpr double QuietSeconds = 1;
constexpr double PatienceSeconds = 300;
constexpr double SecondsBetweenTouches = 0.5;

char LetterOf(const Tile& tile) {
    if (tile.candy)
        return "BGOPRYW"[static_cast<int>(tile.candy->color)];
    switch (tile.BoostType()) {
    case BombType::VavuzBomb: return '*';
    case BombType::VavuzColorEliminator: return '@';
    case BombType::VavuzDice: return 'D';
    case BombType::VavuzLineBomb:
        return tile.vavuzLineBombComponent->ExplosionMode == ExplosionModeType::Horizontal ? '-' : '|';
    default: break;
    }
    if (tile.HasCollectable())
        return 'c';
    if (tile.IsMarshmallow())
        return 'M';
    if (tile.HasLockTile())
        return 'L';
    return tile.specialBlock.As<Chocolate>() ? 'C' : 'X';
}

Vector2 PointOf(GridPosition cell) {
    GameBoard& board = TheBoard();
    if (!board.IsInside(cell.x, cell.y))
        throw Failure(Format("There is no cell {0}", cell));
    return board.GameSceneCamera->WorldToScreenPoint(board.CellPosition(cell.x, cell.y));
}

/// What may move a popup on, each kind in document order.
struct Movers {
    std::vector<Ref<SceneObject>> pulls, continues, closeButtons, closes;

    bool IsEmpty() const { return pulls.empty() && continues.empty() && closeButtons.empty() && closes.empty(); }

    void Append(const Movers& more) {
        for (const auto& [to, from] : {std::pair{&pulls, &more.pulls},
                                       {&continues, &more.continues},
                                       {&closeButtons, &more.closeButtons},
                                       {&closes, &more.closes}})
            to->insert(to->end(), from->begin(), from->end());
    }
};

/// Adds the object itself to the kind of mover it is, if any.
void AddIfMover(const Transform& transform, Movers& found) {
    using namespace std::string_view_literals;
    const SceneObject& object = *transform.sceneObject;
    if (object.tag == "Pull"sv)
        found.pulls.push_back(transform.sceneObject);
    if (object.tag == "Continue"sv)
        found.continues.push_back(transform.sceneObject);
    // "Close" is the popup kit's own close button.
    if (object.name == "CloseButton"sv)
        found.closeButtons.push_back(transform.sceneObject);
    // Also the system dialog's only way on, after a purchase or a call that failed, and the store's purchase sheet.
    const auto isIn = [&](std::string_view parent) {
        return transform.Parent() && transform.Parent()->sceneObject && transform.Parent()->sceneObject->name == parent;
    };
    if (object.name == "Close"sv || (object.name == "Ok"sv && isIn("Buttons")) ||
        (object.name == "Cancel"sv && isIn("Sheet")))
        found.closes.push_back(transform.sceneObject);
}

/// The movers of the switched-on objects of the scenes, in one walk that goes only where something changed since the
/// last: settling looks for them every half second, and the scenes hold thousands of objects, of which a frame or two
/// touches a handful. Below each object with children it keeps what it found there and the version it holds for.
class MoverSearch {
public:
    const Movers& Find() {
        if (foundAt == Transform::HierarchyVersion())
            return found;
        const uint64_t heldNoneAt = foundAt && found.IsEmpty() ? *foundAt : 0;
        found = {};
        Engine::Scenes::ForEachRoot([this, heldNoneAt](Transform& root) {
            if (root.SubtreeVersion() > heldNoneAt)
                Gather(root, found);
        });
        foundAt = Transform::HierarchyVersion();
        // What was kept for objects that are gone goes once the map has doubled.
        if (below.size() > 2 * keptAfterSweep + 256) {
            std::erase_if(below, [](const auto& entry) { return !entry.second.transform; });
            keptAfterSweep = below.size();
        }
        return found;
    }

private:
    struct Below {
        /// Another object may come to stand at the address of one that is gone.
        Ref<Transform> transform;
        uint64_t at = 0;
        Movers found;
    };

    void Gather(const Transform& transform, Movers& into) {
        if (!transform.sceneObject->IsActive())
            return;
        if (transform.ChildList().empty())
            return AddIfMover(transform, into);
        // A reference into the map outlives what the walk below adds to it.
        Below& kept = below[&transform];
        const bool isKept = kept.transform == &transform;
        if (!isKept || transform.SubtreeVersion() > kept.at) {
            // Most of the scenes hold no mover: below an object that held none, a child that has not changed since
            // holds none still.
            const uint64_t heldNoneAt = isKept && kept.found.IsEmpty() ? kept.at : 0;
            kept.transform = transform.transform;
            kept.found = {};
            AddIfMover(transform, kept.found);
            for (const Transform* child : transform.ChildList()) {
                if (child->SubtreeVersion() > heldNoneAt)
                    Gather(*child, kept.found);
            }
            kept.at = Transform::HierarchyVersion();
        }
        if (!kept.found.IsEmpty())
            into.Append(kept.found);
    }

    std::optional<uint64_t> foundAt;
    Movers found;
    std::unordered_map<const Transform*, Below> below;
    size_t keptAfterSweep = 0;
};

/// A touch that moves a popup on: a tap, or a drag down from the point.
struct MoverTouch {
    Vector2 point;
    bool isPull = false;
};

/// Does what a player in a hurry would with whatever covers the board. Content tags what moves a popup on: "Continue"
/// for something to tap, and "Pull" for something to drag down. Otherwise it closes the popup.
std::optional<MoverTouch> FindWhatMovesThingsOn() {
    static MoverSearch search;
    const Movers& found = search.Find();
    // No frame passes while it looks, so one walk over what takes touches answers for every candidate.
    const DrawOrder::Held held;
    for (const Ref<SceneObject>& handle : found.pulls) {
        if (const std::optional<Vector2> point = TouchPoint(handle))
            return MoverTouch{*point, true};
    }
    // A player taps what moves a popup on for a while; if that moves nothing, such as a day of the daily reward that
    // is still to come, they close the popup. One that has no close, such as a raid whose chests take picks only once
    // its target is chosen, they go on tapping.
    static Ref<SceneObject> lastContinue;
    static int tapsInARow = 0;
    std::optional<Vector2> givenUp;
    for (const Ref<SceneObject>& button : found.continues) {
        // Whether it takes a tap is the quicker question, and many in reach take none, such as a minigame's turned
        // cards.
        if (!Pointers::IsTappable(button))
            continue;
        const std::optional<Vector2> point = TouchPoint(button);
        if (!point)
            continue;
        tapsInARow = button == lastContinue ? tapsInARow + 1 : 1;
        lastContinue = button;
        if (tapsInARow > 20) {
            givenUp = point;
            break;
        }
        return MoverTouch{*point};
    }
    for (const auto* buttons : {&found.closeButtons, &found.closes}) {
        for (const Ref<SceneObject>& button : *buttons) {
            if (const std::optional<Vector2> point = TouchPoint(button)) {
                lastContinue = {};
                return MoverTouch{*point};
            }
        }
    }
    if (givenUp)
        return MoverTouch{*givenUp};
    return std::nullopt;
}

void TouchWhatMovesThingsOn(Driver& driver) {
    const std::optional<MoverTouch> touch = FindWhatMovesThingsOn();
    if (touch && touch->isPull)
        Drag(driver, touch->point, touch->point - Vector2(0, Screen::Size().y / 5));
    else if (touch)
        Tap(driver, touch->point);
}

/// Whether a walk over the scenes from their roots would meet `component`: its object is switched on, with all above
/// it, under a root of the loaded scenes. `roots` is filled at the first need.
bool IsInTheScenes(const Component& component, std::vector<const Transform*>& roots) {
    if (!component.IsAlive() || !component.sceneObject || !component.sceneObject->IsActive())
        return false;
    const Transform* root = component.transform.Get();
    while (root && root->Parent())
        root = root->Parent().Get();
    if (roots.empty())
        Engine::Scenes::ForEachRoot([&roots](Transform& each) { roots.push_back(&each); });
    return std::ranges::find(roots, root) != roots.end();
}

/// What a walk over the scenes would meet at "ModalDialogBubble/Bubble/Text", switched on, without the walk: such an
/// object is a bubble's, so it is looked for below the few bubbles that exist.
std::vector<Ref<SceneObject>> GuideBubbleTexts() {
    using namespace std::string_view_literals;
    std::vector<const Transform*> roots;
    std::vector<Ref<SceneObject>> texts;
    const auto activeChildren = [](const Transform& parent, std::string_view name) {
        std::vector<const Transform*> found;
        for (const Transform* child : parent.ChildList()) {
            if (child->sceneObject->IsActive() && child->Name() == name)
                found.push_back(child);
        }
        return found;
    };
    for (const ModalDialogBubbleController* controller : ModalDialogBubbleController::Existing()) {
        if (!IsInTheScenes(*controller, roots) || controller->sceneObject->name != "ModalDialogBubble"sv)
            continue;
        for (const Transform* bubble : activeChildren(*controller->transform, "Bubble"))
            for (const Transform* text : activeChildren(*bubble, "Text"))
                texts.push_back(text->sceneObject);
    }
    return texts;
}

/// The guide's bubble waits for a tap, as a popup does. Settling asks after every quiet frame, and a walk over the
/// scenes costs more than the frame: the bubbles found hold until an object or component comes, goes or is switched on
/// or off, and only whether one is drawn is asked each time.
bool GuideIsTalking() {
    static std::optional<uint64_t> searchedAt;
    static std::vector<Ref<SceneObject>> bubbles;
    if (searchedAt != Transform::HierarchyVersion()) {
        bubbles = GuideBubbleTexts();
        searchedAt = Transform::HierarchyVersion();
    }
    return std::ranges::any_of(bubbles, [](const Ref<SceneObject>& bubble) { return bubble && IsShown(*bubble); });
}

/// A card pack that something opened, a building over the board among them, is on the screen.
bool IsCardPackOpening() {
    const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    if (!popups || !manager)
        return false;
    const Ref<SceneObject> container = manager->GetRegisteredGameObject("PackContainer");
    return popups->isPackOpeningInProgress || (container && container->IsActive());
}

} // namespace

namespace {

/// The day's reward waits to be claimed: its sticker is on the screen, and queues its popup in a moment.
bool IsDailyRewardDue() {
    for (const auto& sticker : Scenes::FindComponents<Tarv::BQY::AdaptorDailyRewardsSticker>()) {
        if (!sticker->IsActiveAndEnabled() || !Tarv::UnlockablesDatabase::IsUnlocked(sticker->unlockablesKey))
            continue;
        const auto subscription = Tarv::StoreSubscriptionDatabase::GetSubscription(sticker->subscriptionKey);
        if (subscription && subscription->HasSubscriptionStarted() && subscription->NeedClaimDailyReward())
            return true;
    }
    return false;
}

} // namespace

bool HasPopupsToShow() {
    const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
    return popups && (AnyPopupOpen() || popups->QueueEventAwardsPopup(true) || IsDailyRewardDue());
}

GameBoard& TheBoard() {
    const Ref<GameBoard> board = BoardScene::Board();
    if (!board || !board->level)
        throw Failure("There is no board");
    return *board;
}

std::vector<std::string> BoardLetters() {
    const Ref<GameBoard> board = BoardScene::Board();
    std::vector<std::string> rows(board ? board->Height() : 0);
    for (int y = 0; y < Count(rows); ++y) {
        for (int x = 0; x < board->Width(); ++x) {
            const Ref<Tile> tile = board->GetTile(x, y);
            rows[y] += tile ? LetterOf(*tile) : board->IsOccupied(x, y) ? 'S' : board->IsHole(x, y) ? '_' : '.';
        }
    }
    return rows;
}

namespace {

/// The names of the popups in the scenes, those of each kind in document order.
struct PopupSearch {
    std::vector<std::string> plain;
    std::vector<std::string> unified;
};

/// Looks for both kinds in one walk over the scenes.
PopupSearch FindPopups() {
    PopupSearch search;
    ComponentSearch{nullptr, ComponentSearch::Scope::AllScenes}.Run(&search, [](void* result, Component& component) {
        // One look-up tells most components apart from both kinds.
        static CastMemo eitherKind;
        if (!eitherKind.Cast(component, [](Component& each) -> void* {
                return dynamic_cast<Velvorn::Core::Popup*>(&each) || dynamic_cast<Tarv::UnifiedPopupBehaviour*>(&each)
                           ? &each
                           : nullptr;
            }))
            return false;
        auto& found = *static_cast<PopupSearch*>(result);
        const bool plain = ComponentCast<Velvorn::Core::Popup>(component);
        const bool unified = ComponentCast<Tarv::UnifiedPopupBehaviour>(component);
        if (plain)
            found.plain.push_back(component.Name());
        if (unified)
            found.unified.push_back(component.Name());
        return false;
    });
    return search;
}

/// Whether a walk over the scenes would meet a popup of either kind, without the walk, which costs more than a frame:
/// of the few popups that exist, one on an object that is switched on, with all above it, under a root of the scenes.
bool AnyPopupInTheScenes() {
    std::vector<const Transform*> roots;
    const auto isMet = [&roots](const Component* popup) { return IsInTheScenes(*popup, roots); };
    return std::ranges::any_of(Velvorn::Core::Popup::Existing(), isMet) ||
           std::ranges::any_of(Tarv::UnifiedPopupBehaviour::Existing(), isMet);
}

} // namespace

bool AnyPopupOpen() {
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready()) {
        if (std::ranges::any_of(manager->popupsActive, [](const auto& info) { return bool(info.popup); }))
            return true;
    }
    // Settling asks after every frame: the answer holds until an object or component comes, goes or is switched on or
    // off.
    static std::optional<uint64_t> searchedAt;
    static bool found = false;
    if (searchedAt != Transform::HierarchyVersion()) {
        found = AnyPopupInTheScenes();
        searchedAt = Transform::HierarchyVersion();
    }
    return found;
}

std::vector<std::string> OpenPopups() {
    OrderedSet<std::string> names;
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready()) {
        for (const GameManagerVavuzZevod3::PopupInfo& info : manager->popupsActive) {
            if (info.popup)
                names.insert(info.popup->name);
        }
    }
    const PopupSearch search = FindPopups();
    names.insert(search.plain.begin(), search.plain.end());
    names.insert(search.unified.begin(), search.unified.end());
    return {names.begin(), names.end()};
}

std::string_view BusyWith() {
    const Ref<GameBoard> board = BoardScene::Board();
    if (!board || !board->hasGameboardStartedGame)
        return "starting";
    const GameManagerVavuzZevod3& manager = BoardScene::Manager();
    const VavuzScoreKeeper& scoreKeeper = BoardScene::ScoreKeeper();
    if (scoreKeeper.areSlotMachinesInProgress || Tarv::BQY::SlotReelRegistry::Instance().AreSlotMachinesActive())
        return "slot machines";
    if (board->_cascadeManager->IsBusy() || board->_cascadeManager->IsCascadeLocked() ||
        board->activeTweenCounter > 0 || board->activeDiagonalTweenCounter > 0 ||
        !board->_gameboardStateController->IsIn<Tarv::BQY::IdleState>())
        return "a cascade";
    if (board->IsAnyInputLockSet(InputLockState::CurrentlySwapping | InputLockState::AttemptingZevod))
        return "a swap";
    if (manager.BoostsAreActive() || scoreKeeper.activeQueueCount > 0)
        return "a boost";
    if (board->regeneratingLevel)
        return "a reshuffle";
    if (board->IsGameActionBlocked() || scoreKeeper.bonusGameInProgress() ||
        board->IsInputLockedForState(InputLockState::InFreeSequence))
        return "a minigame";
    if (manager.dooberManagerUISpace && manager.dooberManagerUISpace->IsDoobersActive())
        return "a fly-in";
    // A round's coins float over its machines for a while after the reels stop, and reach the wallet only then: a
    // frame after the count drops, well within the quiet second. A bonus stage's coins are not counted there; the stage
    // hands them over while its machines still stand, which the slot machines' check waits for.
    if (scoreKeeper.payoutsOnTheirWay > 0)
        return "a payout";
    if (!manager.GameboardIdle())
        return "the scene manager";
    return AnyPopupOpen() ? "a popup" : "";
}

void TapCell(Driver& driver, GridPosition cell) {
    Tap(driver, PointOf(cell));
}

void SwapCells(Driver& driver, GridPosition from, GridPosition to) {
    Drag(driver, PointOf(from), PointOf(to));
}

void MoveThingsOn(Driver& driver) {
    TouchWhatMovesThingsOn(driver);
}

void PlayThroughPopups(Driver& driver) {
    // A popup that the queue holds back, such as one behind the guide's words, is left to come later.
    constexpr double SecondsToOpen = 3;
    const double start = Time::UnscaledNow();
    double lastBusy = start, lastOpen = start, lastTouch = start;
    while (Time::UnscaledNow() - lastBusy < QuietSeconds && Time::UnscaledNow() - lastOpen < SecondsToOpen) {
        driver.Step();
        const bool open = AnyPopupOpen() || IsCardPackOpening();
        if (!open && !HasPopupsToShow())
            continue;
        if (Time::UnscaledNow() - start > PatienceSeconds)
            throw Failure(Format("The popups never closed: [{0}]", Join(", ", OpenPopups())));
        lastBusy = Time::UnscaledNow();
        if (!open)
            continue;
        lastOpen = lastBusy;
        if (lastBusy - lastTouch >= SecondsBetweenTouches) {
            TouchWhatMovesThingsOn(driver);
            lastTouch = lastBusy;
        }
    }
}

void Settle(Driver& driver, const std::function<bool()>& answer) {
    const double start = Time::UnscaledNow();
    double lastBusy = start;
    double lastTouch = start;
    while (Time::UnscaledNow() - lastBusy < QuietSeconds) {
        driver.Step();
        if (BusyWith().empty() && !GuideIsTalking() && !IsCardPackOpening())
            continue;
        if (Time::UnscaledNow() - start > PatienceSeconds) {
            throw Failure(Format("Still busy with {0}; popups: [{1}]; locks: {2}; board: {3}", BusyWith(),
                                 Join(", ", OpenPopups()), TheBoard()._inputLockManager._inputLockState,
                                 Join("/", BoardLetters())));
        }
        if (Time::UnscaledNow() - lastTouch >= SecondsBetweenTouches) {
            if (!answer || !answer())
                TouchWhatMovesThingsOn(driver);
            lastTouch = Time::UnscaledNow();
        }
        lastBusy = Time::UnscaledNow();
    }
}

} // namespace Playtest
