/*
 * Runs the real game on its timed frames and checks, by reading the cloud record back, when
 * account changes are saved.
 */
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"
#include "services/cloud/cloud_save.h"
#include "services/local/staging.h"

using Tarv::PlayerAccountData;

class SaveTiming : public GameTest {
protected:
    bool CloudHas(std::string_view property) {
        // The load starts before the wait, which gives it time to finish before Result is read;
        // each call thus adds 0.5 seconds to the test's timeline.
        const Task<Json> record = Services::CloudSave().LoadAll();
        Run("wait 0.5");
        return Contains(record.Result()["GamePropertyStorage"].AsString(), property);
    }
};

TEST_F(SaveTiming, ChangesGoOutEightSecondsApartWhileTheBoardRests) {
    Run("start");
    Run("wait 20");
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.SetInt("first_change", 1);
    Run("wait 3");
    account.SetInt("second_change", 1);
    EXPECT_TRUE(CloudHas("first_change"));
    // Counted from the first change, the reads start at 3, 7 and 9 seconds, so the second change
    // must arrive between the last two.
    Run("wait 3.5");
    EXPECT_FALSE(CloudHas("second_change"));
    Run("wait 1.5");
    EXPECT_TRUE(CloudHas("second_change"));

    // A reference, so the assignments below change the live board's count, and a nonzero one holds
    // saves back.
    int& minigamesQueued = GameManagerVavuzZevod3::Instance()->Board()->minigameQueueCount;
    minigamesQueued = 1;
    account.SetInt("third_change", 1);
    Run("wait 10");
    EXPECT_FALSE(CloudHas("third_change"));

    // The first attempt fails, and no further change prompts the next.
    Services::Staging::SetFault("save", "error");
    minigamesQueued = 0;
    Run("wait 6");
    Services::Staging::SetFault("save", "off");
    Run("wait 12");
    EXPECT_TRUE(CloudHas("third_change"));
}
