#pragma once

#include "game/account/awards.h"
#include "game/events/minigame_event_definition.h"
#include "game/minigames/plinko/plinko_game_manager.h"

namespace Tarv::BQY {

/// One award of the confirmation popup.
class PlinkoGameOverPopupRewardItem : public Component {
public:
    Ref<Image> icon;
    Ref<Label> amountText;
    FIELDS(icon, amountText)

    void SetData(const Award& award);
};

/// Shows a round's awards, collapsed, until the player claims them; the claim flies them to the satchel.
class PlinkoMiniGameRewardConfirmationPopup : public Component {
public:
    using Row = std::pair<Ref<PlinkoGameOverPopupRewardItem>, std::shared_ptr<Award>>;

    Ref<Transform> rewardsContainer;
    Ref<Template> rewardItemPrefab;
    Ref<Button> claimButton;
    Ref<Transform> popupContainer;
    Event<> onClaim;
    FIELDS(rewardsContainer, rewardItemPrefab, claimButton, popupContainer)

    void Show(const AwardSet& rawAwards);
    void Close();
    const std::vector<Row>& Rows() const { return rewardItems; }

private:
    void Awake() override;
    void OnDestroy() override;
    void Claim();

    std::vector<Row> rewardItems;
    Ref<Transform> satchelTransform;
};

/// Joins Plinko to the minigame event: the event's play rewards on the slots, one round for each start, the round's
/// awards times the bet for the player to claim, and the token shop when no token is left.
class PlinkoMinigameWrapper : public Component {
public:
    static constexpr int DefaultBetAmount = 1;
    static constexpr int DefaultProgressScore = 5;
    static constexpr int64_t NoTokensThreshold = 0;
    static constexpr float ShowShopDelay = 0.5f;
    /// The winnings of a round that is over and not yet claimed, kept with the account until the claim reports them,
    /// so that a game that ends in between offers them again at the next opening.
    static constexpr const char* UnclaimedRoundKey = "PlinkoUnclaimedRound";

    Ref<PlinkoBootstrap> plinkoBootstrap;
    Ref<PlinkoMiniGameRewardConfirmationPopup> rewardConfirmationPopup;
    FIELDS(plinkoBootstrap, rewardConfirmationPopup)

    const std::optional<MinigameResultData>& PendingResult() const { return pendingResultData; }
    int CurrentBetAmount() const { return currentBetAmount; }

private:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnQuit() override { ReportPendingResult(); }
    void OnMinigameStarted(const MinigameEventData& data);
    void OnGameOver(std::shared_ptr<const PlinkoRewards> collected);
    void OnClaim();
    void CheckTokenBalance();
    void ReportPendingResult();
    void OfferUnclaimedRound();

    OrderedMap<int, std::shared_ptr<Award>> rewardIdToAwardMapping;
    int currentBetAmount = DefaultBetAmount;
    std::shared_ptr<IPlinkoGameManager> gameManager;
    std::optional<MinigameResultData> pendingResultData;
};

} // namespace Tarv::BQY
