/*
 * Shows one card in a large view and lets the player page through its collection, unlock a missing
 * card for a wild card, or offer a spare copy to a friend. Opening and paging both set the current
 * card, redraw it and play a reveal. An unlock pays and stores the card first, then runs a timed
 * flip whose last callback reports the result and redraws. Reveal and flip share one animation
 * handle, and a flag marks a running unlock, which has to be completed before the current card
 * changes. A second component drives matching animator clips and passes a clip event back.
 */
#include "game/cards/card_detail_view.h"

#include "engine/animation/animator.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout_groups.h"
#include "game/account/currency_texts.h"
#include "game/account/player_account_data.h"
#include "game/cards/card_pack_info.h"
#include "game/cards/pack_opening_view.h"
#include "game/core/game_events.h"
#include "game/core/global_events.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/menus/button_script.h"
#include "game/sound/core_sound_player.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(CardDetailView);
REGISTER_COMPONENT(CardDetailAnimationController);
// The unlock clip reaches this method through its registration as a callable, so renaming the
// method also affects the clip's event.
REGISTER_CALLABLE(CardDetailAnimationController, CardUnlockRevealCardEvent);

namespace {

GameEvents& Hub() {
    return GameEvents::Instance();
}

// An unset reference is skipped, so a view set up without some of its parts still works. SetText
// and Listen follow the same rule.
void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void SetText(const Ref<Label>& label, std::string_view text) {
    if (label)
        label->SetText(text);
}

void Listen(const Ref<Tarv::ButtonScript>& button, Owner owner, std::function<void()> action) {
    if (button)
        button->OnSuccess.Add(owner, std::move(action));
}

/// A collection completed meanwhile waits for the end of a pack opening; without one coming it is presented now.
void PresentCompletionsWithoutPacks() {
    const auto completion = Scenes::FindComponents<PackCompletionView>();
    if (completion.empty() || !completion.front()->HasWaitingCollections())
        return;
    const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
    if (!popups || popups->isPackOpeningInProgress)
        return;
    for (const Ref<PackOpeningView>& view : Scenes::FindComponents<PackOpeningView>()) {
        if (view->IsRunning() || view->HasQueuedPacks())
            return;
    }
    // A pack opening may still be a queued popup that no view has started, so the queue is
    // searched as well as the views.
    const bool queued = std::ranges::any_of(popups->PopupQueue(), [](const PopupSystemsManager::PopupQueueItem& item) {
        return item.popupName == "PackOpeningView";
    });
    if (!queued)
        popups->OnPackOpeningComplete();
}

} // namespace

void CardDetailView::Awake() {
    Listen(_unlockButton, this, [this] { OnUnlockButton(); });
    Listen(_confirmButton, this, [this] { OnConfirmUnlock(); });
    Listen(_previousButton, this, [this] { ShowPrevious(); });
    Listen(_nextButton, this, [this] { ShowNext(); });
    Listen(_closeButton, this, [this] { OnCloseButton(); });
    Listen(_sendToFriendButton, this, [this] { OnSendToFriend(); });
    // The event carries plain references while Open needs the shared pointers, so both are looked
    // up again. A card whose holder is not the very collection object named in the event is
    // ignored.
    Hub().onCardDetailViewShow.Add(this, [this](CardData& card, CardCollectionElement& collection) {
        const CollectionPointer owner = CardDatabase::Instance()->FindCollectionHolding(card);
        if (!owner || owner.get() != &collection)
            return;
        const auto found = std::ranges::find_if(owner->Cards, [&](const CardPointer& c) { return c.get() == &card; });
        Open(*found, owner);
    });
    Hub().onCardSentToFriendCompleted.Add(this, &CardDetailView::OnSentToFriendCompleted);
}

// The handlers added in Awake capture this view, so they are removed by owner before it goes; one
// left behind would call into a destroyed object.
void CardDetailView::OnDestroy() {
    for (const auto& button :
         {_unlockButton, _confirmButton, _previousButton, _nextButton, _closeButton, _sendToFriendButton}) {
        if (button)
            button->OnSuccess.RemoveAll(this);
    }
    Hub().onCardDetailViewShow.RemoveAll(this);
    Hub().onCardSentToFriendCompleted.RemoveAll(this);
    CardVisualBase::OnDestroy();
}

// The card is set before the container appears, so the previous card is not shown. The
// confirmation is closed because it may still be open from an earlier visit.
void CardDetailView::Open(CardPointer card, CollectionPointer collection) {
    Initialize(std::move(card), std::move(collection));
    SetShown(_container, true);
    SetShown(_confirmationContainer, false);
    PlayReveal();
}

