#pragma once

#include "game/binding/adaptor_base.h"
#include "game/core/dynamic_data.h"
#include "game/core/metrics_fields.h"

namespace Tarv {

/// The base of the adaptors that show one data element. It holds the element and shows it again whenever the
/// element's version moves, on a timer if asked, once on request, and when enabled if asked.
class AdaptorDynamicBase : public AdaptorBase {
    FIELDS(DynamicToken, DataSource, LastDynamicElementVersion, ContinuousUpdate, ContinuousUpdateDelay, UpdateOnEnable,
           EventOnElementChanged)

public:
    virtual void Adapt(const DataPointer& element) = 0;

    /// Binds an element and shows it; binding the one already held shows it again. An element that is a database
    /// itself is shown once but not held.
    void SetDynamicData(const DataPointer& element);
    /// Shows an element without holding it.
    void DynamicAdapt(const DataPointer& element);
    /// The bound element; none unless it floats.
    DataPointer GetElement() const;
    DynamicDataSource GetElementToken(DynamicDatabaseToken& token) const;
    uint32_t GetListIndex() const { return ListIndex; }
    /// The next frame shows the element again.
    void ForceUpdate() { ForceOneTimeUpdate = true; }
    /// Extra databases never cause a new showing; accepted for the callers that name them.
    void AddExtraListener(const std::string& databaseKey);

    virtual std::string GetMetricsContext() const;
    virtual MetricsFieldsPassthrough GetMetricsAdditionalFields() const;
    std::string ToString() const;

    void Start() override {}
    void OnEnable() override;
    void Update() override;

    DynamicDatabaseToken DynamicToken;
    DynamicDataSource DataSource = DynamicDataSource::Unknown;
    DataPointer FloatingElement;
    uint32_t LastDynamicElementVersion = 0;
    bool ContinuousUpdate = false;
    float ContinuousUpdateDelay = 1;
    bool UpdateOnEnable = false;
    bool ForceOneTimeUpdate = false;
    Event<> EventOnElementChanged;
    /// From 1, given by the list that made this item; 0 outside lists.
    uint32_t ListIndex = 0;
    /// This frame's step showed the element again.
    bool UpdatedThisTick = false;

private:
    float lastUpdateTime = 0;
};

} // namespace Tarv
