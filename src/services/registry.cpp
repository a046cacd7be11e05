/*
 * Fails a Get that finds a null service, by throwing std::logic_error.
 */
#include "services/registry.h"

#include <stdexcept>
#include <string>

namespace Services::Detail {

// The text of name() varies by compiler and may be mangled.
void ThrowNotInstalled(const std::type_info& interface) {
    throw std::logic_error(std::string("No implementation is installed for ") + interface.name());
}

} // namespace Services::Detail
