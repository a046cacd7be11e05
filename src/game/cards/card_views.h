#pragma once

#include "engine/tween/tween.h"
#include "game/account/wallet.h"
#include "game/cards/card_databases.h"

namespace Engine {
class Image;
class Label;
class Material;
class RectTransform;
} // namespace Engine

namespace Tarv {
class ButtonScript;
}

namespace Tarv::BQY {

/// What the grid's cell and the card detail view share: a card's face, back, name, rarity border and pips.
class CardVisualBase : public Component {
    FIELDS(_cardImage, _cardBack, _defaultSprite, _rarityBorder, _rarityObjects, _grayScaleMaterial, _cardNameLabel,
           _seasonalBadge, _cardNameContainer, _cardNameContainerCollected)

public:
    void OnDestroy() override;
    virtual void Initialize(CardPointer card, CollectionPointer collection);
    virtual void UpdateCardVisuals();
    virtual void UpdateCardState();

    /// The pips that the grid and the detail view show for a rarity; the pack face has a rule of its own.
    static std::vector<int> PipsFor(CardRarity rarity);
    static Color GetRarityColor(CardRarity rarity);

    Ref<Engine::Image> _cardImage, _cardBack;
    Ref<Sprite> _defaultSprite;
    Ref<Engine::Image> _rarityBorder;
    std::vector<Ref<Engine::Image>> _rarityObjects;
    Ref<Engine::Material> _grayScaleMaterial;
    Ref<Engine::Label> _cardNameLabel;
    Ref<SceneObject> _seasonalBadge, _cardNameContainer, _cardNameContainerCollected;

    CardPointer _cardData;
    CollectionPointer _collection;

protected:
    virtual void UpdateRarityObjects();
    virtual void UpdateSeasonalBadge();
    virtual bool IsCardCollected() const;
    virtual int GetCardCount() const;
    virtual void PlayCardRevealAnimation(float duration, Ease ease);

    Sequence _cardAnimation;
};

/// One cell of a collection's grid. A tap opens the card's detail view.
class CardItemView : public CardVisualBase {
    DERIVED_FIELDS(CardVisualBase, _newIndicator, _glowEffect, _clickButton)

public:
    void Awake() override;
    void OnDestroy() override;
    void Initialize(CardPointer card, CollectionPointer collection) override;
    void UpdateCardVisuals() override;
    bool IsShowingNewEffect() const { return _newCardAnimation.IsActive(); }

    Ref<SceneObject> _newIndicator;
    Ref<Engine::Image> _glowEffect;
    Ref<Tarv::ButtonScript> _clickButton;

private:
    void UpdateItem();
    void ShowNewCardEffect();
    void HideNewCardEffect();

    Sequence _newCardAnimation;
};

/// One drawn card, during a pack opening.
class CardView : public Component {
    FIELDS(_rarityObjects, _images, _newCardIndicator, _glowEffect, _seasonalBadge, _cardBack, _cardName, _revealDelay,
           _glowDuration)

public:
    void Awake() override;
    void OnDestroy() override { _currentAnimation.Kill(); }
    void SetCard(CardPointer card, bool isNewCard, bool isSeasonal);

    std::vector<Ref<SceneObject>> _rarityObjects;
    std::vector<Ref<Engine::Image>> _images;
    Ref<SceneObject> _newCardIndicator;
    Ref<Engine::Image> _glowEffect;
    Ref<SceneObject> _seasonalBadge;
    Ref<Engine::Image> _cardBack;
    Ref<Engine::Label> _cardName;
    float _revealDelay = 0.3f;
    float _glowDuration = 1;

private:
    Sequence _currentAnimation;
};

class CollectionItemView;

/// The collections screen: a row for each evergreen collection, or for each of the running season's.
class CollectionsView : public Component {
    FIELDS(_container, _collectionsContainer, _collectionItemPrefab, _backButton, _seasonsButton,
           _closeSeasonsViewButton, _seasonsBackButton, _seasonalNewItemsIndicator, _seasonsMainGameObject,
           _seasonalNewItemsText)

public:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;

    void Show();
    void BuildEvergreenRows();
    void BuildSeasonRows();
    void UpdateSeasonalBadge();
    const std::vector<Ref<CollectionItemView>>& Rows() const { return _collectionItems; }

    Ref<SceneObject> _container;
    Ref<Transform> _collectionsContainer;
    Ref<Template> _collectionItemPrefab;
    Ref<Tarv::ButtonScript> _backButton, _seasonsButton, _closeSeasonsViewButton;
    Ref<SceneObject> _seasonsBackButton, _seasonalNewItemsIndicator, _seasonsMainGameObject;
    Ref<Engine::Label> _seasonalNewItemsText;

private:
    void BuildRows(const CollectionList& collections);
    void UpdateAllRows();

