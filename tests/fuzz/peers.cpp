#include "engine/data/serialise.h"
#include "game/events/leaderboards/leaderboard_records.h"
#include "game/minigames/attacks/social_attack_inbox_service.h"
#include "playtest/players.h"
#include "running_game.h"
#include "services/local/staging.h"

using namespace Tarv;
namespace Staging = Services::Staging;

namespace {

/// What another player of the back end can put before this one, chosen by the input's first byte.
enum class Sent { Attacks, ChatLine, DirectMessage, Name, LeaderboardMetadata, Count };

std::string& Rival() {
    static std::string rival = Staging::SetRivalAccount("Rival", 5000, 1, true, 10);
    return rival;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RunningGame({"set stand-ins on"});
    RunningGame().Run("until social.chat.channels contains GlobalChat within 15");
    RunningGame().Run("set stand-ins off");
    Staging::ActAs(Rival(), "request", Playtest::SignedInPlayer());
    RunningGame().Run("tap ChatButton");
    RunningGame().Wait(0.5);
    // An inbox as the back end writes it is a first input.
    if (std::getenv("BRISQUAY_FUZZ_SEEDS")) {
        const std::string player = Playtest::SignedInPlayer();
        Staging::StageAttack(Rival(), player, 500, "VaultHeist", false, 30);
        Staging::StageAttack(Rival(), player, 5000, "RaidMinigame", true);
        WriteSeed("attacks", std::string(1, '\0') + Staging::AttacksOn(player).Dump());
    }
    return 0;
}

/// The first byte says what the rest is: the player's "incomingAttacks" as another player's attack left it, a line
/// in the global chat, a direct message, a player's name, or a leaderboard entry's metadata. Each reaches the game by
/// the way it would from the back end, and the game reads and shows it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunningGame();
    if (size == 0)
        return 0;
    const auto kind = static_cast<Sent>(data[0] % static_cast<uint8_t>(Sent::Count));
    const std::string text(AsText(data + 1, size - 1));
    const std::string player = Playtest::SignedInPlayer();
    switch (kind) {
    case Sent::Attacks: {
        Staging::SetBackEndRecord(player, SocialAttackInboxService::InboxKey, Engine::Json(text).Dump());
        const auto fetch = SocialAttackInboxService::Instance().FetchSocialAttackMessagesAsync(true);
        RunningGame().RunUntil([&] { return fetch.IsDone(); }, 10);
        break;
    }
    case Sent::ChatLine: Staging::ActAs(Rival(), "post", player, text); break;
    case Sent::DirectMessage: Staging::ActAs(Rival(), "message", player, text); break;
    case Sent::Name:
        try {
            const std::string named = Staging::SetRivalAccount(text, 100, 0, false, 60);
            Staging::ActAs(named, "request", player);
            Staging::SetRivalScore("PlayerXP_Global", text, 100);
        } catch (const std::exception&) {
            return 0; // The back end refuses such a name, or a second request.
        }
        break;
    case Sent::LeaderboardMetadata:
        try {
            AvatarMetadata metadata = MetadataFrom<AvatarMetadata>(text);
            metadata.Encode();
            metadata.ToDictionary();
        } catch (const std::exception&) {
            return 0; // A row without readable metadata shows the default avatar.
        }
        break;
    case Sent::Count: break;
    }
    RunningGame().Wait(0.5);
    RunningGame().State();
    PlayOnAndAbortOnExceptions();
    return 0;
}
