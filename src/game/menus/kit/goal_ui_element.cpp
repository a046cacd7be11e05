/*
 * Shows one goal of a level as a picture with the amount still to collect, and swaps the amount
 * for a tick or a cross at the end. Fill must come first, as it stores the goal and the target
 * that the later calls compare with. UpdateGoal then reads the running totals from the game state,
 * and Reach handles completion. TargetOf is the one place that tells the kinds of goal apart by
 * what they collect; destroying all chocolate has no count and takes its own branch in Fill and
 * UpdateGoal.
 */
#include "game/menus/kit/goal_ui_element.h"

#include "engine/animation/animator.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/board/game_board.h"
#include "game/board/level/game_state.h"
#include "game/board/level/level.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/core_sound_var.h"

namespace Velvorn::Game::UI {

REGISTER_COMPONENT(GoalUiElement);

using namespace Common;
using ArtStyle = GameManagerVavuzZevod3::ArtStyle;

namespace {

constexpr float FadeSeconds = 0.2f;

/// What a goal asks the player to collect.
struct Target {
    std::string kind; ///< Empty for a goal that collects nothing.
    int amount = 0;
    int collected = 0;
    // A format string whose {0} takes the kind; texts without a placeholder are shown as they are.
    std::string_view details = "Unknown";
};

template <class Kind>
int CountOf(const std::map<Kind, int>& counts, Kind kind) {
    return counts.contains(kind) ? counts.at(kind) : 0;
}

// A null goal fails each cast and ends in the empty target. Callers that need only the kind or
// amount leave out the state, and the collected count is then 0. A new kind of collecting goal
// needs a branch here, or it counts as collecting nothing.
Target TargetOf(const Goal* goal, const GameState& state = {}) {
    if (const auto* candy = dynamic_cast<const CollectCandyGoal*>(goal))
        return {EnumName(candy->candyType), candy->amount, CountOf(state.collectedCandies, candy->candyType),
                "GetElementDetails CandyType={0}"};
    if (const auto* element = dynamic_cast<const CollectElementGoal*>(goal))
        return {EnumName(element->elementType), element->amount, CountOf(state.collectedElements, element->elementType),
                "GetElementDetails ElementType={0}"};
    if (const auto* block = dynamic_cast<const CollectSpecialBlockGoal*>(goal))
        return {EnumName(block->specialBlockType), block->amount,
                CountOf(state.collectedSpecialBlocks, block->specialBlockType),
                "GetElementDetails SpecialBlockType={0}"};
    if (const auto* item = dynamic_cast<const CollectCollectableGoal*>(goal))
        return {EnumName(item->collectableType), item->amount,
                CountOf(state.collectedCollectables, item->collectableType), "GetElementDetailsCollectableType={0}"};
    if (dynamic_cast<const DestroyAllChocolateGoal*>(goal))
        return {.kind = "Chocolate", .details = "All chocolates"};
    return {};
}

/// The picture that a "Game/..." name stands for.
Ref<Sprite> FindPicture(std::string_view resourcePath) {
    static const std::map<std::string_view, std::string_view> pictures{
        {"Game/Honey", "overlay_honey"},          {"Game/Ice", "overlay_ice"},
        {"Game/Syrup1", "overlay_syrup_1"},       {"Game/Syrup2", "overlay_syrup_2"},
        {"Game/Marshmallow", "tile_marshmallow"}, {"Game/MarshmallowHP", "tile_marshmallow_double"},
        {"Game/Chocolate", "tile_chocolate"},     {"Game/Unbreakable", "tile_unbreakable"},
        {"Game/LockTile", "tile_lock"},           {"Game/Cherry", "tile_cherry"},
        {"Game/Watermelon", "tile_watermelon"},
    };
    return pictures.contains(resourcePath) ? Assets::Find<Sprite>(pictures.at(resourcePath)) : nullptr;
}

ArtStyle CurrentArtStyle() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->currentArtStyle : ArtStyle::Default;
}

void Celebrate(Ref<Component> part) {
    // An inactive part is skipped, so a part has to be shown before it can celebrate.
    if (const Ref<Animator> animator = part && part->sceneObject->IsActive() ? part->GetComponent<Animator>() : nullptr)
        animator->SetTrigger("GoalAchieved");
}

void Show(Ref<Component> part, bool shown) {
    if (part)
        part->sceneObject->SetActive(shown);
}

} // namespace

void GoalUiElement::Awake() {
    Show(tickImage, false);
    Show(crossImage, false);
}

void GoalUiElement::OnEnable() {
    // The event is static and outlives this element, so OnDisable has to remove the handler that
    // captures this.
    VavuzScoreKeeper::hideGoalUIElementToggle.Add(
        this, [this](bool fadeOut) { StartRoutine(FadeElements(fadeOut, FadeSeconds)); });
}

void GoalUiElement::OnDisable() {
    VavuzScoreKeeper::hideGoalUIElementToggle.RemoveAll(this);
}

Routine GoalUiElement::FadeElements(bool fadeOut, float duration) {
    const auto show = [this, fadeOut](float progress) {
        for (const auto& part : std::array<Ref<Graphic>, 5>{image, amountText, tickImage, crossImage, extraImage1}) {
            if (part)
                part->color.a = fadeOut ? 1 - progress : progress;
        }
    };
    for (float elapsed = 0; elapsed < duration;) {
        elapsed += Time::Delta();
        // Clamping absorbs a long last frame: 0.23 of 0.2 seconds gives 1, not 1.15.
        show(Clamp01(elapsed / duration));
        co_await NextFrame();
    }
    // Sets the exact end value, also for a duration of zero, where the loop and its division never
    // run.
    show(1);
}

