/*
 * Walks the player through a series of offers when the moves run out, by clicking the buttons that
 * open them. StartSequence picks the offers, locks the board and clicks the first; each time a
 * listed popup closes, the manager calls ClickNextButton to go on. After the last click
 * CompleteSequence unlocks the board and notes that the series was shown. From then on a start
 * opens the store instead, until OnMovesChecked sees the balance rise.
 */
#include "game/hub/popups/out_of_moves_popup_sequence.h"

#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/casino/casino_database.h"
#include "game/hub/game_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/cloud_login.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

using Manager = GameManagerVavuzZevod3;

void LockBoard(bool locked) {
    if (const Ref<Manager> manager = Manager::Ready(); manager && manager->Board())
        manager->Board()->SetInputLock(InputLockState::NoMovesPopupShowing, locked);
}

// An updating scene implies that there is a board, so the lock taken by StartSequence has
// something to act on.
bool CanStart() {
    const Ref<Manager> manager = Manager::Ready();
    return manager && manager->IsSceneUpdating() && !manager->HasActivePopups() && !manager->HasPopupBlockers() &&
           manager->IsFtueFirstCasinoCompleted();
}

void ReportOutOfMoves() {
    const auto& onUIEvent = GlobalEvents::Instance().onUIEvent;
    onUIEvent.Invoke({"GameScene", "GameScene", "OutOfMoves"});

    PlayerAccountData& account = PlayerAccountData::Instance();
    const int64_t coins = account.wallet.Get(GameCurrencies::Coins);
    // If a building can still be bought, the player is not stuck and the second event is left out.
    if (CasinoDatabase::Instance()->GetCurrentCasino()->GetBuildCountAvailable(coins, true) > 0)
        return;
    constexpr const char* StuckCountKey = "out_of_moves_and_buildings_seen";
    // Counts across sessions as far as the account keeps it, and stops at the largest int instead
    // of wrapping. A stored 2 is saved and reported as 3.
    const int stuckCount = SaturatingAdd(account.GetInt(StuckCountKey), 1);
    account.SetInt(StuckCountKey, stuckCount);
    onUIEvent.Invoke({"GameScene", ToString(stuckCount), "OutOfMovesAndBuildings",
                      CloudLogin::IsFacebookLinked() ? "facebookLinked" : "notFacebookLinked"});
}

// Only the VIP and Facebook offers can be had already; the others are always worth showing.
bool AlreadyHas(OutOfMovesSequence offer) {
    if (offer == OutOfMovesSequence::VIPButton)
        return PlayerAccountData::Instance().IsVIPSubscriptionActive();
    if (offer != OutOfMovesSequence::FacebookButtonGameScene)
        return false;
    const std::optional<LoginType> provider = CloudLogin::GetLoginProvider();
    return provider == LoginType::Facebook || provider == LoginType::FacebookLimited || CloudLogin::IsFacebookLinked();
}

int64_t MovesHeld() {
    return std::max<int64_t>(PlayerAccountData::Instance().wallet.Get(GameCurrencies::Moves), 0);
}

} // namespace

void OutOfMovesPopupSequence::StartSequence() {
    if (!CanStart())
        return;
    Log::Info("[OutOfMovesPopupSequence]: StartSequence");
    if (IsSequenceActive)
        return;
    ReportOutOfMoves();

    // An empty list leads to the store. That happens after a full showing, without settings, or
    // when no offer has an active button.
    currentOrder = HasShownFullSequence ? std::vector<Step>() : BuildSequenceList();
    if (currentOrder.empty())
        return PrefabStateMachineManager::Instance().SendMenuEvent("OutOfMovesStore", "Store", "OutOfMoves");
    IsSequenceActive = true;
    currentIndex = 0;
    movesWhenShown = MovesHeld();
    // Must come before the first click: with a single offer the series completes inside
    // ClickNextButton, and a lock taken afterwards would stay on.
    LockBoard(true);
    ClickNextButton();
}

