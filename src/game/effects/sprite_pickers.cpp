/*
 * Hands sprites to images or to callers, through three components that share no state: one copies
 * another image, one deals from a list at random, one looks sprites up by name. The lookup is
 * filled when its component starts, so earlier queries get null.
 */
#include "game/effects/sprite_pickers.h"

#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "game/effects/effect_helpers.h"

REGISTER_COMPONENT(SpriteSetter);
REGISTER_COMPONENT(ImageAssigner);
REGISTER_COMPONENT(SpriteManager);

void SpriteSetter::OnEnable() {
    CancelAllCalls();
    CallAfter(0.5, [this] { CopySprite(); });
}

void SpriteSetter::CopySprite() {
    if (Effects::FindIfUnset(image, *this) && assignedImage)
        image->sprite = assignedImage->sprite;
}

void ImageAssigner::AssignImages() {
    if (spriteArray.size() < gameObjectArray.size())
        Log::Warning("Not enough sprites to assign to all game objects without repeating.");
    std::vector<Ref<Sprite>> pool;
    for (const auto& object : gameObjectArray) {
        // With three sprites and five objects, the first three draws use different list entries;
        // after the refill, the last two may repeat those but not each other.
        if (pool.empty())
            pool = spriteArray;
        const Ref<Image> image = object ? object->GetComponent<Image>() : nullptr;
        // A skipped object uses up no sprite. The pool can be empty even after the refill, when
        // the list itself is, and then there is nothing to draw.
        if (!image || pool.empty())
            continue;
        const auto drawn = pool.begin() + Random::Range(0, std::ssize(pool));
        image->sprite = *drawn;
        pool.erase(drawn);
    }
}

void SpriteManager::Start() {
    nameToSprite.clear();
    for (const Ref<Sprite>& sprite : sprites) {
        if (!sprite)
            Log::Warning("One of the sprites in the list is null.");
        else if (!nameToSprite.emplace(sprite->name, sprite).second)
            Log::Warning("Duplicate sprite name found: {0}. Skipping.", sprite->name);
        else
            Log::Info("Added sprite: {0}", sprite->name);
    }
    if (nameToSprite.empty())
        Log::Info("The dictionary is empty.");
    for (const auto& [name, sprite] : nameToSprite)
        Log::Info("Key: {0}, Value: {1}", name, sprite->name);
}

Ref<Sprite> SpriteManager::GetSpriteByName(const std::string& name) const {
    const auto found = nameToSprite.find(name);
    return found != nameToSprite.end() ? found->second : nullptr;
}
