#pragma once

#include "game/account/wallet.h"
#include "game/cards/card_pack_config.h"
#include "game/sound/core_sound_var.h"

#include <deque>

namespace Tarv {
class ButtonScript;
class SkeletalAnimationQueue;
} // namespace Tarv

/// Announces every deposit of pack currency into the player's wallet as a received pack.
class PackListener : public Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    void OnWalletChanged(Tarv::Wallet::WalletChangeType changeType, const Tarv::Wallet::Deposit& delta);
};

/// One deposit of packs, opened one pack at a time.
struct PackOpeningRequest {
    Tarv::BQY::PackTier Tier = Tarv::BQY::PackTier::Basic;
    int Amount = 0; ///< Packs still to open.
};

/// Opens the player's card packs, one after the other: the pack figure reveals and opens, the drawn cards are laid out,
/// and the continue button leads to the next pack or closes the view.
class PackOpeningView : public Component {
    FIELDS(_cardSpawnDelay, _container, _cardsContainer, _cardPrefab, _closeButton, _continueButton, _animation,
           _packRevealAnimationName, _packOpeningAnimationName, _packVanishAnimationName, PackOpeningSound,
           PackRevealSound, CardSpawnSound)

public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    Task<> OnPackReceived(Tarv::BQY::PackTier tier, int amount);
    void StartPackOpening();
    bool ProcessNextPack();
    Task<> SpawnCards(Tarv::BQY::PackTier tier);
    void OnSpawnComplete();
    Task<> OnContinueButtonPressed();
    void OnBackgroundButtonPressed();
    void Hide();

    bool IsRunning() const { return _isRunning; }
    bool HasQueuedPacks() const;

    float _cardSpawnDelay = 0.2f;
    Ref<SceneObject> _container;
    Ref<Transform> _cardsContainer;
    Ref<Template> _cardPrefab;
    Ref<Tarv::ButtonScript> _closeButton;
    Ref<Tarv::ButtonScript> _continueButton;
    Ref<Tarv::SkeletalAnimationQueue> _animation;
    std::string _packRevealAnimationName = "pack_reveal";
    std::string _packOpeningAnimationName = "pack_opening";
    std::string _packVanishAnimationName = "pack_vanish";
    Tarv::CoreSoundVar PackOpeningSound, PackRevealSound, CardSpawnSound;

private:
    Routine OfferToPopupQueue();
    Routine ShowPackNextFrame();
    void SetCloseButtonInteractable(bool interactable);
    void SetContinueShown(bool shown);

    std::deque<PackOpeningRequest> _packQueue;
    std::optional<PackOpeningRequest> _currentRequest;
    bool _isRunning = false;
    bool _shouldBypass = false;
    bool _canBypass = false;
    bool _continueArmed = false; ///< The continue button takes one press each time it is shown.
};
