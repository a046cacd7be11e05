/*
 * Keeps the nodes by key and the listeners by value type, while the header's templates supply the
 * type identities and do the casts.
 */
#include "game/account/persistent_data.h"

namespace Tarv {

std::vector<Ref<Object>> PersistentData::Store(std::shared_ptr<const IPersistentDataNode> node,
                                               std::type_index valueType) {
    nodes[node->Key] = node;
    std::vector<Ref<Object>>& listeners = typedListeners[valueType];
    RemoveIf(listeners, [](const Ref<Object>& listener) { return !listener; });
    // Returned by value, so a listener may subscribe or unsubscribe while `Set` is still looping.
    return listeners;
}

const IPersistentDataNode* PersistentData::Find(const std::string& key, const std::type_info& valueType,
                                                const std::type_info& nodeType) const {
    const auto* stored = nodes.TryGet(key);
    if (!stored) {
        Log::Warning("Key '{0}' not found.", key);
        return nullptr;
    }
    const IPersistentDataNode& node = **stored;
    // `Get` relies on this exact match for its `static_cast`: a key set as `int` and read as
    // `float` warns and gives 0.
    if (typeid(node) != nodeType) {
        Log::Warning("Type mismatch for key '{0}'. Expected {1}, found {2}.", key, FullTypeName(valueType),
                     FullTypeName(typeid(node)));
        return nullptr;
    }
    return &node;
}

void PersistentData::AddListener(const std::type_info& valueType, Ref<Object> listener) {
    std::vector<Ref<Object>>& listeners = typedListeners[valueType];
    if (Contains(listeners, listener))
        return Log::Info("PersistentData: duplicate listener for type {0}", FullTypeName(valueType));
    listeners.push_back(listener);
}

void PersistentData::RemoveListener(const std::type_info& valueType, Ref<Object> listener) {
    // One removal is enough, since `AddListener` refuses duplicates.
    RemoveFirst(typedListeners[valueType], listener);
}

} // namespace Tarv
