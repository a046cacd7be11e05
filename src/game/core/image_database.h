#pragma once

#include "game/core/database.h"

namespace Tarv {

class ImageNode : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, Image)

public:
    Ref<Sprite> Image;
};

/// A database of pictures by key. `Node` is an ImageNode class.
template <class T, class Node>
class StaticImageBaseDatabase : public ScriptableDatabase<T, Node> {
    using Database = ScriptableDatabase<T, Node>;
    DERIVED_FIELDS(Database, DefaultImage)

public:
    std::shared_ptr<Node> GetDefault() const override { return DefaultImage; }

    /// The default entry's picture for an unknown key; empty if there is none.
    Ref<Sprite> FindSprite(std::string imageKey) const {
        OnImageKeyModifier.Invoke(imageKey);
        const std::shared_ptr<Node> node = this->TryFind(imageKey);
        return node ? node->Image : DefaultImage ? DefaultImage->Image : nullptr;
    }

    /// The default entry, with `found` false, when every key is excluded.
    std::shared_ptr<Node> GetRandomElement(const std::vector<std::string>& excludeKeys, bool& found) const {
        const auto candidates =
            Filtered(this->Elements, [&](const auto& node) { return !Contains(excludeKeys, node->key); });
        found = !candidates.empty();
        return found ? candidates[Random::Range(0, candidates.size())] : DefaultImage;
    }

    std::shared_ptr<Node> DefaultImage;
    /// Listeners may replace the key that `FindSprite` is about to look for.
    Event<std::string&> OnImageKeyModifier;
};

template <class T>
using StaticImageDatabase = StaticImageBaseDatabase<T, ImageNode>;

struct ThresholdImage {
    FIELDS(Image, Minimum)

    Ref<Sprite> Image;
    int Minimum = 0;
};

/// Pictures for growing amounts of something: a coin, a stack, a chest.
struct ThresholdImageCollection {
    FIELDS(Base, Groups)

    /// That of the highest threshold reached.
    Ref<Sprite> GetImageForCount(int64_t count) const {
        for (auto group = Groups.rbegin(); group != Groups.rend(); ++group) {
            if (group->Minimum <= count)
                return group->Image;
        }
        return Base;
    }

    Ref<Sprite> Base;
    std::vector<ThresholdImage> Groups; ///< By ascending minimum.
};

} // namespace Tarv
