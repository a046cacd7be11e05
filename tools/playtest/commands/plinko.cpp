// Plinko as the minigame panel shows it, and a touch of one of its reward slots as the ball makes it.

#include "engine/text/label.h"
#include "game/effects/scene_links.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/minigames/plinko/plinko_minigame_wrapper.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Engine;
using namespace Tarv::BQY;

Ref<PlinkoMinigameWrapper> Wrapper() {
    return Scenes::FindComponent<PlinkoMinigameWrapper>();
}

Ref<APlinkoGameBoard> Board() {
    const Ref<PlinkoMinigameWrapper> wrapper = Wrapper();
    return wrapper && wrapper->plinkoBootstrap ? wrapper->plinkoBootstrap->_gameBoard : nullptr;
}

Json Point(const APlinkoGameBoard& board, Vector3 world) {
    const Vector3 local = board.transform->InverseTransformPoint(world);
    Json point = Json::Object();
    point["x"] = std::round(local.x * 10) / 10;
    point["y"] = std::round(local.y * 10) / 10;
    return point;
}

/// `plinko.shown`; `.scale`, the board's scale in the popup; `.bet`, the bet of the round; `.pending`, a round over and
/// not yet claimed; `.won`, the rows of the confirmation popup on show, as "Coins:600"; `.bar.x` and
/// `.bar.sweeping`; `.ball.x`, `.ball.y` and `.ball.fromBar`, while one falls (board units, from the board's centre);
/// `.flying`, the fly-in icons in the air.
Json ReadPlinko(Driver&) {
    Json state = Json::Object();
    const Ref<PlinkoMinigameWrapper> wrapper = Wrapper();
    const Ref<APlinkoGameBoard> board = Board();
    state["shown"] = bool(wrapper) && wrapper->sceneObject->IsActive();
    if (wrapper) {
        state["scale"] = std::round(wrapper->transform->LocalScale().x * 1000) / 1000;
        state["bet"] = wrapper->CurrentBetAmount();
        state["pending"] = wrapper->PendingResult().has_value();
        Json won = Json::Array();
        if (const auto popup = wrapper->rewardConfirmationPopup; popup && popup->sceneObject->IsActive()) {
            for (const auto& [row, award] : popup->Rows())
                won.Push(award->Currency + ":" + (row && row->amountText ? row->amountText->Text() : ""));
        }
        state["won"] = std::move(won);
    }
    if (board) {
        if (const auto bar = board->ActiveInputHandler().As<PlinkoMovingBarInputHandler>()) {
            Json point = Point(*board, Vector3(bar->GetDropPosition(), 0));
            point["sweeping"] = bar->IsActive();
            state["bar"] = std::move(point);
        }
        if (const Ref<APlinkoBall> ball = board->Ball()) {
            Json point = Point(*board, ball->transform->Position());
            if (const auto handler = board->ActiveInputHandler()) {
                const Vector3 drop = board->transform->InverseTransformPoint(Vector3(handler->GetDropPosition(), 0));
                const Vector3 at = board->transform->InverseTransformPoint(ball->transform->Position());
                point["fromBar"] = std::abs(drop.x - at.x) < 1;
            }
            state["ball"] = std::move(point);
        }
    }
    const auto manager = Effects::SceneManager();
    state["flying"] = manager && manager->dooberManagerUISpace
                          ? static_cast<int64_t>(manager->dooberManagerUISpace->IconsInFlight().size())
                          : 0;
    return state;
}
PLAYTEST_STATE("plinko", ReadPlinko);

/// `plinko touch 1`: the falling ball touches reward slot 1 (counting from 0, in the board's order), as the physics
/// would make it.
void Touch(Driver&, Arguments& arguments, Json&) {
    const Ref<APlinkoGameBoard> board = Board();
    if (!board || !board->Ball())
        throw Failure("No Plinko ball is falling");
    const int slot = static_cast<int>(arguments.Integer());
    const Ref<Transform> holder = board->RewardHolder();
    if (slot < 0 || slot >= holder->ChildCount())
        throw Failure("The board has no reward slot " + std::to_string(slot));
    const Ref<APlinkoRewardItem> item = holder->GetChild(slot)->GetComponent<APlinkoRewardItem>();
    if (!item || !item->sceneObject->IsActive())
        throw Failure("Reward slot " + std::to_string(slot) + " is not on the board");
    item->RaiseRewardCollected();
}
PLAYTEST_COMMAND("plinko touch", "SLOT", Touch);

} // namespace
} // namespace Playtest
