/*
 * Runs the opponent picker of a social attack minigame: it shows the current target, slides a list
 * of friends or revenge targets in and out, and reports the row that was picked. A row hands its
 * target to the panel, which flies the avatar to the minigame, calls OnAttackTargetSelected and
 * then closes. A strategy decides which texts the panel shows, and writes them through the panel's
 * builder interface. A separate adaptor displays the selected target and refreshes it on minigame
 * events. Coroutines here test their Ref to the component again after waiting, since it may be
 * destroyed meanwhile.
 */
#include "game/minigames/attacks/adaptor_social_attack_panel.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/selectable.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_list.h"
#include "game/board/board_scene.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/hub/game_manager.h"
#include "game/menus/button_script.h"
#include "game/menus/prefab_state_machine.h"
#include "game/minigames/attacks/social_attack_service.h"
#include "game/social/avatar_manager.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorSocialAttackPanel);
REGISTER_CALLABLE(AdaptorSocialAttackPanel, ToggleFriends);
REGISTER_CALLABLE(AdaptorSocialAttackPanel, ToggleRevenge);
REGISTER_CALLABLE(AdaptorSocialAttackPanel, Close);
REGISTER_COMPONENT(AdaptorSocialAttackListItem);
REGISTER_CALLABLE(AdaptorSocialAttackListItem, OnAttackClicked);

// Shows the amount the strategy was created with; later amounts arrive through
// UpdateBankrollDisplay, which uses the same number format.
void CasinoCashoutUIStrategy::ConfigureUI(ISocialAttackUIBuilder& builder, const std::string& playerName) {
    builder.SetGameTypeText(GameTypeText)
        .SetPlayerNameText(playerName + BankrollSuffix)
        .SetBankrollAmount(Format("{0:N0}", initialBankrollAmount))
        .ShowBankrollAmount(true)
        .Build();
}

void CasinoCashoutUIStrategy::UpdateBankrollDisplay(ISocialAttackUIBuilder& builder, int64_t amount) {
    builder.SetBankrollAmount(Format("{0:N0}", amount)).Build();
}

// The bankroll label is switched off explicitly, because a strategy used earlier on the same panel
// may have left it on.
void VaultHeistUIStrategy::ConfigureUI(ISocialAttackUIBuilder& builder, const std::string& playerName) {
    builder.SetGameTypeText(GameTypeText).SetPlayerNameText(playerName + VaultSuffix).ShowBankrollAmount(false).Build();
}

// The setters send their text at once and return the panel itself, so a strategy can chain them.
ISocialAttackUIBuilder& AdaptorSocialAttackPanel::SetGameTypeText(const std::string& text) {
    SendText(gameTypeText, text);
    return *this;
}

ISocialAttackUIBuilder& AdaptorSocialAttackPanel::SetPlayerNameText(const std::string& text) {
    SendText(playerNameText, text);
    return *this;
}

ISocialAttackUIBuilder& AdaptorSocialAttackPanel::SetBankrollAmount(const std::string& text) {
    SendText(bankrollAmountText, text);
    return *this;
}

ISocialAttackUIBuilder& AdaptorSocialAttackPanel::ShowBankrollAmount(bool show) {
    if (bankrollAmountText)
        bankrollAmountText->sceneObject->SetActive(show);
    return *this;
}

// The panel's own width plus a margin of 50 is added to its present x: at x 100 with width 300 the
// result is x 450, with y unchanged. As it starts from the present position, the result differs
// once the rect has moved.
Vector2 AdaptorSocialAttackPanel::OffScreenRight(const RectTransform& rect) const {
    return {rect.AnchoredPosition().x + rect.Size().x + 50, rect.AnchoredPosition().y};
}

