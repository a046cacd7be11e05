/*
 * Turns the slots a ball has touched into awards and holds them until they are handed on. At load
 * the event's play rewards are numbered for the board; at game over the collected numbers are
 * looked up again, multiplied by the bet and shown in the popup. The round's result then waits in
 * pendingResultData, with a copy of its awards in the player's account. A claim, a disable or a
 * quit passes it to onMinigameEnded and clears both, while Start refills the pending result from
 * the account copy. Code that changes one of the two stores must keep the other in step.
 */
#include "game/minigames/plinko/plinko_minigame_wrapper.h"

#include "engine/data/serialise.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/award_visuals.h"
#include "game/account/currencies.h"
#include "game/account/player_account_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/game_events.h"
#include "game/effects/scene_links.h"
#include "game/events/event_schedule.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/minigames/minigames_controller.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(PlinkoGameOverPopupRewardItem);
REGISTER_COMPONENT(PlinkoMiniGameRewardConfirmationPopup);
REGISTER_COMPONENT(PlinkoMinigameWrapper);

namespace {

// Null when there is no game config or no current schedule, so callers test the result before they
// use it.
std::shared_ptr<MinigameEventDefinition> CurrentDefinition() {
    using Velvorn::Game::Common::ZevodGameConfig;
    if (!ZevodGameConfig::Exists())
        return nullptr;
    const auto schedule = ZevodGameConfig::Instance()->MinigameEvent.Current();
    return schedule ? schedule->GetCurrentDefinition() : nullptr;
}

/// The product, held at the largest amount there is.
int64_t Times(int64_t amount, int64_t factor) {
    int64_t product = 0;
    // On overflow the signs of the factors pick the limit: a positive amount times a positive bet
    // stops at the int64 maximum instead of wrapping to a negative award.
    if (__builtin_mul_overflow(amount, factor, &product))
        return (amount < 0) != (factor < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return product;
}

} // namespace

// A row

void PlinkoGameOverPopupRewardItem::SetData(const Award& award) {
    if (icon)
        icon->sprite = AwardVisualConversionHelpers::GetIcon(award);
    if (amountText)
        amountText->SetText(AwardVisualConversionHelpers::GetAmountText(award));
}

// The confirmation popup

void PlinkoMiniGameRewardConfirmationPopup::Awake() {
    if (MinigamesController::Exists())
        satchelTransform = MinigamesController::Instance()->GetStachelTransform();
    if (claimButton)
        claimButton->onClick.Add(this, &PlinkoMiniGameRewardConfirmationPopup::Claim);
}

void PlinkoMiniGameRewardConfirmationPopup::OnDestroy() {
    if (claimButton)
        claimButton->onClick.RemoveAll(this);
}

void PlinkoMiniGameRewardConfirmationPopup::Show(const AwardSet& rawAwards) {
    // Tells the scene's listeners that the popup is opening, before any row is built.
    if (const auto manager = Effects::SceneManager())
        manager->onPlinkoRewardConfirmationPopupStateChanged.Invoke(true);
    const AwardSet awards = rawAwards.Collapse();
    sceneObject->SetActive(true);
    if (rewardsContainer) {
        for (const Ref<Transform>& row : rewardsContainer->Children())
            Destroy(row->sceneObject);
    }
    // The list holds references to the rows just destroyed, so it is emptied with them; otherwise
    // Claim would walk the last round's awards again.
    rewardItems.clear();
    for (const std::shared_ptr<Award>& award : awards.Awards) {
        const Ref<PlinkoGameOverPopupRewardItem> row =
            Instantiate(rewardItemPrefab, rewardsContainer)->GetComponent<PlinkoGameOverPopupRewardItem>();
        row->SetData(*award);
        // The award is kept beside its row because Claim needs both: the row for the place the
        // doobers start from, the award for currency and amount.
        rewardItems.emplace_back(row, award);
    }
    if (popupContainer) {
        // A closing animation may still be running. Left alive, it would shrink the popup again
        // and switch it off when it completes.
        Tweens::Kill(popupContainer);
        popupContainer->SetLocalScale(0);
        Tweens::Scale(popupContainer, 1, 0.3f).SetEase(Ease::OutBack);
    }
}

void PlinkoMiniGameRewardConfirmationPopup::Close() {
    // With no container there is nothing to animate, so the popup is hidden at once.
    if (!popupContainer) {
        sceneObject->SetActive(false);
        return;
    }
    Tweens::Kill(popupContainer);
    // The object stays active for the 0.2 seconds of shrinking and is switched off at the end,
    // since an inactive popup could not show the animation.
    Tweens::Scale(popupContainer, 0, 0.2f).SetEase(Ease::InBack).OnComplete(this, [this] {
        sceneObject->SetActive(false);
    });
}

void PlinkoMiniGameRewardConfirmationPopup::Claim() {
    const auto manager = Effects::SceneManager();
    const Ref<DooberManagerUISpace> doobers = manager ? manager->dooberManagerUISpace : nullptr;
    for (const auto& [row, award] : rewardItems) {
        // Without a doober manager or a live row the flight is skipped, but the claim itself still
        // goes through below.
        if (!doobers || !row)
            continue;
        // The doober call is given an int while awards hold 64 bits, so the amount is cut to the
        // range 0 to the int maximum: 5,000,000,000 flies as 2,147,483,647. This touches the
        // effect alone; the award keeps its full amount.
        const int amount = static_cast<int>(std::clamp<int64_t>(award->Amount, 0, std::numeric_limits<int>::max()));
        doobers->SummonDoobersFromButton(
            DooberManagerUISpace::DooberSummonParams::ForPlinkoSatchel(row->GetRect(), award->Currency, amount));
    }
    // Comes after the doobers are summoned, because the wrapper answers by closing the popup whose
    // rows give their starting points.
    onClaim.Invoke();
}

// The wrapper

void PlinkoMinigameWrapper::Awake() {
    const auto definition = CurrentDefinition();
    std::shared_ptr<std::vector<PlinkoRewardData>> data;
    rewardIdToAwardMapping = {};
    if (!definition || definition->PlayRewards.Count() == 0) {
        // The data pointer stays null in this case, and the bootstrap is still initialized with
        // it.
        Log::Error("Starting game with no play rewards");
    } else {
        data = std::make_shared<std::vector<PlinkoRewardData>>();
        for (int i = 0; i < definition->PlayRewards.Count(); ++i) {
            const std::shared_ptr<Award>& award = definition->PlayRewards[i];
            // The index in PlayRewards is the reward id on both sides: the board gets it with the
            // icon and text, and OnGameOver uses it to find the award. The two must be filled in
            // the same loop.
            rewardIdToAwardMapping[i] = award;
            data->push_back({AwardVisualConversionHelpers::GetIcon(*award),
                             AwardVisualConversionHelpers::GetAmountText(*award), i});
        }
    }
    if (!plinkoBootstrap)
        return;
    plinkoBootstrap->Initialize(std::move(data));
    // Initialize creates the manager, so it can be fetched only after that call.
    gameManager = plinkoBootstrap->GameManager();
}

void PlinkoMinigameWrapper::OfferUnclaimedRound() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const std::string stored = account.TryGetString(UnclaimedRoundKey, "");
    // A result already pending is the newer one and must not be replaced by the stored round.
    if (stored.empty() || pendingResultData)
        return;
    AwardSet awards;
    try {
        awards = FromJsonText<AwardSet>(stored);
    } catch (const std::exception& error) {
        Log::Warning("The unclaimed Plinko round does not read, and is dropped: {0}", error.what());
        // Without the reset, the same unreadable text would be met again at every opening.
        account.ResetProperty(UnclaimedRoundKey);
        return;
    }
    // A game that ended before the claim: the round's winnings wait for it again.
    Log::Info("Offering the unclaimed Plinko round again: {0}", awards.ToString());
    if (awards.Count() > 0 && rewardConfirmationPopup)
        rewardConfirmationPopup->Show(awards);
    // The stored awards already include the bet, as OnGameOver multiplies before it saves, so they
    // are taken as they are. The account copy stays until ReportPendingResult removes it.
    pendingResultData.emplace(MinigameType::Plinko, DefaultProgressScore, awards);
}

