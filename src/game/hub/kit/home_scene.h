#pragma once

#include "game/menus/kit/base_scene.h"

namespace Velvorn::Core {
class SpriteSwapper;
}

namespace Velvorn::Game::Scenes {

/// A start scene that the settings may name in place of the game scene. It moves on to that by itself.
class HomeScene : public Core::BaseScene {
    DERIVED_FIELDS(Core::BaseScene, soundButton, musicButton, hapticsButton)

public:
    static constexpr const char* dateLastPlayedKey = "date_last_played";
    static constexpr const char* dailyBonusDayKey = "daily_bonus_day";

    void CheckDailyBonus();
    void OnPlayButtonPressed();
    void OnSettingsButtonPressed();
    void OnSoundButtonPressed();
    void OnMusicButtonPressed();
    void OnHapticsButtonPressed();
    void UpdateButtons();

    void Awake() override;
    void Start() override;

    Ref<Core::SpriteSwapper> soundButton, musicButton, hapticsButton;

private:
    void AwardDailyBonus();
    static Task<> StartGameScene();

    bool isLeaving = false;
};

} // namespace Velvorn::Game::Scenes
