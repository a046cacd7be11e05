#pragma once

#include "engine/animation/animation_set.h"
#include "engine/tween/properties.h"

namespace Engine {

class SceneObject;

/// How a channel's values are written in content.
enum class ChannelType { Number, Vector, Factor, Turn, Color, Sprite, Flag };

/// A property that clips can animate.
struct ChannelKind {
    /// How a key's value meets the one that the object had at rest.
    enum class Mix { Replace, Add, Multiply };
    struct Target {
        Ref<Object> subject; ///< Empty if the object lacks the property.
        TweenProperty property;
    };

    /// Throws `ContentError` for an unknown name.
    static const ChannelKind& Named(std::string_view name);

    std::string_view name;
    ChannelType type;
    Target (*find)(SceneObject&);
    Mix mix = Mix::Replace;
};

/// A channel, bound to one animator's objects.
class AnimatedValue {
public:
    /// Throws `ContentError` if there is no such object below `root`, or it lacks the property.
    AnimatedValue(SceneObject& root, const AnimationChannel& channel);

    /// Notes the present value as the one to go back to, unless one is noted already.
    void Hold();
    /// In the header, so that the frames' walk over the curves writes each in place.
    [[gnu::always_inline]] void Write(const AnimationValue& value) {
        Object* subject = target.subject.Get();
        if (!subject)
            return;
        switch (kind->mix) {
        case ChannelKind::Mix::Replace:
            if (kind->type == ChannelType::Sprite)
                return StoreSprite(*subject, value);
            return target.property.write(*subject, value.numbers);
        case ChannelKind::Mix::Add:
            if (!rest)
                Hold();
            return target.property.write(*subject, rest->numbers + value.numbers);
        case ChannelKind::Mix::Multiply:
            if (!rest)
                Hold();
            return target.property.write(*subject, rest->numbers * value.numbers);
        }
    }
    void Release();

private:
    void Store(const AnimationValue& value) const;
    void StoreSprite(Object& holder, const AnimationValue& value) const;

    const ChannelKind* kind;
    ChannelKind::Target target;
    std::optional<AnimationValue> rest;
    bool holdsImage = false; ///< For a sprite: whether it is an image's, rather than a sprite renderer's.
};

} // namespace Engine
