#pragma once

#include "game/binding/adaptor_dynamic_base.h"

namespace Tarv {

// TODO: dressing a row in the theme of the running event is not built yet; the setter only remembers the background
// type that its list gives it, as for a player whom no event is running for.
class AdaptorEventThemeSetter : public AdaptorDynamicBase {
public:
    NESTED_ENUM(BackgroundType, Primary, Secondary, None);

    void Adapt(const DataPointer&) override {}
    void SetBackgroundType(BackgroundType type) { _backgroundType = type; }
    BackgroundType GetBackgroundType() const { return _backgroundType; }

private:
    BackgroundType _backgroundType = BackgroundType::Primary;
};

} // namespace Tarv