void OutOfMovesPopupSequence::ResetAndStartSequence() {
    // HasShownFullSequence is kept, so a restart after a full showing still goes to the store.
    IsSequenceActive = false;
    StartSequence();
}

void OutOfMovesPopupSequence::ResetSequenceState() {
    HasShownFullSequence = false;
    IsSequenceActive = false;
    currentOrder.clear();
    currentIndex = 0;
}

std::vector<OutOfMovesPopupSequence::Step> OutOfMovesPopupSequence::BuildSequenceList() {
    const auto settings = Velvorn::Game::Common::ZevodGameConfig::Common();
    if (!settings)
        return {};
    std::vector<Step> steps = Filtered(settings->OutOfMovesOrder, [](Step step) {
        return !AlreadyHas(step) && !GetActiveButtonsForKey(GetExpectedButtonKey(step)).empty();
    });
    // The limit applies after filtering. With four offers, one of them already had, and a limit of
    // 2, the first two of the remaining three are kept. Zero or less means no limit.
    if (settings->MaxOutOfMovesPopups > 0 && Count(steps) > settings->MaxOutOfMovesPopups)
        steps.resize(settings->MaxOutOfMovesPopups);
    return steps;
}

std::vector<Ref<Button>> OutOfMovesPopupSequence::GetActiveButtonsForKey(const std::string& key) {
    const Ref<Manager> manager = Manager::Ready();
    const Ref<SceneObject> object = manager ? manager->GetRegisteredGameObject(key) : nullptr;
    return object && object->IsActive() ? object->GetComponentsInChildren<Button>() : std::vector<Ref<Button>>();
}

std::string OutOfMovesPopupSequence::GetExpectedButtonKey(Step step) {
    return OutOfMovesSequenceExtensions::GetButtonKey(step);
}

void OutOfMovesPopupSequence::ClickNextButton() {
    if (!IsSequenceActive)
        return;
    if (IsValidIndex(currentOrder, currentIndex))
        ClickAllButtonsByKey(GetExpectedButtonKey(currentOrder[currentIndex]));
    else
        CompleteSequence();
}

void OutOfMovesPopupSequence::ClickAllButtonsByKey(const std::string& key) {
    // Only the current step's key is accepted, so a stray call cannot skip an offer.
    if (!IsSequenceActive || !IsValidIndex(currentOrder, currentIndex) ||
        key != GetExpectedButtonKey(currentOrder[currentIndex]))
        return;

    // First, because a click may close another popup, and so come back here.
    ++currentIndex;
    const std::vector<Ref<Button>> buttons = GetActiveButtonsForKey(key);
    for (const Ref<Button>& button : buttons)
        button->Click();
    // A step whose buttons have vanished since the list was built is passed over. After the last
    // step this completes the series at once, without waiting for its popup to close. The
    // recursion ends because the index has already moved on.
    if (buttons.empty() || currentIndex >= Count(currentOrder))
        ClickNextButton();
}

void OutOfMovesPopupSequence::OnMovesChecked(int64_t moves) {
    if (!HasShownFullSequence)
        return;
    // Compares with the lowest balance seen, not the last shown one: with 5 noted, a check of 3
    // lowers it to 3, and a later 4 counts as new moves and allows the offers again.
    if (moves > lowestMovesSinceShown)
        HasShownFullSequence = false;
    else
        lowestMovesSinceShown = moves;
}

void OutOfMovesPopupSequence::CompleteSequence() {
    LockBoard(false);
    ResetSequenceState();
    // Has to follow the reset, which clears this flag.
    HasShownFullSequence = true;
    // Moves that came in while the offers showed end the episode too, at the next check.
    lowestMovesSinceShown = std::min(movesWhenShown, MovesHeld());
    OnSequenceEnded.Invoke();
}

void OutOfMovesPopupSequence::ClickButtonByKey(const std::string& key) {
    for (const Ref<Button>& button : GetActiveButtonsForKey(key)) {
        // Read just before each click, since an earlier click may have disabled this button. The
        // series itself does not advance here.
        if (button->interactable)
            button->Click();
    }
}
