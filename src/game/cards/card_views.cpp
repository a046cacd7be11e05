/*
 * Draws cards, collections and completion rewards, and keeps them current through the GameEvents
 * hub. A row in the collections screen sends an event with its collection, the detail screen
 * answers by building a cell for each card, and a cell sends a further event when clicked. A card
 * unlock refreshes rows and cells in place, without rebuilding them. Completed collections take a
 * separate path: they are queued, saved, presented one by one and paid for together at the end.
 * Components subscribe with themselves as owner and have to unsubscribe in OnDestroy, or the hub
 * would call into a destroyed view.
 */
#include "game/cards/card_views.h"

#include "engine/data/serialise.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "game/account/currency_texts.h"
#include "game/account/player_account_data.h"
#include "game/cards/seasonal_collections.h"
#include "game/casino/casino_database.h"
#include "game/core/game_events.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/menus/button_script.h"
#include "game/online/metrics_collector.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(CardVisualBase);
REGISTER_COMPONENT(CardItemView);
REGISTER_COMPONENT(CardView);
REGISTER_COMPONENT(CollectionsView);
REGISTER_COMPONENT(CollectionItemView);
REGISTER_COMPONENT(PackCompletionRewardItem);
REGISTER_COMPONENT(CollectionDetailView);
REGISTER_COMPONENT(PackCompletionView);
REGISTER_COMPONENT(NewCardsIndicator);

namespace {

GameEvents& Hub() {
    return GameEvents::Instance();
}

// A null reference is skipped here and in the helpers below, so a scene or prefab can leave
// optional parts unassigned.
void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

template <class T>
void SetShown(const Ref<T>& component, bool shown) {
    if (component)
        component->sceneObject->SetActive(shown);
}

void SetText(const Ref<Label>& label, std::string_view text) {
    if (label)
        label->SetText(text);
}

void DestroyChildren(const Ref<Transform>& parent) {
    if (!parent)
        return;
    for (const Ref<Transform>& child : parent->Children())
        DestroyImmediate(child->sceneObject);
}

} // namespace

// The shared card visual

void CardVisualBase::OnDestroy() {
    // A tween still running would go on writing to the transform of a destroyed object.
    _cardAnimation.Kill();
}

void CardVisualBase::Initialize(CardPointer card, CollectionPointer collection) {
    _cardData = std::move(card);
    _collection = std::move(collection);
    UpdateCardVisuals();
}

// Needs both card and collection; with either missing the view keeps what it last showed. The
// collection decides whether the card counts as collected, which the pips and the card state
// depend on.
void CardVisualBase::UpdateCardVisuals() {
    if (!_cardData || !_collection)
        return;
    SetText(_cardNameLabel, _cardData->name);
    if (_rarityBorder)
        _rarityBorder->color = GetRarityColor(_cardData->rarity);
    UpdateRarityObjects();
    UpdateSeasonalBadge();
    UpdateCardState();
}

bool CardVisualBase::IsCardCollected() const {
    return _cardData && _collection && _collection->GetCardCount(*_cardData) > 0;
}

int CardVisualBase::GetCardCount() const {
    return _collection && _cardData ? _collection->GetCardCount(*_cardData) : 0;
}

// One of the two name containers is shown, depending on whether the collection counts at least one
// copy. An uncollected card hides its picture and falls back to the default sprite, on the back as
// well.
void CardVisualBase::UpdateCardState() {
    if (!_cardData || !_collection)
        return;
    const bool collected = IsCardCollected();
    if (_cardImage) {
        _cardImage->sceneObject->SetActive(collected);
        _cardImage->sprite = collected ? _cardData->cardImage : _defaultSprite;
    }
    if (_cardBack)
        _cardBack->sprite = collected ? _collection->CardBack : _defaultSprite;
    SetShown(_cardNameContainer, !collected);
    SetShown(_cardNameContainerCollected, collected);
}

// Gives positions in _rarityObjects, not a number of pips, and the positions aren't consecutive:
// Rare shows 0, 1 and 4 and leaves 2 and 3 hidden. An unknown rarity shows none.
std::vector<int> CardVisualBase::PipsFor(CardRarity rarity) {
    switch (rarity) {
    case CardRarity::Common: return {0};
    case CardRarity::Uncommon: return {0, 4};
    case CardRarity::Rare: return {0, 1, 4};
    case CardRarity::Legendary: return {0, 1, 2, 3, 4};
    default: return {};
    }
}

