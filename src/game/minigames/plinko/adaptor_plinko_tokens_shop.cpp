/*
 * Runs one showing of the token shop, from switch-on to switch-off. Switching on fills the offer
 * views, scales the popup in and then listens for purchase events; closing scales it out and takes
 * its entry off the popup stack. A grant event stores the number of tokens bought, and a finalized
 * event uses that number for the icon flight and fills the offers again, so the grant has to come
 * first for the flight to show its count. Opening and closing share one animation flag and one
 * cancel source, which the clean-up resets.
 */
#include "game/minigames/plinko/adaptor_plinko_tokens_shop.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/binding/store_item_adaptor.h"
#include "game/effects/scene_links.h"
#include "game/events/panels/minigame_panel.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/menus/prefab_state_machine.h"
#include "game/store/progression_context.h"
#include "game/store/store_databases.h"
#include "game/store/store_schedule_helper.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(AdaptorPlinkoTokensShop);

namespace {

// Matches anywhere in the key, so a longer sku such as `shop.plinko.tokens.10` counts too. The
// comparison is case-sensitive.
bool IsTokenPurchase(std::string_view key) {
    return key.find(AdaptorPlinkoTokensShop::PLINKO_TOKENS_IDENTIFIER) != std::string_view::npos;
}

// Does nothing when there is no scene manager, so clean-up need not test for one.
void SetPopupCanvasRaised(bool raised) {
    if (const auto manager = Effects::SceneManager())
        manager->onPlinkoStorePopupStateActivated.Invoke(raised);
}

} // namespace

void AdaptorPlinkoTokensShop::Awake() {
    if (closeButton)
        closeButton->onClick.Add(this, [this] { CloseShop(); });
}

void AdaptorPlinkoTokensShop::OnEnable() {
    // Clean-up cancels the source, so each showing needs a new one. It has to be set before
    // `Open`, whose animation waits on its token.
    showing = CancelSource(this);
    Open();
}

void AdaptorPlinkoTokensShop::OnDisable() {
    CleanUp();
}

void AdaptorPlinkoTokensShop::OnDestroy() {
    CleanUp();
}

// Runs on switch-off and again on destruction, so its steps must bear repeating, also when the
// opening never got as far as subscribing.
void AdaptorPlinkoTokensShop::CleanUp() {
    // An animation cut short ends here: its opening subscribes nothing, its closing pops nothing, and a shop that is
    // switched on again can open and close.
    showing.Cancel();
    isAnimating = false;
    currentAnimation.Kill();
    currentAnimation = {};
    GlobalEvents::Instance().onPurchaseGranted.RemoveAll(this);
    GlobalEvents::Instance().onPurchaseFinalized.RemoveAll(this);
    GlobalEvents::Instance().onLocalPurchaseFinalized.RemoveAll(this);
    SetPopupCanvasRaised(false);
    if (closeButton)
        closeButton->onClick.RemoveAll(this);
}

Task<> AdaptorPlinkoTokensShop::Open() {
    // Filled before the animation, so the popup grows with its offers in place. The listeners and
    // the raised canvas wait for its end.
    RefreshOffers();
    co_await PlayOpenAnimation();
    GlobalEvents& events = GlobalEvents::Instance();
    events.onPurchaseGranted.Add(this, &AdaptorPlinkoTokensShop::OnPurchaseGranted);
    events.onPurchaseFinalized.Add(this, &AdaptorPlinkoTokensShop::OnPurchaseFinalized);
    events.onLocalPurchaseFinalized.Add(this, &AdaptorPlinkoTokensShop::OnLocalPurchaseFinalized);
    SetPopupCanvasRaised(true);
}

Task<> AdaptorPlinkoTokensShop::PlayOpenAnimation() {
    // Without a container there is nothing to scale: the method returns at once and `Open` goes on
    // to subscribe.
    if (isAnimating || !popupContainer)
        co_return;
    isAnimating = true;
    currentAnimation.Kill();
    // The tween runs from the current scale to 1, so this 0 is what makes the popup grow from
    // nothing.
    popupContainer->SetLocalScale(0);
    // Real time, as every popup's: the shop also opens and closes while the game clock stands still.
    currentAnimation = Tweens::Scale(popupContainer, 1, animationDuration).SetEase(openEase).SetUnscaled();
    co_await currentAnimation.UntilOver(showing.Token());
    isAnimating = false;
}

Task<> AdaptorPlinkoTokensShop::CloseShop() {
    // The flag is shared with the opening, so a click during the opening animation, or a second
    // one during the closing, is dropped and not queued.
    if (isAnimating)
        co_return;
    isAnimating = true;
    currentAnimation.Kill();
    // With no container the stack entry is closed at once.
    if (popupContainer) {
        currentAnimation = Tweens::Scale(popupContainer, 0, animationDuration).SetEase(closeEase).SetUnscaled();
        co_await currentAnimation.UntilOver(showing.Token());
    }
    isAnimating = false;
    // Also under a newer entry, such as a bonus reel that a payout opened while the shop closed: a pop would close that
    // and leave the shop on the stack, shrunk to nothing.
    PrefabStateMachineManager::Instance().ClosePopupStackEntry(*transform, "POPUP_EVENT", "PlinkoTokensShop");
}

