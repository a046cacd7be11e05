#include "engine/data/serialise.h"
#include "game/account/player_account_data.h"
#include "game/objectives/player_objectives_data.h"
#include "running_game.h"

using namespace Tarv;

/// The input is the account's saved objectives, as the cloud record keeps them. What reads takes the place of the
/// player's objectives, as a load does, and the HUD's cards and trackers play on with them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunningGame();
    std::shared_ptr<PlayerObjectivesData> loaded;
    try {
        const Engine::Json json = Engine::Json::Parse(AsText(data, size));
        if (!json.IsObject())
            return 0;
        loaded = std::make_shared<PlayerObjectivesData>(Engine::FromJson<PlayerObjectivesData>(json));
    } catch (const std::exception&) {
        return 0;
    }
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.Objectives->ForceClear();
    account.Objectives = std::make_shared<PlayerObjectivesData>(*loaded);
    account.Objectives->OnPlayerDataLoaded();
    account.Objectives->GetReadyToCollectObjectives();
    account.Objectives->GetIncompleteObjectives();
    RunningGame().State();
    PlayOnAndAbortOnExceptions();
    return 0;
}
