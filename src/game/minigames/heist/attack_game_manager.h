/*
 * Holds the scene-wired settings of the heist together with the state of the round being played. A
 * round enters through TriggerBonusGame, and each picked bag through BagRevealed; the private
 * coroutines do the rest. Other code can follow the input lock by subscribing to the static event
 * or by asking InputLocked(). Public fields are filled by the scene, but SetupBonusGame overwrites
 * the two tutorial overrides in every round.
 */
#pragma once

#include "game/core/prelude.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
// Declarations are enough here because these types are held only through Ref; the source file
// includes the full ones.
class Image;
class Label;
class RectTransform;
class Sprite;
} // namespace Engine

namespace Velvorn::Game::Common {

class GoldBag;

/// The vault heist as a scene of its own: the same doors and gold bags against a made-up opponent, tuned in its own
/// fields, paid by the win popup alone, and reported to nobody. Only what the scene wires starts it.
class AttackGameManager : public Component {
public:
    using InputLockStateChanged = Event<bool>;
    // Distance a door travels sideways from its home: a left door at 0 waits at -650, and a right
    // door at 0 waits at 650.
    static constexpr float Offset = 650;

    // Empty before the first Awake and after the registered manager is destroyed, so test it
    // before use.
    static Ref<AttackGameManager> Instance() { return instance; }
    /// Raised when the input lock changes, with the new state.
    static InputLockStateChanged OnInputLockStateChanged;

    void TriggerBonusGame();
    // The handler may be empty. It gets true when the first pick breaks the shield and false when
    // it wins coins; empty bags and later picks do not call it.
    void BagRevealed(int value, bool skipShieldCheck, std::function<void(bool)> onShieldStateChanged);
    bool IsInputLocked() const { return InputLocked(); }
    bool InputLocked() const { return inputLocked; }
    void LockInput() { SetInputLocked(true); }
    void UnlockInput() { SetInputLocked(false); }
    // Is 0 from the start of a round until its first pick pays.
    int GetEarned() const { return earned; }
    bool WasShieldBroken() const { return wasShieldBroken; }
    void ResetCoinOverrideValue();
    void ResetTutorialSequence();
    void OnTransitiopnScreenTapped() {}
    static void Subscribe(Owner owner, std::function<void(bool)> handler);
    static void Unsubscribe(Owner owner);

    FIELDS(overrideCoinValue, forceShieldSelection, uiCanvasOverlayBonusGame, startingAttempts, LowestBag, MiddleBag,
           HighestBag, leftDoor, rightDoor, doorsParent, miniGameIcon, fakeFriendImage, fakeFriendName1,
           fakeFriendName2, miniGame, bags, bagClosedEffects, totalEarn, currText, currTextParent, currTextRayObj,
           additionalTextComponents, shieldNormal, shieldBroken, Shield, InitGameSound, StartGameSound, CoinBagSound,
           EmptyBagSound, ShieldBagSound, VictorySound, ShieldLossSound, doorSlamSound, doorOpenSound)

    float overrideCoinValue = 0;
    bool forceShieldSelection = false;
    Ref<SceneObject> uiCanvasOverlayBonusGame;
    int32_t startingAttempts = 1;
    // For each tier, x is the lowest and y the highest draw, before rounding to thousands. Two
    // bags come from the lowest tier and one from each of the others.
    Vector2 LowestBag{}, MiddleBag{}, HighestBag{};
    Ref<RectTransform> leftDoor, rightDoor;
    Ref<SceneObject> doorsParent;
    Ref<RectTransform> miniGameIcon;
    Ref<Image> fakeFriendImage;
    Ref<Label> fakeFriendName1, fakeFriendName2;
    Ref<SceneObject> miniGame;
    // Four values are dealt per round, so a fifth bag would get none.
    std::vector<Ref<GoldBag>> bags;
    std::vector<Ref<SceneObject>> bagClosedEffects;
    Ref<Label> totalEarn, currText;
    Ref<SceneObject> currTextParent, currTextRayObj;
    std::vector<Ref<Label>> additionalTextComponents;
    Ref<Sprite> shieldNormal, shieldBroken;
    Ref<Image> Shield;
    Tarv::CoreSoundVar InitGameSound, StartGameSound, CoinBagSound, EmptyBagSound, ShieldBagSound, VictorySound,
        ShieldLossSound, doorSlamSound, doorOpenSound;

private:
    void Awake() override;
    void Start() override;
    // Releases the lock so that listeners do not stay blocked by a disabled manager.
    void OnDisable() override { SetInputLocked(false); }
    void OnDestroy() override;
    void OnQuit() override;

    void SetInputLocked(bool locked);
    Task<> StartGame();
    Task<> SetupBonusGame();
    Task<> PlayIntro();
    Task<> Reveal(int value, bool skipShieldCheck, std::function<void(bool)> onShieldStateChanged);
    Task<> EndSequence();
    Task<> PlayOutro();
    Task<> Slam();
    Task<> Open();
    Task<> WaitForFlag(std::string flag);
    void PrepareDoors();
    void SetResult(const std::string& text, bool coins);
    void Trigger(const Ref<SceneObject>& object, const char* trigger) const;

    static inline Ref<AttackGameManager> instance;
    bool inputLocked = false;
    int earned = 0;
    // This default lasts only until StartGame copies startingAttempts over it.
    int attempts = 3;
    bool wasShieldBroken = false;
    bool _isPlaying = false;
    // Recorded by PrepareDoors and read by Slam and Open, so PrepareDoors has to run first.
    Vector2 leftHome{}, rightHome{};
};

} // namespace Velvorn::Game::Common
