#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Animator;
class Image;
class ParticleSystem;
} // namespace Engine

namespace Velvorn::Game::UI {

class ProgressStar : public Component {
    FIELDS(onSprite, offSprite, animator)

public:
    void Activate();

    void Awake() override;

    Ref<Sprite> onSprite, offSprite;
    Ref<Animator> animator;

private:
    Ref<Image> image;
};

/// Fills with the score and lights a star at each of three thresholds, or else fills with experience, over and over.
class ProgressBar : public Component {
    FIELDS(progressBarImage, star1Image, star2Image, star3Image, girlAvatar, boyAvatar, girlAnimator, boyAnimator,
           experienceToNextLevel, useExperienceSystem)

public:
    void Fill(int score1, int score2, int score3);
    /// With the experience system, `score` is added to what the bar holds.
    void UpdateProgressBar(int score);
    /// Adds one point every `delay` seconds.
    void AddExperience(int experience, float delay) { StartRoutine(AddExperienceInSteps(experience, delay)); }
    void MakeAvatarAnimate();
    /// In whole percent of the third star's score.
    int GetProgressValue(int value) const;

    void Start() override;

    Ref<Image> progressBarImage;
    Ref<ProgressStar> star1Image, star2Image, star3Image;
    Ref<SceneObject> girlAvatar, boyAvatar;
    Ref<Animator> girlAnimator, boyAnimator;
    int currentExperience = 0;
    int experienceToNextLevel = 100;
    bool useExperienceSystem = false;

private:
    Routine AddExperienceInSteps(int experience, float delay);

    std::array<int, 3> starScores{};
    std::array<bool, 3> starsAchieved{};
    Ref<Animator> avatarAnimator;
};

/// Lets the avatar's animation set off its particles.
class Girl : public Component {
    FIELDS(particles)

public:
    void PlayParticles();

    Ref<ParticleSystem> particles;
};

} // namespace Velvorn::Game::UI
