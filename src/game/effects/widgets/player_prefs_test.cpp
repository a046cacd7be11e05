/*
 * Spends stored coins on a stored level and then redraws; `exampleValue` is a copy of the
 * `exampleKey` preference, renewed by UpdateText.
 */
#include "game/effects/widgets/player_prefs_test.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/menus/kit/booster_bar.h"
#include "services/device/storage.h"

using Services::Prefs;

REGISTER_COMPONENT(PlayerPrefsTest);
REGISTER_CALLABLE(PlayerPrefsTest, PurchaseUpgrade);
REGISTER_CALLABLE(PlayerPrefsTest, UpdateText);

void PlayerPrefsTest::PurchaseUpgrade() {
    // The price comes from the copy, so level 2 costs 200 coins.
    const int coins = Prefs().GetInt("num_coins"), price = exampleValue * 100;
    if (coins >= price) {
        Prefs().SetInt("num_coins", coins - price);
        Prefs().SetInt("exampleKey", Prefs().GetInt("exampleKey") + 1);
    }
    UpdateText();
}

void PlayerPrefsTest::UpdateText() {
    if (_buyCoinsBar)
        _buyCoinsBar->UpdateText();
    // Level 0 is raised to 1, as it would make the upgrade free.
    if (Prefs().GetInt("exampleKey") == 0)
        Prefs().SetInt("exampleKey", 1);
    exampleValue = Prefs().GetInt("exampleKey");
    if (_tmp)
        _tmp->SetText(Format("Upgrade: {0}", exampleValue * 150));
}