void GoalUiElement::Fill(std::shared_ptr<Goal> goal) {
    currentGoal = goal;
    const Target target = TargetOf(goal.get());
    targetAmount = target.amount;
    if (!target.kind.empty()) {
        // ShowPicture reads currentGoal to recognise candies, so that field has to be set before
        // this call.
        ShowPicture(target.kind);
        goalDictionary[target.kind] = {goal, false};
    }

    if (!dynamic_cast<DestroyAllChocolateGoal*>(goal.get())) {
        amountText->SetText(ToString(targetAmount));
        return TransferGoalsToVavuzScoreKeeper();
    }
    amountText->SetText("All");
    if (VavuzScoreKeeper::Exists())
        VavuzScoreKeeper::Instance()->goalDestroyAllChocolates = true;
}

void GoalUiElement::ShowPicture(const std::string& kind) {
    const bool isCandy = dynamic_cast<CollectCandyGoal*>(currentGoal.get());
    // Candies, and marshmallows in the Cartoon1 style, take their icon from the database. Other
    // kinds go through the table of pictures: "Honey" becomes "Game/Honey" and finds
    // "overlay_honey".
    if (isCandy || (EqualsIgnoreCase(kind, "marshmallow") && CurrentArtStyle() == ArtStyle::Cartoon1))
        SetGoalImageFromDatabase(kind);
    else
        SetGoalImage("Game/" + kind);
}

void GoalUiElement::SetGoalImage(std::string_view resourcePath) {
    // A name without a picture leaves the current sprite in place.
    if (const Ref<Sprite> picture = FindPicture(resourcePath))
        image->sprite = picture;
}

void GoalUiElement::SetGoalImageFromDatabase(std::string_view candyType) {
    const auto icons = GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->iconsDatabase : nullptr;
    // Every style other than Default shares the "cartoon" icons.
    const char* category = CurrentArtStyle() == ArtStyle::Default ? "default" : "cartoon";
    if (const auto icon = icons ? icons->GetIconByName(category, ToLower(candyType)) : nullptr)
        image->sprite = icon->iconSprite;
    else
        Log::Warning("No icon found in the IconsDatabase for candy type: {0}", candyType);
}

void GoalUiElement::TransferGoalsToVavuzScoreKeeper() {
    if (Engine::Scenes::Find("GameScene"))
        goalDictionary.clear();
    else if (useDebugLogs)
        Log::Info("[GoalUiElement] 'GameScene' is not active, goals not transferred.");
}

void GoalUiElement::UpdateGoal(const GameState& state) {
    if (auto* chocolate = dynamic_cast<DestroyAllChocolateGoal*>(currentGoal.get())) {
        // The exchange sets the flag and returns its old value, so Reach runs only on the first
        // update that finds the chocolate gone.
        if (state.destroyedAllChocolates && !std::exchange(chocolate->completed, true))
            Reach();
        return;
    }
    const int collected = GetCurrentAmount(state);
    if (currentAmount == targetAmount || collected == currentAmount)
        return;
    // The cap lets the equality test below catch an overshoot and keeps the remainder from going
    // negative. With a target of 10, a total of 6 shows "4"; a total of 12 is stored as 10 and
    // reaches the goal, and later updates return early.
    currentAmount = std::min(collected, targetAmount);
    if (currentAmount == targetAmount)
        Reach();
    amountText->SetText(ToString(targetAmount - currentAmount));
    // On the last step Reach has already hidden the text, so this does nothing and only the
    // picture and tick are animated.
    Celebrate(amountText);
}

void GoalUiElement::Reach() {
    // The tick comes before the check for an endless level, which may deactivate the whole element
    // and so prevent the animations.
    SetCompletedTick(true);
    Tarv::CoreSoundVar{"ReachedGoal"}.Play();
    CheckForEndlessLevelThenAddGoal(sceneObject);
}

void GoalUiElement::SetCompletedTick(bool completed) {
    isCompleted = completed;
    Show(amountText, false);
    Show(completed ? tickImage : crossImage, true);
    // A failed goal stops at the cross: it is neither animated nor recorded as done.
    if (!completed)
        return;
    Celebrate(image);
    Celebrate(tickImage);
    if (const std::string kind = TargetOf(currentGoal.get()).kind; !kind.empty())
        goalDictionary[kind] = {currentGoal, true};
}

void GoalUiElement::CheckForEndlessLevelThenAddGoal(Ref<SceneObject> object) {
    const auto board = VavuzScoreKeeper::Exists() ? VavuzScoreKeeper::Instance()->_gameBoard : nullptr;
    // If the score keeper, board or level is absent, the object stays visible.
    if (board && board->level && board->level->id == Level::EndlessId)
        object->SetActive(false);
}

int GoalUiElement::GetCurrentAmount(const GameState& state) const {
    // This is the uncapped total collected, not the remainder; goals without a count give 0.
    return TargetOf(currentGoal.get(), state).collected;
}

std::string GoalUiElement::GetElementDetails() const {
    const Target target = TargetOf(currentGoal.get());
    return Format(target.details, target.kind);
}

} // namespace Velvorn::Game::UI
