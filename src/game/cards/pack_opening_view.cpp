/*
 * Turns pack currency that lands in the wallet into opened packs. The listener announces each
 * positive deposit; the view waits out blocking popups, queues a request and offers itself to the
 * popup queue. StartPackOpening enters a cycle: ProcessNextPack picks a request and queues the
 * animations, a callback among them runs SpawnCards, and OnSpawnComplete shows the continue
 * button, which leads back to ProcessNextPack. A request is just a claim: the wallet decides
 * whether a pack can still be opened. The running, bypass and continue flags decide which taps
 * count at each stage.
 */
#include "game/cards/pack_opening_view.h"

#include <map>

#include "engine/animation/animator.h"
#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/cards/card_databases.h"
#include "game/cards/card_views.h"
#include "game/core/game_events.h"
#include "game/effects/skeletal_animation_queue.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/menus/button_script.h"

#include <set>

using namespace Tarv;
using namespace Tarv::BQY;

REGISTER_COMPONENT(PackListener);
REGISTER_COMPONENT(PackOpeningView);
REGISTER_CALLABLE(PackOpeningView, OnBackgroundButtonPressed);

namespace {

GameEvents& Hub() {
    return GameEvents::Instance();
}

// Without a game manager nothing counts as blocking, so packs are not held back.
bool HasBlockingPopups() {
    const auto manager = GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
    return manager && manager->HasBlockingPopups();
}

} // namespace

// The listener

void PackListener::Start() {
    PlayerAccountData::Instance().wallet.OnWalletChanged.Add(this, &PackListener::OnWalletChanged);
}

void PackListener::OnDestroy() {
    PlayerAccountData::Instance().wallet.OnWalletChanged.RemoveAll(this);
}

// SpawnCards lowers the same balance when it pays for a pack; the two tests here keep that from
// being announced as another arrival.
void PackListener::OnWalletChanged(Wallet::WalletChangeType changeType, const Wallet::Deposit& delta) {
    if (changeType != Wallet::WalletChangeType::Add || !PackCurrencyExtensions::IsPackCurrency(delta.Type))
        return;
    // Setting a balance down is announced as a negative addition: no pack arrived.
    if (delta.Amount < 1)
        return;
    // The amount is capped before it is narrowed: a deposit of 3,000,000,000 is announced as
    // 2,147,483,647, where a bare cast would give a negative number.
    const int amount = static_cast<int>(std::min<int64_t>(delta.Amount, INT32_MAX));
    Hub().onPackReceived.Invoke(PackCurrencyExtensions::ToPackTier(delta.Type), amount);
}

// The view

void PackOpeningView::Awake() {
    Hub().onPackReceived.Add(this, [this](PackTier tier, int amount) { OnPackReceived(tier, amount); });
    if (_continueButton)
        _continueButton->OnSuccess.Add(this, [this] { OnContinueButtonPressed(); });
    // Despite its name this button does not close the view: its presses go to the background
    // handler, which hurries the opening along.
    if (_closeButton)
        _closeButton->OnSuccess.Add(this, &PackOpeningView::OnBackgroundButtonPressed);
    if (_container)
        _container->SetActive(false);
    SetContinueShown(false);
}

void PackOpeningView::Start() {
    // Packs still held (a quit mid-opening, the rest of a deposit of several) open as if they had just arrived.
    const Wallet& wallet = PlayerAccountData::Instance().wallet;
    // A pack may be requested here and by the listener as well. That is harmless, because
    // ProcessNextPack checks the wallet before each opening and drops what is left of a request
    // that it cannot cover.
    for (const PackTier tier : {PackTier::Basic, PackTier::Normal, PackTier::Rare}) {
        const int64_t held = wallet.Get(PackCurrencyExtensions::ToPackCurrency(tier));
        if (held >= 1)
            OnPackReceived(tier, static_cast<int>(std::min<int64_t>(held, INT32_MAX)));
    }
}

void PackOpeningView::OnDestroy() {
    Hub().onPackReceived.RemoveAll(this);
    if (_continueButton)
        _continueButton->OnSuccess.RemoveAll(this);
    if (_closeButton)
        _closeButton->OnSuccess.RemoveAll(this);
}

// The pack being opened is not counted, as its request was lowered when it began: a request of 3
// still has 2 queued during its first opening. The wallet is not consulted.
bool PackOpeningView::HasQueuedPacks() const {
    return !_packQueue.empty() || (_currentRequest && _currentRequest->Amount > 0);
}

