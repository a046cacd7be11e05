/*
 * Drives a progress bar in one of two modes, chosen by useExperienceSystem. In score mode Fill
 * sets three thresholds and UpdateProgressBar takes the total score, lighting stars and cheering
 * the avatar as thresholds are reached. In experience mode Fill sets the size of a level and the
 * same method takes a gain, which AddExperienceInSteps feeds in one point at a time.
 */
#include "game/menus/kit/progress_bar.h"

#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "game/menus/kit/kit_preferences.h"
#include "services/device/storage.h"

namespace Velvorn::Game::UI {

REGISTER_COMPONENT(ProgressStar);
REGISTER_COMPONENT(ProgressBar);
REGISTER_COMPONENT(Girl);
REGISTER_CALLABLE(Girl, PlayParticles);

void ProgressStar::Awake() {
    image = GetComponent<Image>();
    image->sprite = offSprite;
}

void ProgressStar::Activate() {
    image->sprite = onSprite;
    if (animator)
        animator->SetTrigger("Pop");
}

void ProgressBar::Start() {
    const bool isBoy = Services::Prefs().GetInt(KitPreferences::Avatar) != 0;
    avatarAnimator = isBoy ? boyAnimator : girlAnimator;
    if (const Ref<SceneObject> other = isBoy ? girlAvatar : boyAvatar)
        other->SetActive(false);
}

void ProgressBar::Fill(int score1, int score2, int score3) {
    progressBarImage->fillAmount = 0;
    if (useExperienceSystem)
        experienceToNextLevel = score3;
    else
        starScores = {score1, score2, score3};
    UpdateProgressBar(0);
    starsAchieved = {};
}

void ProgressBar::UpdateProgressBar(int score) {
    if (useExperienceSystem) {
        // With 90 points held, a gain of 15 and a level size of 100, the sum is 105; 100 is taken
        // off and the bar shows 5, a fill of 0.05.
        currentExperience = SaturatingAdd(currentExperience, score);
        if (currentExperience >= experienceToNextLevel)
            currentExperience -= experienceToNextLevel;
        progressBarImage->fillAmount =
            InverseLerp(0, static_cast<float>(experienceToNextLevel), static_cast<float>(currentExperience));
        return;
    }

    progressBarImage->fillAmount = Clamp01(static_cast<float>(GetProgressValue(score)) / 100);
    const std::array stars{star1Image, star2Image, star3Image};
    for (size_t index = 0; index < stars.size(); ++index) {
        // With thresholds 100, 200 and 300, a score of 250 lights the first two stars. The
        // exchange marks a star once its threshold is reached, so later updates skip it until Fill
        // clears the marks.
        if (score < starScores[index] || std::exchange(starsAchieved[index], true))
            continue;
        if (stars[index])
            stars[index]->Activate();
        MakeAvatarAnimate();
    }
}

Routine ProgressBar::AddExperienceInSteps(int experience, float delay) {
    for (int added = 0; added < experience; ++added) {
        UpdateProgressBar(1);
        co_await Seconds(delay);
    }
}

void ProgressBar::MakeAvatarAnimate() {
    if (avatarAnimator)
        avatarAnimator->SetTrigger("Happy");
}

int ProgressBar::GetProgressValue(int value) const {
    // Widening to 64 bits keeps value * 100 from overflowing; 250 of 300 gives 83. A zero
    // threshold, as before the first Fill, gives 0 instead of a division by zero.
    return starScores.back() != 0 ? Saturate<int>(int64_t{value} * 100 / starScores.back()) : 0;
}

void Girl::PlayParticles() {
    particles->Play();
}

} // namespace Velvorn::Game::UI