void CardDetailView::Initialize(CardPointer card, CollectionPointer collection) {
    // An unlock in progress ends first, its callbacks included, so no flip is left half done.
    if (_unlocking)
        _cardAnimation.Complete();
    // The list is a copy, so paging follows the collection as it was on opening. This line and the
    // next read both parameters before they are moved from below.
    _allCards = collection ? collection->Cards : CardList{};
    _currentCardIndex = IndexOf(_allCards, card);
    _cardData = std::move(card);
    _collection = std::move(collection);
    // RefreshDetail returns early without a card or collection, so the visuals are updated here
    // for that case too.
    UpdateCardVisuals();
    RefreshDetail();
}

void CardDetailView::RefreshDetail() {
    if (!_cardData || !_collection)
        return;
    SetText(_cardDescriptionLabel,
            Format("A {0} card from the {1} collection.", CardPackInfo::GetRarityDisplayName(_cardData->rarity),
                   _collection->CollectionName));
    UpdateCardVisuals();
    if (_previousButton)
        _previousButton->sceneObject->SetActive(true);
    if (_nextButton)
        _nextButton->sceneObject->SetActive(true);
    // The stored index counts from zero: index 0 of 12 cards reads "1 / 12".
    SetText(_cardIndexText, Format("{0} / {1}", _currentCardIndex + 1, Engine::Count(_allCards)));
}

void CardDetailView::UpdateCardState() {
    CardVisualBase::UpdateCardState();
    const bool collected = IsCardCollected();
    SetShown(_lockedStateContainer, !collected);
    SetShown(_unlockedStateContainer, collected);
    for (const Ref<SceneObject>& effect : _frontVfxObjects)
        SetShown(effect, collected);
    if (collected) {
        const int count = GetCardCount();
        SetText(_cardCountText, Format("+{0}", count));
        // A single copy hides the container again, so the count is seen only from two copies up;
        // three copies read "+3".
        if (count == 1)
            SetShown(_unlockedStateContainer, false);
        if (_sendToFriendButton)
            _sendToFriendButton->sceneObject->SetActive(_sendToFriendEnabled);
    }
    RefreshUnlockButton();
}

// The button is usable from a balance of one, and the locked image covers exactly the remaining
// case. These tests use literal numbers, as does OnConfirmUnlock, so a change to UNLOCK_COST has
// to be carried to all of them. A balance of 3 reads "3/1".
void CardDetailView::RefreshUnlockButton() {
    const std::string currency(EnumName(_wildCardCurrency));
    const int64_t balance = PlayerAccountData::Instance().wallet.Get(currency);
    if (_unlockButton)
        _unlockButton->SetInteractable(balance > 0);
    SetShown(_unlockLockedButtonImage, balance < 1);
    SetText(_wildCardCostText, Format("{0}/{1}", balance, UNLOCK_COST));
    if (_wildCardIcon && CurrencyTextDatabase::Exists())
        _wildCardIcon->sprite = CurrencyTextDatabase::Instance()->GetIcon(currency, balance);
}

void CardDetailView::PlayReveal() {
    // Callers complete a running unlock beforehand, because FinishUnlock must have run to clear
    // the unlocking flag before its sequence is dropped here.
    _cardAnimation.Kill();
    transform->SetLocalScale(0.0f);
    _cardAnimation =
        Tweens::Sequence().Append(Tweens::Scale(transform, 1.0f, _cardRevealDuration).SetEase(_cardRevealEase));
    // Unscaled time keeps the reveal moving while game time is slowed or stopped.
    _cardAnimation.SetUnscaled();
    if (const Ref<CardDetailAnimationController> glint = Glint())
        glint->PlayCardRevealAnimation();
}

Ref<CardDetailAnimationController> CardDetailView::Glint() const {
    // Inactive objects are included so that the controller is found even while it is hidden.
    return _container ? _container->GetComponentInChildren<CardDetailAnimationController>(Include::Inactive) : nullptr;
}

// Only asks for confirmation; nothing is spent until OnConfirmUnlock.
void CardDetailView::OnUnlockButton() {
    SetShown(_confirmationContainer, true);
}

void CardDetailView::OnConfirmUnlock() {
    SetShown(_confirmationContainer, false);
    // Only a card that is not collected is unlocked; the confirmation may outlive a page turn.
    if (!_cardData || !_collection || IsCardCollected() || _unlocking)
        return;
    // The balance is read again because it may have changed while the confirmation was open.
    if (PlayerAccountData::Instance().wallet.Get(std::string(EnumName(_wildCardCurrency))) < 1)
        return;
    // Payment and the new card are recorded before any tween starts, so the outcome does not
    // depend on the animation reaching its end. The other state changes wait for the middle of the
    // flip.
    PlayerAccountData::Instance().Spend("WildCard", UNLOCK_COST, "CardUnlock", "UnlockCard", _cardData->id);
    _collection->AddCardToCollection(*_cardData);
    SetShown(_lockedStateContainer, false);
    PlayUnlockAnimation();
}

