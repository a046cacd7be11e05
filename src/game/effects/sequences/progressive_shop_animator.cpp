/*
 * Plays the purchase animation of a row of offers as one sequence, then removes the bought item
 * and tidies the row. `AnimatePurchaseSequence` switches the layout group off and `Finish`
 * switches it on again, so positions belong to the tweens in between. A row of exactly three
 * children is padded with a filler, both on enabling and after a purchase.
 */
#include "game/effects/sequences/progressive_shop_animator.h"

#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout_groups.h"
#include "game/effects/effect_helpers.h"

namespace _Tarv {
namespace {

constexpr int ShownSlots = 6;
/// A row of this many is padded.
constexpr int ShortRow = 3;

} // namespace

REGISTER_COMPONENT(ProgressiveShopAnimator);
REGISTER_CALLABLE(ProgressiveShopAnimator, AnimatePurchaseSequence);

void ProgressiveShopAnimator::OnEnable() {
    if (content->ChildCount() == ShortRow)
        PadRow();
}

void ProgressiveShopAnimator::CreateEmpty() {
    if (emptyElementPrefab)
        Instantiate(emptyElementPrefab, Ref<Transform>(content));
    else
        Log::Warning("Empty Element Prefab is not assigned!");
}

void ProgressiveShopAnimator::PadRow() {
    CreateEmpty();
    Effects::SetActive(arrow, false);
}

void ProgressiveShopAnimator::AnimatePurchaseSequence() {
    const std::vector<Ref<Transform>> items = content->Children();
    if (items.empty()) {
        Log::Warning("No children to animate!");
        return;
    }
    isAnimating = true;
    // An active layout group would place the children itself and fight the moves below.
    layoutGroup->SetEnabled(false);

    const auto slot = [&](int index) { return items[index]->GetRect()->AnchoredPosition(); };
    const Sequence sequence = Tweens::Sequence();
    JoinScaleAndFade(sequence, items[0], 0, outDuration);
    // With 8 items, item 0 leaves, items 1 to 5 each take the place before them, item 6 grows in,
    // and item 7 is not animated.
    for (int index = 1; index < std::ssize(items) && index < ShownSlots; ++index)
        sequence.Join(
            Tweens::AnchoredMove(items[index]->GetRect(), slot(index - 1), moveDuration).SetEase(Ease::InOutBack));

    if (std::ssize(items) > ShownSlots) {
        const Ref<RectTransform> waiting = items[ShownSlots]->GetRect();
        // The position is copied now, because by the time the callback runs item 5 has moved away
        // from it. The `CanvasGroup` used there exists by then, since `JoinScaleAndFade` below
        // adds a missing one while the sequence is built.
        sequence.AppendCallback(waiting, [waiting, position = slot(ShownSlots - 1)] {
            waiting->SetAnchoredPosition(position);
            waiting->SetLocalScale(0);
            waiting->GetComponent<CanvasGroup>()->alpha = 0;
        });
        JoinScaleAndFade(sequence, waiting, 1, inDuration);
    }
    sequence.SetUnscaled().OnComplete(this, [this, bought = items[0]->sceneObject] { Finish(bought); });
}

void ProgressiveShopAnimator::JoinScaleAndFade(Sequence sequence, Ref<Transform> item, float to, float seconds) {
    sequence.Join(Tweens::Scale(item, to, seconds).SetEase(Ease::InQuart));
    sequence.Join(
        Tweens::Fade(item->sceneObject->GetOrAddComponent<CanvasGroup>(), to, seconds).SetEase(Ease::InQuart));
}

void ProgressiveShopAnimator::Finish(Ref<SceneObject> bought) {
    // At once, or the layout would leave a gap for it in this frame.
    DestroyImmediate(bought);
    if (content->ChildCount() == ShortRow) {
        const Ref<SceneObject> last = content->GetChild(ShortRow - 1)->sceneObject;
        // Four real offers become three and get a filler. Two offers and a filler also make three,
        // and then the filler goes. It is recognised by name, so the prefab's name must contain
        // this text.
        last->name.find("EmptyUIElement") != std::string::npos ? DestroyImmediate(last) : PadRow();
    }
    isAnimating = false;
    // Comes after the children are final, so the layout arranges the finished row.
    layoutGroup->SetEnabled(true);
}

} // namespace _Tarv
