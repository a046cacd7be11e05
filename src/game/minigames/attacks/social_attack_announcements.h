#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/core/singleton.h"

namespace Engine {
class Button;
class Image;
class Label;
} // namespace Engine

namespace Tarv {

class AdaptorList;
class DynamicButtonScript;
class SocialAttackMessage;
class SocialAttackMessagesDatabase;

/// Decides, once in a run, whether to tell the player of the attacks that happened while they were away.
class SocialAttackAnnouncementManager : public SpawningSingletonComponent<SocialAttackAnnouncementManager> {
public:
    /// The popup queue asks this when it has nothing else to show. The first question asked once the manager has
    /// started uses the run's announcement up; it is yes when the inbox, warmed at sign-in, holds attacks.
    static bool ShouldShowAnnouncementPopup();

    void Awake() override;
    void Start() override;
    void OnFocus(bool hasFocus) override;
    void OnDestroy() override;

    bool isReadyToShowAnnouncements = false;
    bool hasProcessedAnnouncementsThisSession = false;

private:
    bool CanShowAnnouncement() const { return isReadyToShowAnnouncements && !hasProcessedAnnouncementsThisSession; }
};

/// The popup "Recent Attacks": one row for each attack, newest first. Closing it acknowledges the attacks it showed,
/// which is when they take their coins and shields.
class SocialAttackAnnouncementPanel : public Component {
    FIELDS(messagesList, closeButton)

public:
    void Start() override;
    void OnDestroy() override;
    void OnClosed();

    Ref<AdaptorList> messagesList;
    Ref<DynamicButtonScript> closeButton;
    std::shared_ptr<SocialAttackMessagesDatabase> messagesDatabase;

private:
    Task<> Load();
    bool closed = false;
};

/// One row of "Recent Attacks".
class AdaptorSocialAttackMessage : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, attackerAvatar, attackerAvatarButton, attackerNameText, attackMessageText,
                   coinIcon, featureIcon, timeAgoText, shieldIcon)

public:
    void Adapt(const DataPointer& element) override;
    void UpdateTimeDisplay();
    /// Opens the attacker's profile.
    void OnAvatarClicked();
    void OnDestroy() override;

    /// The attacker's name with its tag, "Ann#1012"; "Anonymous Player" for none.
    static std::string AttackerDisplayName(const SocialAttackMessage& message);
    /// "Attacked your Vault Heist!", or the coins taken and " in a Casino Cash-Out!".
    static std::string AttackText(const SocialAttackMessage& message);

    Ref<Image> attackerAvatar;
    Ref<Button> attackerAvatarButton;
    Ref<Label> attackerNameText;
    Ref<Label> attackMessageText;
    Ref<SceneObject> coinIcon;
    Ref<Image> featureIcon;
    Ref<Label> timeAgoText;
    Ref<Image> shieldIcon;
    std::shared_ptr<SocialAttackMessage> currentMessage;

private:
    Task<> LoadAvatar(std::shared_ptr<SocialAttackMessage> message);
    bool listening = false;
};

} // namespace Tarv
