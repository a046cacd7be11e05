/*
 * Credits the rewards that flying icons carry and tells the scene what has landed. Moves and
 * shields to be credited on landing are also noted in the account under an in-flight key while
 * they fly. Landing pays the wallet and lowers the key; whatever the key still holds when the next
 * manager awakes is paid then. Counter animations and scene events are raised apart from the
 * wallet, once a sequence is complete.
 */
#include "engine/render/canvas.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/events/adaptor_base_rewards_counter.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/flyins/service/shared.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/unlockables_database.h"

using namespace FlyIns;
using namespace Tarv;
using namespace Tarv::BQY;

namespace {

/// Lifts the player's level over the casino during the first steps.
constexpr int PlayerLevelTutorialOrder = 11;

// A counter that is not registered under `key` is skipped, and the caller's events still go out.
template <class Counter>
void PlayCounterAnimation(const GameManagerVavuzZevod3& manager, const char* key) {
    if (const Ref<Counter> counter = manager.GetRegisteredComponent<Counter>(key))
        counter->OnDooberAnimationCompleted();
}

// Pays the bet multiplier as it stands at landing; the reward's points serve only when there is no
// manager or score keeper.
void CreditShields(int fallbackAmount) {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    const int amount = manager && manager->vavuzScoreKeeper ? manager->vavuzScoreKeeper->betMultiplier : fallbackAmount;
    PlayerAccountData::Instance().AddToWallet(GameCurrencies::Shields, amount, "ShieldAward", "Zevod");
    DebugLogs::Add("🔰ShieldProtection", "Shield Protection Doober Sequence Complete, Currency added: {0}", amount);
}

/// The account key that holds a reward's amount while it flies, or none for one that the caller credits.
const char* InFlightKey(const DooberManagerUISpace::Reward& reward) {
    using Type = DooberManagerUISpace::SpecificDooberType;
    using enum DooberManagerUISpace::Credit;
    // Other credits add nothing to the wallet on landing, so a note of them would be paid as extra
    // at the next start.
    if ((reward.credit != OnArrival && reward.credit != KeptByCaller) || reward.points <= 0)
        return nullptr;
    if (reward.specificType == Type::Move)
        return DooberManagerUISpace::MovesInFlightKey;
    if (reward.specificType == Type::ShieldProtection)
        return DooberManagerUISpace::ShieldsInFlightKey;
    return nullptr;
}

void ChangeInFlight(const char* key, int64_t change) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const int64_t held = account.TryGetLong(key, 0);
    // Stops at 0, so lowering by more than is held, such as 8 from 5, leaves no debt for later
    // rewards to fill.
    account.SetLong(key, std::max<int64_t>(0, held + change));
}

void PayLeftInFlight(const char* key, const CurrencyName& currency, const char* metricsContext, const char* name) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const int64_t held = account.TryGetLong(key, 0);
    if (held <= 0)
        return;
    Log::Info("[DooberManagerUISpace] {0} {1} were still flying when the game last stopped: credited now", held, name);
    // Emptying the key makes a second call find nothing to pay.
    account.SetLong(key, 0);
    account.AddToWallet(currency, held, metricsContext, "Zevod");
}

} // namespace

void DooberManagerUISpace::KeepInAccount(const Reward& reward) {
    // Written with whatever sent them, so that the save that holds the reward's claim holds its Moves too.
    if (const char* key = InFlightKey(reward); key && reward.credit != Credit::KeptByCaller)
        ChangeInFlight(key, reward.points);
}

// For 5 Moves credited on arrival, the wallet gains 5 and the key, raised by 5 at the start, drops
// by 5.
void DooberManagerUISpace::CreditLanded(const Reward& reward) {
    CreditWallet(reward);
    if (const char* key = InFlightKey(reward))
        ChangeInFlight(key, -reward.points);
}

void DooberManagerUISpace::PayWhatWasLeftInFlight() {
    PayLeftInFlight(MovesInFlightKey, GameCurrencies::Moves, "MovesAward", "Moves");
    // The shields' points are the bet that paid them, which is what their landing would have credited.
    PayLeftInFlight(ShieldsInFlightKey, GameCurrencies::Shields, "ShieldAward", "Shields");
}

void DooberManagerUISpace::CreditWallet(const Reward& reward) {
    if (reward.credit == Credit::ByCaller)
        return;
    // Tested before the kind, so that prepaid Moves only set the flag and are not added to the
    // wallet again.
    if (reward.credit == Credit::FirstMovesPrepaid)
        PlayerAccountData::Instance().SetBool(MovesIntroducedKey, true);
    else if (reward.specificType == SpecificDooberType::Move)
        PlayerAccountData::Instance().AddToWallet(GameCurrencies::Moves, reward.points, "MovesAward", "Zevod");
    else if (reward.specificType == SpecificDooberType::ShieldProtection)
        CreditShields(reward.points);
}

// Called for sequences whose reward has an icon, after the wallet was credited. Only the gems, the
// level currency and the marshmallow pass `points` on; the other events just say that something
// landed.
void DooberManagerUISpace::HandleDooberSequenceCompleteInvoke(SpecificDooberType type, int points) {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (!manager)
        return;
    // Until this flag is set, each completed sequence puts the level canvas at the tutorial's
    // order again.
    if (!PlayerAccountData::Instance().GetBool("FTUE_TutorialSave2")) {
        if (const Ref<Canvas> canvas = manager->GetRegisteredComponent<Canvas>("BuildingCanvasPlayerLevel"))
            canvas->sortingOrder = PlayerLevelTutorialOrder;
    }

    using enum SpecificDooberType;
    switch (type) {
    case Flamingo:
        PlayCounterAnimation<AdaptorEventRewardsCounter>(*manager, SlotsCollectCounter);
        manager->onEvergreenDooberCollectStart.Invoke(false, "Evergreen Doobers Collected");
        manager->onEventSlotsDooberCollected.Invoke();
        break;
    case ShieldRush:
        PlayCounterAnimation<AdaptorShieldRushRewardsCounter>(*manager, ShieldRushCounter);
        manager->onShieldRushDooberCollectStart.Invoke(false, "ShieldRush");
        manager->onShieldRushDooberCollected.Invoke();
        break;
    case CompetitiveEvent:
        // The lock holds back only the counter's animation; both events below go out either way.
        if (UnlockablesDatabase::IsUnlocked(CompetitiveUnlock))
            PlayCounterAnimation<AdaptorCompetitiveRewardsCounter>(*manager, CompetitiveCounter);
        manager->onCompetitiveDooberCollectStart.Invoke(false, "CompetitiveEvent");
        manager->onCompetitiveEventDooberCollected.Invoke();
        break;
    // Raises the same events as the competitive kind, told apart by the name passed, and plays no
    // counter.
    case BonusReel:
        manager->onCompetitiveDooberCollectStart.Invoke(false, "Bonus");
        manager->onCompetitiveEventDooberCollected.Invoke();
        break;
    case BlueGem: manager->TriggerBlueBountyEvent(points); break;
    case PurpleGem: manager->TriggerPurpleBountyEvent(points); break;
    case RedGem: manager->TriggerRedBountyEvent(points); break;
    case GreenGem: manager->TriggerGreenBountyEvent(points); break;
    case PlayerLevelCurrency: manager->onPlayerLevelCurrencyCollected.Invoke(points); break;
    case Marshmallow: manager->TriggerGoalProgressEvent("marshmallow", points); break;
    // These raise no scene event here; Moves and shields have had their effect in CreditWallet.
    case None:
    case Coin:
    case Move:
    case Bombarda:
    case ShieldProtection: break;
    }
}
