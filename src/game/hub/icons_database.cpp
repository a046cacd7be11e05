/*
 * Builds a lookup from category and icon name to the loaded icons, and lets scene objects fetch
 * their tile picture from it. `OnLoaded` has to run before the getters find anything. The
 * retrievers add a process-wide cache on top, filled by the first of them that needs it and
 * consulted before the database.
 */
#include "game/hub/icons_database.h"

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/hub/game_manager.h"

REGISTER_ASSET(IconsDatabase);
REGISTER_COMPONENT(IconRetrieverFromGameManager);

namespace {

using ArtStyle = GameManagerVavuzZevod3::ArtStyle;

// Both the index and the queries go through this, so " Cartoon " and "cartoon" meet at the same
// key.
std::string KeyOf(std::string_view name) {
    return ToLower(Trim(name));
}

ArtStyle CurrentArtStyle() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->currentArtStyle : ArtStyle::Default;
}

// What the retrievers share for the life of the process, also over a reload of the scene: the art style that the first
// of them saw, and a copy of the cartoon icons.
std::optional<ArtStyle> cachedArtStyle;
std::vector<IconsDatabase::Icon> cachedIcons;

Ref<IconsDatabase> TheIcons() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->iconsDatabase : nullptr;
}

} // namespace

void IconsDatabase::OnLoaded() {
    // The index holds pointers into `categories`, so adding or removing icons afterwards requires
    // another call. Of two categories with the same name the second is left out entirely; its
    // icons are not merged into the first.
    indices.clear();
    for (IconCategory& category : categories) {
        const auto [entry, isNew] = indices.try_emplace(KeyOf(category.categoryName));
        if (!isNew)
            continue;
        Index& index = entry->second;
        index.icons = &category.icons;
        for (Icon& icon : category.icons)
            index.byName.try_emplace(KeyOf(icon.iconName), &icon);
    }
}

const std::vector<IconsDatabase::Icon>* IconsDatabase::GetIconsByCategory(std::string_view category) const {
    const Index* index = indices.TryGet(KeyOf(category));
    return index ? index->icons : nullptr;
}

IconsDatabase::Icon* IconsDatabase::GetIconByName(std::string_view category, std::string_view iconName) const {
    const Index* index = indices.TryGet(KeyOf(category));
    if (!index)
        return nullptr;
    const auto found = index->byName.find(KeyOf(iconName));
    return found == index->byName.end() ? nullptr : found->second;
}

IconsDatabase::Icon* IconsDatabase::GetIconByNameWithArtStyle(std::string_view iconName) const {
    return GetIconByName(GetArtStyleCategory(), iconName);
}

Ref<Sprite> IconsDatabase::GetSprite(std::string_view iconName, std::string_view category) const {
    const Icon* icon = GetIconByName(category, iconName);
    return icon ? icon->iconSprite : nullptr;
}

std::string IconsDatabase::GetArtStyleCategory() {
    return std::string(CurrentArtStyle() == ArtStyle::Cartoon1 ? Cartoon : "default");
}

void IconsDatabase::UpdateEvergreenEventSprite() {
    if (Icon* icon = GetIconByName(Cartoon, "evergreen-event"))
        icon->iconSprite = GameManagerVavuzZevod3::Instance()->GetEventSlotsCollectSprite();
    else
        Log::Warning("Could not find evergreen-event icon in cartoon category");
}

void IconRetrieverFromGameManager::Start() {
    if (!GameManagerVavuzZevod3::Exists())
        return;
    if (!cachedArtStyle)
        cachedArtStyle = CurrentArtStyle();
    // In the default style the renderer keeps the sprite it was authored with.
    if (*cachedArtStyle == ArtStyle::Default)
        return;
    targetSpriteRenderer = GetComponent<SpriteRenderer>();
    if (!targetSpriteRenderer)
        return;
    if (const IconsDatabase::Icon* icon = GetIconFromCache(ToLower(EnumName(selectedColor))); icon && icon->iconSprite)
        targetSpriteRenderer->sprite = icon->iconSprite;
}

const IconsDatabase::Icon* IconRetrieverFromGameManager::GetIconFromCache(const std::string& colorString) {
    const Ref<IconsDatabase> icons = TheIcons();
    // Filled once and not changed afterwards, which keeps the pointers returned below valid.
    if (cachedIcons.empty() && icons) {
        if (const auto* cartoon = icons->GetIconsByCategory(CARTOON_CATEGORY))
            cachedIcons = *cartoon;
    }
    // This pass respects case and the argument is lower case: for "marshmallowhp2" an icon named
    // "marshmallowHP2" is missed here and found by the database below.
    if (const auto* exact = FindFirst(cachedIcons, [&](const auto& icon) { return icon.iconName == colorString; }))
        return exact;
    return icons ? icons->GetIconByName(CARTOON_CATEGORY, colorString) : nullptr;
}
