/*
 * Binds one data element to an adaptor and keeps its widgets in step with it. SetDynamicData
 * stores a floating element with its version and calls Adapt, which derived classes implement;
 * Update later compares versions and calls Adapt again on a difference, a due timer or a request.
 * EventOnElementChanged fires after Adapt, so its listeners run once the showing is done.
 */
#include "game/binding/adaptor_dynamic_base.h"

namespace Tarv {

void AdaptorDynamicBase::SetDynamicData(const DataPointer& element) {
    if (!element)
        return;
    // An element that doesn't float leaves the old FloatingElement stored, but this new source
    // makes GetElement return none and stops Update from refreshing it.
    DataSource = element->Source();
    if (DataSource == DynamicDataSource::Floating && element != FloatingElement) {
        DynamicToken.Key = element->Key();
        DynamicToken.Database.clear();
        FloatingElement = element;
        // Taken before Adapt, so a version that moves during the showing still differs at the next
        // Update and is shown too.
        LastDynamicElementVersion = element->DataVersion();
    }
    Adapt(element);
    EventOnElementChanged.Invoke();
}

void AdaptorDynamicBase::DynamicAdapt(const DataPointer& element) {
    Adapt(element);
    EventOnElementChanged.Invoke();
}

DataPointer AdaptorDynamicBase::GetElement() const {
    return DataSource == DynamicDataSource::Floating ? FloatingElement : nullptr;
}

DynamicDataSource AdaptorDynamicBase::GetElementToken(DynamicDatabaseToken& token) const {
    token = DynamicToken;
    return DataSource;
}

void AdaptorDynamicBase::AddExtraListener(const std::string&) {}

std::string AdaptorDynamicBase::GetMetricsContext() const {
    const DataPointer element = GetElement();
    return element ? element->Key() : "";
}

MetricsFieldsPassthrough AdaptorDynamicBase::GetMetricsAdditionalFields() const {
    return {};
}

std::string AdaptorDynamicBase::ToString() const {
    std::string text = Format("({0})\n", SimpleTypeName(typeid(*this)));
    text += Format("DynamicDatabase {0}\n", DynamicToken.Database);
    text += Format("DynamicKey {0}\n", DynamicToken.Key);
    text += Format("DataSource {0}\n", DataSource);
    text += Format("FloatingElement {0} ({1})\n", FloatingElement ? FloatingElement->ToString() : "",
                   FloatingElement ? FloatingElement->Key() : "");
    text += Format("LastDynamicElementVersion {0}\n", LastDynamicElementVersion);
    text += Format("ContinuousUpdate {0}\n", ContinuousUpdate ? "True" : "False");
    return text;
}

void AdaptorDynamicBase::OnEnable() {
    if (!UpdateOnEnable)
        return;
    // Makes an element with a non-zero version count as changed, so the call below shows it
    // without waiting for a frame.
    LastDynamicElementVersion = 0;
    Update();
}

void AdaptorDynamicBase::Update() {
    UpdatedThisTick = false;
    bool timerDue = false;
    const float now = static_cast<float>(Time::Now());
    // With a delay of 1 and a last showing at 10.0, a frame at 11.3 is due and stores 11.3, so the
    // next is due from 12.3: late frames push the schedule back.
    if (ContinuousUpdate && now >= lastUpdateTime + ContinuousUpdateDelay) {
        lastUpdateTime = now;
        timerDue = true;
    }
    if (DataSource != DynamicDataSource::Floating || !FloatingElement)
        return;
    // The request is read only when nothing else asks for a showing, so one made in such a frame shows once more.
    if (FloatingElement->DataVersion() == LastDynamicElementVersion && !timerDue &&
        !std::exchange(ForceOneTimeUpdate, false))
        return;
    LastDynamicElementVersion = FloatingElement->DataVersion();
    UpdatedThisTick = true;
    const DataPointer element = FloatingElement; // Adapt may bind another.
    Adapt(element);
    EventOnElementChanged.Invoke();
}

} // namespace Tarv