    std::vector<Ref<CollectionItemView>> _collectionItems;
};

/// One collection's row: its name, icon and progress, or that it is locked or completed.
class CollectionItemView : public Component {
    FIELDS(_collectionIcon, _collectionName, _progressContainer, _progressText, _progressBar, _completedLabel,
           _lockedLabel, _button, _newCardsIndicator, _newCardsCountText, seasonalBadge)

public:
    void OnDestroy() override;
    void Initialize(CollectionPointer collection);
    void UpdateProgress();

    Ref<Engine::Image> _collectionIcon;
    Ref<Engine::Label> _collectionName;
    Ref<SceneObject> _progressContainer;
    Ref<Engine::Label> _progressText;
    Ref<Engine::Image> _progressBar;
    Ref<SceneObject> _completedLabel, _lockedLabel;
    Ref<Tarv::ButtonScript> _button;
    Ref<SceneObject> _newCardsIndicator;
    Ref<Engine::Label> _newCardsCountText;
    Ref<SceneObject> seasonalBadge;
    CollectionPointer _collection;

private:
    void UpdateNewCardsCount();
    void OnClick();
};

/// The collection's icon, else its casino's, else none.
Ref<Sprite> CollectionIconOf(const CardCollectionElement& collection);

/// One reward line: an icon and an amount.
class PackCompletionRewardItem : public Component {
    FIELDS(_icon, _amount)

public:
    void Set(Ref<Sprite> icon, int amount);

    Ref<Engine::Image> _icon;
    Ref<Engine::Label> _amount;
};

/// Builds a line of `prefab` under `container` for each deposit of `reward`.
void ShowRewardLines(const Wallet& reward, Ref<Transform> container, Ref<Template> prefab);

class CardItemView;

/// One collection's screen: its cards in a grid, and its completion reward.
class CollectionDetailView : public Component {
    FIELDS(_container, _cardsContainer, _cardItemPrefab, _backButton, _titleText, _rewardContainer, _rewardItemPrefab)

public:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void ShowCollection(CollectionPointer collection);
    const std::vector<Ref<CardItemView>>& Cells() const { return _cardItems; }

    Ref<SceneObject> _container;
    Ref<Transform> _cardsContainer;
    Ref<Template> _cardItemPrefab;
    Ref<Tarv::ButtonScript> _backButton;
    Ref<Engine::Label> _titleText;
    Ref<Transform> _rewardContainer;
    Ref<Template> _rewardItemPrefab;

private:
    void RefreshCells();

    std::vector<Ref<CardItemView>> _cardItems;
    CollectionPointer _currentCollection;
};

/// After the packs are opened, presents each collection completed meanwhile, and pays the rewards when the last one is
/// dismissed. The waiting collections are kept in the account, so a quit loses none of them.
class PackCompletionView : public Component {
    FIELDS(_container, _collectionRewardsContainer, _collectionRewardPrefab, _collectionNameText, _collectionIcon,
           _closeButton)

public:
    /// The casino indices of the collections waiting to be presented, as a JSON list.
    static constexpr const char* PendingKey = "CardCollection_PendingCompletions";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Presents the first waiting collection, unless one is on show already.
    void PresentNext();
    bool IsShowing() const;
    bool HasWaitingCollections() const { return !_collectionCompleted.empty(); }
    static std::vector<int> LoadPending();

    Ref<SceneObject> _container;
    Ref<Transform> _collectionRewardsContainer;
    Ref<Template> _collectionRewardPrefab;
    Ref<Engine::Label> _collectionNameText;
    Ref<Engine::Image> _collectionIcon;
    Ref<Tarv::ButtonScript> _closeButton;

private:
    void OnCollectionCompleted(CardCollectionElement& collection);
    void OnCloseButton();
    void SavePending() const;

    std::vector<CollectionPointer> _collectionCompleted;
    std::vector<CollectionPointer> _shownUnpaid; ///< Presented, with their rewards in `_rewardWallet`.
    Wallet _rewardWallet;
    bool _presenting = false;
};

/// A badge with the number of new cards: the season's, or all of them.
class NewCardsIndicator : public Component {
    FIELDS(_newCardsCountText, _newCardsIndicator, _collectionType)

public:
    void Start() override;
    void OnDestroy() override;
    void UpdateText();

    Ref<Engine::Label> _newCardsCountText;
    Ref<SceneObject> _newCardsIndicator;
    CollectionType _collectionType = CollectionType::Evergreen;
};

} // namespace Tarv::BQY
