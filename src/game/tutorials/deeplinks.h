#pragma once

#include "game/core/database.h"
#include "game/tutorials/sequences.h"

namespace Tarv {

/// Takes the player from a card or a button straight to where something can be done.
class DeeplinkSequence : public ScriptableSequence {};

/// Login does not load it: whoever offers a link calls `LoadInstance`.
class DeeplinkDatabase : public ScriptableDatabase<DeeplinkDatabase, DeeplinkSequence> {
public:
    /// The caller asks the sequence's `CanDeeplink` first.
    void StartDeeplink(const std::string& deeplinkKey);
};

class DeeplinkManager : public SequenceRunner<DeeplinkManager> {};

} // namespace Tarv
