/*
 * Puts account data on screen: awards, the player's wallet and chargers, the last purchase and an
 * event's countdown. The adaptors that take a data element cast it to the type they need and leave
 * their widgets alone when it is something else. The purchase and countdown components fetch their
 * own data when enabled instead. The purchase screen depends on other code having put its texts
 * and awards in PersistentData before it is enabled.
 */
#include "game/binding/account_adaptors.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/currency_texts.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_list.h"
#include "game/events/event_definition_helper.h"
#include "game/menus/button_script.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorAward);
REGISTER_COMPONENT(AdaptorCollectableAwardItem);
REGISTER_COMPONENT(AdaptorPlayerDataCore);
REGISTER_COMPONENT(AdaptorLastPurchaseAwardSource);

// A currency takes its name, amount text and icon from CurrencyTextDatabase, while an item shows
// its raw key and plain amount. The type text also goes to each additional label.
void AdaptorAward::Adapt(const DataPointer& element) {
    const auto award = std::dynamic_pointer_cast<Award>(element);
    if (!award)
        return Log::Error("AdaptorAward failed to adapt the provided data.");
    Log::Info("AdaptorAward Adapt {0} {1} {2} {3}", award->Currency, award->Amount, award->ItemKey, award->Key());

    std::string typeText, amountText;
    Ref<Sprite> icon;
    if (award->IsCurrency()) {
        const Ref<CurrencyTextDatabase> texts = CurrencyTextDatabase::Instance();
        typeText = texts->GetName(award->Currency);
        amountText = texts->GetText(award->Amount, award->Currency);
        icon = GetCurrencyIcon(award->Currency, award->Amount);
    } else {
        typeText = award->ItemKey;
        amountText = std::to_string(award->Amount);
    }
    SendText(AwardTypeText, typeText);
    for (const Ref<Label>& label : additionalAwardTypeTexts)
        SendText(label, typeText);
    SendText(AwardAmountText, amountText);
    // `icon` is null for an item, and SendSprite ignores a null sprite, so the image keeps the one
    // it has.
    SendSprite(AwardIcon, icon);
}

Ref<Sprite> AdaptorAward::GetCurrencyIcon(const std::string& currency, int64_t amount) {
    return CurrencyTextDatabase::Instance()->GetIcon(currency, amount);
}

// Takes the whole look of a state from one row, so that no widget is left over from the state
// before. An unknown value returns before CurrentState or any widget changes.
void AdaptorCollectableAwardItem::SetState(State state) {
    struct Look {
        bool collected, glow, amount, interactable;
    };
    // The rows below are filled by position, in the order in which Look declares its members.
    Look look;
    switch (state) {
    case State::Idle: look = {false, false, true, false}; break;
    case State::Collectable: look = {false, true, true, true}; break;
    case State::Collected: look = {true, false, false, false}; break;
    default: return;
    }
    CurrentState = state;
    SendActive(CollectedIcon, look.collected);
    SendActive(CollectibleGlow, look.glow);
    SendActive(AwardAmountText, look.amount);
    if (CollectButton)
        CollectButton->SetInteractable(look.interactable);
}

void AdaptorCollectableAwardItem::SetButtonCallback(Ref<Object> owner, std::function<void()> callback) {
    if (!CollectButton)
        return;
    // Clears the listeners of every owner, so an item that is set up again runs just the new
    // callback. An empty callback leaves the button with none.
    CollectButton->OnSuccess.RemoveAll();
    if (callback)
        CollectButton->OnSuccess.Add(owner, std::move(callback));
}

void AdaptorPlayerDataCore::Start() {
    AdaptorDynamicBase::Start();
    // Runs after the base class has started, and binds to the account only if no data source has
    // been chosen by then.
    if (DataSource == DynamicDataSource::Unknown)
        SetDynamicData(Share<IDynamicData>(PlayerAccountData::Instance()));
}

