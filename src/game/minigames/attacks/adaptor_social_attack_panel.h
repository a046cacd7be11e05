/*
 * Shows whom a vault heist or raid will hit and lets the player pick another target. The panel is
 * itself the header's builder: it keeps one strategy, which words the header through the panel's
 * setters, so the two minigames can differ without the panel knowing either look. Rows hold a Ref
 * to their host panel, and a change request brings it both the chosen target and the row's avatar
 * image, the two things needed to switch target and to start the flying copy. Targets travel as
 * shared pointers, so the list, a row and a running task can hold the same one.
 */
#pragma once

#include "engine/tween/ease.h"
#include "game/binding/adaptor_dynamic_base.h"
#include "game/minigames/attacks/social_attack_target_service.h"

namespace Engine {
// Declaring the names is enough here because the members only hold Ref handles to these types;
// code that calls into them needs their full headers.
class Button;
class Image;
class Label;
class RectTransform;
} // namespace Engine

namespace Tarv {

class AdaptorList;
class DynamicButtonScript;

ENUM(SocialAttackPanelMode, Friends = 0, Revenge = 1);

/// What the header of the attack target panel offers its look to.
class ISocialAttackUIBuilder {
public:
    virtual ~ISocialAttackUIBuilder() = default;
    // The setters return the builder so that calls can be chained, as in
    // SetGameTypeText(a).SetPlayerNameText(b).Build().
    virtual ISocialAttackUIBuilder& SetGameTypeText(const std::string& text) = 0;
    virtual ISocialAttackUIBuilder& SetPlayerNameText(const std::string& text) = 0;
    // Takes finished text, not a number, so the amount has to be formatted before it gets here.
    virtual ISocialAttackUIBuilder& SetBankrollAmount(const std::string& text) = 0;
    virtual ISocialAttackUIBuilder& ShowBankrollAmount(bool show) = 0;
    virtual void Build() = 0;
};

/// One look of the target header.
class ISocialAttackUIStrategy {
public:
    virtual ~ISocialAttackUIStrategy() = default;
    // Receives the name but no amount; a look that opens with an amount has to bring its own, as
    // CasinoCashoutUIStrategy does through its constructor.
    virtual void ConfigureUI(ISocialAttackUIBuilder& builder, const std::string& playerName) = 0;
    virtual void UpdateBankrollDisplay(ISocialAttackUIBuilder& builder, int64_t amount) = 0;
};

/// The raid's header: "Ann bankroll:" over the coins to be taken.
class CasinoCashoutUIStrategy : public ISocialAttackUIStrategy {
public:
    static constexpr const char* GameTypeText = "Casino Cash-Out";
    // Carries its own leading space, so it joins straight onto the name; VaultSuffix has none
    // because the apostrophe must touch the name.
    static constexpr const char* BankrollSuffix = " bankroll:";
    static constexpr const char* NumberFormat = "N0";

    explicit CasinoCashoutUIStrategy(int64_t initialBankrollAmount) : initialBankrollAmount(initialBankrollAmount) {}
    void ConfigureUI(ISocialAttackUIBuilder& builder, const std::string& playerName) override;
    void UpdateBankrollDisplay(ISocialAttackUIBuilder& builder, int64_t amount) override;

private:
    int64_t initialBankrollAmount;
};

/// The heist's header: "Ann's Vault", without a bankroll.
class VaultHeistUIStrategy : public ISocialAttackUIStrategy {
public:
    static constexpr const char* GameTypeText = "Vault Heist";
    static constexpr const char* VaultSuffix = "'s Vault";

