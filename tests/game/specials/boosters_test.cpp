#include "engine/scene/template.h"
#include "game/account/player_account_data.h"
#include "game/hub/game_scene.h"
#include "game/menus/kit/booster_bar.h"
#include "game/specials/specials_test.h"

using namespace Velvorn::Game::Common;
using Tarv::PlayerAccountData;
using Tarv::BQY::GameCurrencies;

namespace {

using Boosters = SpecialsTest;

// A lock keeps its tile whatever touches it: a lollipop or a colour bomb on it would be spent for nothing, so the
// board waits for another tile, as it does for an unbreakable block. A bomb still breaks what is around the lock.
// The lock stands on the bottom row, where levels put them, so that the cells around it fill again.
TEST_F(Boosters, OnALockOnlyTheBombIsSpent) {
    struct Case {
        BoosterType type;
        GameCurrencies currency;
        bool spent;
        char tile = 'L';
    };
    const Ref<Velvorn::Game::Scenes::GameScene> scene = Velvorn::Game::Scenes::GameScene::Instance();
    ASSERT_TRUE(scene);
    const Ref<SceneObject> bar = Instantiate(Assets::Load<Template>("BoosterBar"));
    const Ref<Velvorn::Game::UI::BoosterBar> buttons = bar->GetComponent<Velvorn::Game::UI::BoosterBar>();
    for (const Case& booster : {Case{BoosterType::Lollipop, GameCurrencies::Booster1, false},
                                Case{BoosterType::ColorBomb, GameCurrencies::Booster4, false},
                                Case{BoosterType::Bomb, GameCurrencies::Booster2, true},
                                Case{BoosterType::Lollipop, GameCurrencies::Booster1, true, 'R'}}) {
        SCOPED_TRACE(Format("{0} on {1}", booster.type, booster.tile));
        Lay(std::string(1, booster.tile), {4, 8});
        Run(Format("set wallet {0} 2", booster.currency));
        const Ref<Velvorn::Game::UI::BuyBoosterButton> button = booster.type == BoosterType::Lollipop ? buttons->button1
                                                                : booster.type == BoosterType::Bomb   ? buttons->button2
                                                                                                    : buttons->button4;
        button->gameScene = scene;
        button->OnButtonPressed();
        // The overlay fades in before the player goes on.
        Watch(0.5);
        ASSERT_EQ(scene->currentBoosterButton, button);
        Run("tap-cell 4 8");
        Watch(0.5);
        if (booster.tile == 'L')
            EXPECT_EQ(Letter({4, 8}), 'L');
        EXPECT_EQ(PlayerAccountData::Instance().wallet.Get(booster.currency), booster.spent ? 1 : 2);
        if (booster.spent) {
            EXPECT_FALSE(scene->currentBoosterButton);
        } else {
            // Still waiting for a tile it can work on.
            EXPECT_EQ(scene->currentBoosterButton, button);
            scene->DisableBoosterMode();
        }
        Settle();
        EXPECT_EQ(Playtest::BusyWith(), "");
    }
}

} // namespace
