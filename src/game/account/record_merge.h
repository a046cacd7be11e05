#pragma once

#include "game/account/player_account_data.h"

namespace Tarv {

/// How a value that two places both changed since their common record is merged.
enum class MergeRule {
    Counter,  ///< Each place's own change counts: the other's value moved by this one's change.
    Furthest, ///< Progress that only grows: the higher value.
    Union,    ///< A set (a JSON array, or a whole number's bits): what either place holds.
    PaidOnce, ///< A once-only payment's key: held once; a key that both places paid is paid once.
    Later,    ///< Anything else: the later write, this device's, logged.
    Composite ///< A stored key of many values, each merged by its own rule.
};

/// The rule of a key of the account's record. The table is in record_kinds.cpp, beside the names it covers.
MergeRule RuleOfRecordKey(std::string_view key);
/// The rule of a value stored inside a composite key: a game property, a purchase count, a charger, a currency.
MergeRule RuleOfStoredValue(std::string_view key, std::string_view name);

/// The rule of a field of a record that a "_save" property holds as JSON (an event's, a season's).
MergeRule RuleOfRecordField(std::string_view field);

/// The three records of a merge, key by key as the cloud holds them.
struct RecordMergeInput {
    const CloudRecord& base;   ///< What this device last read (or wrote) there.
    const CloudRecord& mine;   ///< What it holds now.
    const CloudRecord& theirs; ///< What the other place wrote since.
};

struct RecordMergeResult {
    CloudRecord merged;
    /// Texts of the other place's that could not be read, to be kept aside under `<key>_Unreadable_<time>`.
    CloudRecord unreadable;
    /// Once-only keys that both places paid since the base: one payment of each came back out of the wallet.
    std::vector<std::string> paidTwice;
};

/// One three-way merge of the whole record: a key that only one place changed takes that place's text, one that both
/// changed the rule of its kind. A text that does not read (the other place's, or its newer form) leaves this device's
/// text in its place, and is handed back to be kept aside; nothing in it throws.
RecordMergeResult MergeRecords(const RecordMergeInput& input);

} // namespace Tarv