    void ConfigureUI(ISocialAttackUIBuilder& builder, const std::string& playerName) override;
    // Deliberately empty: this header has no bankroll, so a caller can pass any amount, say 5000,
    // through the interface without checking which look is active, and nothing changes.
    void UpdateBankrollDisplay(ISocialAttackUIBuilder&, int64_t) override {}
};

/// Inside the vault heist and the raid: shows the current target and, before the first pick, lets the player choose a
/// friend, or an attacker to take revenge on, from a list that slides in.
class AdaptorSocialAttackPanel : public AdaptorDynamicBase, public ISocialAttackUIBuilder {
    // These names match members declared below, so renaming one means changing it here too. The
    // callbacks, the target list and the animation flags are left out.
    DERIVED_FIELDS(AdaptorDynamicBase, currentTargetAvatar, gameTypeText, playerNameText, bankrollAmountText,
                   friendsButton, revengeButton, panelMode, panelContainer, closeButton, panelTitleText, targetsList,
                   noTargetsStateObject, noTargetsText, actionContainer, slideInDuration, slideOutDuration, slideInEase,
                   slideOutEase)

public:
    static constexpr const char* LogCategory = "SocialAttackPanel";
    static constexpr const char* PersistentPlayerKey = "SELECTED_LEADERBOARD_PLAYER";
    static constexpr const char* ProfileMenuEvent = "OtherPlayerProfileViewPopup";
    static constexpr const char* ProfileMenuContext = "PlayerProfile";
    static constexpr const char* FriendsAttackTitle = "Attack Your Friend";
    static constexpr const char* RevengeAttackTitle = "Choose Enemy To Revenge!";
    static constexpr const char* NoFriendsText = "No Friends?";
    static constexpr const char* NoRevengeText = "No Revenge Targets";

    void Adapt(const DataPointer& element) override;
    void Start() override;
    void OnDestroy() override;

    ISocialAttackUIBuilder& SetGameTypeText(const std::string& text) override;
    ISocialAttackUIBuilder& SetPlayerNameText(const std::string& text) override;
    ISocialAttackUIBuilder& SetBankrollAmount(const std::string& text) override;
    ISocialAttackUIBuilder& ShowBankrollAmount(bool show) override;
    // Nothing is left to do here, so a setter must not rely on this call to make its text appear.
    void Build() override {}

    void InitializeForMinigame(std::shared_ptr<ISocialAttackUIStrategy> strategy);
    Task<> OnMinigameInteraction();
    Ref<Transform> GetCurrentTargetAvatarTransform() const;
    void RefreshTargetDisplayFromService();
    // Takes the raw number, whereas SetBankrollAmount takes text; the strategy's
    // UpdateBankrollDisplay is the step that joins the two.
    void UpdateBankrollAmount(int64_t amount);
    Task<> ShowPanel(SocialAttackPanelMode mode);
    Task<> ClosePanel();
    void OnAttackTargetChangeRequested(std::shared_ptr<SocialAttackTargetData> target, Ref<Image> sourceAvatar);
    void OnProfileRequested(const std::shared_ptr<SocialAttackTargetData>& target);
    void AdvanceRandomTargetCycle(int count);
    void ToggleFriends() { Toggle(SocialAttackPanelMode::Friends); }
    void ToggleRevenge() { Toggle(SocialAttackPanelMode::Revenge); }
    // Drops the task that ClosePanel returns, so the caller cannot tell when closing has finished.
    // Code that must wait for the end should await ClosePanel itself.
    void Close() { ClosePanel(); }

    Ref<Image> currentTargetAvatar;
    Ref<Label> gameTypeText;
    Ref<Label> playerNameText;
    Ref<Label> bankrollAmountText;
    Ref<DynamicButtonScript> friendsButton;
    Ref<DynamicButtonScript> revengeButton;
    SocialAttackPanelMode panelMode = SocialAttackPanelMode::Revenge;
    Ref<RectTransform> panelContainer;
    Ref<DynamicButtonScript> closeButton;
    Ref<Label> panelTitleText;
    Ref<AdaptorList> targetsList;
    Ref<SceneObject> noTargetsStateObject;
    Ref<Label> noTargetsText;
    Ref<RectTransform> actionContainer;
    float slideInDuration = 0.5f;
    float slideOutDuration = 0.3f;
    // OutBack runs slightly past the end point and settles back, while InBack first pulls a little
    // the other way. The panel may therefore briefly leave the stretch between its two positions.
    Ease slideInEase = Ease::OutBack;
    Ease slideOutEase = Ease::InBack;