Color CardVisualBase::GetRarityColor(CardRarity rarity) {
    switch (rarity) {
    case CardRarity::Uncommon: return {0.2f, 0.8f, 0.2f, 1};
    case CardRarity::Rare: return {0.8f, 0.2f, 0.8f, 1};
    case CardRarity::Legendary: return {1, 0.84f, 0, 1};
    // Common ends up here too. Alpha 0 makes its border invisible, while the other three rarities
    // get an opaque colour.
    default: return {1, 1, 1, 0};
    }
}

void CardVisualBase::UpdateRarityObjects() {
    if (!_cardData)
        return;
    const bool collected = IsCardCollected();
    const std::vector<int> shown = PipsFor(_cardData->rarity);
    for (int index = 0; index < Engine::Count(_rarityObjects); ++index) {
        const Ref<Image>& pip = _rarityObjects[index];
        if (!pip)
            continue;
        // Clearing the material takes the grey off again once a card is collected, which matters
        // because cells are refreshed in place. Without a grey material an uncollected card's pips
        // keep the material they have.
        if (collected)
            pip->material = nullptr;
        else if (_grayScaleMaterial)
            pip->material = _grayScaleMaterial;
        pip->sceneObject->SetActive(Contains(shown, index));
    }
}

void CardVisualBase::UpdateSeasonalBadge() {
    SetShown(_seasonalBadge, _collection && _collection->CollectionType == CollectionType::Seasonal);
}

void CardVisualBase::PlayCardRevealAnimation(float duration, Ease ease) {
    _cardAnimation.Kill();
    const Vector3 scale = transform->LocalScale();
    transform->SetLocalScale(0.0f);
    _cardAnimation = Tweens::Sequence().Append(Tweens::Scale(transform, scale, duration).SetEase(ease));
    _cardAnimation.SetUnscaled();
}

// The grid's cell

void CardItemView::Awake() {
    if (_clickButton) {
        // The card and collection are read at the click and not captured now, because Awake
        // subscribes regardless of whether Initialize has run.
        _clickButton->OnSuccess.Add(this, [this] {
            if (_cardData && _collection)
                Hub().onCardDetailViewShow.Invoke(*_cardData, *_collection);
        });
    }
}

// Clears what the base class doesn't know of, then calls it so that its reveal animation is
// stopped as well.
void CardItemView::OnDestroy() {
    if (_clickButton)
        _clickButton->OnSuccess.RemoveAll(this);
    _newCardAnimation.Kill();
    CardVisualBase::OnDestroy();
}

void CardItemView::Initialize(CardPointer card, CollectionPointer collection) {
    _cardData = std::move(card);
    _collection = std::move(collection);
    UpdateCardVisuals();
    UpdateItem();
}

void CardItemView::UpdateCardVisuals() {
    CardVisualBase::UpdateCardVisuals();
    UpdateItem();
}

void CardItemView::UpdateItem() {
    // IsCardCollected has to come first: it is true only with a card present, so the dereferences
    // after it are covered, and the database isn't asked about cards the player lacks.
    if (IsCardCollected() && CardDatabase::Instance()->IsCardNew(*_cardData)) {
        CardDatabase::Instance()->MarkCardAsSeen(*_cardData);
        ShowNewCardEffect();
    } else {
        HideNewCardEffect();
    }
}

void CardItemView::ShowNewCardEffect() {
    if (!_newIndicator || !_glowEffect)
        return;
    _newCardAnimation.Kill();
    _newIndicator->SetActive(true);
    _newIndicator->transform->SetLocalScale(0.0f);
    _glowEffect->sceneObject->SetActive(true);
    _glowEffect->color = {1, 1, 1, 0};
    // The indicator grows once, while the glow swings between alpha 0 and 0.5 without end. The
    // glow needs the sequence to be killed, which HideNewCardEffect, OnDestroy and the next
    // showing do.
    _newCardAnimation =
        Tweens::Sequence()
            .Append(Tweens::Scale(_newIndicator->transform, 1.0f, 0.5f).SetEase(Ease::OutBounce))
            .Join(Tweens::Fade(_glowEffect, 0.5f, 1).SetEase(Ease::InOutSine).SetLoops(Tween::Endless, LoopType::Yoyo));
    _newCardAnimation.SetUnscaled();
}

