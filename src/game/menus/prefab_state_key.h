#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// The name of a menu state, which is also the menu event that enters it. Content writes it as a plain text.
struct PrefabStateKey {
    PrefabStateKey() = default;
    PrefabStateKey(std::string name) : stateKey(std::move(name)) {}
    PrefabStateKey(const char* name) : stateKey(name) {}

    operator const std::string&() const { return stateKey; }
    bool operator==(const PrefabStateKey&) const = default;

    static std::vector<std::string> GetStateKeys();

    std::string stateKey;
};

/// A key through which authoring tools can also edit the list of known names.
struct PrefabStateKeyEditable : PrefabStateKey {
    using PrefabStateKey::PrefabStateKey;

    void ShowAddStateField() { showAddStateField = true; }
    void ConfirmNewState();
    void RemoveCurrentState();

    std::string newState;
    bool showAddStateField = false;
};

struct StateData {
    FIELDS(states)

    std::vector<std::string> states;
};

/// The state names on offer to authors, kept in the data folder.
namespace PrefabStateKeyManager {
StateData LoadStateData();
void SaveStateData(StateData data);
std::vector<std::string> GetStates();
void AddState(const std::string& name);
void RemoveState(const std::string& name);
} // namespace PrefabStateKeyManager

} // namespace Tarv

template <>
struct Engine::Codec<Tarv::PrefabStateKey> {
    static void Read(Tarv::PrefabStateKey& key, const Json& json, JsonReader& reader);
    static Json Write(const Tarv::PrefabStateKey& key, JsonWriter& writer);
};

template <>
struct Engine::Codec<Tarv::PrefabStateKeyEditable> : Codec<Tarv::PrefabStateKey> {};

template <>
struct std::hash<Tarv::PrefabStateKey> {
    size_t operator()(const Tarv::PrefabStateKey& key) const { return std::hash<std::string>()(key.stateKey); }
};
