/*
 * Keeps the list of registered buttons, and looks up hub events by name. Buttons enter through
 * `Add` and leave through `Remove` with the same ID and owner; `Find` skips entries whose owner is
 * null, while the dump and the validity test report them. Events come from two fixed tables that
 * `EventsOf` chooses between. The scan for metrics IDs reads the loaded scenes instead of the
 * list.
 */
#include "game/menus/button_manager.h"

#include "game/core/game_events.h"
#include "game/core/global_events.h"

namespace Tarv {
namespace {

using BQY::GameEvents;

// Holds a function rather than a reference, so the tables can be compile-time constants and a
// hub's `Instance()` is not called until its event is asked for.
struct HubEvent {
    std::string_view name;
    Event<>& (*get)();
};

// The text and the member come from one token, so they cannot differ. A member that is not an
// `Event<>` does not compile.
#define HUB_EVENT(Hub, name)                                                                                           \
    HubEvent {                                                                                                         \
        #name, []() -> Event<>& { return Hub::Instance().name; }                                                       \
    }

constexpr HubEvent GlobalHubEvents[] = {
    HUB_EVENT(GlobalEvents, onLoadingScreenLoaded),
    HUB_EVENT(GlobalEvents, onOrvaneServicesReady),
    HUB_EVENT(GlobalEvents, onVantelInitialized),
    HUB_EVENT(GlobalEvents, onSdksReady),
    HUB_EVENT(GlobalEvents, onSdksPermissionsReady),
    HUB_EVENT(GlobalEvents, onDatabasesLoaded),
    HUB_EVENT(GlobalEvents, onGameConfigsReady),
    HUB_EVENT(GlobalEvents, onGameConfigsUpdated),
    HUB_EVENT(GlobalEvents, onExperimentsInitialized),
    HUB_EVENT(GlobalEvents, onObjectivesInitialized),
    HUB_EVENT(GlobalEvents, onAudioManagerInitialized),
    HUB_EVENT(GlobalEvents, onAudioPlayerInitialized),
    HUB_EVENT(GlobalEvents, onGameStarted),
    HUB_EVENT(GlobalEvents, onFacebookLinked),
    HUB_EVENT(GlobalEvents, onFacebookLogout),
    HUB_EVENT(GlobalEvents, onAppleLinked),
    HUB_EVENT(GlobalEvents, onAppleLogout),
    HUB_EVENT(GlobalEvents, onPlayerAboutToLoad),
    HUB_EVENT(GlobalEvents, onPlayerSaveLoaded),
    HUB_EVENT(GlobalEvents, onPlayerAccountUpdate),
    HUB_EVENT(GlobalEvents, onRequestImmediateSave),
    HUB_EVENT(GlobalEvents, onPlayerGoingToReset),
    HUB_EVENT(GlobalEvents, onPlayerReset),
    HUB_EVENT(GlobalEvents, onPlayerResetFinalize),
    HUB_EVENT(GlobalEvents, onSessionRestart),
    HUB_EVENT(GlobalEvents, onSessionRestartComplete),
    HUB_EVENT(GlobalEvents, onAdClick),
    HUB_EVENT(GlobalEvents, onRefreshLocalInterstitials),
    HUB_EVENT(GlobalEvents, onSurveyCancelled),
};

constexpr HubEvent GameHubEvents[] = {
    HUB_EVENT(GameEvents, onGameManagerVavuzZevod3Loaded),
    HUB_EVENT(GameEvents, onRequestDelaySave),
    HUB_EVENT(GameEvents, onPlayerVictoryEvent),
    HUB_EVENT(GameEvents, onSkipPlayerVictoryEvent),
    HUB_EVENT(GameEvents, onQuitLevelButton),
    HUB_EVENT(GameEvents, onResetGoalElementsCanvasSorting),
    HUB_EVENT(GameEvents, onGoldWinPopupClosed),
    HUB_EVENT(GameEvents, onShowMinigameView),
    HUB_EVENT(GameEvents, onHideMinigameView),
    HUB_EVENT(GameEvents, onPacksOpenComplete),
    HUB_EVENT(GameEvents, onShowCollectionsView),
    HUB_EVENT(GameEvents, onNewCardsIndicatorUpdate),
    HUB_EVENT(GameEvents, onFriendsXPUpdated),
    HUB_EVENT(GameEvents, onPurchaseConfirmClosed),
    HUB_EVENT(GameEvents, onIntroCinematicComplete),
    HUB_EVENT(GameEvents, onRC4Tutorial1MakeFTUEGloveAppear),
    HUB_EVENT(GameEvents, onRC4Tutorial1MakeFTUEGloveMoveNext),
    HUB_EVENT(GameEvents, onRC4T1HideGlove),
};

// Any value but `None` and `GlobalEvent` gets the game table. The arrays differ in length, so one
// is made a span for both branches to share a type.
std::span<const HubEvent> EventsOf(ButtonEventType hub) {
    if (hub == ButtonEventType::None)
        return {};
    return hub == ButtonEventType::GlobalEvent ? std::span<const HubEvent>(GlobalHubEvents) : GameHubEvents;
}

} // namespace

// Duplicates are not checked: adding the same pair twice makes two entries, which one `Remove`
// erases together.
void ButtonManager::Add(std::string id, Ref<IButtonWrapper> owner, Ref<SceneObject> maskRedirect) {
    Buttons.push_back({owner, std::move(id), maskRedirect});
}

// Both must match, so other buttons sharing the ID stay.
void ButtonManager::Remove(std::string_view id, Ref<IButtonWrapper> owner) {
    std::erase_if(Buttons, [&](const ButtonNode& node) { return node.ID == id && node.Owner == owner; });
}

// Gives copies in order of adding, so the result is unaffected by a later `Add` or `Remove`. The
// owner is tested before its key is read.
std::vector<ButtonNode> ButtonManager::Find(std::string_view id, std::string_view databaseKey) const {
    std::vector<ButtonNode> found;
    std::ranges::copy_if(Buttons, std::back_inserter(found), [&](const ButtonNode& node) {
        return node.ID == id && node.Owner &&
               (databaseKey.empty() || node.Owner->GetMetricsDatabaseKey() == databaseKey);
    });
    return found;
}

std::string ButtonManager::GetIDDump() const {
    std::vector<std::string> lines;
    for (const ButtonNode& node : Buttons)
        lines.push_back(
            Format("{0} {1}\n", node.ID, node.Owner ? node.Owner->GetDebugInfo() : " INVALID: Null SceneObject"));
    // Sorted so that the order of adding does not show and equal IDs stand together.
    std::ranges::sort(lines);
    return Join("", lines);
}

// Stops at the first bad entry, so one call logs at most one error. An empty list passes.
bool ButtonManager::TestValidity() const {
    for (const ButtonNode& node : Buttons) {
        if (!node.Owner || !node.Owner->GetButtonComponent()) {
            Log::Error("ButtonManager: Button {0} has become invalid", node.ID);
            return false;
        }
    }
    return true;
}

std::vector<std::string> ButtonEventHelper::GetValidEvents(ButtonEventType hub) {
    std::vector<std::string> names;
    for (const HubEvent& event : EventsOf(hub))
        names.emplace_back(event.name);
    return names;
}

// The name must match exactly, and only the chosen hub is searched: "onGameStarted" is found with
// `isGlobalEvent` true and gives null with false. The pointer is to the hub's own event, not a
// copy.
Event<>* ButtonEventHelper::GetEventInstance(std::string_view name, bool isGlobalEvent) {
    const auto events = EventsOf(isGlobalEvent ? ButtonEventType::GlobalEvent : ButtonEventType::GameEvent);
    const auto found = std::ranges::find(events, name, &HubEvent::name);
    return found != events.end() ? &found->get() : nullptr;
}

std::vector<std::string> ButtonIDScanHelper::GetButtonMetricsIDs() {
    std::vector<std::string> ids;
    for (const Ref<IButtonWrapper>& button : Scenes::FindComponents<IButtonWrapper>(Include::Inactive)) {
        // Keeps the order of first sight: IDs a, b, a give a, b.
        if (std::ranges::find(ids, button->GetMetricsID()) == ids.end())
            ids.push_back(button->GetMetricsID());
    }
    return ids;
}

} // namespace Tarv
