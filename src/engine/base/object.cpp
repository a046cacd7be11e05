/*
 * Gives each object a handle made of a table slot and that slot's generation, and decides when
 * retired objects are freed. Raising a slot's generation kills every handle to its last occupant
 * without visiting any of them. Retire does so at once, while FreeRetired deletes the object
 * later.
 */
#include "engine/base/object.h"

#include <cstddef>
#include <vector>

namespace Engine {
namespace {

uint32_t tableBeforeFirstObject[] = {Handle::Forever().generation};

struct ObjectTable {
    std::vector<uint32_t> generations{Handle::Forever().generation};
    std::vector<uint32_t> freeSlots;
    std::vector<ManagedObject*> retired;
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

} // namespace

constinit uint32_t* Handle::generations = tableBeforeFirstObject;

Object::Object() {
    ObjectTable& table = Table();
    if (table.freeSlots.empty()) {
        table.freeSlots.push_back(static_cast<uint32_t>(table.generations.size()));
        table.generations.push_back(1);
        // Growing the vector may move its storage, and IsAlive reads through this pointer.
        Handle::generations = table.generations.data();
    }
    handle.index = table.freeSlots.back();
    handle.generation = table.generations[handle.index];
    table.freeSlots.pop_back();
}

Object::~Object() {
    ReleaseHandle();
}

void Object::ReleaseHandle() {
    // A retired object comes here again from its destructor; a second release would list the slot
    // as free twice.
    if (!handle.IsAlive())
        return;
    ++Table().generations[handle.index];
    Table().freeSlots.push_back(handle.index);
}

void ManagedObject::Retire(ManagedObject* object) {
    object->ReleaseHandle();
    Table().retired.push_back(object);
}

void ManagedObject::FreeRetired() {
    std::vector<ManagedObject*>& retired = Table().retired;
    size_t kept = 0;
    // By index: a destructor may retire further objects.
    for (size_t index = 0; index < retired.size(); ++index) {
        // Held objects close up at the front and wait for the next call.
        if (retired[index]->holders > 0)
            retired[kept++] = retired[index];
        else
            delete retired[index];
    }
    retired.resize(kept);
}

} // namespace Engine
