#include "game/account/record_merge.h"

#include "engine/data/serialise.h"

#include <set>

namespace Tarv {
namespace {

constexpr const char* WalletKey = "CloudWallet";
constexpr const char* PurchasesKey = "PurchasesStorage";
constexpr const char* ChargersKey = "Chargers";

const std::string* TextIn(const CloudRecord& record, const std::string& key) {
    return record.TryGet(key);
}

/// A stored key's JSON; none, when it is absent or does not read as an object.
std::optional<Json> ObjectOf(const std::string* text) {
    if (!text)
        return std::nullopt;
    try {
        Json json = Json::Parse(*text);
        if (json.IsObject())
            return json;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

/// What the merge of one record gathers besides the merged texts.
struct Gathered {
    RecordMergeResult& result;
    Wallet paidTwice;     ///< What comes back out of the wallet: the second payment of each key that both places paid.
    Wallet refilledTwice; ///< The refills that both places made over the same hours.
    std::vector<std::string> purchasesCountedTwice; ///< The SKU of each purchase that both places granted.
};

/// Members of a set are the same where they are equal, or are records of one "Id".
bool SameMember(const Json& one, const Json& other) {
    if (one == other)
        return true;
    const Json* id = one.IsObject() ? one.Find("Id") : nullptr;
    const Json* otherId = other.IsObject() ? other.Find("Id") : nullptr;
    return id && otherId && *id == *otherId;
}

std::string MergedSet(const std::string& key, const std::string& mine, const std::string& theirs) {
    try {
        Json all = Json::Parse(theirs);
        const Json own = Json::Parse(mine);
        for (const Json& item : own.AsArray()) {
            if (std::ranges::none_of(all.AsArray(), [&](const Json& held) { return SameMember(held, item); }))
                all.Push(item);
        }
        return all.Dump();
    } catch (const std::exception& error) {
        Log::Info("Two places changed the set {0} differently, and one does not read as one ({1}); this one's stands",
                  key, error.what());
        return mine;
    }
}

// Properties: {"data":{"m_keys":[{"name", "type", "data", "timestamps"?}]}}, a value by its name and its type.

using Entries = OrderedMap<std::string, Json>;

Entries EntriesOf(const std::optional<Json>& storage) {
    Entries entries;
    if (!storage)
        return entries;
    const Json* data = storage->Find("data");
    const Json* keys = data && data->IsObject() ? data->Find("m_keys") : nullptr;
    if (!keys || !keys->IsArray())
        throw JsonError("a stored key of properties holds no list of them");
    for (const Json& entry : keys->AsArray()) {
        const Json* name = entry.Find("name");
        const Json* type = entry.Find("type");
        const Json* text = entry.Find("data");
        if (!name || !type || !text || !name->IsString() || !type->IsString() || !text->IsString())
            throw JsonError("a stored property lacks its name, type or value");
        entries[name->AsString() + '\x1f' + type->AsString()] = entry;
    }
    return entries;
}

std::string NameOf(const Json& entry) {
    return entry["name"].AsString();
}

const std::string& DataOf(const Json& entry) {
    return entry["data"].AsString();
}

/// Two values of a field that both places changed differently, by the field's rule; none where the rule does not
/// apply to them.
std::optional<Json> MergedField(MergeRule rule, const Json* base, const Json& mine, const Json& theirs) {
    if (rule == MergeRule::Counter && mine.IsInteger() && theirs.IsInteger() && (!base || base->IsInteger())) {
        const int64_t was = base ? base->AsInt() : 0;
        return std::max<int64_t>(0, SaturatingAdd(theirs.AsInt(), SaturatingSubtract(mine.AsInt(), was)));
    }
    if (rule == MergeRule::Furthest && mine.IsBool() && theirs.IsBool())
        return mine.AsBool() || theirs.AsBool();
    if (rule == MergeRule::Furthest && mine.IsNumber() && theirs.IsNumber())
        return mine.AsDouble() >= theirs.AsDouble() ? mine : theirs;
    if (rule == MergeRule::Furthest && mine.IsArray() && theirs.IsArray()) { // Item by item.
        const Json::Array& here = mine.AsArray();
        const Json::Array& there = theirs.AsArray();
        Json::Array merged;
        for (size_t index = 0; index < std::max(here.size(), there.size()); ++index) {
            if (index >= here.size() || index >= there.size()) {
                merged.push_back(index < here.size() ? here[index] : there[index]);
                continue;
            }
            std::optional<Json> item = MergedField(rule, nullptr, here[index], there[index]);
            merged.push_back(item ? std::move(*item) : here[index]);
        }
        return Json(std::move(merged));
    }
    if (rule == MergeRule::Furthest && mine.IsObject() && theirs.IsObject()) { // Member by member.
        Json merged = theirs;
        for (const auto& [member, value] : mine.AsObject()) {
            const Json* there = theirs.Find(member);
            std::optional<Json> both = there ? MergedField(rule, nullptr, value, *there) : std::nullopt;
            merged[member] = both ? std::move(*both) : value;
        }
        return merged;
    }
    if (rule == MergeRule::Union && mine.IsArray() && theirs.IsArray()) {
        Json all = theirs;
        for (const Json& item : mine.AsArray()) {
            if (std::ranges::none_of(all.AsArray(), [&](const Json& held) { return SameMember(held, item); }))
                all.Push(item);
        }
        return all;
    }
    return std::nullopt;
}

/// Progress kept as JSON text (stars by collection): each value the furthest; none where either is no list or record.
std::optional<Json> FurthestOfTexts(const std::string& mine, const std::string& theirs) {
    try {
        const Json here = Json::Parse(mine), there = Json::Parse(theirs);
        if ((here.IsObject() && there.IsObject()) || (here.IsArray() && there.IsArray()))
            return MergedField(MergeRule::Furthest, nullptr, here, there);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

/// A property that holds a record of fields as JSON text (an event's, a season's): each field that both places changed
/// by the rule of its name, as the properties themselves. A text that does not read leaves this device's.
std::string MergedFields(const std::string& what, const std::string* base, const std::string& mine,
                         const std::string& theirs) {
    try {
        const Json here = Json::Parse(mine), there = Json::Parse(theirs);
        if (!here.IsObject() || !there.IsObject())
            throw JsonError("it holds no record of fields");
        std::optional<Json> was;
        try {
            if (base)
                was = Json::Parse(*base);
        } catch (const std::exception&) { // A base that did not read: each field counts as new.
        }
        const auto fieldOf = [&](const std::string& field) -> const Json* {
            return was && was->IsObject() ? was->Find(field) : nullptr;
        };
        Json merged = here;
        for (const auto& [field, value] : there.AsObject()) {
            const Json* b = fieldOf(field);
            const Json* m = here.Find(field);
            const MergeRule rule = RuleOfRecordField(field);
            if (!m || (b && *m == *b)) { // Only the other place changed it.
                merged[field] = value;
                continue;
            }
            if ((b && value == *b) || (*m == value && rule != MergeRule::Counter)) // Only this one, or both alike.
                continue;
            if (std::optional<Json> both = MergedField(rule, b, *m, value))
                merged[field] = std::move(*both);
            else
                Log::Info("Two places changed {0} of {1} differently; this one's stands", field, what);
        }
        return merged.Dump();
    } catch (const std::exception& error) {
        Log::Info("Two places changed {0} differently, and one does not read as a record ({1}); this one's stands",
                  what, error.what());
        return mine;
    }
}

bool IsWhole(const std::string& type) {
    return type == "System.Int32" || type == "System.Int64";
}

/// Both places changed one value since the base, each differently.
Json MergedValue(std::string_view key, const Json* base, const Json& mine, const Json& theirs) {
    const std::string name = NameOf(mine);
    const std::string type = mine["type"].AsString();
    const MergeRule rule = RuleOfStoredValue(key, name);
    Json merged = mine;
    const auto number = [](const Json* entry) -> std::optional<double> {
        return entry ? ParseDouble(DataOf(*entry)) : std::optional<double>(0);
    };
    const std::optional<double> b = number(base), m = number(&mine), t = number(&theirs);
    const bool numbers = (IsWhole(type) || type == "System.Single") && b && m && t;
    const auto write = [&](double value) {
        if (IsWhole(type))
            merged["data"] = ToString(static_cast<int64_t>(std::llround(value)));
        else
            merged["data"] = ToString(static_cast<float>(value));
    };
    if (rule == MergeRule::Counter && numbers) {
        write(std::max(0.0, *t + (*m - *b)));
    } else if (rule == MergeRule::Furthest && numbers) {
        write(std::max(*m, *t));
    } else if (rule == MergeRule::Furthest && type == "System.Boolean") {
        merged["data"] = DataOf(mine) == "True" || DataOf(theirs) == "True" ? "True" : "False";
    } else if (std::optional<Json> furthest = rule == MergeRule::Furthest && type == "System.String"
                                                  ? FurthestOfTexts(DataOf(mine), DataOf(theirs))
                                                  : std::nullopt) {
        merged["data"] = furthest->Dump();
    } else if (rule == MergeRule::Composite && type == "System.String") {
        merged["data"] = MergedFields(Format("{0} of {1}", name, key), base ? &DataOf(*base) : nullptr, DataOf(mine),
                                      DataOf(theirs));
    } else if (rule == MergeRule::PaidOnce) {
        merged = theirs;
    } else if (rule == MergeRule::Union && IsWhole(type) && numbers) { // Bits.
        write(static_cast<double>(std::llround(*m) | std::llround(*t)));
    } else if (rule == MergeRule::Union) {
        merged["data"] = MergedSet(Format("{0} of {1}", name, key), DataOf(mine), DataOf(theirs));
    } else {
        Log::Info("Two places changed {0} of {1} differently ('{2}' there, '{3}' here); this one's stands", name, key,
                  DataOf(theirs), DataOf(mine));
    }
    // The times at which a purchase count changed: both places'.
    if (const Json* times = theirs.Find("timestamps"); times && times->IsArray() && mine.Find("timestamps")) {
        std::set<int64_t> all;
        for (const Json* each : {times, mine.Find("timestamps")}) {
            for (const Json& time : each->AsArray()) {
                if (time.IsInteger())
                    all.insert(time.AsInt());
            }
        }
        Json::Array joined;
        for (const int64_t time : all)
            joined.emplace_back(time);
        merged["timestamps"] = std::move(joined);
    }
    return merged;
}

void NotePaidTwice(const Json& payment, Gathered& gathered) {
    const std::string name = NameOf(payment);
    const std::string onceKey = name.substr(PlayerAccountData::PaidOncePrefix.size());
    gathered.result.paidTwice.push_back(onceKey);
    if (onceKey.starts_with(PlayerAccountData::PurchaseOncePrefix)) {
        const std::string skuAndId = onceKey.substr(PlayerAccountData::PurchaseOncePrefix.size());
        gathered.purchasesCountedTwice.push_back(skuAndId.substr(0, skuAndId.find(':')));
    }
    try {
        gathered.paidTwice.Add(FromJsonText<Wallet>(DataOf(payment)));
    } catch (const std::exception& error) {
        Log::Warning("The once-only payment {0} holds no readable amount ({1})", name, error.what());
    }
}

std::string MergedProperties(const std::string& key, const std::optional<Json>& base, const Json& mine,
                             const Json& theirs, Gathered& gathered) {
    const Entries here = EntriesOf(mine), there = EntriesOf(theirs);
    Entries was;
    try {
        was = EntriesOf(base);
    } catch (const std::exception&) { // A base that did not read was replaced: each value counts as new.
    }
    Json::Array merged;
    std::set<std::string> done;
    const auto take = [&](const std::string& id) {
        if (!done.insert(id).second)
            return;
        const Json* b = was.TryGet(id);
        const Json* m = here.TryGet(id);
        const Json* t = there.TryGet(id);
        const auto same = [](const Json* one, const Json* other) {
            return one == other || (one && other && *one == *other);
        };
        // A once-only key that both places paid since the base, alike or not: the record keeps one payment.
        if (!b && m && t && RuleOfStoredValue(key, NameOf(*m)) == MergeRule::PaidOnce)
            NotePaidTwice(*t, gathered);
        // Both alike is one change, except of a count (or a record of counts): two places that gained alike gained
        // twice.
        const MergeRule rule = m ? RuleOfStoredValue(key, NameOf(*m)) : MergeRule::Later;
        const bool alike = same(m, t) && rule != MergeRule::Counter && rule != MergeRule::Composite;
        if (same(m, b) || alike) { // Only the other place changed it, or both alike.
            if (t)
                merged.push_back(*t);
        } else if (same(t, b)) { // Only this one did.
            if (m)
                merged.push_back(*m);
        } else if (!m || !t) { // One removed what the other changed: what it holds stays.
            merged.push_back(m ? *m : *t);
        } else {
            merged.push_back(MergedValue(key, b, *m, *t));
        }
    };
    for (const Entries* entries : {&there, &here, static_cast<const Entries*>(&was)}) {
        for (const auto& [id, entry] : *entries)
            take(id);
    }
    Json storage = theirs;
    storage["data"]["m_keys"] = std::move(merged);
    return storage.Dump();
}

// Chargers: {"chargers":[{"CurrencyTypeName", "LastCycleStartTicksGMT", "Charged"}]}. Each refills along its own
// clock: where both places refilled over the same hours, the one that went further stands, and the refills of the
// hours that both counted come back out of the wallet.

std::string MergedChargers(const std::optional<Json>& base, const Json& mine, const Json& theirs, Gathered& gathered) {
    const auto byCurrency = [](const std::optional<Json>& chargers) {
        OrderedMap<std::string, Json> found;
        const Json* list = chargers ? chargers->Find("chargers") : nullptr;
        if (list && !list->IsArray())
            throw JsonError("the chargers are not a list");
        if (list) {
            for (const Json& each : list->AsArray()) {
                const Json* currency = each.Find("CurrencyTypeName");
                if (!currency || !currency->IsString())
                    throw JsonError("a charger names no currency");
                found[currency->AsString()] = each;
            }
        }
        return found;
    };
    const auto was = byCurrency(base), here = byCurrency(mine), there = byCurrency(theirs);
    const auto charged = [](const Json* charger) {
        const Json* amount = charger ? charger->Find("Charged") : nullptr;
        return amount && amount->IsInteger() ? amount->AsInt() : 0;
    };
    Json::Array merged;
    std::set<std::string> done;
    for (const auto* chargers : {&there, &here}) {
        for (const auto& [currency, entry] : *chargers) {
            if (!done.insert(currency).second)
                continue;
            const Json* b = was.TryGet(currency);
            const Json* m = here.TryGet(currency);
            const Json* t = there.TryGet(currency);
            if (!m || !t || (b && *m == *b)) {
                merged.push_back(t ? *t : *m);
                continue;
            }
            if (b && *t == *b) {
                merged.push_back(*m);
                continue;
            }
            const int64_t mineRefilled = charged(m) - charged(b), theirsRefilled = charged(t) - charged(b);
            if (mineRefilled > 0 && theirsRefilled > 0)
                gathered.refilledTwice.Add(currency, std::min(mineRefilled, theirsRefilled));
            merged.push_back(mineRefilled > theirsRefilled ? *m : *t);
        }
    }
    Json chargers = theirs;
    chargers["chargers"] = std::move(merged);
    return chargers.Dump();
}

/// The purchase counts less one of each purchase that both places granted, and its later time.
std::string CountedOnce(const std::string& purchases, const std::vector<std::string>& countedTwice) {
    Json storage = Json::Parse(purchases);
    for (Json& entry : storage["data"]["m_keys"].AsArray()) {
        const auto twice = std::ranges::count(countedTwice, NameOf(entry));
        const std::optional<double> count = twice ? ParseDouble(DataOf(entry)) : std::nullopt;
        if (!count)
            continue;
        entry["data"] = ToString(std::max<int64_t>(0, std::llround(*count) - twice));
        if (Json* times = entry.Find("timestamps"); times && times->IsArray()) {
            Json::Array kept = times->AsArray();
            kept.resize(kept.size() - std::min<size_t>(kept.size(), static_cast<size_t>(twice)));
            *times = std::move(kept);
        }
    }
    return storage.Dump();
}

std::string MergedWallet(const std::optional<Json>& base, const Json& mine, const Json& theirs,
                         const Gathered& gathered) {
    Wallet carried = CloudWallet::CarriedOver(base ? FromJson<Wallet>(*base) : Wallet(), FromJson<Wallet>(mine),
                                              FromJson<Wallet>(theirs));
    for (const Wallet* twice : {&gathered.paidTwice, &gathered.refilledTwice}) {
        for (const Wallet::Deposit& deposit : twice->Deposits) {
            if (Wallet::Deposit* held = carried.Find(deposit.Type))
                held->Amount = std::max<int64_t>(0, SaturatingSubtract(held->Amount, deposit.Amount));
        }
    }
    return ToJsonText(carried);
}

} // namespace

RecordMergeResult MergeRecords(const RecordMergeInput& input) {
    RecordMergeResult result;
    Gathered gathered{result, {}, {}};
    std::vector<std::string> keys;
    for (const CloudRecord* record : {&input.theirs, &input.mine}) {
        for (const auto& [key, text] : *record) {
            if (std::ranges::find(keys, key) == keys.end())
                keys.push_back(key);
        }
    }
    // The wallet last: the other keys tell what comes back out of it.
    std::ranges::stable_partition(keys, [](const std::string& key) { return key != WalletKey; });

    for (const std::string& key : keys) {
        const std::string* base = TextIn(input.base, key);
        const std::string* mine = TextIn(input.mine, key);
        const std::string* theirs = TextIn(input.theirs, key);
        const auto same = [](const std::string* one, const std::string* other) {
            return one == other || (one && other && *one == *other);
        };
        if (!theirs || (mine && same(theirs, base))) { // Only this device changed it.
            result.merged[key] = *mine;
            continue;
        }
        // Both alike is one change, except of a key of many values, some of which may be counts.
        const bool alike = same(mine, theirs) && RuleOfRecordKey(key) != MergeRule::Composite;
        if (!mine || same(mine, base) || alike) { // Only the other place did, or both alike.
            result.merged[key] = *theirs;
            continue;
        }
        const MergeRule rule = RuleOfRecordKey(key);
        if (rule == MergeRule::Union) {
            result.merged[key] = MergedSet(key, *mine, *theirs);
            continue;
        }
        if (rule != MergeRule::Composite) {
            Log::Info("Two places changed {0} of the record differently; this one's stands", key);
            result.merged[key] = *mine;
            continue;
        }
        const std::optional<Json> was = ObjectOf(base), here = ObjectOf(mine), there = ObjectOf(theirs);
        try {
            if (!there)
                throw JsonError("not an object");
            if (!here) { // Nothing of this device's own reads: the other place's stands.
                result.merged[key] = *theirs;
                continue;
            }
            if (key == WalletKey)
                result.merged[key] = MergedWallet(was, *here, *there, gathered);
            else if (key == ChargersKey)
                result.merged[key] = MergedChargers(was, *here, *there, gathered);
            else
                result.merged[key] = MergedProperties(key, was, *here, *there, gathered);
        } catch (const std::exception& error) {
            Log::Warning("The {0} that another place saved cannot be read ({1}); it is kept aside and this device's "
                         "stands",
                         key, error.what());
            result.unreadable[key] = *theirs;
            result.merged[key] = *mine;
        }
    }
    if (std::string* purchases = result.merged.TryGet(PurchasesKey);
        purchases && !gathered.purchasesCountedTwice.empty()) {
        try {
            *purchases = CountedOnce(*purchases, gathered.purchasesCountedTwice);
        } catch (const std::exception& error) {
            Log::Warning("The purchase counts cannot be read ({0}); a purchase that both places granted stays counted "
                         "twice",
                         error.what());
        }
    }
    return result;
}

} // namespace Tarv
