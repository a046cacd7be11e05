/*
 * Joins object names for trace lines, writing "null" for an empty reference so that it stays
 * visible.
 */
#include "game/binding/enum_enablers.h"

namespace Tarv::EnablerDetail {

std::string Names(const Objects& objects) {
    std::vector<std::string> names;
    for (const Ref<SceneObject>& object : objects)
        names.push_back(object ? object->name : "null");
    return Join(", ", names);
}

} // namespace Tarv::EnablerDetail