Task<> PackOpeningView::OnPackReceived(PackTier tier, int amount) {
    if (amount < 1)
        co_return;
    // The view can be destroyed during a wait, so `self` is tested after each one before a member
    // is touched.
    const Ref<PackOpeningView> self = this;
    co_await RealSeconds(0.1);
    while (self && HasBlockingPopups())
        co_await RealSeconds(0.1);
    if (!self)
        co_return;
    _packQueue.push_back({tier, amount});
    // During an opening the request just waits in `_packQueue`, and a later ProcessNextPack takes
    // it. Otherwise the view has to be offered to the popup queue again.
    if (!_isRunning)
        StartRoutine(OfferToPopupQueue());
}

Routine PackOpeningView::OfferToPopupQueue() {
    co_await RealSeconds(0);
    if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance())
        popups->QueueCardPackOpening(this);
    // While the view is open its continue button takes the new packs.
    if (!_container || !_container->IsActiveSelf())
        SetContinueShown(false);
}

void PackOpeningView::StartPackOpening() {
    if (_container)
        _container->SetActive(true);
    ProcessNextPack();
}

bool PackOpeningView::ProcessNextPack() {
    SetContinueShown(false);
    _shouldBypass = false;
    // A request opens only packs that the wallet still holds: one announced twice, or spent meanwhile, draws nothing.
    const auto held = [](PackTier tier) {
        return PlayerAccountData::Instance().wallet.Get(PackCurrencyExtensions::ToPackCurrency(tier)) >= 1;
    };
    // Requests are discarded until one has packs left and the wallet holds its tier. For example,
    // {Basic, 2} with one Basic pack held opens once; the next call finds Amount 1 but no pack,
    // logs it and moves on to the next request.
    while (!_currentRequest || _currentRequest->Amount <= 0 || !held(_currentRequest->Tier)) {
        if (_currentRequest && _currentRequest->Amount > 0)
            Log::Warning("[PackOpeningView] No {0} pack is left for {1} more openings", _currentRequest->Tier,
                         _currentRequest->Amount);
        _currentRequest.reset();
        if (_packQueue.empty())
            break;
        _currentRequest = _packQueue.front();
        _packQueue.pop_front();
    }
    // The end of the queue is handled here for both callers. StartPackOpening ignores the result,
    // so hiding the view and passing the turn to the next popup cannot be left to the continue
    // button.
    if (!_currentRequest) {
        _isRunning = false;
        Hide();
        if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance())
            popups->ShowNextPopup();
        return false;
    }
    // From here until OnSpawnComplete the view counts as running. The request is lowered now, but
    // the wallet is not charged until SpawnCards.
    _isRunning = true;
    --_currentRequest->Amount;
    const PackTier tier = _currentRequest->Tier;

    if (_cardsContainer) {
        for (const Ref<Transform>& child : _cardsContainer->Children())
            DestroyImmediate(child->sceneObject);
    }
    // Taps stay off during the figure's animations; SpawnCards turns them on once there are cards
    // to hurry.
    SetCloseButtonInteractable(false);
    if (!_animation) {
        Log::Error("[PackOpeningView] No pack animation; laying out the cards at once");
        SpawnCards(tier);
        return true;
    }
    _animation->sceneObject->SetActive(true);
    // At zero scale the figure is active but invisible while its skeleton is reset and its queue
    // filled; ShowPackNextFrame brings it back to full size.
    _animation->transform->SetLocalScale(0.0f);
    _animation->Stop();
    _animation->ClearQueue();
    if (_animation->skeleton) {
        _animation->skeleton->Rebind();
        _animation->skeleton->Advance(0);
    }
    // The skin is named after the tier in lower case, so PackTier::Rare needs a skin called
    // "rare".
    _animation->SetSkin(ToLower(EnumName(tier)));
    _animation->QueueSound(PackRevealSound.soundEffectID, 0.1f);
    if (const auto manager = GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr)
        manager->spawnConfetti.Invoke(3, 0.2f);
    _animation->QueueAnimation(_packRevealAnimationName, false, [this] { SetCloseButtonInteractable(false); });
    _animation->QueueSound(PackOpeningSound.soundEffectID, 0.1f);
    // The tier is captured by value, so the draw does not depend on `_currentRequest` when the
    // callback runs.
    _animation->QueueAnimation(_packOpeningAnimationName, false, [this, tier] { SpawnCards(tier); });
    const Ref<SceneObject> figure = _animation->sceneObject;
    _animation->QueueAnimation(_packVanishAnimationName, false, [figure] {
        if (figure)
            figure->SetActive(false);
    });
    StartRoutine(ShowPackNextFrame());
    return true;
}

