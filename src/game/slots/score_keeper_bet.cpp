/*
 * Keeps the bet multiplier in use and the highest one used, and stores the current one in the
 * device preferences. Loading puts the stored number through a range check and then through a
 * check against the player's moves, and tells the game manager's listeners only afterwards. A
 * number that either check rejects goes back through the setter, so the store agrees with what is
 * in use.
 */
#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/config/common_settings.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "services/device/storage.h"

using Services::Prefs;
using namespace Tarv::BQY;

// Takes the number as it is, so callers must pass one in range. The maximum can rise here but not
// fall: going from 5 to 2 leaves it at 5.
void VavuzScoreKeeper::SetBetMultiplier(int multiplier) {
    betMultiplier = multiplier;
    maxBetMultiplierUsed = std::max(maxBetMultiplierUsed, multiplier);
    SaveBetMultiplier();
}

void VavuzScoreKeeper::SaveBetMultiplier() {
    Prefs().SetInt(BET_MULTIPLIER_SAVE_KEY, betMultiplier);
    Tarv::DeviceSaving::SavePreferences();
    DebugLogs::Add("Session", "Saved bet multiplier: {0}", betMultiplier);
}

void VavuzScoreKeeper::LoadBetMultiplier() {
    if (!Prefs().HasKey(BET_MULTIPLIER_SAVE_KEY)) {
        DebugLogs::Add("Session", "No saved bet multiplier found, using default value 1");
        return;
    }
    const int saved = Prefs().GetInt(BET_MULTIPLIER_SAVE_KEY, 1);
    // The last entry serves as the upper limit, so the list must not be empty and must end with
    // its largest value.
    if (saved < 1 || saved > ZevodGameConfigCommon::ValidBetMultiplierValues.back()) {
        DebugLogs::Add("Session", "Invalid saved bet multiplier {0}, resetting to 1", saved);
        SetBetMultiplier(1);
        return;
    }

    betMultiplier = saved;
    maxBetMultiplierUsed = std::max(maxBetMultiplierUsed, saved);
    DebugLogs::Add("Session", "Loaded saved bet multiplier: {0}", saved);
    // Has to come before the event, so that listeners receive the adjusted multiplier and not the
    // stored one.
    ValidateRestoredBetMultiplier();
    if (_gameManagerVavuzZevod3)
        _gameManagerVavuzZevod3->onBetMultiplierChanged.Invoke(betMultiplier);
}

void VavuzScoreKeeper::ValidateRestoredBetMultiplier() {
    if (!_gameManagerVavuzZevod3 || !_gameBoard)
        return;
    const int64_t moves = Tarv::PlayerAccountData::Instance().wallet.Get(GameCurrencies::Moves);
    const auto range = Velvorn::Game::Common::ZevodGameConfig::Common()->GetValidBetMultiplierRange(moves);

    int allowed = betMultiplier;
    if (range && range->multiplier < betMultiplier) {
        allowed = range->multiplier;
        DebugLogs::Add("Session", "Restored bet multiplier {0} exceeds valid range {1}, adjusting to {1}",
                       betMultiplier, allowed);
    }
    // With 10 restored, a range limit of 5 and 3 moves left, `allowed` goes from 10 to 5 to 3.
    // With no moves left it becomes 0, and the minimum below lifts it to 1.
    if (moves < betMultiplier) {
        allowed = std::min(allowed, Saturate<int>(moves));
        DebugLogs::Add("Session", "Restored bet multiplier {0} exceeds remaining moves {1}, adjusting to {2}",
                       betMultiplier, moves, allowed);
    }
    if (allowed < 1) {
        allowed = 1;
        DebugLogs::Add("Session", "Adjusted bet multiplier below minimum, setting to 1");
    }
    if (allowed != betMultiplier) {
        SetBetMultiplier(allowed);
        DebugLogs::Add("Session", "Bet multiplier adjusted from restored value to {0}", allowed);
    }
}

// Removes the stored copy only. The multiplier in memory stays in use, and the next save writes it
// again.
void VavuzScoreKeeper::ClearSavedBetMultiplier() {
    Prefs().DeleteKey(BET_MULTIPLIER_SAVE_KEY);
    Tarv::DeviceSaving::SavePreferences();
    DebugLogs::Add("Session", "Cleared the saved bet multiplier");
}
