/*
 * Fills the popup queue with social attack news, minigames, bomb combos and card packs, and opens
 * the daily reward menu directly. Announcements and daily rewards first ask whether the player may
 * be interrupted; minigames are queued without that question. A minigame's type is looked up in
 * one table, which gives the menu event to send and also decides whether a minigame kept from
 * before can be reopened. The actions stored in the entries run later, when the queue shows them.
 */
#include "game/hub/popups/popup_systems_manager.h"

#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_names.h"
#include "game/menus/prefab_state_machine.h"
#include "game/minigames/kept_minigame.h"
#include "game/minigames/social_attack_services.h"
#include "game/slots/bonus/bomb_rocket_game_board.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace Tarv;
using namespace Tarv::BQY;
using Velvorn::Game::Common::BombRocketGameBoard;
using Velvorn::Game::Common::KeptMinigame;

namespace {

struct MinigameMenu {
    std::string_view bonusGameType;
    const char* menuEvent;
    const char* menuContext;
};

// Types are compared exactly, so spelling matters: "RaidMinigame" finds the event "RaidMiniGame",
// with a capital G, and CanShowMinigame looks for that same event name in the state machines.
constexpr MinigameMenu MinigameMenus[] = {
    {"CardMinigame", "TripleFlipPopup", "TripleFlipMinigameStart"},
    {"AttackMinigame", "VaultHeistPopup", "VaultHeistMinigameStart"},
    {"RaidMinigame", "RaidMiniGame", "RaidMinigameStart"},
    {"BonusReelMinigame", "PopupBonusReel", "PopupBonusReelStart"},
};

// Null for a type that has no row. Otherwise the pointer is into the constant table, so a queued
// action can hold it for as long as it waits.
const MinigameMenu* FindMinigameMenu(std::string_view bonusGameType) {
    return FindFirst(MinigameMenus, [&](const MinigameMenu& entry) { return entry.bonusGameType == bonusGameType; });
}

} // namespace

bool PopupSystemsManager::CanInterruptPlayer() const {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    return !HasActiveMinigame() && !manager->HasPopupBlockers() && manager->ShouldButtonsBeInteractive() &&
           manager->IsSceneUpdating();
}

bool PopupSystemsManager::QueueSocialAttackAnnouncementPopup() {
    // The announcer says yes only once, so it is asked last.
    if (!CanInterruptPlayer() || !SocialAttackAnnouncementManager::ShouldShowAnnouncementPopup())
        return false;
    AddPopup({.popupName = "SocialAnnouncementPanel",
              .header = "Recent Attacks",
              .description = "Here's what happened while you were away:",
              .priority = SOCIAL_ATTACK_ANNOUNCEMENT_PRIORITY,
              .onShowAction = [] {
                  PrefabStateMachineManager::Instance().SendMenuEvent("SocialAnnouncementPanel", "Announcement",
                                                                      "SocialAttack");
              }});
    return true;
}

bool PopupSystemsManager::QueueDailyLoginRewardPopup() {
    if (!CanInterruptPlayer())
        return false;
    // Sent at once and not through the queue, so no priority applies; true means that the event
    // was sent.
    PrefabStateMachineManager::Instance().SendMenuEvent("DailyRewardPopup", "DailyRewards");
    return true;
}

void PopupSystemsManager::QueueMinigamePopup(const std::string& bonusGameType) {
    const MinigameMenu* menu = FindMinigameMenu(bonusGameType);
    // A type without a menu is dropped before anything is kept or queued.
    if (!menu)
        return;
    if (VavuzScoreKeeper::Exists()) {
        // The heist's win popup multiplies by the bet on show, the raid by the bet that paid for the match.
        const VavuzScoreKeeper& keeper = *VavuzScoreKeeper::Instance();
        KeptMinigame::Keep(bonusGameType,
                           bonusGameType == KeptMinigame::Raid ? keeper.lastUsedBetMultiplier : keeper.betMultiplier);
    }
    AddPopup({.popupName = "BonusGame", .priority = BONUS_GAME_PRIORITY, .onShowAction = [menu] {
                  PrefabStateMachineManager::Instance().SendMenuEvent(menu->menuEvent, menu->menuContext);
              }});
}

void PopupSystemsManager::FinishKeptMinigame() {
    if (keptMinigameFinished || PlayerAccountData::Instance().IsLoading() || !PlayerAccountData::Instance().Initialized)
        return;
    // Set only once the account is loaded, so earlier passes try again. From here on the kept game
    // is settled a single time, whether or not it can be shown.
    keptMinigameFinished = true;
    const std::optional<std::string> reopened = KeptMinigame::SettleAtStart();
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    const auto board = manager ? manager->Board() : nullptr;
    if (!reopened || !board || board->minigameQueueCount > 0 || !CanShowMinigame(*reopened))
        return;
    // Raised only after CanShowMinigame has found a menu: QueueMinigamePopup ignores an unknown
    // type, and the count would then stand for no popup while holding back event awards.
    manager->IncreaseMinigameQueueCount();
    QueueMinigamePopup(*reopened);
}

bool PopupSystemsManager::CanShowMinigame(std::string_view bonusGameType) const {
    const MinigameMenu* menu = FindMinigameMenu(bonusGameType);
    return menu && std::ranges::any_of(PrefabStateMachineManager::Instance().Listeners,
                                       [menu](const Ref<PrefabStateMachine>& machine) {
                                           return machine && machine->Contains(menu->menuEvent);
                                       });
}

void PopupSystemsManager::QueueBombardaPopup(SpecialEvent eventType) {
    // Only one special minigame waits at a time. An entry leaves the queue before its action runs,
    // so another can be queued once this one is being shown.
    if (FindFirst(popupQueue, [](const PopupQueueItem& item) { return item.priority == SPECIAL_MINIGAME_PRIORITY; }))
        return;
    const auto play = [this, eventType] {
        GameEvents::Instance().onSpecialMinigameEvent.Invoke(eventType);
        const auto bombBoard = GameManagerVavuzZevod3::Instance()->Board()->GetComponent<BombRocketGameBoard>();
        if (eventType == SpecialEvent::BombsCombo && bombBoard && !bombBoard->IsSequenceRunning)
            StartRoutine(bombBoard->BombSequence());
    };
    AddPopup({.popupName = "SpecialMinigame", .priority = SPECIAL_MINIGAME_PRIORITY, .onShowAction = play});
    // Does not wait for the next idle check, but the pass takes the head of the queue, which may
    // be another entry of higher priority.
    if (!isPackOpeningInProgress)
        ShowNextPopup();
}

void PopupSystemsManager::QueueCardPackOpening(Ref<PackOpeningView> packOpeningView) {
    // The entry has no action: TryHandleCardPack knows it by its name and starts the view itself.
    if (!IsQueued(PopupNames::PackOpening))
        AddPopup({.popupName = PopupNames::PackOpening, .packOpeningView = packOpeningView});
}