void AdaptorSocialAttackPanel::Start() {
    // Adapt does nothing until this is set, so data that comes before Start cannot load the list
    // early.
    started = true;
    currentTargets.clear();
    if (panelContainer) {
        // The position laid out in the scene is the open one, so it must be read before the panel
        // is moved. The closed one lies a panel height further up: y -40 with height 600 gives
        // 560. ShowPanel and ClosePanel slide between these two.
        visiblePosition = panelContainer->AnchoredPosition();
        hiddenPosition = {visiblePosition.x, visiblePosition.y + panelContainer->Size().y};
        panelContainer->SetAnchoredPosition(hiddenPosition);
        panelContainer->sceneObject->SetActive(false);
    }
    if (targetsList)
        targetsList->sceneObject->SetActive(false);
    if (noTargetsStateObject)
        noTargetsStateObject->SetActive(false);
    SetModeTexts();
    KeepNewPlayerOut();
    if (closeButton) {
        // Removing first keeps a single subscription, so that one press closes the panel once.
        closeButton->OnSuccess.RemoveAll(this);
        closeButton->OnSuccess.Add(this, [this] { ClosePanel(); });
    }
    if (targetsList)
        targetsList->OnPopulateDone.Add(this, [this](const DataList& shown, const std::string&) {
            DebugLogs::Add(LogCategory, "Populated {0} targets for {1} mode", shown.size(), panelMode);
        });
}

// The callbacks hold a plain pointer to this panel, so they must be gone before it is.
void AdaptorSocialAttackPanel::OnDestroy() {
    for (const auto& button : {closeButton, friendsButton, revengeButton})
        if (button)
            button->OnSuccess.RemoveAll(this);
    if (targetsList)
        targetsList->OnPopulateDone.RemoveAll(this);
}

// Sets the text of the empty state even when there are targets; LoadTargets decides whether that
// state is shown.
void AdaptorSocialAttackPanel::SetModeTexts() {
    const bool friends = panelMode == SocialAttackPanelMode::Friends;
    SendText(panelTitleText, friends ? FriendsAttackTitle : RevengeAttackTitle);
    SendText(noTargetsText, friends ? NoFriendsText : NoRevengeText);
}

// Slides the action container out to the right until the first casino is completed. Its position
// and width are read only after the next frame, so layout changes made during the current one are
// counted.
Task<> AdaptorSocialAttackPanel::KeepNewPlayerOut() {
    if (!actionContainer || PlayerAccountData::Instance().HasCompletedFtueFirstCasino())
        co_return;
    const Ref<AdaptorSocialAttackPanel> self(this);
    co_await NextFrame();
    if (!self || !actionContainer)
        co_return;
    Tweens::AnchoredMove(actionContainer, OffScreenRight(*actionContainer), 0.1f).SetEase(slideOutEase);
}

// The strategy must be in place before the display is refreshed, because UpdateTargetDisplay
// writes the texts through it; with a null strategy only the avatar is updated. Clearing the
// interaction flag lets OnMinigameInteraction put the panel away once more.
void AdaptorSocialAttackPanel::InitializeForMinigame(std::shared_ptr<ISocialAttackUIStrategy> strategy) {
    currentUIStrategy = std::move(strategy);
    hasMinigameInteractionOccurred = false;
    RefreshTargetDisplayFromService();
    if (friendsButton) {
        friendsButton->OnSuccess.RemoveAll(this);
        friendsButton->OnSuccess.Add(this, [this] { Toggle(SocialAttackPanelMode::Friends); });
    }
    if (revengeButton) {
        revengeButton->OnSuccess.RemoveAll(this);
        revengeButton->OnSuccess.Add(this, [this] { Toggle(SocialAttackPanelMode::Revenge); });
    }
    KeepNewPlayerOut();
}

// With no target selected, what is on display stays as it is.
void AdaptorSocialAttackPanel::RefreshTargetDisplayFromService() {
    const auto& selected = SocialAttackTargetService::Instance().SelectedTarget();
    if (!selected)
        return;
    currentDisplayTarget = selected;
    SyncCycleIndex();
    UpdateTargetDisplay();
}

// Points the cycle at the random target now selected, so that the next revenge list offers
// somebody else. With randoms A, B and C and B selected, the index becomes 1; LoadTargets then
// advances it to 2 and offers C. A selected player who is no longer among the randoms leaves the
// index alone.
void AdaptorSocialAttackPanel::SyncCycleIndex() {
    if (!currentDisplayTarget || !currentDisplayTarget->IsRandomTarget())
        return;
    const auto randoms = AttackTargetSelectionService::Instance().GetAvailableTargets(AttackTargetType::Random);
    const auto found = std::ranges::find(randoms, currentDisplayTarget->PlayerId, &AttackTargetInfo::PlayerId);
    if (found == randoms.end())
        return;
    randomTargetCycleIndex = static_cast<int>(found - randoms.begin());
    DebugLogs::Add(LogCategory, "Synced cycle index to {0} for selected target: {1}", randomTargetCycleIndex,
                   currentDisplayTarget->PlayerName);
}