// Pairs records and views by index, up to the shorter list. A view without a record keeps what it
// showed before.
void AdaptorPlinkoTokensShop::RefreshOffers() {
    if (!StoreScheduleDatabase::Exists())
        return;
    const auto records = StoreScheduleHelper::ConvertToStoreScheduleLookup(
        StoreScheduleDatabase::Instance()->GetActiveStoreItemsForPlacement(placement));
    const size_t count = records.size();
    for (size_t k = 0; k < count && k < storeItemAdaptors.size(); ++k) {
        const Ref<AdaptorStoreItem>& view = storeItemAdaptors[k];
        if (!view || !records[k])
            continue;
        // A copy, so that the store's own entry keeps its badges.
        auto schedule = records[k]->ScheduleItem ? std::make_shared<StoreScheduleItem>(*records[k]->ScheduleItem)
                                                 : std::make_shared<StoreScheduleItem>();
        // With three records and three views, `k` 0 and 1 lose the badge if their schedule had it,
        // and `k` 2 gets it. The other flags pass through unchanged.
        if (k + 1 == count)
            schedule->VisualFlags = schedule->VisualFlags | StoreVisualFlags::SaleBadge;
        else
            schedule->VisualFlags = schedule->VisualFlags & ~StoreVisualFlags::SaleBadge;
        view->SetDynamicData(std::make_shared<StoreLookupRecord>(schedule, records[k]->BaseItem));
    }
}

// Only stores the amount; the flight waits for a finalized event. Purchases of other goods leave
// the stored amount as it was.
void AdaptorPlinkoTokensShop::OnPurchaseGranted(const AwardSet& awards, const std::string& sku, const std::string&) {
    if (!IsTokenPurchase(sku))
        return;
    // Reset first, so a purchase whose awards name no token currency counts as 3 and not as the
    // amount of the purchase before it.
    lastPurchasedTokenAmount = DEFAULT_TOKEN_AMOUNT;
    for (const std::shared_ptr<Award>& award : awards.Awards) {
        if (award && award->Currency.find("PlinkoTokens") != std::string::npos) {
            // The award's amount is clamped as 64 bits before it is narrowed: -5 becomes 0, and
            // 3,000,000,000 becomes 2,147,483,647. The first matching award decides.
            lastPurchasedTokenAmount =
                static_cast<int>(std::clamp<int64_t>(award->Amount, 0, std::numeric_limits<int>::max()));
            break;
        }
    }
}

void AdaptorPlinkoTokensShop::OnPurchaseFinalized(const GlobalEvents::PurchaseFinalizedEvent& event) {
    if (IsTokenPurchase(event.ItemType))
        Celebrate();
}

void AdaptorPlinkoTokensShop::OnLocalPurchaseFinalized(std::shared_ptr<StoreBaseItemElement> storeItem) {
    if (storeItem && IsTokenPurchase(storeItem->Key()))
        Celebrate();
}

// The flight needs a start and an end. When either is missing it is left out, and the offers are
// still refreshed.
void AdaptorPlinkoTokensShop::Celebrate() {
    Ref<SceneObject> source = ProgressionContext::GetOriginGameObject();
    if (!source) {
        // With no origin in the progression context, the flight starts at the first offer view
        // that is active.
        for (const Ref<AdaptorStoreItem>& view : storeItemAdaptors) {
            if (view && view->sceneObject->IsActive()) {
                source = view->sceneObject;
                break;
            }
        }
    }
    const auto manager = Effects::SceneManager();
    Ref<SceneObject> target;
    if (manager) {
        const GameObjectRegistry& registry = manager->GetGameObjectRegistry();
        // The preferred end is the currency icon in the active event popup. With no such popup, or
        // no icon on its panel, the minigame's button takes its place.
        if (const Ref<SceneObject> popup = registry.GetFirstActiveRegisteredGameObject(EVENT_POPUP_PREFAB_KEY)) {
            const auto panel = popup->GetComponentInChildren<AdaptorMinigamePanel>();
            if (panel && panel->currencyIcon)
                target = panel->currencyIcon->sceneObject;
        }
        if (!target)
            target = registry.GetFirstActiveRegisteredGameObject(EVENT_MINIGAME_BUTTON_KEY);
    }
    // `AsRect` is tested because the start is handed over as a `RectTransform` below; a source
    // with a plain transform gets no flight.
    if (manager && manager->dooberManagerUISpace && source && source->transform->AsRect() && target) {
        DooberManagerUISpace::DooberSummonParams summon;
        summon.sourceTransform = source->transform.As<RectTransform>();
        summon.targetObject = target;
        const Ref<Canvas> canvas = Canvas::Of(*target);
        summon.targetCanvasObject = canvas ? canvas->sceneObject : nullptr;
        summon.reward.points = lastPurchasedTokenAmount;
        summon.reward.credit = DooberManagerUISpace::Credit::ByCaller;
        if (manager->iconsDatabase) {
            if (const auto* icon = manager->iconsDatabase->GetIconByName("cartoon", "plinko_tokens"))
                summon.reward.icon = icon->iconSprite;
        }
        manager->dooberManagerUISpace->SummonDoobersFromButton(summon);
    }
    RefreshOffers();
}

} // namespace Tarv::BQY
