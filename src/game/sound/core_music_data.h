#pragma once

#include "engine/audio/audio_clip.h"
#include "game/core/prelude.h"

namespace Tarv {

struct ClipEntry {
    FIELDS(addressableClip, uniqueId)

    void UpdateUniqueId();

    std::string addressableClip; ///< The clip's address; it is loaded when its turn comes.
    std::string uniqueId;        ///< Names the clip in saved playback states.
};

class BaseMusicList {
    FIELDS(clips)

public:
    /// Gives no clip on failure. A clip stays loaded for the rest of the run.
    Task<Ref<AudioClip>> LoadAndCacheClip(std::string reference);
    Ref<AudioClip> GetCachedClip(const std::string& reference) const;
    // These three give an empty text for what the list does not know.
    std::string GetAssetReference(Ref<AudioClip> clip) const;
    std::string GetUniqueId(const std::string& reference) const;
    std::string GetAssetReferenceByUniqueId(const std::string& uniqueId) const;

    std::vector<ClipEntry> clips;

private:
    std::map<std::string, Ref<AudioClip>> clipCache;
};

class MusicList : public BaseMusicList {
    DERIVED_FIELDS(BaseMusicList, id, useCommonPool, supportResuming, resumeOnAppLaunch, shuffle)

public:
    std::string id; ///< A pattern: '*' stands for any run of characters.
    bool useCommonPool = true;
    bool supportResuming = false;
    bool resumeOnAppLaunch = false;
    bool shuffle = true;
};

class CommonMusicPoolList : public BaseMusicList {};
class FallbackMusicList : public BaseMusicList {};

/// The library of music: which clips each music id plays.
class CoreMusicData : public Asset {
    FIELDS(musicLists, commonMusicPool, fallbackMusicList)

public:
    static constexpr std::string_view UNIQUE_ID_PREFIX = "clip_";

    /// Content need not spell the unique ids out.
    void OnLoaded() override { GenerateUniqueIds(); }

    /// The first list whose pattern matches, or null.
    MusicList* GetMusicList(const std::string& id);
    /// Whether all of `input` matches the pattern, in either case.
    static bool IsZevod(std::string_view pattern, std::string_view input);
    std::vector<std::string> GetAllMusicIDs() const;
    void GenerateUniqueIds();
    /// Logs the ids that are empty or used twice.
    void ValidateUniqueIds();

    std::vector<MusicList> musicLists;
    CommonMusicPoolList commonMusicPool;
    FallbackMusicList fallbackMusicList;

private:
    /// Each with the name of its kind.
    std::vector<std::pair<BaseMusicList*, std::string_view>> AllLists();
};

/// Where each music id was left, so that it can go on from there.
class CoreMusicPlaybackState {
public:
    struct Position {
        std::string clipId;
        float clipTime = 0;
    };

    void SaveMusicPlaybackState(const std::string& musicId, const std::string& uniqueId, float clipTime);
    std::optional<Position> GetMusicPlaybackState(const std::string& musicId) const;
    /// Reads what an earlier launch saved, for the lists that ask for it.
    void LoadMusicPlaybackState(const CoreMusicData& musicLibrary);

private:
    std::map<std::string, Position> playbackState;
};

} // namespace Tarv
