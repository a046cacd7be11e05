/*
 * Reads and writes state keys as bare values, and keeps the list of known state names in a JSON
 * file. Each query loads the file afresh and each real change writes it back whole, so no copy is
 * held in memory between calls.
 */
#include "game/menus/prefab_state_key.h"

#include "engine/data/serialise.h"
#include "services/device/storage.h"

void Engine::Codec<Tarv::PrefabStateKey>::Read(Tarv::PrefabStateKey& key, const Json& json, JsonReader& reader) {
    ReadValue(key.stateKey, json, reader);
}

Json Engine::Codec<Tarv::PrefabStateKey>::Write(const Tarv::PrefabStateKey& key, JsonWriter& writer) {
    return WriteValue(key.stateKey, writer);
}

namespace Tarv {
namespace {

constexpr const char* StateFile = "StateData.json";
constexpr int Indent = 4;

} // namespace

std::vector<std::string> PrefabStateKey::GetStateKeys() {
    return PrefabStateKeyManager::GetStates();
}

void PrefabStateKeyEditable::ConfirmNewState() {
    if (newState.empty())
        return;
    PrefabStateKeyManager::AddState(newState);
    // The key takes the name even if the list already had it. Emptying `newState` makes a second
    // confirm do nothing.
    stateKey = std::exchange(newState, "");
    showAddStateField = false;
}

void PrefabStateKeyEditable::RemoveCurrentState() {
    if (!stateKey.empty())
        PrefabStateKeyManager::RemoveState(std::exchange(stateKey, ""));
}

StateData PrefabStateKeyManager::LoadStateData() {
    const std::optional<std::string> text = Services::Files().Read(StateFile);
    // Without a file the list starts out empty.
    return text ? FromJsonText<StateData>(*text) : StateData{};
}

void PrefabStateKeyManager::SaveStateData(StateData data) {
    // `data` is the function's own copy, so dropping blank names doesn't alter the caller's list.
    std::erase(data.states, "");
    Services::Files().WriteNow(StateFile, ToJson(data).Dump(Indent));
}

std::vector<std::string> PrefabStateKeyManager::GetStates() {
    return LoadStateData().states;
}

void PrefabStateKeyManager::AddState(const std::string& name) {
    StateData data = LoadStateData();
    // A blank or known name returns before the save, so the file isn't rewritten for nothing.
    if (name.empty() || std::ranges::find(data.states, name) != data.states.end())
        return;
    data.states.push_back(name);
    SaveStateData(data);
}

void PrefabStateKeyManager::RemoveState(const std::string& name) {
    StateData data = LoadStateData();
    if (std::erase(data.states, name) > 0)
        SaveStateData(data);
}

} // namespace Tarv
