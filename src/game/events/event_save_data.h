#pragma once

#include "game/events/event_manager.h"

namespace Tarv {

class AwardResult;

/// The base of every event kind's saved record.
class BaseEventSaveData {
    FIELDS(LastSaveTime)

public:
    DateTime LastSaveTime; ///< Set just before each save.
};

/// Keeps one event kind's progress in the running event, in the account property `<key>_save`.
class EventSaveDefinitionBase {
public:
    virtual ~EventSaveDefinitionBase() = default;

    virtual void Initialize(const std::string& key) { saveKey = key; }
    /// Starts the record afresh for a new event with this definition.
    virtual void Reset(const EventDefinitionBase* /*definition*/) {}
    /// False when nothing (or nothing readable) is stored.
    virtual bool LoadData() = 0;
    virtual void SaveData() = 0;
    virtual bool IsEventCompleted(const EventDefinitionBase* definition, bool& needsFinalCollection) = 0;
    virtual std::string CheatGetSummary(const EventDefinitionBase* /*definition*/) { return "No save data available"; }
    virtual bool NeedsAutoCollect(const EventDefinitionBase* definition) = 0;
    /// The tier rewards earned and not yet paid.
    virtual std::shared_ptr<AwardResult> GetPendingAutoAwards(const EventDefinitionBase* definition) = 0;
    virtual void ConsumeCurrentProgress() = 0;
    virtual int GetProgress() const = 0;

    const std::string& SaveKey() const { return saveKey; }
    std::string PropertyKey() const { return saveKey + "_save"; }

protected:
    std::string saveKey;
};

/// The progress of an event that fills tiers.
class IProgressionEvent {
public:
    virtual ~IProgressionEvent() = default;
    virtual int GetProgress() const = 0;
    /// The part of the progress whose tiers have been paid.
    virtual int GetConsumedProgress() const = 0;
    virtual void AddProgress(IEventSchedule& schedule, int amount) = 0;
    virtual void ConsumeCurrentProgress() = 0;
    virtual void ResetConsumedProgress() = 0;
    virtual void ResetProgress() = 0;
};

namespace EventSaveStorage {
/// The stored text, or empty.
std::string Read(const std::string& propertyKey);
void Write(const std::string& propertyKey, std::string json);
DateTime Now();
/// Logged under the record's class name.
void ReportUnreadable(const std::string& propertyKey, const std::string& recordName, const std::string& error);
} // namespace EventSaveStorage

/// Stores a record of type T (derived from BaseEventSaveData) as JSON of its fields. Define its LoadData and SaveData
/// in a source file that includes event_save_data_impl.h.
template <class T>
class EventSaveDefinition : public EventSaveDefinitionBase {
public:
    bool LoadData() override;
    void SaveData() override;
    bool IsEventCompleted(const EventDefinitionBase*, bool& needsFinalCollection) override {
        needsFinalCollection = false;
        return false;
    }
    std::string CheatGetSummary(const EventDefinitionBase*) override {
        return Format("Last Save: {0}", data.LastSaveTime.ToString());
    }

    T data;
};

} // namespace Tarv
