#pragma once

#include "game/binding/adaptor_list_core.h"
#include "game/core/dynamic_data.h"

namespace Tarv {

/// Shows one item for each of some data elements.
class AdaptorList : public AdaptorListCore {
public:
    // TODO: lists cannot make their items yet; this has no definition.
    void SetFloatingData(const DataList& elements);
};

} // namespace Tarv
