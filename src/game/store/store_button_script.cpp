/*
 * Turns a press on a store offer's button into a purchase. OnClickEvent passes the press through a
 * few gates to AttemptPurchase, which sends the offer down one of two routes. A game-currency
 * offer is paid for and granted within the RunLocalPurchase coroutine, while a real-money offer is
 * only requested through GlobalEvents and answered later by onPurchaseGranted, which the button
 * hears while it is enabled. A completed purchase on either route reaches RunSuccessScript, which
 * puts the awards and the offer's title into PersistentData before the success script runs.
 */
#include "game/store/store_button_script.h"

#include "engine/scene/register.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/config/core_game_config.h"
#include "game/config/core_strings.h"
#include "game/core/debug_logs.h"
#include "game/effects/sequences/progressive_shop_animator.h"
#include "game/menus/prefab_state_machine.h"
#include "game/menus/system_popups.h"
#include "game/online/metrics_collector.h"
#include "game/store/progression_context.h"
#include "game/store/store_schedule_helper.h"

namespace Tarv {

REGISTER_COMPONENT(StoreButtonScript);
REGISTER_CALLABLE(StoreButtonScript, TweenChain);
REGISTER_CALLABLE(StoreButtonScript, OpenPurchaseConfirm);

namespace {

void ShowMessage(const std::string& text) {
    if (SystemPopups::Exists())
        SystemPopups::Instance()->ShowPopupOk(text);
}

// Gives an empty text when the config or its strings are not there, so callers need no check of
// their own.
std::string UnaffordableMessage() {
    if (!CoreGameConfig::Exists())
        return "";
    const auto strings = CoreGameConfig::Instance()->CoreStrings.Current();
    return strings ? strings->Purchase.PurchaseUnaffordableMessage.GetLocalizedString() : "";
}

} // namespace

void StoreButtonScript::OnEnable() {
    DynamicButtonScript::OnEnable();
    GlobalEvents::Instance().onPurchaseGranted.Add(this, &StoreButtonScript::OnPurchaseGranted);
}

void StoreButtonScript::OnDisable() {
    DynamicButtonScript::OnDisable();
    GlobalEvents::Instance().onPurchaseGranted.Remove(this, &StoreButtonScript::OnPurchaseGranted);
}

void StoreButtonScript::OnClickEvent() {
    if (isBeingRemoved)
        return;
    DynamicButtonScript::OnClickEvent();
    // The base click handling has already run here; only the purchase is held back while the offer
    // row around the button is still animating. A button outside such a row finds no animator and
    // goes straight on.
    if (const auto animator = sceneObject->GetComponentInParent<_Tarv::ProgressiveShopAnimator>();
        animator && animator->IsAnimating())
        return Log::Info("Purchase blocked - animation in progress");
    if (!storeItemElement)
        return Log::Error("Store item element not set!");
    AttemptPurchase();
}

void StoreButtonScript::AttemptPurchase() {
    const StoreBaseItemElement& item = *storeItemElement;
    Log::Info("🛒 [StoreButtonScript] Attempt Purchase Reached for {0}", item.Key());
    // A second press while the first purchase runs, or before the row shows that the offer is gone, buys nothing.
    if (localPurchaseRunning)
        return Log::Warning("🛒⚠️ [StoreButtonScript] A purchase of {0} is already under way", item.Key());
    // Availability is tested before the price, so an offer that is already gone is logged and
    // dropped instead of being reported to the player as too expensive.
    if (item.GetCurrentAvailabilityState() != StoreItemAvailabilityState::Available)
        return Log::Warning("🛒⚠️ [StoreButtonScript] {0} cannot be sold now", item.Key());
    if (!item.CanPurchase()) {
        Log::Warning("🛒⚠️ [StoreButtonScript] Cannot purchase this item: {0}", item.Key());
        return ShowMessage(UnaffordableMessage());
    }
    switch (item.GetItemType()) {
    case StoreBaseItemElement::ItemType::Local: return HandleLocalPurchase();
    case StoreBaseItemElement::ItemType::Online: return HandleOnlinePurchase();
    default: Log::Error("🛒❌ [StoreButtonScript] Unknown item type for {0}", item.Key());
    }
}

void StoreButtonScript::HandleOnlinePurchase() {
    // Set before the request goes out, because the grant arrives later through an event that
    // carries no reference to this button.
    ProgressionContext::SetOriginGameObject(sceneObject);
    if (const auto online = std::dynamic_pointer_cast<StoreOnlineItem>(storeItemElement))
        GlobalEvents::InitiatePurchase(online->ProductSku, online->Key());
    else
        Log::Error("🛒❌ [StoreButtonScript] StoreOnlineItem is null for {0}", storeItemElement->Key());
}

void StoreButtonScript::HandleLocalPurchase() {
    const auto item = std::dynamic_pointer_cast<StoreLocalItem>(storeItemElement);
    if (!item)
        return Log::Error("🛒❌ [StoreButtonScript] {0} is not sold for game currency", storeItemElement->Key());
    RunLocalPurchase(this, item);
}

// Both parameters are taken by value because the coroutine outlives the call that started it: the
// shared pointer keeps the offer alive across the awaits, and the Ref can be tested afterwards to
// see whether the button still exists.
Task<> StoreButtonScript::RunLocalPurchase(Ref<StoreButtonScript> button, std::shared_ptr<StoreLocalItem> item) {
    // Cost and awards are copied up front, so the amount spent, the amount refunded and the awards
    // shown stay the same even if the offer changes during the grant.
    const Wallet cost = item->Cost;
    const AwardSet awards = item->GetAwards();
    DebugLogs::Add("Purchasing", "🛒💰 [StoreButtonScript] Handling local purchase for item {0} Awards: {1}",
                   item->Key(), awards.ToString());
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!account.CanAfford(cost)) {
        Log::Warning("Player cannot afford the item.");
        ShowMessage("Not enough currency to purchase this item.");
        co_return;
    }
    Log::Info("🛒🎯 [StoreButtonScript] Setting ProgressionContext for {0} on {1}", item->Key(),
              button->sceneObject->name);
    // Has to be in place before the purchase moves any chain progress:
    // AdaptorStoreChain::OnPropertyChanged reads this origin as the starting point of its fly-in
    // and then clears it.
    ProgressionContext::SetOriginGameObject(button->sceneObject);

