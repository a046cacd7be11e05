/*
 * Drives two panels: one shows and pays the reward of a player level just reached, the other
 * introduces a kind of tile. Both fill themselves in when they are enabled, so the level records
 * or the tile key must be set before the panel is activated. The level reward is built anew from
 * the level record for display and again for payment, so the two agree. Collecting hands the
 * awards to a separate task, closes the panel and then tells the casino manager.
 */
#include "game/hub/popups/progress_panels.h"

#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/text/label.h"
#include "game/account/awards.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_list.h"
#include "game/board/game_board.h"
#include "game/casino/casino_manager.h"
#include "game/casino/player_account_levels.h"
#include "game/casino/player_level_bar_adaptor.h"
#include "game/hub/wiring/scene_link.h"
#include "game/online/metrics_collector.h"
#include "services/device/storage.h"

using namespace SceneLink;
using namespace Tarv;
using namespace Tarv::BQY;

REGISTER_COMPONENT(LevelUpPanelAdaptor);
REGISTER_CALLABLE(LevelUpPanelAdaptor, awardRewards);
REGISTER_ASSET(NewTileUnlockedPanelElement);
REGISTER_COMPONENT(NewTileUnlockedPanelAdaptor);

namespace {

// Without a manager or a board the answer is false, and the saved icon becomes "Moves".
bool GrowsTheBoard(const PlayerLevelData& level) {
    const auto board = Manager() ? Manager()->Board() : nullptr;
    return board && board->levelID == Velvorn::Game::Common::Level::EndlessId &&
           std::ranges::any_of(std::array{"tileUpgrade1", "tileUpgrade2", "tileUpgrade3"},
                               [&](const char* trigger) { return Contains(level.triggersUnlocked, trigger); });
}

} // namespace

void LevelUpPanelAdaptor::OnEnable() {
    for (const Ref<Label>& label : levelTexts) {
        if (label)
            label->SetText(ToString(PlayerAccountData::Instance().GetPlayerCommulativeXP()));
    }
    // With no next level the preferences keep the values of the last level-up that had one.
    if (nextLevelData) {
        Services::Prefs().SetInt("LevelCap", nextLevelData->levelReq);
        Services::Prefs().SetString("RewardIcon", GrowsTheBoard(*nextLevelData) ? "Board" : "Moves");
    }
    if (const Ref<PlayerLevelBarAdaptor> bar = Scenes::FindComponent<PlayerLevelBarAdaptor>())
        bar->updateBar();
    else
        Log::Warning("PlayerLevelBarAdaptor not found.");
}

std::vector<std::shared_ptr<Award>> LevelUpPanelAdaptor::CreateLevelUpAwards() const {
    // A level with movesToGrant of 25 yields one award of 25 moves; 0 or less yields an empty list
    // rather than an award of nothing.
    if (!thisLevelData || thisLevelData->movesToGrant <= 0)
        return {};
    return {Award::OfCurrency(GameCurrencies::Moves, thisLevelData->movesToGrant)};
}

void LevelUpPanelAdaptor::UpdateRewardView() {
    if (awardsList)
        awardsList->SetFloatingData(ToDataList(CreateLevelUpAwards()));
    else
        Log::Warning("LevelUpPanelAdaptor: No AdaptorList assigned for awards display.");
}

namespace {

// The reward stops waiting for a later start once the wallet holds it.
Task<> GrantLevelUpAwards(std::vector<std::shared_ptr<Award>> awards, int level, std::string batchId) {
    // A level's reward pays once for the account, also where another place collected it from the same record.
    Wallet paid;
    for (const std::shared_ptr<Award>& award : awards) {
        if (award->IsCurrency())
            paid.Add(award->Currency, award->Amount);
    }
    // The key is made per level, such as "levelup:7". A refusal only empties the list: nothing is
    // granted, but the casino manager still hears below that the level is settled.
    if (!PlayerAccountData::Instance().NotePaidOnce(Format("levelup:{0}", level), paid))
        awards.clear();
    for (const std::shared_ptr<Award>& award : awards)
        co_await award->Grant(ToString(level), Format("LevelUp{0}", level), batchId);
    CasinoManager::OnLevelUpRewardPaid(level);
}

} // namespace

void LevelUpPanelAdaptor::awardRewards() {
    const std::string batchId = MetricsCollector::CreateMetricsBatchID();
    // The task is not awaited. It takes the awards, level and batch id by value, so it needs
    // nothing from the panel that is deactivated next, and the panel may be reported closed before
    // the reward is reported paid.
    if (thisLevelData)
        GrantLevelUpAwards(CreateLevelUpAwards(), thisLevelData->playerLevel, batchId);
    sceneObject->SetActive(false);
    if (CasinoManager::Exists())
        CasinoManager::Instance()->OnLevelUpPanelClosed();
}

void NewTileUnlockedPanelAdaptor::OnEnable() {
    // The loop does not stop at a match, so of two elements with the same key the later one is
    // shown. Without a match the panel keeps its previous picture and texts.
    for (const Ref<NewTileUnlockedPanelElement>& element : tileElements) {
        if (element->tileKey != currentTileKey)
            continue;
        tileImage->sprite = element->tileIcon;
        guideText->SetText(element->guide);
        TileNameText->SetText(element->tileName);
    }
}

void NewTileUnlockedPanelAdaptor::Update() {
    if (Input::IsPointerDown() || Input::WasPointerPressed())
        sceneObject->SetActive(false);
}