void CardDetailView::PlayUnlockAnimation() {
    _cardAnimation.Kill();
    // While this is set, a second confirmation is refused, and Initialize and PageTo complete the
    // sequence before they change the card.
    _unlocking = true;
    // The glint's clip flares as the card turns over, and the flip is heard then.
    if (const Ref<CardDetailAnimationController> glint = Glint())
        glint->PlayCardUnlockAnimation([] {
            if (CoreSoundPlayer::Exists())
                CoreSoundPlayer::Instance()->PlaySound("CardFlip");
        });
    const Ref<RectTransform> card = _cardDetailParentObject;
    // The resting pose is kept because the tweens work relative to it and FinishUnlock restores
    // the scale from it.
    _unlockScale = card ? card->LocalScale() : Vector3(1);
    _unlockPosition = card ? card->AnchoredPosition() : Vector2(0);
    Sequence sequence = Tweens::Sequence();
    if (card) {
        const float half = _flipDuration / 2;
        const float y0 = _unlockPosition.y;
        // With the default durations the card grows, tilts and rises from 0 to 0.3 s, turns
        // edge-on by 0.6 s, turns back by 0.9 s and bounces into its resting pose by 1.4 s.
        sequence =
            sequence.Insert(0, Tweens::Scale(card, _unlockScale * 1.5f, _anticipationDuration))
                .Insert(0, Tweens::Rotate(card, {0, 0, -5}, _anticipationDuration))
                .Insert(0, Tweens::AnchoredMoveY(card, y0 + 50, _anticipationDuration))
                .Insert(_anticipationDuration, Tweens::Rotate(card, {0, 90, -5}, half).SetEase(Ease::InQuart))
                .InsertCallback(_anticipationDuration + half, this,
                                [this] {
                                    // At 90 degrees the card is edge-on, which hides the change
                                    // from the locked to the collected look.
                                    UpdateCardState();
                                    SetShown(_puffVfx, true);
                                    SetShown(_confettiBurstVfx, true);
                                })
                .Insert(_anticipationDuration + half, Tweens::Rotate(card, {0, 0, -5}, half).SetEase(Ease::OutQuart));
        const float settle = _anticipationDuration + _flipDuration;
        sequence = sequence.Insert(settle, Tweens::Scale(card, _unlockScale, _bounceDuration).SetEase(Ease::OutBounce))
                       .Insert(settle, Tweens::Rotate(card, {0, 0, 0}, _bounceDuration).SetEase(Ease::OutBounce))
                       .Insert(settle, Tweens::AnchoredMoveY(card, y0, _bounceDuration).SetEase(Ease::OutBounce));
    } else {
        // Without a card object there is no flip to wait for, but the state still has to change,
        // so it does so at once.
        sequence = sequence.InsertCallback(0, this, [this] { UpdateCardState(); });
    }
    AddPipPops(sequence, _anticipationDuration + _flipDuration + _bounceDuration);
    // Appended after the pips have been inserted, so the unlock ends only when the last pop has
    // played.
    sequence = sequence.AppendCallback(this, [this] { FinishUnlock(); });
    sequence.SetUnscaled();
    _cardAnimation = sequence;
}

float CardDetailView::AddPipPops(Sequence& sequence, float start) {
    if (!_cardData || _rarityObjects.empty())
        return start;
    // An active layout group would set the pips' positions itself and work against the vertical
    // tweens, so it is off during the pops.
    if (_rarityLayoutGroup)
        _rarityLayoutGroup->SetEnabled(false);
    const float step = _rarityAnimationDuration / static_cast<float>(_rarityObjects.size());
    const std::vector<int> shown = PipsFor(_cardData->rarity);
    float end = 0;
    bool popped = false;
    for (int index = 0; index < Engine::Count(_rarityObjects); ++index) {
        const Ref<Image>& pip = _rarityObjects[index];
        if (!pip || !Contains(shown, index))
            continue;
        pip->sceneObject->SetActive(true);
        pip->transform->SetLocalScale(0.0f);
        pip->material = nullptr;
        const Ref<RectTransform> rect = pip->transform.As<RectTransform>();
        if (!rect)
            continue;
        const float y = rect->AnchoredPosition().y;
        // Pips start a fifth of a step apart, so their pops overlap. With four pips and 0.8 s the
        // step is 0.2 s, and pip 3 starts 0.12 s after `start`.
        const float at = step * static_cast<float>(index) * 0.2f + start;
        sequence = sequence.Insert(at, Tweens::Scale(rect, 1.2f, 0.15f).SetEase(Ease::OutBack))
                       .Insert(at, Tweens::AnchoredMoveY(rect, y + 25, 0.15f).SetEase(Ease::OutBack))
                       .Insert(at + 0.15f, Tweens::Scale(rect, 1.0f, 0.15f).SetEase(Ease::InBack))
                       .Insert(at + 0.15f, Tweens::AnchoredMoveY(rect, y, 0.15f).SetEase(Ease::InBack));
        // A pop takes 0.15 s up and 0.15 s back; the latest end decides when the layout group
        // returns.
        end = std::max(end, at + 0.3f);
        popped = true;
    }
    if (_rarityLayoutGroup) {
        const Ref<LayoutGroup> group = _rarityLayoutGroup;
        // With no pops the group is switched on again at time 0. The captured reference is tested
        // again when the callback runs.
        sequence = sequence.InsertCallback(popped ? end : 0, this, [group] {
            if (group)
                group->SetEnabled(true);
        });
    }
    return end;
}