    // Raised only after the affordability check, so that early return leaves the button usable.
    // The guard below lowers it on each way out, the refund and exceptions included, provided the
    // button still exists.
    button->localPurchaseRunning = true;
    Finally done([button] {
        if (button)
            button->localPurchaseRunning = false;
    });
    const std::string context = "LocalPurchase_" + EnumName(StoreBaseItemElement::ItemType::Local);
    const std::string batchId = MetricsCollector::CreateMetricsBatchID();
    account.Spend(cost, context, "ManualPurchase", batchId);

    bool granted = false;
    // The error text is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and the refund has to be awaited.
    std::string failure;
    try {
        granted = co_await awards.GrantCombined(Wallet(), context, "ManualPurchase", batchId);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        // The cost goes back in the same batch, so that the coin history pairs the two; nothing was bought.
        Log::Error("🛒❌ [StoreButtonScript] Granting {0} failed, and its cost is refunded: {1}", item->Key(), failure);
        co_await account.AddToWallet(cost, context, "ManualPurchaseRefund", batchId);
        co_return;
    }
    if (granted) {
        StoreScheduleHelper::RecordPurchaseWithContext(item.get(), 1, true);
        DebugLogs::Add("Purchasing", "🛒✅ [StoreButtonScript] Local purchase completed successfully for {0}",
                       item->Key());
    } else {
        Log::Error("🛒❌ [StoreButtonScript] Failed to grant awards after local purchase for {0}", item->Key());
    }
    // The button may have been destroyed during the grant. The event below is raised regardless,
    // since its listeners depend on the offer and not on this button.
    if (button)
        button->RunSuccessScript(awards);
    GlobalEvents::Instance().onLocalPurchaseFinalized.Invoke(item);
}

// Every enabled button hears every grant, so the SKU decides whether this one was meant. A button
// with an empty success script does nothing here, and OnPurchaseSuccess is not raised either.
void StoreButtonScript::OnPurchaseGranted(const AwardSet& awards, const std::string& sku, const std::string&) {
    const auto online = std::dynamic_pointer_cast<StoreOnlineItem>(storeItemElement);
    if (online && online->ProductSku == sku && !SuccessScript.empty())
        RunSuccessScript(awards);
}

// Listeners of OnPurchaseSuccess run first, before the entries of this purchase are written. The
// script comes last because its closing step, OpenPurchaseConfirm, opens the confirmation on those
// entries.
void StoreButtonScript::RunSuccessScript(const AwardSet& awards) {
    OnPurchaseSuccess.Invoke();
    PersistentData& memory = PersistentData::Instance();
    memory.Set("LastPurchaseAwardSet", awards);
    // The confirmation heads the awards with the offer's own title.
    if (storeItemElement) {
        std::string title, description;
        storeItemElement->GetTitleAndDescription(title, description);
        memory.Set("LastPurchaseTitle", title);
        memory.Set("LastPurchaseDescription", description);
    }
    RunScript(SuccessScript, false);
}

void StoreButtonScript::OpenPurchaseConfirm() {
    PrefabStateMachineManager::Instance().SendMenuEvent("PurchaseConfirm", "ClaimedRewards", "", true);
}

void StoreButtonScript::TweenChain() {
    if (const auto animator = sceneObject->GetComponentInParent<_Tarv::ProgressiveShopAnimator>())
        animator->AnimatePurchaseSequence();
}

} // namespace Tarv