void PlinkoMinigameWrapper::OnEnable() {
    // Every subscription made here has its removal in OnDisable, so that disabling and enabling
    // again does not handle an event twice.
    GameEvents::Instance().onMinigameStarted.Add(this, &PlinkoMinigameWrapper::OnMinigameStarted);
    PlinkoEvents::OnGameOver.Add(this, &PlinkoMinigameWrapper::OnGameOver);
    if (rewardConfirmationPopup)
        rewardConfirmationPopup->onClaim.Add(this, &PlinkoMinigameWrapper::OnClaim);
}

void PlinkoMinigameWrapper::OnDisable() {
    GameEvents::Instance().onMinigameStarted.RemoveAll(this);
    PlinkoEvents::OnGameOver.RemoveAll(this);
    if (rewardConfirmationPopup)
        rewardConfirmationPopup->onClaim.RemoveAll(this);
    // A round that ended but was not claimed still counts, and its winnings still go to the event. On quitting this
    // comes too late for the last save, so quitting reports it first.
    ReportPendingResult();
}

void PlinkoMinigameWrapper::Start() {
    const Ref<RectTransform> rect = GetRect();
    const Ref<Transform> parent = transform->Parent();
    // The size checks also keep the divisions below from dividing by zero.
    if (rect && parent && parent->AsRect() && rect->Size().x > 0 && rect->Size().y > 0) {
        const Vector2 space = parent->AsRect()->Size();
        // The smaller ratio fits the whole board into the parent and keeps its proportions. A
        // board of 1200 by 1600 in a space of 1080 by 1920 gives 0.9 and 1.2, so both axes scale
        // by 0.9.
        transform->SetLocalScale(Vector3(Vector2(std::min(space.x / rect->Size().x, space.y / rect->Size().y)), 1));
    }
    OfferUnclaimedRound();
    CallAfter(ShowShopDelay, [this] { CheckTokenBalance(); }, {.name = "CheckTokenBalance"});
}