void AdaptorPlayerDataCore::Update() {
    AdaptorDynamicBase::Update();
    // Adapt ends with this same step, so a tick already marked as updated does not convert the
    // chargers again. Between calls to Adapt only the chargers move; the wallet and the id keep
    // what was last shown.
    if (!UpdatedThisTick && FloatingElement)
        AdaptContinuous(FloatingElement);
}

void AdaptorPlayerDataCore::Adapt(const DataPointer& element) {
    auto* account = dynamic_cast<PlayerAccountData*>(element.get());
    if (!account)
        return;
    WalletConversion.Convert(account->wallet);
    // An id is whatever the player or the service made it: never markup.
    if (const Ref<Label> label = AccountID ? AccountID->GetComponent<Label>() : nullptr)
        label->SetText(EscapeMarkup(account->PlayerId()));
    AdaptContinuous(element);
}

void AdaptorPlayerDataCore::AdaptContinuous(const DataPointer& element) {
    if (auto* account = dynamic_cast<PlayerAccountData*>(element.get()))
        ChargerConversion.Convert(*account);
}

void AdaptorLastPurchaseAwardSource::OnEnable() {
    PersistentData& store = PersistentData::Instance();
    // Both texts are read before they are removed, so each stored pair serves one opening. Whoever
    // opens the screen again has to store them anew.
    AdaptorBase::SendText(Title, store.Get(TitleKey));
    AdaptorBase::SendText(Description, store.Get(DescriptionKey));
    store.Remove(TitleKey);
    store.Remove(DescriptionKey);

    const std::vector<std::string> keys = store.GetAllKeys();
    // Looks for the key first, so that a missing award set is reported and the list is left
    // untouched.
    if (std::ranges::find(keys, AwardSetKey) == keys.end())
        return Log::Error("No Last Purchase Award Set found.  Need to set LastPurchaseAwardSet with an AwardSet "
                          "structure.");
    const auto awards = store.Get<AwardSet>(AwardSetKey);
    Log::Info("Setting Last Purchase Award Set");
    DataList shown;
    for (const std::shared_ptr<Award>& award : awards.Awards) {
        // Null awards and those marked SkipVisual are left out. If none remain, the list is still
        // given the empty result.
        if (award && !award->SkipVisual)
            shown.push_back(award);
    }
    if (const Ref<AdaptorList> list = GetComponent<AdaptorList>())
        list->SetFloatingData(shown);
    else
        Log::Error("AdaptorLastPurchaseAwardSource: {0} has no AdaptorList", sceneObject->name);
}

} // namespace Tarv

namespace Tarv {

REGISTER_COMPONENT(AdaptorEventCountdown);

// Looks the schedule up again on each enable. Without one, no routine is started and the label
// keeps its text.
void AdaptorEventCountdown::OnEnable() {
    schedule = EventDefinitionHelper::GetEventScheduleByName(EventName);
    if (!schedule)
        return Log::Error("Could not find event schedule for: {0}", EventName);
    Log::Info("Starting countdown timer for event: {0}", EventName);
    // Restarting through the same handle keeps a single countdown running; OnDisable stops it
    // through that handle.
    RestartRoutine(counting, CountDown());
}

void AdaptorEventCountdown::OnDisable() {
    counting.Stop();
}

// Has no end of its own, even when the event is over, and runs until the handle is stopped. The
// first pass comes before any wait, so the label does not stay blank for a second.
Routine AdaptorEventCountdown::CountDown() {
    while (true) {
        if (schedule && countdownText) {
            std::string text =
                AdaptorBase::HelperFormatTimer(schedule->GetTimeLeftToEnd(), useSimpleFormat, hideSeconds, hideDays);
            // The label is touched only when the text differs from the last one sent. `lastText`
            // outlives a disable, so code that writes to this label elsewhere would not be
            // overwritten until the text next changes.
            if (text != lastText) {
                countdownText->SetText(text);
                lastText = std::move(text);
            }
        }
        co_await Seconds(1);
    }
}

} // namespace Tarv