// Needs currentDisplayTarget to be set, which RefreshTargetDisplayFromService sees to. The avatar
// is loaded without waiting, so the texts can change before the picture does.
void AdaptorSocialAttackPanel::UpdateTargetDisplay() {
    if (currentUIStrategy)
        currentUIStrategy->ConfigureUI(*this, SocialAttackTargetService::DisplayName(currentDisplayTarget->PlayerName));
    LoadCurrentAvatar(currentDisplayTarget);
}

// A bot brings its own sprite and needs no download; a real player's AvatarUrl is preferred, with
// ProfileImageUrl standing in when it is empty. If no sprite comes back, the old picture stays.
// The target is taken as a shared pointer by value, so it lives through the wait.
Task<> AdaptorSocialAttackPanel::LoadCurrentAvatar(std::shared_ptr<SocialAttackTargetData> target) {
    const Ref<AdaptorSocialAttackPanel> self(this);
    std::string failure;
    try {
        const Ref<Sprite> sprite =
            target->IsRealPlayer
                ? co_await AvatarManager::Instance().GetAvatarForPlayer(
                      target->PlayerId, target->AvatarUrl.empty() ? target->ProfileImageUrl : target->AvatarUrl,
                      target->AvatarFilename)
                : target->BotSprite;
        if (self && sprite)
            SendSprite(currentTargetAvatar, sprite);
        co_return;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    DebugLogs::AddError(LogCategory, "Failed to load current target avatar: {0}", failure);
}

void AdaptorSocialAttackPanel::UpdateBankrollAmount(int64_t amount) {
    if (currentUIStrategy)
        currentUIStrategy->UpdateBankrollDisplay(*this, amount);
}

Ref<Transform> AdaptorSocialAttackPanel::GetCurrentTargetAvatarTransform() const {
    return currentTargetAvatar ? currentTargetAvatar->sceneObject->transform : nullptr;
}

// A hidden panel opens in the given mode. An open one closes, and opens again only if the other
// mode was asked for: Friends pressed on an open Friends list just closes it, while Revenge closes
// it and brings it back as Revenge. Presses during a slide are dropped.
void AdaptorSocialAttackPanel::Toggle(SocialAttackPanelMode mode) {
    if (isListPanelAnimating)
        return;
    if (panelContainer && panelContainer->sceneObject->IsActiveSelf()) {
        const bool same = mode == panelMode;
        // The values are passed as parameters rather than captured: parameters are copied into the
        // coroutine, while captures would die with the temporary lambda at the first wait.
        [](Ref<AdaptorSocialAttackPanel> self, SocialAttackPanelMode mode, bool same) -> Task<> {
            co_await self->ClosePanel();
            if (self && !same)
                co_await self->ShowPanel(mode);
        }(this, mode, same);
        return;
    }
    ShowPanel(mode);
}

// The mode is set before LoadTargets, which reads it to choose the source, and the rows are loaded
// before the slide begins, so the panel comes in already filled.
Task<> AdaptorSocialAttackPanel::ShowPanel(SocialAttackPanelMode mode) {
    if (isListPanelAnimating || !panelContainer)
        co_return;
    panelMode = mode;
    SetModeTexts();
    panelContainer->sceneObject->SetActive(true);
    LoadTargets();
    // Blocks Toggle, ShowPanel and ClosePanel until the slide is over, so two tweens never pull
    // the panel towards different positions.
    isListPanelAnimating = true;
    const Ref<AdaptorSocialAttackPanel> self(this);
    co_await Tweens::AnchoredMove(panelContainer, visiblePosition, slideInDuration).SetEase(slideInEase).SetUnscaled();
    if (self)
        isListPanelAnimating = false;
}

// Returns at once when a slide is already running, so a caller that awaited it may go on while the
// panel is still visible. It does not check whether the panel is open.
Task<> AdaptorSocialAttackPanel::ClosePanel() {
    if (isListPanelAnimating || !panelContainer)
        co_return;
    isListPanelAnimating = true;
    const Ref<AdaptorSocialAttackPanel> self(this);
    co_await Tweens::AnchoredMove(panelContainer, hiddenPosition, slideOutDuration).SetEase(slideOutEase).SetUnscaled();
    if (!self)
        co_return;
    isListPanelAnimating = false;
    // Only after the slide: an inactive panel would vanish instead of moving out. Toggle also
    // reads this state to tell open from closed.
    panelContainer->sceneObject->SetActive(false);
}

// The count must be checked first, as a remainder by zero is undefined. The index wraps: with
// three targets, 2 is followed by 0.
void AdaptorSocialAttackPanel::AdvanceRandomTargetCycle(int count) {
    if (count > 0)
        randomTargetCycleIndex = (randomTargetCycleIndex + 1) % count;
}

// The data itself is not used; its arrival is only a signal to load the targets again.
void AdaptorSocialAttackPanel::Adapt(const DataPointer&) {
    if (started)
        LoadTargets();
}

// Builds the list for the current mode and shows either the rows or the empty state. Friends mode
// lists the friends. Revenge mode puts one random player first, then the revenge targets, so it
// can have a row even when nobody has attacked. Each load in that mode moves on to the next random
// player when there are several.
void AdaptorSocialAttackPanel::LoadTargets() {
    try {
        AttackTargetSelectionService& selection = AttackTargetSelectionService::Instance();
        std::vector<AttackTargetInfo> source;
        if (panelMode == SocialAttackPanelMode::Friends)
            source = selection.GetAvailableTargets(AttackTargetType::Friend);
        else if (panelMode == SocialAttackPanelMode::Revenge) {
            const auto randoms = selection.GetAvailableTargets(AttackTargetType::Random);
            if (!randoms.empty()) {
                const int count = static_cast<int>(randoms.size());
                if (count > 1) {
                    AdvanceRandomTargetCycle(count);
                    DebugLogs::Add(LogCategory, "Selected random target from cycle [{0}/{1}]: {2}",
                                   randomTargetCycleIndex, count - 1, randoms.at(randomTargetCycleIndex).PlayerName);
                }
                // The index may be left over from a longer list. With several randoms the advance
                // above has already wrapped it, as 4 becomes 5 % 3 = 2 when three remain; with a
                // single one it was not touched, so 0 is used instead.
                source.push_back(randoms.at(count > 1 ? randomTargetCycleIndex : 0));
            }
            for (const AttackTargetInfo& revenge : selection.GetAvailableTargets(AttackTargetType::Revenge))
                source.push_back(revenge);
        }
        currentTargets.clear();
        for (const AttackTargetInfo& info : source)
            currentTargets.push_back(SocialAttackTargetData::FromAttackTargetInfo(info));
        if (currentTargets.empty()) {
            if (noTargetsStateObject)
                noTargetsStateObject->SetActive(true);
            if (targetsList)
                targetsList->sceneObject->SetActive(false);
        } else {
            if (noTargetsStateObject)
                noTargetsStateObject->SetActive(false);
            if (targetsList) {
                targetsList->sceneObject->SetActive(true);
                // Rows are compared by player and target type, in order. When both lists match,
                // the rows go on holding the target objects of the earlier load, not the ones just
                // built.
                std::vector<std::pair<std::string, AttackTargetType>> shown;
                for (const auto& target : currentTargets)
                    shown.emplace_back(target->PlayerId, target->TargetType);
                // The same players again keep their rows, and the avatars those loaded.
                if (lastPopulatedTargets != shown) {
                    targetsList->SetFloatingData(ToDataList(currentTargets));
                    lastPopulatedTargets = std::move(shown);
                }
            }
        }
        DebugLogs::Add(LogCategory, "Loaded {0} targets for {1} mode", currentTargets.size(), panelMode);
    } catch (const std::exception& error) {
        DebugLogs::AddError(LogCategory, "Failed to load targets data: {0}", error.what());
        // A failure ends up in the empty state instead of leaving the coroutine or callback that
        // asked for the list.
        if (noTargetsStateObject)
            noTargetsStateObject->SetActive(true);
    }
}

// Picking the present target again only closes the panel. Any other pick flies the avatar over,
// reports the target and then closes, in that order.
void AdaptorSocialAttackPanel::OnAttackTargetChangeRequested(std::shared_ptr<SocialAttackTargetData> target,
                                                             Ref<Image> sourceAvatar) {
    const auto& selected = SocialAttackTargetService::Instance().SelectedTarget();
    // The same player picked as a revenge rather than at random is a change: only a revenge is struck back.
    if (selected && selected->PlayerId == target->PlayerId && selected->TargetType == target->TargetType) {
        ClosePanel();
        return;
    }
    [](Ref<AdaptorSocialAttackPanel> self, std::shared_ptr<SocialAttackTargetData> target,
       Ref<Image> sourceAvatar) -> Task<> {
        // The minigame supplies the destination. Without one, or without an image on it, the
        // flight is skipped and the target is reported straight away.
        Ref<Transform> destination = self->GetTargetAvatarTransform ? self->GetTargetAvatarTransform() : nullptr;
        const Ref<Image> targetImage = destination ? destination->sceneObject->GetComponent<Image>() : nullptr;
        if (sourceAvatar && targetImage)
            co_await SocialAttackDooberAnimator::PlayDooberAnimation(sourceAvatar, targetImage);
        if (!self)
            co_return;
        // Called after the flight has landed, so the owner switches opponents when the avatar has
        // arrived. The panel may have been destroyed during the flight, hence the test before it.
        if (self->OnAttackTargetSelected)
            self->OnAttackTargetSelected(target);
        co_await self->ClosePanel();
    }(this, std::move(target), std::move(sourceAvatar));
}

// Works once per InitializeForMinigame. The flag is set before the first wait, so a second call
// made during the slides returns at once.
Task<> AdaptorSocialAttackPanel::OnMinigameInteraction() {
    if (hasMinigameInteractionOccurred)
        co_return;
    hasMinigameInteractionOccurred = true;
    const Ref<AdaptorSocialAttackPanel> self(this);
    // Worked out before the wait, so the goal is measured from where the container stood when the
    // player acted.
    const Vector2 away = actionContainer ? OffScreenRight(*actionContainer) : Vector2{};
    co_await ClosePanel();
    if (self && actionContainer)
        co_await Tweens::AnchoredMove(actionContainer, away, slideOutDuration).SetEase(slideOutEase).SetUnscaled();
}

// The player's id is stored before the event is sent, so that whatever reacts to the event already
// finds it.
void AdaptorSocialAttackPanel::OnProfileRequested(const std::shared_ptr<SocialAttackTargetData>& target) {
    PersistentData::Instance().Set<std::string>(PersistentPlayerKey, target->PlayerId);
    PrefabStateMachineManager::Instance().SendMenuEvent(ProfileMenuEvent, LogCategory, ProfileMenuContext);
}

// A panel assigned beforehand is kept; otherwise the nearest one above the row in the hierarchy is
// used.
void AdaptorSocialAttackListItem::Start() {
    if (!hostPanel)
        hostPanel = sceneObject->GetComponentInParent<AdaptorSocialAttackPanel>();
    if (attackButton) {
        attackButton->OnSuccess.RemoveAll(this);
        attackButton->OnSuccess.Add(this, &AdaptorSocialAttackListItem::OnAttackClicked);
    }
    if (profileButton) {
        profileButton->onClick.RemoveAll(this);
        profileButton->onClick.Add(this, &AdaptorSocialAttackListItem::OnProfileClicked);
    }
}

void AdaptorSocialAttackListItem::OnDestroy() {
    if (attackButton)
        attackButton->OnSuccess.RemoveAll(this);
    if (profileButton)
        profileButton->onClick.RemoveAll(this);
}

// An element of another type clears the row's target, after which clicks on the row do nothing;
// its old texts stay.
void AdaptorSocialAttackListItem::Adapt(const DataPointer& element) {
    currentTargetData = std::dynamic_pointer_cast<SocialAttackTargetData>(element);
    if (!currentTargetData)
        return;
    // Looked up here too, because data can reach a row before its Start has run.
    if (!hostPanel)
        hostPanel = sceneObject->GetComponentInParent<AdaptorSocialAttackPanel>();
    const SocialAttackTargetData& target = *currentTargetData;
    SendText(playerNameText, SocialAttackTargetService::DisplayName(target.PlayerName));
    // A friend has no extra line, and the empty text then hides the label below.
    const std::string info = target.IsRandomTarget()    ? "Random Player"
                             : target.IsRevengeTarget() ? target.GetTimeAgoText()
                                                        : "";
    SendText(additionalInfoText, info);
    if (additionalInfoText)
        additionalInfoText->sceneObject->SetActive(!info.empty());
    // The friend's look is the default, which the two other types override.
    Color color = friendButtonColor;
    std::string text = "Attack";
    if (target.TargetType == AttackTargetType::Random) {
        color = randomButtonColor;
        text = "Random";
    } else if (target.TargetType == AttackTargetType::Revenge) {
        color = revengeButtonColor;
        text = "Revenge";
    }
    if (attackButton)
        if (const Ref<Image> image = attackButton->sceneObject->GetComponent<Image>())
            SendImageColor(image, color);
    SendText(attackButtonText, text);
    const auto& selected = SocialAttackTargetService::Instance().SelectedTarget();
    // Compares the player only, not the target type. Somebody listed both as the random pick and
    // as a revenge is highlighted in both rows, although OnAttackTargetChangeRequested treats the
    // two as different choices.
    if (selectionHighlight)
        selectionHighlight->SetActive(selected && selected->PlayerId == target.PlayerId);
    LoadAvatar(currentTargetData);
}

Task<> AdaptorSocialAttackListItem::LoadAvatar(std::shared_ptr<SocialAttackTargetData> target) {
    const Ref<AdaptorSocialAttackListItem> self(this);
    std::string failure;
    try {
        const Ref<Sprite> sprite = co_await AvatarManager::Instance().GetAvatarForPlayer(
            target->PlayerId, target->AvatarUrl, target->AvatarFilename);
        // The row may have been given another target during the download. Comparing the pointers
        // keeps a late avatar from appearing beside the wrong name.
        if (self && sprite && currentTargetData == target)
            SendSprite(avatarImage, sprite);
        co_return;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    DebugLogs::AddError(LogCategory, "Failed to load avatar for {0}: {1}", target->PlayerName, failure);
}

// Reports the click before the panel handles it, so picking the target that is already selected is
// reported as well.
void AdaptorSocialAttackListItem::OnAttackClicked() {
    if (!currentTargetData || !hostPanel)
        return;
    const char* action = "Attack_Unknown";
    switch (currentTargetData->TargetType) {
    case AttackTargetType::Random: action = "Attack_Random"; break;
    case AttackTargetType::Friend: action = "Attack_Friends"; break;
    case AttackTargetType::Revenge: action = "Attack_Revenge"; break;
    }
    GlobalEvents::Instance().onUIEvent.Invoke(
        GlobalEvents::UIEvent("SocialAttackPanel", "ListItem", action, currentTargetData->PlayerId));
    hostPanel->OnAttackTargetChangeRequested(currentTargetData, avatarImage);
}

void AdaptorSocialAttackListItem::OnProfileClicked() {
    if (currentTargetData && hostPanel)
        hostPanel->OnProfileRequested(currentTargetData);
}

// Flies a copy of the source avatar to the target image and ends when it has landed, so a caller
// can wait for it. The source itself stays where it is.
Task<> SocialAttackDooberAnimator::PlayDooberAnimation(Ref<Image> source, Ref<Image> target) {
    if (!source || !target)
        co_return;
    const Ref<Canvas> canvas = target->sceneObject->GetComponentInParent<Canvas>();
    // The copy hangs under the target's canvas, or under the scene root when there is none, rather
    // than under the row, so closing the list does not hide it.
    const Ref<Transform> parent = canvas ? canvas->sceneObject->transform : target->sceneObject->transform->Root();
    const Ref<SceneObject> clone = SceneObject::CreateRect("DooberAvatar", parent);
    // The last sibling is drawn over the others under the same parent.
    clone->transform->SetAsLastSibling();
    const Ref<Image> image = clone->AddComponent<Image>();
    image->sprite = source->sprite;
    image->color = source->color;
    image->preserveAspect = source->preserveAspect;
    // Lets taps through to what lies beneath while the copy is in flight.
    image->raycastTarget = false;
    if (RectTransform* rect = clone->transform->AsRect())
        if (const RectTransform* sourceRect = source->sceneObject->transform->AsRect())
            rect->SetSizeDelta(sourceRect->Size());
    clone->transform->SetPosition(source->sceneObject->transform->Position());
    // The target's position is read once, at the start; the copy does not follow a target that
    // moves during the flight.
    co_await Tweens::Move(clone->transform, target->sceneObject->transform->Position(), AnimationDuration)
        .SetEase(Ease::InOutQuad)
        .SetUnscaled();
    // The target takes the new picture only now, and may have been destroyed meanwhile. The sprite
    // comes from the copy, so a row that has changed or gone by then does not matter.
    if (target)
        target->sprite = image->sprite;
    Destroy(clone);
}

} // namespace Tarv

namespace Tarv::BQY {

REGISTER_COMPONENT(FriendAttackAdaptor);
REGISTER_CALLABLE(FriendAttackAdaptor, OnAwake);

// Reached from OnAwake, OnEnable and, if useStart is set, Start. Removing the old handlers first
// keeps one subscription however many of these run. Without a game manager nothing is subscribed,
// but the target is still shown.
void FriendAttackAdaptor::Subscribe() {
    if (GameManagerVavuzZevod3::Exists()) {
        auto& manager = Velvorn::Game::Common::BoardScene::Manager();
        manager.onRaidMinigameCompleted.RemoveAll(this);
        manager.onVaultHeistDeparture.RemoveAll(this);
        manager.onRaidMinigameCompleted.Add(this, [this] { Refresh(); });
        manager.onVaultHeistDeparture.Add(this, [this] { Refresh(); });
    }
    Refresh();
}

void FriendAttackAdaptor::OnAwake() {
    Subscribe();
}

void FriendAttackAdaptor::OnEnable() {
    Subscribe();
}

void FriendAttackAdaptor::Start() {
    if (useStart)
        Subscribe();
}

// The manager may already be gone when the scene is torn down, so it is only touched if it exists.
void FriendAttackAdaptor::OnDisable() {
    if (GameManagerVavuzZevod3::Exists()) {
        Velvorn::Game::Common::BoardScene::Manager().onRaidMinigameCompleted.RemoveAll(this);
        Velvorn::Game::Common::BoardScene::Manager().onVaultHeistDeparture.RemoveAll(this);
    }
}

// Shows the selected target, or has the service select one if there is none; if that yields
// nothing, the display is left alone. Name and picture are written after both waits, so they
// change together.
Task<> FriendAttackAdaptor::Refresh() {
    const Ref<FriendAttackAdaptor> self(this);
    SocialAttackTargetService& service = SocialAttackTargetService::Instance();
    std::shared_ptr<SocialAttackTargetData> target = service.SelectedTarget();
    if (!target)
        target = co_await service.SelectTargetForMinigameAsync();
    if (!target || !self)
        co_return;
    const Ref<Sprite> sprite = co_await target->GetAvatarAsync();
    if (!self)
        co_return;
    const std::string name = SocialAttackTargetService::DisplayName(target->PlayerName);
    AdaptorBase::SendText(FriendNameText, name);
    for (const Ref<Label>& label : AdditionalTextFields)
        if (label)
            AdaptorBase::SendText(label, name);
    if (FriendIconImage)
        FriendIconImage->sprite = sprite;
    // Listeners get the player's stored name, not the DisplayName form shown in the labels above.
    if (GameManagerVavuzZevod3::Exists())
        Velvorn::Game::Common::BoardScene::Manager().onFakeFriendBroadcast.Invoke(target->PlayerName, sprite);
}

} // namespace Tarv::BQY