Routine PackOpeningView::ShowPackNextFrame() {
    co_await RealSeconds(0);
    if (_animation)
        _animation->transform->SetLocalScale(1.0f);
}

// Draws and pays first, then shows the cards one by one. The cards are already the player's when
// the first appears, so skipping the pauses changes nothing but the pace.
Task<> PackOpeningView::SpawnCards(PackTier tier) {
    const Ref<PackOpeningView> self = this;
    const CardList cards = CardDatabase::Instance()->OpenPack(tier);
    // The pack leaves the wallet with the draw that credits its cards, so a quit can neither lose nor repeat it.
    PlayerAccountData::Instance().Spend(PackCurrencyExtensions::ToPackCurrency(tier), 1, "CardPack", "OpenPack");
    _shouldBypass = false;
    _canBypass = true;
    // The background takes the taps that bring the remaining cards out at once.
    SetCloseButtonInteractable(true);
    const Ref<CardDatabase> database = CardDatabase::Instance();
    // New is what this pack brings for the first time: a card drawn twice in it is new only the first time it shows,
    // and a card owned before it (its flag stays up until the collection shows it) is a duplicate.
    std::map<std::string, int> drawn;
    for (const CardPointer& card : cards)
        ++drawn[card->id];
    std::set<std::string> shownNew;
    for (const CardPointer& card : cards) {
        if (!self)
            co_return;
        if (_cardPrefab && _cardsContainer) {
            const Ref<SceneObject> shown = Instantiate(_cardPrefab, _cardsContainer);
            const auto collection = database->GetCollectionForCard(*card);
            // The collection's count already includes this pack. A card drawn twice and not owned
            // before has count 2 against 2 drawn, so its first copy shows as new and the second
            // does not. Had one been owned, 3 > 2 would make both duplicates.
            const bool ownedBefore = collection && collection->GetCardCount(*card) > drawn[card->id];
            const bool isNew = database->IsCardNew(*card) && !ownedBefore && shownNew.insert(card->id).second;
            if (const auto view = shown->GetComponent<CardView>())
                view->SetCard(card, isNew, database->IsSeasonalCard(*card));
        }
        CardSpawnSound.Play();
        // A skip cuts the pause short, and the cards still to come follow in the same frame.
        const double pauseEnd = Time::UnscaledNow() + RoundToInt(_cardSpawnDelay * 1000.0) / 1000.0;
        // The default delay of 0.2 waits 0.2 seconds of unscaled time. Checking in every frame
        // lets a tap end the pause at once, and the flag stays set for the remaining cards.
        while (self && !_shouldBypass && Time::UnscaledNow() < pauseEnd)
            co_await NextFrame();
    }
    if (self)
        OnSpawnComplete();
}

void PackOpeningView::OnSpawnComplete() {
    if (const auto manager = GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr) {
        manager->onSparklesUpwardsVerticalUIFX.Invoke(Color::White);
        manager->spawnConfetti.Invoke(3, 0.2f);
    }
    // With `_isRunning` down, background taps are ignored and packs that arrive now are offered to
    // the popup queue.
    _isRunning = _shouldBypass = _canBypass = false;
    SetContinueShown(true);
}

Task<> PackOpeningView::OnContinueButtonPressed() {
    if (!_continueArmed)
        co_return;
    // Disarmed before the wait, so a second press within the half second cannot start another
    // pack.
    _continueArmed = false;
    const Ref<PackOpeningView> self = this;
    co_await RealSeconds(0.5);
    if (!self)
        co_return;
    if (!ProcessNextPack()) {
        Log::Info("[PackOpeningView] All packs are open");
        Hide();
        if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance())
            popups->OnPackOpeningComplete();
    }
}

void PackOpeningView::OnBackgroundButtonPressed() {
    if (!_isRunning)
        return;
    // A skip is accepted only while SpawnCards lays out cards; at other times the tap just reaches
    // the animation queue.
    if (_canBypass)
        _shouldBypass = true;
    if (_animation)
        _animation->TriggerInput();
}

void PackOpeningView::Hide() {
    if (_container)
        _container->SetActive(false);
}

void PackOpeningView::SetCloseButtonInteractable(bool interactable) {
    if (_closeButton)
        _closeButton->SetInteractable(interactable);
}

// Visibility and the one-press guard change together, so each showing of the button grants exactly
// one press.
void PackOpeningView::SetContinueShown(bool shown) {
    _continueArmed = shown;
    if (_continueButton)
        _continueButton->sceneObject->SetActive(shown);
}
