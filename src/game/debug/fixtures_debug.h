#pragma once

#include "game/account/awards.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Label;
} // namespace Engine

namespace Tarv::BQY {

/// Sample grouped award results, so that the reward popup can be tried with one, two or three groups.
class DebugAwardResultsHelper {
public:
    /// One to three groups: the count is clamped.
    static std::shared_ptr<GroupedAwardResult> CreateTestAwardResults(int groupCount = 3);
};

/// A placeholder for a prototype.
class DebugAttackMiniGame : public Engine::Component {};

} // namespace Tarv::BQY

/// Fills a text display with a test pattern: 12 rows of 12 emoji, each followed by a space.
class EmojiGrid : public Engine::Component {
public:
    FIELDS(emojiGridText)

    static std::string GridText();

    Engine::Ref<Engine::Label> emojiGridText;

private:
    void Start() override;
};

/// Previews a sound at a place, through one hidden emitter.
class EditorAudioPlayer {
public:
    /// Nothing without a clip. A clip still playing is replaced.
    static void PlayClip(Engine::Ref<Engine::AudioClip> clip, Engine::Vector3 position, float pitch = 1);
    static Engine::Ref<Engine::AudioSource> Emitter() { return audioSource; }

private:
    static void EnsureAudioSource();

    static inline Engine::Ref<Engine::AudioSource> audioSource;
};
