#include "game/account/persisted_account_data.h"
#include "game/account/player_account_data.h"
#include "running_game.h"

/// The input is a key of the record on its first line, and that key's text. Reading must never throw.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunningGame();
    const std::string_view input = AsText(data, size);
    const size_t lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos)
        return 0;

    auto saved = Tarv::PersistedAccountData::FromPlayerAccountData(Tarv::PlayerAccountData::Instance());
    Tarv::CloudRecord record = saved.ToCloudSaveDictionary();
    record[std::string(input.substr(0, lineEnd))] = input.substr(lineEnd + 1);
    saved.DeserializeFromCloudSave(record);
    RunningGame().log.Forget();
    return 0;
}
