/*
 * Tells the player of the attacks made on them and settles those attacks when the popup closes.
 * The manager answers the popup queue from the inbox's cached count; the panel then loads the
 * messages into its own database and hands them to the list, where each row adapts itself to one
 * message. Loading, avatars and the acknowledgement run as tasks that nobody here waits for, so
 * each holds what it needs across its await or checks that it still exists.
 */
#include "game/minigames/attacks/social_attack_announcements.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/currency_texts.h"
#include "game/account/persistent_data.h"
#include "game/binding/adaptor_list.h"
#include "game/core/date_values.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/menus/button_script.h"
#include "game/menus/prefab_state_machine.h"
#include "game/minigames/attacks/social_attack_inbox_service.h"
#include "game/social/avatar_manager.h"

namespace Tarv {

REGISTER_COMPONENT(SocialAttackAnnouncementManager);
REGISTER_COMPONENT(SocialAttackAnnouncementPanel);
REGISTER_CALLABLE(SocialAttackAnnouncementPanel, OnClosed);
REGISTER_COMPONENT(AdaptorSocialAttackMessage);
REGISTER_CALLABLE(AdaptorSocialAttackMessage, OnAvatarClicked);

namespace {

constexpr const char* SelectedPlayerKey = "SELECTED_LEADERBOARD_PLAYER";

/// Runs on after the popup has gone, holding its messages.
Task<> AcknowledgeAll(std::shared_ptr<SocialAttackMessagesDatabase> database) {
    co_await database->AcknowledgeAllMessagesAsync();
}

} // namespace

// Asking has a side effect: a caller that only wants to peek would use up the announcement.
bool SocialAttackAnnouncementManager::ShouldShowAnnouncementPopup() {
    const Ref<SocialAttackAnnouncementManager> manager = Instance();
    if (!manager || !manager->CanShowAnnouncement())
        return false;
    // Set before the count is looked at, so a zero uses the run's announcement up as well. The
    // count is also zero while the inbox cache is cold, which is why the inbox has to be loaded
    // before the queue asks.
    manager->hasProcessedAnnouncementsThisSession = true;
    return SocialAttackInboxService::Instance().GetUnreadSocialAttackCount() > 0;
}

void SocialAttackAnnouncementManager::Awake() {
    SpawningSingletonComponent::Awake();
}

void SocialAttackAnnouncementManager::Start() {
    isReadyToShowAnnouncements = true;
}

// Regaining focus only makes the manager ready; it does not clear
// hasProcessedAnnouncementsThisSession, so coming back to the game brings no second announcement.
void SocialAttackAnnouncementManager::OnFocus(bool hasFocus) {
    if (hasFocus)
        isReadyToShowAnnouncements = true;
}

void SocialAttackAnnouncementManager::OnDestroy() {
    SpawningSingletonComponent::OnDestroy();
}

void SocialAttackAnnouncementPanel::Start() {
    if (closeButton) {
        // Removing first keeps a single registration, so one press calls OnClosed once.
        closeButton->OnSuccess.RemoveAll(this);
        closeButton->OnSuccess.Add(this, &SocialAttackAnnouncementPanel::OnClosed);
    }
    messagesDatabase = std::make_shared<SocialAttackMessagesDatabase>();
    if (messagesList)
        messagesList->sceneObject->SetActive(false);
    // Not awaited: the panel appears at once with its list hidden, and Load shows the list when
    // there is something in it.
    Load();
}

void SocialAttackAnnouncementPanel::OnDestroy() {
    if (closeButton)
        closeButton->OnSuccess.RemoveAll(this);
}

Task<> SocialAttackAnnouncementPanel::Load() {
    // The panel may be destroyed while the load waits. The Ref tells whether it still exists, and
    // the local database pointer keeps the load's target alive without touching a member.
    const Ref<SocialAttackAnnouncementPanel> self(this);
    const std::shared_ptr<SocialAttackMessagesDatabase> database = messagesDatabase;
    try {
        co_await database->LoadMessagesAsync();
        if (!self || closed)
            co_return;
        // An empty or failed load shows no list, and no text either.
        const auto messages = database->GetUnreadMessages();
        if (messagesList) {
            messagesList->sceneObject->SetActive(!messages.empty());
            if (!messages.empty())
                messagesList->SetFloatingData(ToDataList(messages));
        }
    } catch (const std::exception&) {
    }
}

void SocialAttackAnnouncementPanel::OnClosed() {
    // A close before the list loaded acknowledges nothing: the player saw nothing.
    if (closed || !messagesDatabase)
        return;
    // Set before the acknowledgement starts, so a second close cannot start another, and a Load
    // still waiting leaves the list alone.
    closed = true;
    AcknowledgeAll(messagesDatabase);
}

std::string AdaptorSocialAttackMessage::AttackerDisplayName(const SocialAttackMessage& message) {
    // The back end writes the attacker's account name, whose tag tells them from any other player of that name.
    const std::string name = message.SnapshotText("playerName").value_or(message.AttackerName);
    // Reached with an empty name both when the snapshot has an empty playerName and when it has
    // none and AttackerName is empty too.
    return name.empty() ? "Anonymous Player" : name;
}

std::string AdaptorSocialAttackMessage::AttackText(const SocialAttackMessage& message) {
    const std::string feature = message.GetFeatureDisplayName();
    // An attack that took no coins, for example one met by a shield, names only the feature; with
    // 1500 coins the amount comes first.
    if (message.CoinsStolen < 1)
        return "Attacked your " + feature + "!";
    const std::string amount = CurrencyTextDatabase::Exists()
                                   ? CurrencyTextDatabase::Instance()->GetText(message.CoinsStolen, "Coins")
                                   : Format("{0:N0}", message.CoinsStolen);
    return amount + " in a " + feature + "!";
}

// A row can be adapted again to another message, so every step here must either overwrite what the
// last message left or be guarded against running twice.
void AdaptorSocialAttackMessage::Adapt(const DataPointer& element) {
    currentMessage = std::dynamic_pointer_cast<SocialAttackMessage>(element);
    if (!currentMessage)
        return;
    const SocialAttackMessage& message = *currentMessage;
    SendText(attackerNameText, AttackerDisplayName(message));
    LoadAvatar(currentMessage);
    SendText(attackMessageText, AttackText(message));
    if (coinIcon)
        coinIcon->SetActive(message.CoinsStolen >= 1);
    // The icon is optional: without a manager, a database or a matching name the empty Ref is
    // passed on, and an exception leaves the rest of the row to be filled.
    try {
        Ref<Sprite> icon;
        if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
            manager && manager->iconsDatabase)
            if (const auto* found =
                    manager->iconsDatabase->GetIconByName(IconsDatabase::Cartoon, message.GetFeatureIconName()))
                icon = found->iconSprite;
        SendSpriteOrDisable(featureIcon, icon);
    } catch (const std::exception&) {
    }
    UpdateTimeDisplay();
    // The flag keeps a second Adapt from adding the click handler again, which would open the
    // profile twice for one click.
    if (attackerAvatarButton && !listening) {
        attackerAvatarButton->onClick.Add(this, &AdaptorSocialAttackMessage::OnAvatarClicked);
        listening = true;
    }
    if (shieldIcon)
        shieldIcon->sceneObject->SetActive(message.ShieldUsed);
}

