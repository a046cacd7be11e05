#pragma once

#include "game/core/prelude.h"

namespace Engine {
class SpriteRenderer;
}

/// The game's icons by art style and name. Names are compared trimmed and in any case; the first of a name wins.
class IconsDatabase : public Asset {
public:
    struct Icon {
        FIELDS(iconName, iconSprite)

        std::string iconName;
        Ref<Sprite> iconSprite;
    };

    struct IconCategory {
        FIELDS(categoryName, icons)

        std::string categoryName;
        std::vector<Icon> icons;
    };

    static constexpr std::string_view Cartoon = "cartoon";

    // These are null or empty for what is not there.
    const std::vector<Icon>* GetIconsByCategory(std::string_view category) const;
    Icon* GetIconByName(std::string_view category, std::string_view iconName) const;
    Icon* GetIconByNameWithArtStyle(std::string_view iconName) const;
    Ref<Sprite> GetSprite(std::string_view iconName, std::string_view category = Cartoon) const;

    static std::string GetArtStyleCategory();
    /// Gives "evergreen-event" the reel picture of the running slots-collect event.
    void UpdateEvergreenEventSprite();

    void OnLoaded() override;

    FIELDS(categories)

    std::vector<IconCategory> categories;

private:
    struct Index {
        const std::vector<Icon>* icons = nullptr;
        std::unordered_map<std::string, Icon*> byName;
    };

    OrderedMap<std::string, Index> indices;
};

/// Gives its sprite renderer a tile's picture from the icons, unless the scene is drawn in the default style. The art
/// style is the one the first retriever of the process saw.
class IconRetrieverFromGameManager : public Component {
public:
    NESTED_ENUM(IconColor, red, blue, yellow, green, orange, purple, dice, firework, bomb, coloreliminator, marshmallow,
                marshmallowHP2);

    static constexpr std::string_view CARTOON_CATEGORY = IconsDatabase::Cartoon;

    /// First by the exact name among the cartoon icons, then as the database compares names. Null if there is none.
    static const IconsDatabase::Icon* GetIconFromCache(const std::string& colorString);

    void Start() override;

    FIELDS(selectedColor)

    IconColor selectedColor = IconColor::red;
    Ref<SpriteRenderer> targetSpriteRenderer;
};
