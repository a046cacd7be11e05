/*
 * Looks up, loads and caches the template for each minigame type, and separately raises and logs
 * the board's special minigame events. A load goes from the type to its entry in `_entries`, then
 * to the asset catalogue, and ends in `_prefabCache`, which `GetPrefab` reads without loading.
 * Callers therefore need a finished load or preload before they use `GetPrefab`. Releasing empties
 * the cache, so later use needs a new load. The invoker and the listener share no state with the
 * database or each other; they meet only through `GameEvents`.
 */
#include "game/minigames/minigames_prefab_database.h"

#include "engine/scene/register.h"
#include "game/core/auto_load.h"
#include "game/core/debug_logs.h"
#include "game/core/game_events.h"

namespace Tarv::BQY {

AUTO_LOAD_SINGLETON(MinigamesPrefabDatabase, 27);
REGISTER_COMPONENT(MinigameEventInvoker);
REGISTER_COMPONENT(OnMinigameEventListener);
REGISTER_CALLABLE(MinigameEventInvoker, TriggerSelectedEvent);
REGISTER_CALLABLE(MinigameEventInvoker, TriggerFreeSpinsEvent);
REGISTER_CALLABLE(MinigameEventInvoker, TriggerWildsEvent);
REGISTER_CALLABLE(MinigameEventInvoker, TriggerCoinsEvent);
REGISTER_CALLABLE(MinigameEventInvoker, TriggerBombsComboEvent);

// The templates

const MinigamesPrefabDatabase::MinigamePrefabEntry*
MinigamesPrefabDatabase::FirstEntry(MinigameType minigameType) const {
    // With duplicate entries for a type, the first in list order wins. The pointer returned points
    // into `_entries`, so it holds only while that vector is unchanged.
    const auto found = std::ranges::find(_entries, minigameType, &MinigamePrefabEntry::Type);
    return found == _entries.end() ? nullptr : &*found;
}

bool MinigamesPrefabDatabase::HasValidPrefabReference(MinigameType minigameType) const {
    const MinigamePrefabEntry* entry = FirstEntry(minigameType);
    return entry && !entry->PrefabReference.empty() && Assets::Find<Template>(entry->PrefabReference);
}

Task<Ref<Template>> MinigamesPrefabDatabase::LoadPrefabAsync(Ref<MinigamesPrefabDatabase> self,
                                                             MinigameType minigameType) {
    if (!self)
        co_return nullptr;
    // A cached but null reference counts as a miss and is loaded again.
    if (const auto cached = self->_prefabCache.find(minigameType); cached != self->_prefabCache.end() && cached->second)
        co_return cached->second;
    if (!self->HasValidPrefabReference(minigameType)) {
        Log::Warning("No valid prefab reference found for minigame type: {0}", EnumName(minigameType));
        co_return nullptr;
    }
    // The check above guarantees that an entry exists here. The address is copied because both the
    // load and the later error message use it, and the entry may not outlive the suspension.
    const std::string reference = self->FirstEntry(minigameType)->PrefabReference;
    Ref<Template> loaded;
    std::string failure;
    try {
        loaded = co_await Assets::LoadAsync<Template>(reference);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // An exception whose message is empty passes this test, but `loaded` is then still null and
    // the next check catches it.
    if (!failure.empty()) {
        Log::Error("Error loading prefab for minigame type: {0}. Exception: {1}", EnumName(minigameType), failure);
        co_return nullptr;
    }
    // The database may have been destroyed while the load was suspended, so `self` is tested again
    // before its cache is written.
    if (!loaded || !self) {
        Log::Error("Failed to load prefab for minigame type: {0}. Reference: {1}", EnumName(minigameType), reference);
        co_return nullptr;
    }
    self->_prefabCache[minigameType] = loaded;
    co_return loaded;
}

Ref<Template> MinigamesPrefabDatabase::GetPrefab(MinigameType minigameType) const {
    const auto cached = _prefabCache.find(minigameType);
    if (cached == _prefabCache.end() || !cached->second) {
        Log::Warning("Prefab for minigame type: {0} not found in cache. Use LoadPrefabAsync instead.",
                     EnumName(minigameType));
        return nullptr;
    }
    return cached->second;
}

Task<> MinigamesPrefabDatabase::PreloadAllPrefabsAsync(Ref<MinigamesPrefabDatabase> self) {
    if (!self)
        co_return;
    // Iterating a copy keeps the loop valid if `_entries` changes or the database goes away during
    // an await. Loads run one after another, and `self` is tested again before each.
    const std::vector<MinigamePrefabEntry> entries = self->_entries;
    for (const MinigamePrefabEntry& entry : entries) {
        if (!self)
            co_return;
        // Skipping unusable entries here spares the warning that `LoadPrefabAsync` would log for
        // them. A second entry of a type already loaded is skipped too.
        if (self->_prefabCache.contains(entry.Type) || entry.PrefabReference.empty() ||
            !Assets::Find<Template>(entry.PrefabReference))
            continue;
        co_await LoadPrefabAsync(self, entry.Type);
    }
}

void MinigamesPrefabDatabase::ReleaseAllPrefabs() {
    for (const auto& [type, prefab] : _prefabCache) {
        const MinigamePrefabEntry* entry = FirstEntry(type);
        if (entry && !entry->PrefabReference.empty() && prefab)
            Assets::Release(prefab);
    }
    // Clearing after the releases keeps `GetPrefab` from handing out a released template, and a
    // second call from releasing it twice.
    _prefabCache.clear();
}

void MinigamesPrefabDatabase::OnSingletonInitialize() {
    CatalogAssetSingleton::OnSingletonInitialize();
    _prefabCache.clear();
    DebugLogs::Add("Minigames", "MinigamesPrefabDatabase initialized");
}

void MinigamesPrefabDatabase::OnReleased() {
    // Runs before the base class's own release, while the entries and cache are still there to
    // walk.
    ReleaseAllPrefabs();
    CatalogAssetSingleton::OnReleased();
}

// The special board events

void MinigameEventInvoker::TriggerSelectedEvent() {
    MinigameEventType chosen = selectedEvent;
    // The cast relies on the enum's declaration order: `Random` is 0, so 1 to 4 run from
    // `FreeSpins` to `BombsCombo`, and a draw of 3 gives `FreeCoins`. Reordering or extending the
    // enum means revisiting these bounds.
    if (chosen == MinigameEventType::Random)
        chosen = static_cast<MinigameEventType>(Random::Range(1, 5));
    switch (chosen) {
    case MinigameEventType::FreeSpins: return TriggerFreeSpinsEvent();
    case MinigameEventType::Wilds: return TriggerWildsEvent();
    case MinigameEventType::FreeCoins: return TriggerCoinsEvent();
    case MinigameEventType::BombsCombo: return TriggerBombsComboEvent();
    default: Log::Warning("Selected event is not recognized");
    }
}

void MinigameEventInvoker::TriggerFreeSpinsEvent() {
    GameEvents::Instance().onSpecialMinigameEvent.Invoke(GameEvents::PlayMinigameSpecialEvent::FreeSpins);
    Log::Info("Free Spins event invoked!");
}

void MinigameEventInvoker::TriggerWildsEvent() {
    GameEvents::Instance().onSpecialMinigameEvent.Invoke(GameEvents::PlayMinigameSpecialEvent::Wilds);
    Log::Info("Wilds event invoked!");
}

void MinigameEventInvoker::TriggerCoinsEvent() {
    GameEvents::Instance().onSpecialMinigameEvent.Invoke(GameEvents::PlayMinigameSpecialEvent::FreeCoins);
    Log::Info("Coins event invoked!");
}

void MinigameEventInvoker::TriggerBombsComboEvent() {
    GameEvents::Instance().onSpecialMinigameEvent.Invoke(GameEvents::PlayMinigameSpecialEvent::BombsCombo);
    Log::Info("Bombs Combo event invoked!");
}

void OnMinigameEventListener::OnEnable() {
    GameEvents& game = GameEvents::Instance();
    // `this` is the key under which `OnDisable` removes both handlers; without that pairing, each
    // further enable would log every event once more.
    game.onMinigameEvent.Add(this, [](GameEvents::MinigameEvent kind) {
        if (kind == GameEvents::MinigameEvent::CardMatchingMinigame)
            Log::Info("Card Matching Minigame started!");
    });
    game.onSpecialMinigameEvent.Add(this, [](GameEvents::PlayMinigameSpecialEvent kind) {
        using enum GameEvents::PlayMinigameSpecialEvent;
        switch (kind) {
        case FreeSpins: return Log::Info("Free Spins Event started!");
        case Wilds: return Log::Info("Wilds Event started!");
        case FreeCoins: return Log::Info("Coins Event started!");
        case BombsCombo: return Log::Info("Bombs Combo Event started!");
        }
    });
}

void OnMinigameEventListener::OnDisable() {
    GameEvents::Instance().onMinigameEvent.RemoveAll(this);
    GameEvents::Instance().onSpecialMinigameEvent.RemoveAll(this);
}

} // namespace Tarv::BQY
