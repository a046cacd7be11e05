#pragma once

#include <memory>
#include <typeinfo>

namespace Services {

namespace Detail {
template <class Interface>
inline std::shared_ptr<Interface> installed;
[[noreturn]] void ThrowNotInstalled(const std::type_info& interface);
} // namespace Detail

/// Chooses the implementation behind an interface's accessor. The app does this once, before the first scene.
template <class Interface>
void Install(std::shared_ptr<Interface> service) {
    Detail::installed<Interface> = std::move(service);
}

template <class Interface>
bool IsInstalled() {
    return Detail::installed<Interface> != nullptr;
}

template <class Interface>
Interface& Get() {
    if (!IsInstalled<Interface>())
        Detail::ThrowNotInstalled(typeid(Interface));
    return *Detail::installed<Interface>;
}

} // namespace Services
