/*
 * Finds music lists by id, loads and caches their clips, and remembers where playback stopped. A
 * clip has a loadable reference and a unique id built from it; the saved position stores the
 * unique id, which the lists can turn back into a reference. Positions live in memory during a
 * session and are also written to the device preferences, from which the loading step brings back
 * those of lists that resume at launch.
 */
#include "game/sound/core_music_data.h"

#include "engine/base/log.h"
#include "engine/base/text_utility.h"
#include "engine/data/serialise.h"
#include "game/account/device_saving.h"
#include "game/sound/audio_log.h"
#include "services/device/storage.h"

namespace Tarv {

using Services::Prefs;

REGISTER_ASSET(CoreMusicData);

namespace {

// Saving and loading must build the same keys: the id "menu" gives "menu_clip" and
// "menu_clipTime".
constexpr const char* ClipKeySuffix = "_clip";
constexpr const char* ClipTimeKeySuffix = "_clipTime";

} // namespace

// An entry without a reference keeps whatever id it had.
void ClipEntry::UpdateUniqueId() {
    if (!addressableClip.empty())
        uniqueId = std::string(CoreMusicData::UNIQUE_ID_PREFIX) + addressableClip;
}

// Takes the reference by value, so it stays valid while the task waits. A failed load returns null
// and is not cached, so the next call tries again. Calls that overlap for one reference may each
// load it, as the cache is filled only after the wait.
Task<Ref<AudioClip>> BaseMusicList::LoadAndCacheClip(std::string reference) {
    if (const Ref<AudioClip> cached = GetCachedClip(reference)) {
        LogAudio("Clip for {0} already cached.", reference);
        co_return cached;
    }
    LogAudio("Loading clip for {0}.", reference);
    try {
        const Ref<AudioClip> clip = co_await Assets::LoadAsync<AudioClip>(reference);
        clipCache[reference] = clip;
        LogAudio("Successfully cached clip for {0} with clip name {1}.", reference, clip->name);
        co_return clip;
    } catch (const std::exception& error) {
        LogAudioError("Failed to load clip for {0}: {1}", reference, error.what());
        co_return nullptr;
    }
}

Ref<AudioClip> BaseMusicList::GetCachedClip(const std::string& reference) const {
    const auto found = clipCache.find(reference);
    return found == clipCache.end() ? nullptr : found->second;
}

// Searches the cache, not the clip entries, so a clip that was not loaded through this list gives
// an empty string.
std::string BaseMusicList::GetAssetReference(Ref<AudioClip> clip) const {
    const auto found = std::ranges::find_if(clipCache, [clip](const auto& entry) { return entry.second == clip; });
    return found == clipCache.end() ? "" : found->first;
}

// Reads the stored id instead of building it, so after a change of reference UpdateUniqueId must
// run first.
std::string BaseMusicList::GetUniqueId(const std::string& reference) const {
    const auto found = std::ranges::find(clips, reference, &ClipEntry::addressableClip);
    return found == clips.end() ? "" : found->uniqueId;
}

std::string BaseMusicList::GetAssetReferenceByUniqueId(const std::string& uniqueId) const {
    const auto found = std::ranges::find(clips, uniqueId, &ClipEntry::uniqueId);
    return found == clips.end() ? "" : found->addressableClip;
}

// The list's own id is the pattern and may hold '*'. The first match wins, so a specific id must
// stand before a wildcard that also covers it. The common pool and the fallback list are not
// searched.
MusicList* CoreMusicData::GetMusicList(const std::string& id) {
    for (MusicList& list : musicLists) {
        if (IsZevod(list.id, id))
            return &list;
    }
    Log::Info("Music list {0} not found", id);
    return nullptr;
}

bool CoreMusicData::IsZevod(std::string_view pattern, std::string_view input) {
    const size_t star = pattern.find('*');
    if (star == std::string_view::npos)
        return EqualsIgnoreCase(pattern, input);
    if (!StartsWithIgnoreCase(input, pattern.substr(0, star)))
        return false;
    // Tries every length for the star, including none. For "level*_a" and "Level12_A" the rest
    // "_a" is tried against "12_A", "2_A" and then "_A", which matches. Going up to the size
    // itself lets "level*" match "level".
    for (size_t rest = star; rest <= input.size(); ++rest) {
        if (IsZevod(pattern.substr(star + 1), input.substr(rest)))
            return true;
    }
    return false;
}

std::vector<std::string> CoreMusicData::GetAllMusicIDs() const {
    std::vector<std::string> ids;
    for (const MusicList& list : musicLists)
        ids.push_back(list.id);
    return ids;
}

// The pointers lead into this object, so edits through them change the stored lists, and they must
// not be kept beyond those lists.
std::vector<std::pair<BaseMusicList*, std::string_view>> CoreMusicData::AllLists() {
    std::vector<std::pair<BaseMusicList*, std::string_view>> lists;
    for (MusicList& list : musicLists)
        lists.emplace_back(&list, "MusicList");
    lists.emplace_back(&commonMusicPool, "CommonMusicPoolList");
    lists.emplace_back(&fallbackMusicList, "FallbackMusicList");
    return lists;
}

void CoreMusicData::GenerateUniqueIds() {
    for (const auto& [list, kind] : AllLists())
        std::ranges::for_each(list->clips, &ClipEntry::UpdateUniqueId);
}

// Ids are compared across all lists together, so a clip that stands in both a music list and the
// common pool is reported. An id found three times is reported twice, and each empty id adds to
// the count too.
void CoreMusicData::ValidateUniqueIds() {
    std::set<std::string> seen;
    std::vector<std::string> duplicates;
    for (const auto& [list, kind] : AllLists()) {
        for (const ClipEntry& entry : list->clips) {
            if (entry.uniqueId.empty()) {
                Log::Error("Found empty clip ID in {0}", kind);
                duplicates.emplace_back("empty");
            } else if (!seen.insert(entry.uniqueId).second) {
                duplicates.push_back(entry.uniqueId);
            }
        }
    }
    if (duplicates.empty()) {
        Log::Info("All clip IDs are unique!");
        return;
    }
    Log::Error("Found {0} duplicate clip IDs:", duplicates.size());
    for (const std::string& id : duplicates)
        Log::Error("Duplicate ID: {0}", id);
}

void CoreMusicPlaybackState::SaveMusicPlaybackState(const std::string& musicId, const std::string& uniqueId,
                                                    float clipTime) {
    // An empty id marks "nothing saved" when loading, so it is refused here and the earlier
    // position stays.
    if (uniqueId.empty()) {
        Log::Error("SaveMusicPlaybackState failed: uniqueId is null or empty for musicId '{0}'.", musicId);
        return;
    }
    playbackState[musicId] = {uniqueId, clipTime};
    Log::Info("Saving playback state for musicId '{0}' with clip ID '{1}' and clip time '{2}'.", musicId, uniqueId,
              clipTime);
    // Written whatever the list's resume flags say; those are checked on loading. The position is
    // found again at launch only if `musicId` is the list's own id, not a name that merely fits
    // its pattern.
    Prefs().SetString(musicId + ClipKeySuffix, uniqueId);
    Prefs().SetFloat(musicId + ClipTimeKeySuffix, clipTime);
    Tarv::DeviceSaving::SavePreferences();
    Log::Info("Playback state saved successfully.");
}

std::optional<CoreMusicPlaybackState::Position>
CoreMusicPlaybackState::GetMusicPlaybackState(const std::string& musicId) const {
    // Looks in memory only, so after a launch LoadMusicPlaybackState must run before earlier
    // positions can be found.
    const auto found = playbackState.find(musicId);
    return found == playbackState.end() ? std::nullopt : std::optional(found->second);
}

void CoreMusicPlaybackState::LoadMusicPlaybackState(const CoreMusicData& musicLibrary) {
    for (const MusicList& list : musicLibrary.musicLists) {
        if (!list.supportResuming)
            continue;
        // Such a list can still resume within a session, from the positions saved to memory since
        // launch.
        if (!list.resumeOnAppLaunch) {
            LogAudio("Skipping playback state load for {0} - supportResuming is true but resumeOnAppLaunch is false",
                     list.id);
            continue;
        }
        const Position saved{Prefs().GetString(list.id + ClipKeySuffix), Prefs().GetFloat(list.id + ClipTimeKeySuffix)};
        if (saved.clipId.empty())
            continue;
        // The id is not checked against the list's clips here. If the clip has since been removed,
        // GetAssetReferenceByUniqueId gives an empty string for it.
        playbackState[list.id] = saved;
        LogAudio("Loaded playback state for {0} - clip: {1}, time: {2}", list.id, saved.clipId, saved.clipTime);
    }
}

} // namespace Tarv
