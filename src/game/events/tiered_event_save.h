/*
 * Keeps a tiered event's two saved counters and works out from them what is still to be paid.
 * AddProgress raises one counter, ConsumeCurrentProgress brings the other level with it, and the
 * awards between the two are the pending ones. Methods that change the record save it before they
 * return. Questions about tiers go through TiersOf, which gives null for an unusable definition,
 * so its callers need a fallback. Work that does not depend on the template parameters is passed
 * to the plain functions in TieredEventSupport.
 */
#pragma once

#include "game/account/awards.h"
#include "game/events/event_image_databases.h"
#include "game/events/event_save_data.h"

namespace Tarv {

/// What the tiered kinds share: progress and consumed progress in their record, a ladder of tiers in their
/// definition, and the rewards of the tiers between the two counters. `Progress` and `Consumed` name the record's two
/// counters; `KindName` heads the kind's messages.
template <class TRecord, class TDefinition, int TRecord::* Progress, int TRecord::* Consumed>
class TieredEventSaveDefinition : public EventSaveDefinition<TRecord>, public IProgressionEvent {
public:
    // Reads through the pointer-to-member argument. Both counters are int, so exchanging the two
    // template arguments would still compile and would swap their meaning.
    int GetProgress() const override { return this->data.*Progress; }
    int GetConsumedProgress() const override { return this->data.*Consumed; }

    // Saves before raising, so that listeners run when the new total is already stored. The event
    // carries the requested amount, even where the sum was held at the integer limit.
    void AddProgress(IEventSchedule& schedule, int amount) override {
        this->data.*Progress = SaturatingAdd(this->data.*Progress, amount);
        this->SaveData();
        RaiseProgress(schedule, amount);
    }
    // Empties the pending range, so read GetPendingAutoAwards first: with progress 50 and consumed
    // 20 it covers 20 to 50, and afterwards 50 to 50.
    void ConsumeCurrentProgress() override {
        this->data.*Consumed = this->data.*Progress;
        this->SaveData();
    }
    // Progress stays, so what was already collected becomes pending again: at progress 50 the
    // range is 0 to 50.
    void ResetConsumedProgress() override {
        this->data.*Consumed = 0;
        this->SaveData();
    }
    void ResetProgress() override {
        this->data.*Progress = 0;
        this->SaveData();
    }
    // Replaces the whole record, so its other fields return to their defaults along with the
    // counters. The definition is not used.
    void Reset(const EventDefinitionBase*) override {
        this->data = TRecord();
        this->SaveData();
    }

    bool IsEventCompleted(const EventDefinitionBase* definition, bool& needsFinalCollection) override {
        // Set before the first return, so the caller gets a defined value on failure too.
        needsFinalCollection = false;
        const TieredAwards* tiers = TiersOf(definition, true);
        if (!tiers)
            return false;
        const int total = tiers->GetCumulativeThreshold();
        const bool completed = GetProgress() >= total;
        // With a total of 100, progress 120 and consumed 80, the event is complete and a
        // collection is due. Once consumed reaches 100, it is complete with nothing due.
        needsFinalCollection = completed && GetConsumedProgress() < total;
        return completed;
    }

    std::shared_ptr<AwardResult> GetPendingAutoAwards(const EventDefinitionBase* definition) override {
        if (const TieredAwards* tiers = TiersOf(definition, false))
            return tiers->GetAwards(GetConsumedProgress(), GetProgress());
        // Without a usable ladder the answer is an empty result, not null, because
        // NeedsAutoCollect and CheatGetSummary dereference it unchecked. The index -1 stands for
        // no tier.
        auto result = std::make_shared<AwardResult>();
        result->HighestTierIndex = -1;
        if (const auto images = definition ? definition->GetEventImageSetBase() : nullptr) {
            result->StickerImage = images->StickerImage;
            result->BannerImage = images->BannerImage;
        }
        return result;
    }

    bool NeedsAutoCollect(const EventDefinitionBase* definition) override {
        return GetPendingAutoAwards(definition)->Awards.Count() > 0;
    }

    std::string CheatGetSummary(const EventDefinitionBase* definition) override {
        if (!definition)
            return "No event definition.  Did you just use cheat clear?";
        std::string text = Format("Event: {0}\nProgress: {1}\nConsumed Progress: {2}\n", definition->ToString(),
                                  GetProgress(), GetConsumedProgress());
        // Checked before the awards are asked for, so a definition of another kind ends here with
        // a line of text and never reaches TiersOf.
        if (!dynamic_cast<const TDefinition*>(definition))
            return text + "Invalid event definition.\n";
        const auto pending = GetPendingAutoAwards(definition);
        if (pending->Awards.Count() == 0)
            return text + "No uncollected awards at this time.\n";
        return text + "Uncollected Awards:\n" + pending->Awards.ToString() + "\n";
    }

protected:
    static std::string KindName() { return SimpleTypeName(typeid(TDefinition)) + "SaveDefinition"; }

    /// The ladder of a definition of this kind; none, with an error, for anything else.
    static const TieredAwards* TiersOf(const EventDefinitionBase* definition, bool requireTiers);
    static void RaiseProgress(IEventSchedule& schedule, int amount, int progress);
    void RaiseProgress(IEventSchedule& schedule, int amount) const { RaiseProgress(schedule, amount, GetProgress()); }
};

namespace TieredEventSupport {
void ReportBadDefinition(const std::string& kind, const EventDefinitionBase* definition, bool hasTiers);
void RaiseProgress(IEventSchedule& schedule, int amount, int progress);
} // namespace TieredEventSupport

template <class TRecord, class TDefinition, int TRecord::* Progress, int TRecord::* Consumed>
const TieredAwards*
TieredEventSaveDefinition<TRecord, TDefinition, Progress, Consumed>::TiersOf(const EventDefinitionBase* definition,
                                                                             bool) {
    // A null definition casts to null, so it takes the same path as one of another kind.
    const auto* typed = dynamic_cast<const TDefinition*>(definition);
    const TieredAwards* tiers = typed ? typed->ProgressTieredAwards() : nullptr;
    // An empty ladder counts as none. Otherwise a total of 0 would be met by a progress of 0, and
    // an event without tiers would pass as completed.
    if (!tiers || tiers->Awards.empty()) {
        TieredEventSupport::ReportBadDefinition(KindName(), definition, typed != nullptr);
        return nullptr;
    }
    return tiers;
}

template <class TRecord, class TDefinition, int TRecord::* Progress, int TRecord::* Consumed>
void TieredEventSaveDefinition<TRecord, TDefinition, Progress, Consumed>::RaiseProgress(IEventSchedule& schedule,
                                                                                        int amount, int progress) {
    TieredEventSupport::RaiseProgress(schedule, amount, progress);
}

} // namespace Tarv
