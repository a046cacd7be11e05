#pragma once

#include "game/binding/adaptor_base.h"
#include "game/core/dynamic_data.h"

namespace Tarv {

/// The base of the adaptors that show one data element.
// TODO: binding to an element, and showing it again when its version moves.
class AdaptorDynamicBase : public AdaptorBase {
public:
    virtual void Adapt(const DataPointer& element) = 0;
};

} // namespace Tarv
