// The store: its purchase records, the named triggers that open time-limited offers, and the chain panel on show.

#include "engine/render/image.h"
#include "engine/scene/scenes.h"
#include "game/account/player_account_data.h"
#include "game/core/global_events.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/store/store_chain_panel.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using Tarv::PlayerAccountData;

/// Each purchase record of the account by its key: how often it was bought.
Json ReadPurchases(Driver&) {
    Json purchases = Json::Object();
    if (!PlayerAccountData::Exists() || PlayerAccountData::Instance().IsLoading())
        return purchases;
    for (const auto& record : PlayerAccountData::Instance().Purchases.GetProperties()) {
        if (const auto count = ParseLong(record.data))
            purchases[record.name] = *count;
    }
    return purchases;
}
PLAYTEST_STATE("purchases", ReadPurchases);

/// The chain panel on show: its bar's fill, and whether icons are flying to it (or anywhere on the interface).
Json ReadChain(Driver&) {
    Json chain = Json::Object{};
    const Ref<Tarv::AdaptorStoreChain> panel = Engine::Scenes::FindComponent<Tarv::AdaptorStoreChain>();
    chain["shown"] = static_cast<bool>(panel);
    if (panel && panel->progressBarFill)
        chain["fill"] = std::round(static_cast<double>(panel->progressBarFill->fillAmount) * 1000) / 1000;
    const auto manager = GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
    chain["flying"] = manager && manager->dooberManagerUISpace && manager->dooberManagerUISpace->IsDoobersActive();
    return chain;
}
PLAYTEST_STATE("chain", ReadChain);

/// Staging after `start`: the account has bought the store item of that tracking key N times.
void SetPurchase(Driver&, Arguments& arguments, Json&) {
    const std::string key = arguments.Word();
    const int count = Saturate<int>(arguments.Integer());
    if (!PlayerAccountData::Exists() || PlayerAccountData::Instance().IsLoading())
        throw Failure("The account is not loaded yet");
    PlayerAccountData::Instance().SetIntPurchases(key, count);
}
PLAYTEST_COMMAND("set purchase", "KEY N", SetPurchase);

/// What a level-up and the debug console do to fire a named trigger, such as the one of a starter offer.
void FireTrigger(Driver&, Arguments& arguments, Json&) {
    GlobalEvents::Instance().onTriggerFired.Invoke(arguments.Word());
}
PLAYTEST_COMMAND("trigger", "NAME", FireTrigger);

} // namespace
} // namespace Playtest
