/*
 * Turns runtime type information into readable names and words the failures of the singleton
 * templates: a second instance throws std::logic_error, while access before construction is only
 * logged and the caller goes on.
 */
#include "game/core/singleton.h"

#include "engine/data/serialise.h"

namespace Tarv {

std::string FullTypeName(const std::type_info& type) {
    return ReadableName(type);
}

std::string SimpleTypeName(const std::type_info& type) {
    const std::string full = FullTypeName(type);
    // Arguments go first, as they may hold colons: "A::List<B::C>" becomes "A::List", then "List".
    // With no '<' or ':', the whole name stays.
    const std::string withoutArguments = full.substr(0, full.find('<'));
    return withoutArguments.substr(withoutArguments.rfind(':') + 1);
}

void SingletonFaults::ThrowMultiplyCreated(const std::type_info& type) {
    throw std::logic_error(Format("Singleton [{0}] class has been multiply created.", FullTypeName(type)));
}

void SingletonFaults::ThrowSecondComponent(std::string_view kind, const std::type_info& type) {
    throw std::logic_error(Format("Cannot have two instances of a {0} : {1}.", kind, FullTypeName(type)));
}

void SingletonFaults::LogAccessBeforeConstruction(const std::type_info& type) {
    Log::Error("Singleton [{0}] accessed before construction.  You may have multiple objects trying to spawn out of "
               "order that reference each other.",
               FullTypeName(type));
}

} // namespace Tarv