void PlinkoMinigameWrapper::OnMinigameStarted(const MinigameEventData& data) {
    if (pendingResultData)
        Log::Warning("Cannot start a new game while there is pending result data.");
    // A bet below one counts as one, so a start without a bet still pays the plain awards. It is
    // set before the round runs because OnGameOver multiplies by it.
    currentBetAmount = std::max(data.BetAmount, DefaultBetAmount);
    if (plinkoBootstrap)
        plinkoBootstrap->RunGame();
}

void PlinkoMinigameWrapper::OnGameOver(std::shared_ptr<const PlinkoRewards> collected) {
    AwardSet awards;
    for (const Ref<IPlinkoReward>& reward : *collected) {
        if (!reward)
            continue;
        const auto mapped = rewardIdToAwardMapping.find(reward->RewardId());
        if (mapped == rewardIdToAwardMapping.end())
            continue;
        // The mapped award is shared with the event definition. Multiplying it in place would
        // raise the prize for each later round, so the bet is applied to a copy. An award of 20 at
        // a bet of 3 adds 60, and a slot touched twice adds it twice.
        const std::shared_ptr<Award> award = mapped->second->Copy();
        award->Amount = Times(award->Amount, currentBetAmount);
        awards.AddAward(award);
    }
    if (awards.Count() > 0 && rewardConfirmationPopup)
        rewardConfirmationPopup->Show(awards);
    else
        Log::Error("Award set is null or has no awards");
    // Set even when no award was collected, so that the round is still reported as ended.
    pendingResultData.emplace(MinigameType::Plinko, DefaultProgressScore, awards);
    if (awards.Count() > 0)
        PlayerAccountData::Instance().SetString(UnclaimedRoundKey, ToJsonText(awards));
}

void PlinkoMinigameWrapper::OnClaim() {
    if (rewardConfirmationPopup)
        rewardConfirmationPopup->Close();
    // The report comes before the balance check, so that tokens credited by a listener during the
    // report are counted. The restart comes last and loads the board for the next round.
    ReportPendingResult();
    CheckTokenBalance();
    if (gameManager)
        gameManager->RestartGame();
}

void PlinkoMinigameWrapper::ReportPendingResult() {
    if (!pendingResultData)
        return;
    // The result is moved out and the member cleared before the event is raised. A handler that
    // leads back here, or a disable after a claim or quit, then finds nothing pending and the
    // winnings are reported once.
    const MinigameResultData result = std::move(*pendingResultData);
    pendingResultData.reset();
    // Gone in the frame that the event takes the winnings, so that a save holds them in one place only.
    if (PlayerAccountData::Instance().PropertyExists(UnclaimedRoundKey))
        PlayerAccountData::Instance().ResetProperty(UnclaimedRoundKey);
    GameEvents::Instance().onMinigameEnded.Invoke(result);
}

void PlinkoMinigameWrapper::CheckTokenBalance() {
    const auto definition = CurrentDefinition();
    if (!definition || !definition->HasValidMinigame())
        Log::Warning("No valid minigame definition found when checking for token shop");
    // The shop opens when there is no definition, when the event currency is unknown, or when the
    // balance is at or below the threshold: 0 tokens open it, 1 does not.
    bool open = !definition;
    if (definition) {
        if (!CurrencyManager::Instance().GetCurrencyType(definition->EventCurrency)) {
            Log::Warning("Invalid event currency type: {0}", definition->EventCurrency);
            open = true;
        } else {
            open = PlayerAccountData::Instance().wallet.Get(definition->EventCurrency) <= NoTokensThreshold;
        }
    }
    if (!open)
        return;
    Log::Info("Player has used their last token, showing PlinkoTokensShop");
    PrefabStateMachineManager::Instance().SendMenuEvent("PlinkoTokensShop", "POPUP_EVENT", "LastTokenUsed", true);
}

} // namespace Tarv::BQY
