#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Remembers the avatar a profile was opened from, so that the popup can open beside it.
// TODO: the profile popup's placement is not built yet; until it is, the popup opens where it stands and nothing
// is remembered.
class PopupSourceTracker {
public:
    static void SetSourceAvatar(Ref<RectTransform> /*sourceAvatar*/) {}
    static bool HasSourceInfo() { return false; }
};

} // namespace Tarv
