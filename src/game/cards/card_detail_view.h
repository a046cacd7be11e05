#pragma once

#include "game/account/currencies.h"
#include "game/cards/card_views.h"

namespace Engine {
class Animator;
class LayoutGroup;
} // namespace Engine

namespace Tarv::BQY {

class CardDetailAnimationController;

/// The large view of one card: its face, description, copies and place in the collection. It pages through the
/// collection, and unlocks a card that is not collected yet for a wild card, with a flip.
class CardDetailView : public CardVisualBase {
    DERIVED_FIELDS(CardVisualBase, _container, _cardDescriptionLabel, _wildCardCurrency, _sendToFriendEnabled,
                   _lockedStateContainer, _unlockButton, _unlockLockedButtonImage, _wildCardCostText, _wildCardIcon,
                   _unlockedStateContainer, _cardCountText, _sendToFriendButton, _previousButton, _nextButton,
                   _closeButton, _confirmButton, _cardIndexText, _confirmationContainer, _cardDetailParentObject,
                   _cardRevealDuration, _cardRevealEase, _anticipationDuration, _flipDuration, _bounceDuration,
                   _rarityAnimationDuration, _rarityLayoutGroup, _frontVfxObjects, _puffVfx, _confettiBurstVfx)

public:
    static constexpr int UNLOCK_COST = 1;

    void Awake() override;
    void OnDestroy() override;
    void Initialize(CardPointer card, CollectionPointer collection) override;
    void UpdateCardState() override;

    void Open(CardPointer card, CollectionPointer collection);
    void OnUnlockButton();
    void OnConfirmUnlock();
    void ShowPrevious();
    void ShowNext();
    void OnCloseButton();
    void OnSendToFriend();
    bool IsUnlocking() const { return _unlocking; }

    Ref<SceneObject> _container;
    Ref<Engine::Label> _cardDescriptionLabel;
    GameCurrencies _wildCardCurrency = GameCurrencies::WildCard;
    bool _sendToFriendEnabled = false;
    Ref<SceneObject> _lockedStateContainer;
    Ref<Tarv::ButtonScript> _unlockButton;
    Ref<SceneObject> _unlockLockedButtonImage;
    Ref<Engine::Label> _wildCardCostText;
    Ref<Engine::Image> _wildCardIcon;
    Ref<SceneObject> _unlockedStateContainer;
    Ref<Engine::Label> _cardCountText;
    Ref<Tarv::ButtonScript> _sendToFriendButton, _previousButton, _nextButton, _closeButton, _confirmButton;
    Ref<Engine::Label> _cardIndexText;
    Ref<SceneObject> _confirmationContainer;
    Ref<RectTransform> _cardDetailParentObject;
    float _cardRevealDuration = 0.5f;
    Ease _cardRevealEase = Ease::OutBack;
    float _anticipationDuration = 0.3f;
    float _flipDuration = 0.6f;
    float _bounceDuration = 0.5f;
    float _rarityAnimationDuration = 0.8f;
    Ref<Engine::LayoutGroup> _rarityLayoutGroup;
    std::vector<Ref<SceneObject>> _frontVfxObjects;
    Ref<SceneObject> _puffVfx, _confettiBurstVfx;

    CardList _allCards;
    int _currentCardIndex = -1;

private:
    void RefreshDetail();
    void RefreshUnlockButton();
    void PlayReveal();
    void PlayUnlockAnimation();
    /// The animated glint over the card, when the view has one.
    Ref<CardDetailAnimationController> Glint() const;
    /// Adds the pips' pops at `start`; gives the time they end.
    float AddPipPops(Sequence& sequence, float start);
    void FinishUnlock();
    void PageTo(int index);
    void OnSentToFriendCompleted(CardData& card, CardCollectionElement& collection);

    bool _unlocking = false;
    Vector3 _unlockScale{1};
    Vector2 _unlockPosition{0};
};

/// Plays the detail view's reveal and unlock on an animator instead of tweens.
class CardDetailAnimationController : public Component {
    FIELDS(_animator)

public:
    static constexpr const char* ANIM_CARD_REVEAL = "CardReveal";
    static constexpr const char* ANIM_CARD_UNLOCK = "CardUnlock";

    void PlayCardRevealAnimation();
    void PlayCardUnlockAnimation(std::function<void()> onCardUnlockRevealCardEvent);
    /// The unlock clip calls this at its reveal moment.
    void CardUnlockRevealCardEvent();

    Ref<Engine::Animator> _animator;

private:
    std::function<void()> _onCardUnlockRevealCardEvent;
};

} // namespace Tarv::BQY
