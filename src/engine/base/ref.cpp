/*
 * Turns the use of an empty or dead reference into an exception naming its type.
 */
#include "engine/base/ref.h"

#include <string>
#include <string_view>

namespace Engine {

void DeadReference::Throw(const char* signature, Handle handle) {
    // The signature ends in "[T = Name]".
    std::string_view type = signature;
    // Five marker characters and the closing bracket are dropped.
    if (const size_t start = type.rfind("[T = "); start != std::string_view::npos)
        type = type.substr(start + 5, type.size() - start - 6);
    throw DeadReference("Ref<" + std::string(type) + (handle == Handle{} ? "> is empty" : ">'s target was destroyed"));
}

} // namespace Engine
