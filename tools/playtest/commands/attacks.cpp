// Staging and watching the attacks between players.

#include "engine/render/image.h"
#include "engine/text/label.h"
#include "game/minigames/attacks/social_attack_announcements.h"
#include "playtest/driver.h"
#include "playtest/players.h"
#include "services/cloud/authentication.h"
#include "services/local/staging.h"

namespace Playtest {
namespace {

using namespace Engine;
namespace Staging = Services::Staging;

/// `stage attack Ann 1000 raid`, `stage attack Bo 5000 vault shield 120`: a player of the back end attacks the
/// signed-in player at once (or SECONDS ago), as its own "SocialAttackPlayer" would.
void StageAttack(Driver& driver, Arguments& arguments, Json& reply) {
    const std::string attacker = PlayerNamed(driver, arguments.Word());
    const int64_t coins = arguments.Integer();
    const std::string feature = arguments.Word();
    if (feature != "vault" && feature != "raid")
        throw Failure("Say vault or raid");
    bool shield = false;
    int64_t ago = 0;
    while (!arguments.IsEmpty()) {
        const std::string word = arguments.Word();
        if (word == "shield")
            shield = true;
        else
            ago = std::stoll(word);
    }
    reply["attackerId"] = Staging::StageAttack(attacker, SignedInPlayer(), coins,
                                               feature == "raid" ? "RaidMinigame" : "VaultHeist", shield, ago);
}
PLAYTEST_COMMAND("stage attack", "PLAYER COINS vault|raid [shield] [SECONDS-AGO]", StageAttack);

/// Any player's received attacks, oldest first.
void Attacks(Driver& driver, Arguments& arguments, Json& reply) {
    reply["attacks"] =
        Staging::AttacksOn(arguments.IsEmpty() ? SignedInPlayer() : PlayerNamed(driver, arguments.Word()));
}
PLAYTEST_COMMAND("attacks", "[PLAYER]", Attacks);

/// The rows of "Recent Attacks" on show, top first: `name`, `message`, `time`, and whether the `coin` and the `shield`
/// show.
Json ShownAttacks(Driver&) {
    std::vector<Ref<Tarv::AdaptorSocialAttackMessage>> rows;
    for (const auto& row : Scenes::FindComponents<Tarv::AdaptorSocialAttackMessage>())
        if (row->sceneObject->IsActive() && row->currentMessage)
            rows.push_back(row);
    std::ranges::sort(rows, [](const auto& a, const auto& b) { return a->GetListIndex() < b->GetListIndex(); });
    Json list = Json::Array();
    const auto text = [](const Ref<Label>& label) { return label ? label->Text() : std::string(); };
    const auto shows = [](const Ref<SceneObject>& object) { return object && object->IsActive(); };
    for (const auto& row : rows)
        list.Push(Json::Object{{"name", text(row->attackerNameText)},
                               {"message", text(row->attackMessageText)},
                               {"time", text(row->timeAgoText)},
                               {"coin", shows(row->coinIcon)},
                               {"shield", row->shieldIcon && shows(row->shieldIcon->sceneObject)}});
    return list;
}
PLAYTEST_STATE("attacks", ShownAttacks);

} // namespace
} // namespace Playtest