void CardDetailView::FinishUnlock() {
    // Cleared before the events go out, so a listener that opens another card does not try to
    // complete this same unlock again.
    _unlocking = false;
    if (const Ref<RectTransform> card = _cardDetailParentObject) {
        card->SetLocalEulerAngles({0, 0, 0});
        card->SetLocalScale(_unlockScale);
    }
    SetShown(_puffVfx, false);
    SetShown(_confettiBurstVfx, false);
    if (_cardData && _collection) {
        // Listeners hear of the unlock before the check for waiting collections below, so a
        // completion they record is already visible to it.
        Hub().onCardUnlocked.Invoke(*_cardData, *_collection);
        GlobalEvents::Instance().onUIEvent.Invoke({"CardDetail", "UnlockCard", "Unlocked card " + _cardData->id});
    }
    RefreshDetail();
    PresentCompletionsWithoutPacks();
}

// The index must lie within the card list; ShowPrevious and ShowNext wrap it first. Completing the
// unlock before the card is replaced makes FinishUnlock report the card that was really unlocked.
void CardDetailView::PageTo(int index) {
    if (_allCards.empty())
        return;
    // A page turn ends a running unlock first and closes the confirmation, which belongs to the card it was opened on.
    if (_unlocking)
        _cardAnimation.Complete();
    SetShown(_confirmationContainer, false);
    _currentCardIndex = index;
    _cardData = _allCards.at(index);
    UpdateCardVisuals();
    PlayReveal();
    RefreshDetail();
}

void CardDetailView::ShowPrevious() {
    if (_allCards.empty())
        return;
    // Wraps from the first card to the last: with 12 cards, index 0 leads to 11. An index of -1
    // also leads to the last card.
    PageTo(_currentCardIndex <= 0 ? Engine::Count(_allCards) - 1 : _currentCardIndex - 1);
}

void CardDetailView::ShowNext() {
    if (_allCards.empty())
        return;
    // Wraps from the last card to the first, and an index of -1 leads to 0.
    PageTo(_currentCardIndex >= Engine::Count(_allCards) - 1 ? 0 : _currentCardIndex + 1);
}

void CardDetailView::OnCloseButton() {
    // An open confirmation takes the first press; the view itself closes on the next one.
    if (_confirmationContainer && _confirmationContainer->IsActiveSelf())
        SetShown(_confirmationContainer, false);
    else
        SetShown(_container, false);
}

void CardDetailView::OnSendToFriend() {
    // More than one copy is needed, so the last one is never offered. The count stays as it is
    // until the completion event arrives.
    if (_cardData && _collection && GetCardCount() > 1)
        Hub().onCardSentToFriend.Invoke(*_cardData, *_collection);
}

void CardDetailView::OnSentToFriendCompleted(CardData& card, CardCollectionElement&) {
    if (!_collection)
        return;
    // The copy leaves the count only now that sending has completed, so 3 becomes 2.
    _collection->SetCardCount(card, _collection->GetCardCount(card) - 1);
    RefreshDetail();
}

void CardDetailAnimationController::PlayCardRevealAnimation() {
    if (_animator)
        _animator->SetTrigger(ANIM_CARD_REVEAL);
}

void CardDetailAnimationController::PlayCardUnlockAnimation(std::function<void()> onCardUnlockRevealCardEvent) {
    // Stored before the trigger is set, so the callback is in place when the clip reaches its
    // event. It replaces the one from the previous unlock.
    _onCardUnlockRevealCardEvent = std::move(onCardUnlockRevealCardEvent);
    if (_animator)
        _animator->SetTrigger(ANIM_CARD_UNLOCK);
}

void CardDetailAnimationController::CardUnlockRevealCardEvent() {
    // The callback is kept after the call, and a clip that fires without one set does nothing.
    if (_onCardUnlockRevealCardEvent)
        _onCardUnlockRevealCardEvent();
}

} // namespace Tarv::BQY
