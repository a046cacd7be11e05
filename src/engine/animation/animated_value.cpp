/*
 * Binds the channels of an animation to live objects. The table of kinds gives each property name
 * a finder, which looks up the component to write to, and a way of mixing. The constructor runs
 * the finder once and throws if it comes back empty. From then on Hold notes the value at rest,
 * the header's Write puts values over it, and Release puts it back and forgets it.
 */
#include "engine/animation/animated_value.h"

#include "engine/base/format.h"
#include "engine/data/content.h"
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/transform.h"

#include <algorithm>

namespace Engine {
namespace {

using Target = ChannelKind::Target;
using Mix = ChannelKind::Mix;
using namespace Properties;

template <class T, const TweenProperty& Property>
Target On(SceneObject& object) {
    // The subject is empty where the object lacks the component, which the AnimatedValue
    // constructor turns into an error.
    return {object.GetComponent<T>(), Property};
}

/// The first property where the object has a `T`, else the second.
template <class T, const TweenProperty& Property, class Fallback, const TweenProperty& FallbackProperty>
Target Either(SceneObject& object) {
    return object.GetComponent<T>() ? On<T, Property>(object) : On<Fallback, FallbackProperty>(object);
}

Target ActiveFlag(SceneObject& object) {
    // The subject is the object itself, so this is found on every object. A write activates it for
    // anything but 0.
    return {&object,
            {[](Object& subject) { return Pack(static_cast<SceneObject&>(subject).IsActiveSelf() ? 1.f : 0.f); },
             [](Object& subject, Vector4 value) { static_cast<SceneObject&>(subject).SetActive(value.x != 0); }}};
}

Target SpriteHolder(SceneObject& object) {
    // The property stays empty, as a sprite does not fit in four numbers. Reads and writes of this
    // kind must go through SpriteOf instead.
    if (const auto image = object.GetComponent<Image>())
        return {image, {}};
    return {object.GetComponent<SpriteRenderer>(), {}};
}

/// `isImage` tells which of the two `SpriteHolder` found.
Ref<Sprite>& SpriteOf(Object& holder, bool isImage) {
    return isImage ? static_cast<Image&>(holder).sprite : static_cast<SpriteRenderer&>(holder).sprite;
}

constexpr auto Place = Either<RectTransform, AnchoredPosition, Transform, LocalPosition>;
constexpr auto PlaceX = Either<RectTransform, AnchoredPositionX, Transform, LocalPositionX>;
constexpr auto PlaceY = Either<RectTransform, AnchoredPositionY, Transform, LocalPositionY>;

// Add and Multiply work from the value at rest, not from the last one written, so they do not pile
// up: an offsetX of 5 on an x resting at 100 writes 105 in each frame. A sprite has to stay with
// Replace, since the other two write through the property.
constexpr ChannelKind Kinds[] = {
    {"position", ChannelType::Vector, Place},
    {"x", ChannelType::Number, PlaceX},
    {"y", ChannelType::Number, PlaceY},
    {"offset", ChannelType::Vector, Place, Mix::Add},
    {"offsetX", ChannelType::Number, PlaceX, Mix::Add},
    {"offsetY", ChannelType::Number, PlaceY, Mix::Add},
    {"scale", ChannelType::Factor, On<Transform, Scale>},
    {"scaleX", ChannelType::Number, On<Transform, ScaleX>},
    {"scaleY", ChannelType::Number, On<Transform, ScaleY>},
    {"grow", ChannelType::Factor, On<Transform, Scale>, Mix::Multiply},
    {"rotation", ChannelType::Turn, On<Transform, LocalAngles>},
    {"size", ChannelType::Vector, On<RectTransform, Size>},
    {"width", ChannelType::Number, On<RectTransform, Width>},
    {"height", ChannelType::Number, On<RectTransform, Height>},
    {"color", ChannelType::Color, On<Renderer, Tint>},
    {"alpha", ChannelType::Number, Either<CanvasGroup, GroupAlpha, Renderer, Alpha>},
    {"fill", ChannelType::Number, On<Image, Fill>},
    {"sprite", ChannelType::Sprite, SpriteHolder},
    {"active", ChannelType::Flag, ActiveFlag},
};

} // namespace

const ChannelKind& ChannelKind::Named(std::string_view name) {
    const auto* kind = std::ranges::find(Kinds, name, &ChannelKind::name);
    if (kind == std::end(Kinds))
        throw ContentError(Format("unknown property {0}", name));
    // Entries live as long as the program, so channels may keep the pointer and be compared by it.
    return *kind;
}

AnimatedValue::AnimatedValue(SceneObject& root, const AnimationChannel& channel) : kind(channel.kind) {
    if (const Ref<SceneObject> object = root.Find(channel.path))
        target = kind->find(*object);
    if (!target.subject)
        throw ContentError(Format("{0} has no {1}:{2} to animate", root.Path(), channel.path, kind->name));
    // A component's class never changes, so this is asked once rather than at each write.
    holdsImage = kind->type == ChannelType::Sprite && dynamic_cast<Image*>(target.subject.Get());
}

void AnimatedValue::Hold() {
    // A second state that animates the same value must not take a half-played one for the rest: an
    // alpha of 1 that has faded to 0.3 still goes back to 1.
    if (rest || !target.subject)
        return;
    if (kind->type == ChannelType::Sprite)
        rest = AnimationValue{{}, SpriteOf(*target.subject, holdsImage)};
    else
        rest = AnimationValue{target.property.read(*target.subject), {}};
}

void AnimatedValue::Release() {
    // Forgotten even if the subject is gone, so that the next Hold reads afresh.
    const auto value = std::exchange(rest, std::nullopt);
    if (value && target.subject)
        Store(*value);
}

void AnimatedValue::Store(const AnimationValue& value) const {
    // Writes the whole value whatever the mix, as an offset was already added to it at most in
    // Write. The caller has checked the subject.
    if (kind->type == ChannelType::Sprite)
        SpriteOf(*target.subject, holdsImage) = value.sprite;
    else
        target.property.write(*target.subject, value.numbers);
}

void AnimatedValue::StoreSprite(Object& holder, const AnimationValue& value) const {
    SpriteOf(holder, holdsImage) = value.sprite;
}

} // namespace Engine
