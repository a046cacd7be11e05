#pragma once

#include "game/core/singleton.h"

#include <typeindex>

namespace Tarv {

struct IPersistentDataNode {
    explicit IPersistentDataNode(std::string key) : Key(std::move(key)) {}
    virtual ~IPersistentDataNode() = default;

    const std::string Key;
};

template <class T>
struct PersistentDataNode final : IPersistentDataNode {
    PersistentDataNode(std::string key, T data) : IPersistentDataNode(std::move(key)), Data(std::move(data)) {}

    const T Data;
};

/// Implemented by an `Object`; it stops listening when it is destroyed.
template <class T>
class IPersistentDataListener {
public:
    virtual ~IPersistentDataListener() = default;
    virtual void OnPersistentDataChange(const PersistentDataNode<T>& node) = 0;
};

/// Hands typed values to screens that open later. It outlasts scenes, but nothing of it is written to disk. A value is
/// found only as exactly the type it was set as; data elements go in as `shared_ptr`s.
class PersistentData : public Singleton<PersistentData> {
public:
    /// Replaces what the key held, and tells the listeners of `T`.
    template <class T>
    void Set(const std::string& key, T value) {
        const auto node = std::make_shared<const PersistentDataNode<T>>(key, std::move(value));
        for (const Ref<Object>& listener : Store(node, typeid(T))) {
            if (auto* typed = dynamic_cast<IPersistentDataListener<T>*>(listener.Get()))
                typed->OnPersistentDataChange(*node);
        }
    }
    void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }

    /// An empty value, after a warning, unless the key holds a `T`.
    template <class T = std::string>
    T Get(const std::string& key) const {
        const IPersistentDataNode* node = Find(key, typeid(T), typeid(PersistentDataNode<T>));
        return node ? static_cast<const PersistentDataNode<T>*>(node)->Data : T{};
    }
    template <class T>
    std::vector<T> GetAllDataOfType() const {
        std::vector<T> values;
        for (const auto& [key, node] : nodes) {
            if (const auto* typed = dynamic_cast<const PersistentDataNode<T>*>(node.get()))
                values.push_back(typed->Data);
        }
        return values;
    }
    std::vector<std::string> GetAllKeys() const { return nodes.Keys(); }
    /// Nobody is told. True if there was a value.
    bool Remove(const std::string& key) { return nodes.erase(key) > 0; }

    template <class T>
    void Subscribe(IPersistentDataListener<T>* listener) {
        AddListener(typeid(T), &dynamic_cast<Object&>(*listener));
    }
    template <class T>
    void Unsubscribe(IPersistentDataListener<T>* listener) {
        RemoveListener(typeid(T), &dynamic_cast<Object&>(*listener));
    }

private:
    /// Gives a copy of the type's listeners.
    std::vector<Ref<Object>> Store(std::shared_ptr<const IPersistentDataNode> node, std::type_index valueType);
    const IPersistentDataNode* Find(const std::string& key, const std::type_info& valueType,
                                    const std::type_info& nodeType) const;
    void AddListener(const std::type_info& valueType, Ref<Object> listener);
    void RemoveListener(const std::type_info& valueType, Ref<Object> listener);

    OrderedMap<std::string, std::shared_ptr<const IPersistentDataNode>> nodes;
    std::unordered_map<std::type_index, std::vector<Ref<Object>>> typedListeners;
};

} // namespace Tarv
