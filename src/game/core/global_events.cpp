/*
 * Builds the records that hub events carry to analytics, renders each as one line of text, and
 * passes requests from features to whatever handler is attached. A record takes its strings by
 * value and moves them in, while the extra fields go to the shared base. The hooks at the end are
 * static, so the functions that use them need no instance of the hub. Three of these functions
 * return the handler's answer; a purchase request is sent out with no reply.
 */
#include "game/core/global_events.h"

// The base is an aggregate with a single field, so the braces hand the extra fields straight to
// it.
GlobalEvents::PurchaseFinalizedEvent::PurchaseFinalizedEvent(std::string itemType, std::string storeKey,
                                                             MetricsFieldsPassthrough additionalFields)
    : MetricsEventData{std::move(additionalFields)}, ItemType(std::move(itemType)), StoreKey(std::move(storeKey)) {}

std::string GlobalEvents::PurchaseFinalizedEvent::ToString() const {
    return Format("PurchaseFinalizedEvent - ItemType: {0}, StoreKey: {1}, Additional Fields: {2}", ItemType, StoreKey,
                  AdditionalFields);
}

GlobalEvents::UIEvent::UIEvent(std::string menu, std::string source, std::string action, std::string data,
                               MetricsFieldsPassthrough additionalFields)
    : MetricsEventData{std::move(additionalFields)}, Menu(std::move(menu)), Source(std::move(source)),
      Action(std::move(action)), Data(std::move(data)) {}

std::string GlobalEvents::UIEvent::ToString() const {
    return Format("UIEvent - Menu: {0}, Source: {1}, Action: {2}, Data: {3}, Additional Fields: {4}", Menu, Source,
                  Action, Data, AdditionalFields);
}

// The action arrives as an enum but is kept as its name, so the record holds plain text in every
// field of its own and `ToString` needs no conversion.
GlobalEvents::TimedEventData::TimedEventData(std::string eventName, std::string startDate, std::string source,
                                             TimedEventAction action, std::string data,
                                             MetricsFieldsPassthrough additionalFields)
    : MetricsEventData{std::move(additionalFields)}, EventName(std::move(eventName)), StartDate(std::move(startDate)),
      Source(std::move(source)), Action(EnumName(action)), Data(std::move(data)) {}

std::string GlobalEvents::TimedEventData::ToString() const {
    return Format(
        "TimedEvent - EventName: {0}, StartDate: {1}, Source: {2}, Action: {3}, Data: {4}, Additional Fields: {5}",
        EventName, StartDate, Source, Action, Data, AdditionalFields);
}

// Amount and balance are stored as given, and neither is checked against the other. The batch id
// comes after the extra fields, so a caller that has one must pass the fields too, even if empty.
GlobalEvents::CurrencyEvent::CurrencyEvent(std::string currency, int64_t amount, std::string source, std::string action,
                                           int64_t currentBalance, MetricsFieldsPassthrough additionalFields,
                                           std::string batchId)
    : MetricsEventData{std::move(additionalFields)}, CurrencyType(std::move(currency)), Amount(amount),
      Source(std::move(source)), Action(std::move(action)), CurrentBalance(currentBalance),
      BatchId(std::move(batchId)) {}

std::string GlobalEvents::CurrencyEvent::ToString() const {
    return Format("CurrencyEvent - Type: {0}, Amount: {1}, Source: {2}, Action: {3}, Current Balance: {4}, "
                  "Batch ID: {5}, Additional Fields: {6}",
                  CurrencyType, Amount, Source, Action, CurrentBalance, BatchId, AdditionalFields);
}

GlobalEvents::FTUEEvent::FTUEEvent(std::string stepName, std::string additionalData,
                                   MetricsFieldsPassthrough additionalFields)
    : MetricsEventData{std::move(additionalFields)}, StepName(std::move(stepName)),
      AdditionalData(std::move(additionalData)) {}

std::string GlobalEvents::FTUEEvent::ToString() const {
    // `Describe` is used because it gives an empty text for an empty list, where the fields' own
    // `ToString` gives a placeholder. The test below relies on that: step "Intro" with data "x"
    // reads "FTUE: Step=Intro, Data=x", and a field a=1 adds ", Fields: a=1".
    const std::string fields = AdditionalFields.Describe("{0}={1}");
    return Format("FTUE: Step={0}, Data={1}{2}", StepName, AdditionalData, fields.empty() ? "" : ", Fields: " + fields);
}

GlobalEvents::GlobalEvents() = default;
GlobalEvents::~GlobalEvents() = default;

// The types are taken from the declarations, so a hook's signature is changed in the header alone.
decltype(GlobalEvents::OnRequestProductById) GlobalEvents::OnRequestProductById;
decltype(GlobalEvents::OnInitiatePurchase) GlobalEvents::OnInitiatePurchase;
decltype(GlobalEvents::OnGetPackSizeFromCurrency) GlobalEvents::OnGetPackSizeFromCurrency;
decltype(GlobalEvents::OnGetCurrencyKeyFromAwardVisual) GlobalEvents::OnGetCurrencyKeyFromAwardVisual;

std::shared_ptr<Services::Product> GlobalEvents::RequestProductById(Text productId) {
    return OnRequestProductById.Ask(productId);
}

void GlobalEvents::InitiatePurchase(Text itemType, Text storeKey) {
    // With no listener the request is dropped and the log is the one trace of it, since the caller
    // gets no result either way.
    if (OnInitiatePurchase.HasListeners())
        OnInitiatePurchase.Invoke(itemType, storeKey);
    else
        Log::Error("OnInitiatePurchase is not set");
}

// An empty optional and a size of 0 are different answers, so test for a value before using it.
std::optional<int> GlobalEvents::GetPackSizeFromCurrency(Text currencyType) {
    return OnGetPackSizeFromCurrency.Ask(currencyType);
}

std::string GlobalEvents::GetCurrencyKeyFromAwardVisual(const Tarv::AwardVisual& awardVisual) {
    return OnGetCurrencyKeyFromAwardVisual.Ask(awardVisual);
}