void CardItemView::HideNewCardEffect() {
    _newCardAnimation.Kill();
    SetShown(_newIndicator, false);
    SetShown(_glowEffect, false);
}

// The pack opening's card face

void CardView::Awake() {
    SetShown(_newCardIndicator, false);
    SetShown(_glowEffect, false);
    SetShown(_seasonalBadge, false);
}

void CardView::SetCard(CardPointer card, bool isNewCard, bool isSeasonal) {
    _currentAnimation.Kill();
    if (!card)
        return;
    if (_cardBack)
        _cardBack->sprite = card->cardBack;
    SetText(_cardName, card->name);
    Sequence sequence = Tweens::Sequence();
    // The first picture's growth is appended and all later tweens are joined to it, so that the
    // pictures appear together and not one after another.
    bool first = true;
    for (const Ref<Image>& image : _images) {
        if (!image)
            continue;
        image->sprite = card->cardImage;
        image->transform->SetLocalScale(0.0f);
        image->color = {1, 1, 1, 0};
        const Tween grow = Tweens::Scale(image->transform, 1.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(_revealDelay);
        sequence = first ? sequence.Append(grow) : sequence.Join(grow);
        sequence = sequence.Join(Tweens::Fade(image, 1, 0.4f).SetEase(Ease::OutCubic).SetDelay(_revealDelay));
        first = false;
    }
    // The pack face shows a pip for every rarity up to the card's own.
    for (int index = 0; index < Engine::Count(_rarityObjects); ++index)
        SetShown(_rarityObjects[index], index <= static_cast<int>(card->rarity));
    SetShown(_seasonalBadge, isSeasonal);
    if (isNewCard && _newCardIndicator && _glowEffect) {
        _newCardIndicator->SetActive(true);
        _newCardIndicator->transform->SetLocalScale(0.0f);
        sequence = sequence.Join(Tweens::Scale(_newCardIndicator->transform, 1.0f, 0.5f)
                                     .SetEase(Ease::OutBounce)
                                     .SetDelay(_revealDelay + 0.2f));
        _glowEffect->sceneObject->SetActive(true);
        _glowEffect->color = {1, 1, 1, 0};
        sequence = sequence.Join(Tweens::Fade(_glowEffect, 0.5f, _glowDuration)
                                     .SetEase(Ease::InOutSine)
                                     .SetLoops(Tween::Endless, LoopType::Yoyo));
    }
    sequence.SetUnscaled();
    _currentAnimation = sequence;
}

// The collections screen

void CollectionsView::Awake() {
    if (_backButton)
        _backButton->OnSuccess.Add(this, [this] { SetShown(_container, false); });
    if (_seasonsButton)
        _seasonsButton->OnSuccess.Add(this, [this] { BuildSeasonRows(); });
    if (_closeSeasonsViewButton) {
        _closeSeasonsViewButton->OnSuccess.Add(this, [this] {
            BuildEvergreenRows();
            SetShown(_seasonsBackButton, false);
        });
    }
    BuildEvergreenRows();
    Hub().onShowCollectionsView.Add(this, [this] { Show(); });
    Hub().onCardUnlocked.Add(this, [this] { UpdateAllRows(); });
    Hub().onNewCardsIndicatorUpdate.Add(this, [this] { UpdateSeasonalBadge(); });
}

void CollectionsView::OnDestroy() {
    // Each lambda was added with this as its owner, which is what lets RemoveAll(this) find it
    // again without a stored handle.
    for (const Ref<Tarv::ButtonScript>& button : {_backButton, _seasonsButton, _closeSeasonsViewButton}) {
        if (button)
            button->OnSuccess.RemoveAll(this);
    }
    Hub().onShowCollectionsView.RemoveAll(this);
    Hub().onCardUnlocked.RemoveAll(this);
    Hub().onNewCardsIndicatorUpdate.RemoveAll(this);
}

void CollectionsView::OnEnable() {
    UpdateAllRows();
}

// Opening always returns to the evergreen rows, even if the season's rows were showing when the
// screen was closed. The season button and panel need an active season, and Exists is asked first
// so that a missing SeasonalCollectionsData counts as no season.
void CollectionsView::Show() {
    SetShown(_container, true);
    const bool season = SeasonalCollectionsData::Exists() && SeasonalCollectionsData::Instance()->HasActiveSeason();
    SetShown(_seasonsButton, season);
    SetShown(_seasonsBackButton, season);
    SetShown(_seasonsMainGameObject, season);
    BuildEvergreenRows();
    UpdateSeasonalBadge();
}

void CollectionsView::BuildEvergreenRows() {
    BuildRows(CardDatabase::Instance()->GetEvergreenCollections());
    SetShown(_seasonsBackButton, false);
}

void CollectionsView::BuildSeasonRows() {
    BuildRows(CardDatabase::Instance()->activeSeasonalCollections);
    SetShown(_seasonsBackButton, true);
}

void CollectionsView::BuildRows(const CollectionList& collections) {
    // Both steps happen before the prefab check, so _collectionItems doesn't keep rows that were
    // just destroyed, even when no new ones can be built.
    DestroyChildren(_collectionsContainer);
    _collectionItems.clear();
    if (!_collectionItemPrefab || !_collectionsContainer)
        return;
    for (const CollectionPointer& collection : collections) {
        const Ref<SceneObject> row = Instantiate(_collectionItemPrefab, _collectionsContainer);
        row->name = "Collection_" + collection->Key();
        const Ref<CollectionItemView> view = row->GetComponent<CollectionItemView>();
        view->Initialize(collection);
        _collectionItems.push_back(view);
    }
}

void CollectionsView::UpdateAllRows() {
    for (const Ref<CollectionItemView>& row : _collectionItems) {
        if (row)
            row->UpdateProgress();
    }
}

void CollectionsView::UpdateSeasonalBadge() {
    const int count = CardDatabase::Instance()->GetNewSeasonalCardCount();
    SetText(_seasonalNewItemsText, Format("{0}", count));
    SetShown(_seasonalNewItemsIndicator, count > 0);
}

// A collection's row

Ref<Sprite> CollectionIconOf(const CardCollectionElement& collection) {
    // The collection's own icon wins, then the icon of its casino. Null is a normal result, and
    // both callers hide their image for it.
    if (collection.CollectionIcon)
        return collection.CollectionIcon;
    if (!CasinoDatabase::Exists())
        return nullptr;
    const auto casino = CasinoDatabase::Instance()->GetCasinoByIndex(collection.CasinoIndex);
    return casino ? casino->casinoIcon : nullptr;
}

void CollectionItemView::OnDestroy() {
    if (_button)
        _button->OnSuccess.RemoveAll(this);
    Hub().onNewCardsIndicatorUpdate.RemoveAll(this);
    Hub().onCardUnlocked.RemoveAll(this);
}

void CollectionItemView::Initialize(CollectionPointer collection) {
    _collection = std::move(collection);
    SetText(_collectionName, _collection->CollectionName);
    if (_collectionIcon) {
        const Ref<Sprite> icon = CollectionIconOf(*_collection);
        _collectionIcon->sprite = icon;
        _collectionIcon->sceneObject->SetActive(static_cast<bool>(icon));
    }
    if (_button) {
        // Removing before adding keeps a second Initialize on the same row from doubling its
        // listeners; the two hub events below are treated the same way.
        _button->OnSuccess.RemoveAll(this);
        _button->OnSuccess.Add(this, &CollectionItemView::OnClick);
    }
    UpdateProgress();
    Hub().onNewCardsIndicatorUpdate.RemoveAll(this);
    Hub().onNewCardsIndicatorUpdate.Add(this, &CollectionItemView::UpdateNewCardsCount);
    Hub().onCardUnlocked.RemoveAll(this);
    Hub().onCardUnlocked.Add(this, [this](CardData&, CardCollectionElement& unlocked) {
        // Compared by address, so the event has to pass the very object that this row points to,
        // not an equal copy.
        if (_collection && &unlocked == _collection.get())
            UpdateProgress();
    });
    SetShown(seasonalBadge, _collection->CollectionType == CollectionType::Seasonal);
}

void CollectionItemView::UpdateProgress() {
    if (!_collection)
        return;
    // Hidden up front for all three states: locked, completed and in progress. In this method just
    // the last one can bring it back, through UpdateNewCardsCount.
    SetShown(_newCardsIndicator, false);
    if (!_collection->IsCollectionUnlocked()) {
        SetShown(_lockedLabel, true);
        SetShown(_completedLabel, false);
        SetShown(_progressText, false);
        SetShown(_progressContainer, false);
        return;
    }
    SetShown(_lockedLabel, false);
    if (_collection->IsCollectionCompleted()) {
        SetShown(_completedLabel, true);
        SetShown(_progressText, false);
        SetShown(_progressContainer, false);
        return;
    }
    const int owned = _collection->GetUnlockedCardCount();
    const int total = Engine::Count(_collection->Cards);
    UpdateNewCardsCount();
    if (_progressBar) {
        // With 3 of 12 cards this gives 0.25, and the text reads 3/12. The casts come before the
        // division because whole numbers would give 0, and a collection without cards gets 0
        // instead of a division by zero.
        _progressBar->fillAmount = total > 0 ? static_cast<float>(owned) / static_cast<float>(total) : 0;
        _progressBar->SetMeshDirty();
    }
    SetText(_progressText, Format("{0}/{1}", owned, total));
    SetShown(_progressText, true);
    SetShown(_progressContainer, true);
    SetShown(_completedLabel, false);
}

void CollectionItemView::UpdateNewCardsCount() {
    if (!_collection)
        return;
    const int count = _collection->GetNewCardCount();
    SetText(_newCardsCountText, Format("{0}", count));
    SetShown(_newCardsIndicator, count > 0);
}

void CollectionItemView::OnClick() {
    if (_collection && _collection->IsCollectionUnlocked())
        Hub().onCollectionDetailViewShow.Invoke(*_collection);
}

// Reward lines

void PackCompletionRewardItem::Set(Ref<Sprite> icon, int amount) {
    if (_icon)
        _icon->sprite = std::move(icon);
    SetText(_amount, Format("{0:N0}", amount));
}

void ShowRewardLines(const Wallet& reward, Ref<Transform> container, Ref<Template> prefab) {
    DestroyChildren(container);
    if (!container || !prefab)
        return;
    for (const Wallet::Deposit& deposit : reward.Deposits) {
        const Ref<SceneObject> line = Instantiate(prefab, container);
        const Ref<Sprite> icon = CurrencyTextDatabase::Exists()
                                     ? CurrencyTextDatabase::Instance()->GetIcon(deposit.Type, deposit.Amount)
                                     : nullptr;
        // The amount is 64 bits wide and Set takes an int, so it is clamped first: 3,000,000,000
        // shows as 2,147,483,647, where a bare cast would turn it negative. The icon is chosen by
        // the full amount.
        if (const auto item = line->GetComponent<PackCompletionRewardItem>())
            item->Set(icon, static_cast<int>(std::clamp<int64_t>(deposit.Amount, INT32_MIN, INT32_MAX)));
    }
}

// A collection's screen

void CollectionDetailView::Awake() {
    if (_backButton)
        _backButton->OnSuccess.Add(this, [this] { SetShown(_container, false); });
    SetShown(_container, false);
    Hub().onCollectionDetailViewShow.Add(this, [this](CardCollectionElement& collection) {
        // The event lends a reference, while the view has to hold on to a pointer, so it fetches
        // one from the database by casino index. A null result is ignored by ShowCollection.
        ShowCollection(CardDatabase::Instance()->FindCollectionByCasinoIndex(collection.CasinoIndex));
    });
    Hub().onCardUnlocked.Add(this, [this](CardData&, CardCollectionElement& collection) {
        if (_currentCollection && &collection == _currentCollection.get())
            RefreshCells();
    });
}

void CollectionDetailView::OnDestroy() {
    if (_backButton)
        _backButton->OnSuccess.RemoveAll(this);
    Hub().onCollectionDetailViewShow.RemoveAll(this);
    Hub().onCardUnlocked.RemoveAll(this);
}

void CollectionDetailView::OnEnable() {
    if (_currentCollection)
        RefreshCells();
}

void CollectionDetailView::ShowCollection(CollectionPointer collection) {
    if (!collection)
        return;
    _currentCollection = collection;
    SetText(_titleText, collection->CollectionName);
    ShowRewardLines(collection->CompletionReward, _rewardContainer, _rewardItemPrefab);
    // Removes just the cells this view recorded and leaves any other children of _cardsContainer
    // alone. They are destroyed before the list is cleared, since the list is how the view finds
    // them.
    for (const Ref<CardItemView>& cell : _cardItems) {
        if (cell)
            DestroyImmediate(cell->sceneObject);
    }
    _cardItems.clear();
    if (_cardItemPrefab && _cardsContainer) {
        for (const CardPointer& card : collection->Cards) {
            const Ref<SceneObject> object = Instantiate(_cardItemPrefab, _cardsContainer);
            object->name = "Card_" + card->id;
            const Ref<CardItemView> cell = object->GetComponent<CardItemView>();
            cell->Initialize(card, collection);
            _cardItems.push_back(cell);
        }
    }
    SetShown(_container, true);
}

void CollectionDetailView::RefreshCells() {
    for (const Ref<CardItemView>& cell : _cardItems) {
        if (cell)
            cell->UpdateCardVisuals();
    }
}

// The completion view

void PackCompletionView::Awake() {
    if (_closeButton)
        _closeButton->OnSuccess.Add(this, &PackCompletionView::OnCloseButton);
    // Completions are just queued and saved as they come in. The end of the pack opening sets off
    // their presentation, so a completion in the middle of it doesn't bring up the view.
    Hub().onCardCollectionCompleted.Add(this, &PackCompletionView::OnCollectionCompleted);
    Hub().onPacksOpenComplete.Add(this, &PackCompletionView::PresentNext);
}

void PackCompletionView::Start() {
    // Collections completed before a quit are presented again, and their rewards paid once.
    for (const int casinoIndex : LoadPending()) {
        const CollectionPointer collection = CardDatabase::Instance()->FindCollectionByCasinoIndex(casinoIndex);
        // Indexes that the database can't resolve are passed over, and a collection already in the
        // queue isn't added twice.
        if (collection && !Contains(_collectionCompleted, collection))
            _collectionCompleted.push_back(collection);
    }
    if (!_collectionCompleted.empty()) {
        if (const auto popups = PopupSystemsManager::Instance())
            popups->cardPackCollectionCompletedInProgress = true;
        PresentNext();
    }
}

void PackCompletionView::OnDestroy() {
    if (_closeButton)
        _closeButton->OnSuccess.RemoveAll(this);
    Hub().onCardCollectionCompleted.RemoveAll(this);
    Hub().onPacksOpenComplete.RemoveAll(this);
}

std::vector<int> PackCompletionView::LoadPending() {
    const std::string saved = PlayerAccountData::Instance().TryGetString(PendingKey, "[]");
    try {
        // Empty text isn't valid JSON and would throw, so it is read as an empty list.
        return FromJsonText<std::vector<int>>(saved.empty() ? "[]" : saved);
    } catch (const std::exception& error) {
        Log::Error("[PackCompletionView] Unreadable {0}, no collection is waiting: {1}", PendingKey, error.what());
        return {};
    }
}

void PackCompletionView::SavePending() const {
    // Presented ones stay saved until their rewards are paid.
    std::vector<int> pending = Mapped(_shownUnpaid, [](const CollectionPointer& c) { return c->CasinoIndex; });
    // A collection on show is in both lists, since it leaves the queue only on closing. With 3
    // closed but unpaid, 5 on show and 7 waiting, _shownUnpaid holds 3 and 5, the queue holds 5
    // and 7, and the saved list is 3, 5, 7.
    for (const CollectionPointer& collection : _collectionCompleted) {
        if (!Contains(_shownUnpaid, collection))
            pending.push_back(collection->CasinoIndex);
    }
    PlayerAccountData::Instance().SetString(PendingKey, ToJsonText(pending));
}

void PackCompletionView::OnCollectionCompleted(CardCollectionElement& completed) {
    const CollectionPointer collection = CardDatabase::Instance()->FindCollectionByCasinoIndex(completed.CasinoIndex);
    if (!collection || Contains(_collectionCompleted, collection))
        return;
    _collectionCompleted.push_back(collection);
    // Saved at once, before anything is shown, so that a quit during the pack opening doesn't lose
    // the reward.
    SavePending();
}

bool PackCompletionView::IsShowing() const {
    return _container && _container->IsActiveSelf();
}

void PackCompletionView::PresentNext() {
    // A repeated call must stop here while a collection is on show: that one stays at the front of
    // the queue, and a second pass would add its reward to the wallet again.
    if (_collectionCompleted.empty() || _presenting)
        return;
    _presenting = true;
    const CollectionPointer collection = _collectionCompleted.front();
    SetText(_collectionNameText, collection->CollectionName);
    if (_collectionIcon) {
        const Ref<Sprite> icon = CollectionIconOf(*collection);
        _collectionIcon->sprite = icon;
        _collectionIcon->sceneObject->SetActive(static_cast<bool>(icon));
    }
    // Collects the reward without paying it. Two collections worth 100 and 250 of one currency add
    // up to 350, which OnCloseButton pays in a single credit.
    _rewardWallet.Add(collection->CompletionReward);
    if (!Contains(_shownUnpaid, collection))
        _shownUnpaid.push_back(collection);
    ShowRewardLines(collection->CompletionReward, _collectionRewardsContainer, _collectionRewardPrefab);
    SetShown(_container, true);
}

void PackCompletionView::OnCloseButton() {
    if (!_presenting)
        return;
    _presenting = false;
    // The front is the collection just presented. Payment waits below until the queue is empty, so
    // a quit halfway leaves every one of them saved and unpaid.
    if (!_collectionCompleted.empty())
        _collectionCompleted.erase(_collectionCompleted.begin());
    if (!_collectionCompleted.empty())
        return PresentNext();
    SetShown(_container, false);
    // Through the account, which announces the credit as every other reward's, naming the collections that it pays
    // for: each by its casino, and by its season if it has one.
    const auto named = [](const CollectionPointer& collection) {
        const std::string& season = collection->CurrentSeasonId();
        return season.empty() ? ::ToString(collection->CasinoIndex)
                              : Format("{0} of {1}", collection->CasinoIndex, season);
    };
    // Has to be built before _shownUnpaid is cleared. Casino 4 without a season and casino 7 in
    // season S2 give "4,7 of S2".
    const std::string paidFor = Join(",", Mapped(_shownUnpaid, named));
    PlayerAccountData::Instance().AddToWallet(_rewardWallet, "CardCollection", "CompletionReward",
                                              MetricsCollector::CreateMetricsBatchID(), false,
                                              {{"Collections", paidFor}});
    Log::Info("[PackCompletionView] Paid the completion rewards: {0}", _rewardWallet.ToString());
    // Wallet and list are emptied first and the saving comes last. The queue is empty too by now,
    // so SavePending writes an empty list; saved before the clearing, the paid collections would
    // be presented and paid again at the next Start.
    _rewardWallet.ForceClear();
    _shownUnpaid.clear();
    SavePending();
}

// The badge

void NewCardsIndicator::Start() {
    Hub().onNewCardsIndicatorUpdate.Add(this, &NewCardsIndicator::UpdateText);
    UpdateText();
}

void NewCardsIndicator::OnDestroy() {
    Hub().onNewCardsIndicatorUpdate.RemoveAll(this);
}

void NewCardsIndicator::UpdateText() {
    // Without a database the badge keeps its present state.
    if (!CardDatabase::Exists())
        return;
    const int count = _collectionType == CollectionType::Seasonal ? CardDatabase::Instance()->GetNewSeasonalCardCount()
                                                                  : CardDatabase::Instance()->GetNewCardCount();
    SetText(_newCardsCountText, Format("{0}", count));
    SetShown(_newCardsIndicator, count > 0);
}

} // namespace Tarv::BQY
