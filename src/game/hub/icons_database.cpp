#include "game/hub/icons_database.h"

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/hub/game_manager.h"

REGISTER_ASSET(IconsDatabase);
REGISTER_COMPONENT(IconRetrieverFromGameManager);

namespace {

using ArtStyle = GameManagerVavuzZevod3::ArtStyle;

std::string KeyOf(std::string_view name) {
    return ToLower(Trim(name));
}

ArtStyle CurrentArtStyle() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->currentArtStyle : ArtStyle::Default;
}

} // namespace

void IconsDatabase::OnLoaded() {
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
    const Ref<SpriteRenderer> renderer = GetComponent<SpriteRenderer>();
    if (!renderer || CurrentArtStyle() == ArtStyle::Default)
        return;
    const Ref<IconsDatabase> icons = GameManagerVavuzZevod3::Instance()->iconsDatabase;
    if (const Ref<Sprite> sprite = icons ? icons->GetSprite(EnumName(selectedColor)) : nullptr)
        renderer->sprite = sprite;
}