Task<> AdaptorSocialAttackMessage::LoadAvatar(std::shared_ptr<SocialAttackMessage> message) {
    const Ref<AdaptorSocialAttackMessage> self(this);
    try {
        const Ref<Sprite> sprite = co_await AvatarManager::Instance().GetAvatarForPlayer(
            message->AttackerId, message->SnapshotText("profileImageUrl").value_or(""),
            message->SnapshotText("avatarFilename").value_or(""));
        // The row may have been destroyed or given another message while the avatar loaded.
        // Comparing the pointers keeps a slow answer from putting one attacker's face on another's
        // row.
        if (self && currentMessage == message && sprite)
            SendSprite(attackerAvatar, sprite);
    } catch (const std::exception&) {
    }
}

void AdaptorSocialAttackMessage::UpdateTimeDisplay() {
    if (currentMessage)
        SendText(timeAgoText, TimeAgoFormatter::FormatTimeAgo(currentMessage->Timestamp));
}

void AdaptorSocialAttackMessage::OnAvatarClicked() {
    if (!currentMessage)
        return;
    // The profile popup is told whom to show through this key, so it must be set before the menu
    // event is sent.
    PersistentData::Instance().Set<std::string>(SelectedPlayerKey, currentMessage->AttackerId);
    PrefabStateMachineManager::Instance().SendMenuEvent("OtherPlayerProfileViewPopup", "SocialAttack", "PlayerProfile");
}

void AdaptorSocialAttackMessage::OnDestroy() {
    if (attackerAvatarButton && listening)
        attackerAvatarButton->onClick.RemoveAll(this);
}

} // namespace Tarv
