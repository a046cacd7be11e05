#pragma once

#include "game/core/asset_singleton.h"
#include "game/events/minigame_type.h"

namespace Tarv::BQY {

/// Which template each minigame of the minigame event has, and those of them loaded so far.
class MinigamesPrefabDatabase : public CatalogAssetSingleton<MinigamesPrefabDatabase> {
    FIELDS(_entries)

public:
    struct MinigamePrefabEntry {
        FIELDS(Type, PrefabReference)

        BQY::MinigameType Type = BQY::MinigameType::Unknown;
        std::string PrefabReference; ///< A template's address; empty for none.
    };

    /// The cached template, else a load from the catalogue; none, logged, when that fails.
    static Task<Ref<Template>> LoadPrefabAsync(Ref<MinigamesPrefabDatabase> self, MinigameType minigameType);
    Task<Ref<Template>> LoadPrefabAsync(MinigameType minigameType) {
        return LoadPrefabAsync(Ref<MinigamesPrefabDatabase>(this), minigameType);
    }
    Ref<Template> GetPrefab(MinigameType minigameType) const;
    /// The first entry of that type names a template that the catalogue has.
    bool HasValidPrefabReference(MinigameType minigameType) const;
    static Task<> PreloadAllPrefabsAsync(Ref<MinigamesPrefabDatabase> self);
    void ReleaseAllPrefabs();

    std::vector<MinigamePrefabEntry> _entries;

protected:
    void OnSingletonInitialize() override;
    void OnReleased() override;

private:
    const MinigamePrefabEntry* FirstEntry(MinigameType minigameType) const;

    std::map<MinigameType, Ref<Template>> _prefabCache;
};

/// Raises one of the board's special minigame events, chosen or at random. Bound to debug controls.
class MinigameEventInvoker : public Component {
    FIELDS(selectedEvent)

public:
    NESTED_ENUM(MinigameEventType, Random, FreeSpins, Wilds, FreeCoins, BombsCombo);

    void TriggerSelectedEvent();
    void TriggerFreeSpinsEvent();
    void TriggerWildsEvent();
    void TriggerCoinsEvent();
    void TriggerBombsComboEvent();

    MinigameEventType selectedEvent = MinigameEventType::Random;
};

/// Logs the minigame events that it hears.
class OnMinigameEventListener : public Component {
    FIELDS()

public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Tarv::BQY
