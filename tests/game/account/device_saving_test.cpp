/*
 * Runs the whole game by text commands while its files cannot be written, and checks what the
 * player and the disk get to see. The outage comes either from folders standing where files belong
 * or from a fault switched on in the file service. The player must be told by one dialog only, and
 * what failed must reach the disk by itself once writing works again.
 */
#include "engine/text/label.h"
#include "game/account/coin_history/coin_history_tracker.h"
#include "game/account/device_saving.h"
#include "game/account/save_monitor.h"
#include "game/game_test.h"
#include "game/menus/system_popups.h"
#include "services/device/storage.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Tarv;

namespace {

class DeviceSavingTest : public GameTest {
protected:
    bool Told() {
        // Exists() comes first so that the instance is only used once there is one.
        return SystemPopups::Exists() && SystemPopups::Instance()->popupContainer->IsActiveSelf() &&
               SystemPopups::Instance()->descriptionLabel->PlainText() ==
                   "This device can't save right now. Free some space on it if it is full: the game goes on, and keeps "
                   "trying to save.";
    }
    // Reads the file directly, because the preferences service would answer from memory even when
    // nothing was written. A missing file gives empty text.
    std::string PreferencesOnDisk() {
        std::ifstream file(Services::Files().PathOf("preferences.json"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Names the errors an outage makes the game log, so that they count as expected.
    void AllowTheDevicesOwnReports() {
        Run(R"(allow "Could not save to this device")");
        Run(R"(allow "The data folder could not be written on quit")");
        Run(R"(allow "CoinHistory")");
        Run(R"(allow "Coin history force save failed")");
    }
};

TEST_F(DeviceSavingTest, FoldersInPlaceOfDataFilesRaiseNothingAndThePlayerIsToldOnce) {
    Driver();
    // A folder under a file's name can be neither read nor replaced as a file. They are made
    // before "start" so that the game meets them from its first load.
    for (const char* name : {"mailbox_data.json", "mailbox_data.owner", "IdsCache.thh"})
        std::filesystem::create_directories(Services::Files().PathOf(name));
    AllowTheDevicesOwnReports();
    Run(R"(allow "Failed to load mailbox data")");
    Run("start");
    Run("until tappable Dialog/Frame/Buttons/Ok within 40");
    EXPECT_TRUE(Told());
    Run("tap Dialog/Frame/Buttons/Ok");
    // Long enough for another attempt to fail, which must not open the dialog again.
    Run("wait 40");
    EXPECT_FALSE(Holds("shown Dialog"));
    EXPECT_TRUE(DeviceSaving::IsFailing());
}

TEST_F(DeviceSavingTest, AFailingDiskIsToldOnceAndWhatFailedIsSavedOnceItWorksAgain) {
    Run("start");
    Run("fail files error");
    AllowTheDevicesOwnReports();
    Services::Prefs().SetInt("kept_through_the_outage", 7);
    DeviceSaving::SavePreferences();
    // Two failed writes to one name: only the later text may be written in the end.
    DeviceSaving::Write("note.txt", "first");
    DeviceSaving::Write("note.txt", "second");
    Run("until tappable Dialog/Frame/Buttons/Ok within 5");
    EXPECT_TRUE(Told());
    Run("tap Dialog/Frame/Buttons/Ok");
    // Another failing save after the dialog was closed has to stay silent.
    DeviceSaving::SavePreferences();
    Run("wait 35");
    EXPECT_FALSE(Holds("shown Dialog"));
    EXPECT_EQ(PreferencesOnDisk().find("kept_through_the_outage"), std::string::npos);

    Run("fail files off");
    // Nothing is saved by hand after the fault is lifted, so the retry alone must write both files
    // within this time.
    Run("wait 35");
    EXPECT_FALSE(DeviceSaving::IsFailing());
    EXPECT_NE(PreferencesOnDisk().find("kept_through_the_outage"), std::string::npos);
    std::ifstream note(Services::Files().PathOf("note.txt"));
    std::string text;
    note >> text;
    EXPECT_EQ(text, "second");
}

// In play, the saves that find the disk full are the board's and the coin history's.
TEST_F(DeviceSavingTest, ABoardThatTheDiskCannotTakeIsTold) {
    Run("start");
    AllowTheDevicesOwnReports();
    Run(R"(allow "LocalGameSaveService:: Save failed")");
    Run("settle");
    Run("fail files error");
    SaveMonitor::GameSaveService().Save();
    Run("until tappable Dialog/Frame/Buttons/Ok within 2");
    EXPECT_TRUE(Told());
}

TEST_F(DeviceSavingTest, ACoinHistoryThatTheDiskCannotTakeIsToldAndSavedOnceItWorksAgain) {
    Run("start");
    AllowTheDevicesOwnReports();
    Run("settle");
    Run("fail files error");
    // Set during the outage and never saved explicitly here, so finding it on disk shows that the
    // retry covers the preferences as well.
    Services::Prefs().SetInt("kept_through_the_outage", 7);
    EXPECT_FALSE(BQY::PlayerCoinHistoryTracker::Instance().ForceSave(3000));
    Run("until tappable Dialog/Frame/Buttons/Ok within 2");
    EXPECT_TRUE(Told());
    Run("tap Dialog/Frame/Buttons/Ok");
    Run("fail files off");
    Run("wait 35");
    EXPECT_FALSE(DeviceSaving::IsFailing());
    EXPECT_NE(PreferencesOnDisk().find("kept_through_the_outage"), std::string::npos);
}

} // namespace
