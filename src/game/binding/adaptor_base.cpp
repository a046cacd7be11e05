/*
 * Pushes texts, sprites, fill values and states into widgets that may be missing, so that adaptors
 * can call it without checking their references first. The overloads for objects and localized
 * strings look up the component or the string and hand over to a simpler overload, which does the
 * work. The count-ups send their starting value at once and then drive the same setters from a
 * tween, after an optional delay. AdaptorNumberFormatHelper adds a small cache of formatted
 * numbers, which it evicts in order of insertion.
 */
#include "game/binding/adaptor_base.h"

#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/binding/list_enabler.h"
#include "game/core/number_text.h"
#include "game/menus/button_script.h"
#include "game/menus/prefab_state_machine.h"
#include "game/menus/widgets/image_by_count.h"

namespace Tarv {

// An object without a Label passes null on, which the Label overload ignores.
void AdaptorBase::SendText(Ref<SceneObject> object, std::string_view text) {
    if (object)
        SendText(object->GetComponent<Label>(), text);
}

void AdaptorBase::SendText(Ref<SceneObject> object, const SerializableLocalizedString& text) {
    SendText(object, text.GetLocalizedString());
}

// Pairs labels and texts by index, and shows or hides each label to match. With four labels and
// two texts, the first two are set and shown and the last two hidden; texts beyond the last label
// are dropped. A null label still uses up its index, so the later pairs do not shift.
void AdaptorBase::SendText(const std::vector<Ref<Label>>& labels,
                           const std::vector<SerializableLocalizedString>& texts) {
    for (size_t i = 0; i < labels.size(); ++i) {
        const Ref<Label>& label = labels[i];
        if (!label)
            continue;
        const bool used = i < texts.size();
        if (used)
            label->SetText(texts[i].GetLocalizedString());
        label->sceneObject->SetActive(used);
    }
}

void AdaptorBase::SendText(Ref<Label> label, const SerializableLocalizedString& text) {
    SendText(label, text.GetLocalizedString());
}

// Gives every label the same text and, unlike the pairwise overload, does not change which are
// active.
void AdaptorBase::SendText(const std::vector<Ref<Label>>& labels, std::string_view text) {
    for (const Ref<Label>& label : labels)
        SendText(label, text);
}

void AdaptorBase::SendText(Ref<Label> label, std::string_view text) {
    if (label)
        label->SetText(text);
}

// The prefix goes in front of the text unchanged, so any markup in it applies to what follows.
void AdaptorBase::SendText(const TaggedTextAdaptorData& target, std::string_view text) {
    SendText(target.TextMesh, target.EffectPrefix + std::string(text));
}

void AdaptorBase::SendText(const TaggedTextAdaptorData& target, const SerializableLocalizedString& text) {
    SendText(target, text.GetLocalizedString());
}

void AdaptorBase::SendImageColor(Ref<Image> image, Color color) {
    if (image)
        image->color = color;
}

void AdaptorBase::SendTexture2D(Ref<SceneObject> object, Ref<Texture> texture) {
    const Ref<Image> image = object ? object->GetComponent<Image>() : nullptr;
    // Without a texture the image keeps its present sprite.
    if (image && texture)
        image->sprite = Sprite::Create(texture, {0, 0});
}

void AdaptorBase::SendSprite(Ref<SceneObject> object, Ref<Sprite> sprite) {
    if (object)
        SendSprite(object->GetComponent<Image>(), sprite);
}

// A null sprite is ignored and the old one stays; SendSpriteOrDisable is the one that hides the
// image instead.
void AdaptorBase::SendSprite(Ref<Image> image, Ref<Sprite> sprite) {
    if (image && sprite)
        image->sprite = sprite;
}

void AdaptorBase::SendSpriteOrDisable(Ref<Image> image, Ref<Sprite> sprite) {
    if (!image)
        return;
    // Also turns the object back on when a sprite arrives after an earlier null.
    image->sceneObject->SetActive(static_cast<bool>(sprite));
    if (sprite)
        image->sprite = sprite;
}

// An object that has no Image is switched off whatever the sprite.
void AdaptorBase::SendSpriteOrDisable(Ref<SceneObject> object, Ref<Sprite> sprite) {
    if (!object)
        return;
    if (const Ref<Image> image = object->GetComponent<Image>())
        SendSpriteOrDisable(image, sprite);
    else
        object->SetActive(false);
}

void AdaptorBase::SendCountToUIImageHelperImageByCount(Ref<SceneObject> object, int count) {
    if (const Ref<UIImageHelperImageByCount> helper =
            object ? object->GetComponent<UIImageHelperImageByCount>() : nullptr)
        helper->SetCount(count);
}

// The order matters for an object with several of these components: a Slider wins over a FillBar,
// and a FillBar over an Image, and only the winner is set. The value is passed on without
// clamping.
void AdaptorBase::SendPercentToSlider(Ref<SceneObject> object, float value) {
    if (!object)
        return;
    if (const Ref<Slider> slider = object->GetComponent<Slider>())
        slider->SetValue(value);
    else if (const Ref<FillBar> bar = object->GetComponent<FillBar>())
        bar->SetValueImmediately(value);
    else if (const Ref<Image> image = object->GetComponent<Image>())
        image->fillAmount = value;
}

void AdaptorBase::SendInteractable(Ref<SceneObject> object, bool interactable) {
    if (object)
        SetControlInteractable(object, interactable);
}

void AdaptorBase::SendActive(Ref<SceneObject> object, bool active) {
    if (object)
        object->SetActive(active);
}

// Adds to the listeners that the button already has. UnlinkDynamicButtonScript with the same owner
// removes them again and leaves those of other owners.
void AdaptorBase::LinkDynamicButtonScript(Ref<DynamicButtonScript> button, Ref<Object> owner,
                                          std::function<void()> action) {
    if (button && action)
        button->OnSuccess.Add(owner, std::move(action));
}

void AdaptorBase::UnlinkDynamicButtonScript(Ref<DynamicButtonScript> button, Ref<Object> owner) {
    if (button)
        button->OnSuccess.RemoveAll(owner);
}

void AdaptorBase::CreateButtonForTooltip(Ref<SceneObject> object, const std::string& text, TooltipLocation location) {
    if (!object)
        return;
    const Ref<Button> button = object->GetOrAddComponent<Button>();
    // Removes earlier click listeners, so that repeated calls do not stack up tooltips. Any other
    // action on this button's onClick goes too; SetupButtonForTooltip called directly keeps them.
    button->onClick.RemoveAll();
    SetupButtonForTooltip(button, text, location);
}

void AdaptorBase::SetupButtonForTooltip(Ref<Button> button, const std::string& text, TooltipLocation location) {
    Log::Info("SetupButtonForTooltip {0} {1}", text, location);
    if (!button)
        return;
    // Position and size serve only the log line. The listener captures the transform instead, so
    // the tooltip is given the button itself and not a place that may be out of date by the click.
    const Vector3 origin = button->transform->Position();
    const RectTransform* rect = button->transform->AsRect();
    const Vector2 size = rect ? rect->Size() : Vector2{0, 0};
    Log::Info("Tooltip Origin {0}", Rect{origin.x, origin.y, size.x, size.y});
    const Ref<Transform> source = button->transform;
    button->onClick.Add(button, [text, source, location] {
        // The transform may be gone by the time the listener runs.
        if (source)
            GlobalEvents::Instance().onShowTooltip.Invoke(text, source, location);
    });
}

std::string AdaptorBase::GetMenuContext(Ref<SceneObject> object) {
    if (object) {
        // Inactive parents are searched as well, so an object inside a hidden menu still finds
        // that menu's key. With no machine above it, or no object, the manager's default context
        // is used.
        if (const Ref<PrefabStateMachine> machine = object->GetComponentInParent<PrefabStateMachine>(Include::Inactive))
            return machine->CurrentKey;
    }
    return PrefabStateMachineManager::Instance().DefaultMenuMetricsContext;
}

Vector2 AdaptorBase::GetCenterPosition(Ref<SceneObject> object) {
    if (!object)
        return {0, 0};
    const Vector2 position = object->transform->Position();
    const RectTransform* rect = object->transform->AsRect();
    if (!rect)
        return position;
    // Moves from the pivot to the middle. At position (100, 100) with size (200, 50) and pivot (0,
    // 0), the centre is (200, 125); a pivot of (0.5, 0.5) adds nothing.
    return position + rect->Size() * (Vector2(0.5f) - rect->Pivot());
}

void AdaptorBase::SendCountUp(Ref<SceneObject> object, int64_t target, float duration, float delay) {
    SendCountUp(object, 0, target, duration, delay);
}

void AdaptorBase::SendCountUp(Ref<SceneObject> object, int64_t start, int64_t target, float duration, float delay) {
    if (!object)
        return;
    // The tween works in floats and the fraction is cut off, so 1234.7 is formatted as 1234.
    // Capturing `object` by value lets the delayed call and the tween outlive this function.
    const auto show = [object](float value) {
        SendText(object, HelperFormatCompactNumber(static_cast<int32_t>(value), true));
    };
    // A count from below 1 leaves the label blank during the delay instead of showing a zero; a
    // higher start is visible at once.
    if (start < 1)
        SendText(object, "");
    else
        show(static_cast<float>(start));
    const auto count = [object, start, target, duration, show] {
        Tweens::Value(object, static_cast<float>(start), static_cast<float>(target), duration, show)
            .SetEase(Ease::InSine);
    };
    // The delay runs on unscaled time, so slowing or pausing game time does not hold it up. A
    // delay of 0 or less starts the count within this call.
    if (delay > 0)
        DelayedCalls::Add(object, delay, count, {.timing = Timing::Unscaled});
    else
        count();
}

void AdaptorBase::SendCountUpPercentToSlider(Ref<SceneObject> object, float startPercent, float endPercent,
                                             float duration, float delay) {
    if (!object)
        return;
    const auto show = [object](float value) { SendPercentToSlider(object, value); };
    // Sets the start before any delay, so the bar does not show its old value while it waits.
    show(startPercent);
    const auto count = [object, startPercent, endPercent, duration, show] {
        Tweens::Value(object, startPercent, endPercent, duration, show).SetEase(Ease::InSine);
    };
    if (delay > 0)
        DelayedCalls::Add(object, delay, count, {.timing = Timing::Unscaled});
    else
        count();
}

void AdaptorNumberFormatHelper::Update(int64_t amount) {
    // The prefix is added after the lookup, so changing Prefix does not make cached texts stale.
    if (textField)
        AdaptorBase::SendText(textField, Prefix + FormatNumber(amount));
}

// Only a miss reaches AddToCache, which keeps each amount in `cacheOrder` once and the two
// containers in step.
std::string AdaptorNumberFormatHelper::FormatNumber(int64_t amount) {
    if (const auto cached = cache.find(amount); cached != cache.end())
        return cached->second;
    std::string text = AdaptorBase::HelperFormatCompactNumber(amount, true);
    AddToCache(amount, text);
    return text;
}

// Expects an amount that is not cached yet; a repeat would be queued twice. When the cache is
// full, the entry added longest ago goes, however recently it was read, because hits do not
// reorder the queue.
void AdaptorNumberFormatHelper::AddToCache(int64_t amount, std::string text) {
    if (cache.size() > MaxCacheSize - 1 && !cacheOrder.empty()) {
        // The key is read from the front of the queue, so the erase has to come before the pop.
        cache.erase(cacheOrder.front());
        cacheOrder.pop_front();
    }
    cache[amount] = std::move(text);
    cacheOrder.push_back(amount);
}

} // namespace Tarv