    // Each of these two slots holds a single callback: assigning another replaces the first. Test
    // a slot before calling it, since an empty std::function throws std::bad_function_call.
    std::function<void(std::shared_ptr<SocialAttackTargetData>)> OnAttackTargetSelected;
    std::function<Ref<Transform>()> GetTargetAvatarTransform;
    std::vector<std::shared_ptr<SocialAttackTargetData>> currentTargets;
    int randomTargetCycleIndex = 0;
    bool isListPanelAnimating = false;
    bool hasMinigameInteractionOccurred = false;

private:
    void Toggle(SocialAttackPanelMode mode);
    void SetModeTexts();
    void LoadTargets();
    void SyncCycleIndex();
    void UpdateTargetDisplay();
    // The target is passed by value, so the task keeps the one it began with even if
    // currentDisplayTarget moves on while the picture loads.
    Task<> LoadCurrentAvatar(std::shared_ptr<SocialAttackTargetData> target);
    Task<> KeepNewPlayerOut();
    // Works out a position from the rect and returns it; the const reference means the rect itself
    // is not moved.
    Vector2 OffScreenRight(const RectTransform& rect) const;

    // Both start out equal, so there is no distance to slide until they have been set.
    Vector2 hiddenPosition{}, visiblePosition{};
    // Pairs of string and target type describing a filled list. No value differs from an empty
    // vector: the first means no list has been recorded, the second that a list with no targets
    // has.
    std::optional<std::vector<std::pair<std::string, AttackTargetType>>> lastPopulatedTargets;
    std::shared_ptr<ISocialAttackUIStrategy> currentUIStrategy;
    std::shared_ptr<SocialAttackTargetData> currentDisplayTarget;
    bool started = false;
};

/// One row of the attack target panel's list.
class AdaptorSocialAttackListItem : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, avatarImage, playerNameText, additionalInfoText, attackButton, profileButton,
                   attackButtonText, selectionHighlight, revengeButtonColor, randomButtonColor, friendButtonColor)

public:
    static constexpr const char* LogCategory = "SocialAttackListItem";

    void Adapt(const DataPointer& element) override;
    void Start() override;
    void OnDestroy() override;
    void OnAttackClicked();
    void OnProfileClicked();

    Ref<Image> avatarImage;
    Ref<Label> playerNameText;
    Ref<Label> additionalInfoText;
    Ref<DynamicButtonScript> attackButton;
    Ref<Button> profileButton;
    Ref<Label> attackButtonText;
    Ref<SceneObject> selectionHighlight;
    // Red, amber and green tints, one for each kind of target, all at full alpha. They are
    // defaults, and the field list above names them too.
    Color revengeButtonColor{1, 0.3f, 0.3f, 1};
    Color randomButtonColor{1, 0.8f, 0.2f, 1};
    Color friendButtonColor{0.3f, 0.8f, 0.3f, 1};
    std::shared_ptr<SocialAttackTargetData> currentTargetData;
    Ref<AdaptorSocialAttackPanel> hostPanel;

private:
    // As in the panel, the task owns its target, because currentTargetData may point to another
    // one before the load ends.
    Task<> LoadAvatar(std::shared_ptr<SocialAttackTargetData> target);
};

/// Flies a copy of a row's avatar onto the current target's.
namespace SocialAttackDooberAnimator {
constexpr float AnimationDuration = 0.6f;
// Takes both handles by value, so the animation does not depend on the caller's variables staying
// alive while it runs.
Task<> PlayDooberAnimation(Ref<Image> source, Ref<Image> target);
} // namespace SocialAttackDooberAnimator

} // namespace Tarv

namespace Engine {
class SpriteRenderer;
}

namespace Tarv::BQY {

/// Shows the selected attack target's name and picture elsewhere in the scene, again after each raid and heist.
class FriendAttackAdaptor : public Component {
    FIELDS(FriendNameText, FriendIconImage, AdditionalTextFields, useStart)

public:
    void OnAwake();
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    Ref<Label> FriendNameText;
    Ref<SpriteRenderer> FriendIconImage;
    // Further labels beside FriendNameText; the vector may be empty, so a scene can do without
    // them.
    std::vector<Ref<Label>> AdditionalTextFields;
    bool useStart = false;

private:
    void Subscribe();
    Task<> Refresh();
};

} // namespace Tarv::BQY
