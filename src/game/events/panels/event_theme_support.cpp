/*
 * Dresses scene objects with theme sprites, gradients and colours, where a null target is skipped
 * without an error. A missing sprite either leaves the picture alone or hides its object,
 * depending on the helper that the theme picks.
 */
#include "game/events/panels/event_theme_support.h"

#include "engine/render/image.h"
#include "game/events/event_image_databases.h"

namespace EventThemeSupport {

void SetIfPresent(const Ref<Engine::Image>& image, const Ref<Sprite>& sprite) {
    if (image && sprite)
        image->sprite = sprite;
}

void SetOrHide(const Ref<Engine::Image>& image, const Ref<Sprite>& sprite) {
    if (!image)
        return;
    image->sceneObject->SetActive(static_cast<bool>(sprite));
    if (sprite)
        image->sprite = sprite;
}

bool SetReelImages(const std::vector<Ref<Engine::Image>>& images, const std::string& reelKey) {
    using Tarv::BQY::SlotsReelImageDatabase;
    if (!SlotsReelImageDatabase::Exists())
        return false;
    // Looked up once and shared by the whole list. The result is true even when no sprite was
    // found, since it reports only that the database exists.
    const Ref<Sprite> sprite = SlotsReelImageDatabase::Instance()->FindSprite(reelKey);
    for (const Ref<Engine::Image>& image : images) {
        if (image && sprite)
            image->sprite = sprite;
    }
    return true;
}

void SetGradient(const Ref<Engine::Image>& image, const Engine::GradientEffect& gradient) {
    if (!image)
        return;
    image->gradientEffect = gradient;
    image->SetMeshDirty();
}

void ColorCollectButton(const Ref<SceneObject>& button, Color color, Color outline, Color shadow) {
    if (!button)
        return;
    if (const Ref<Engine::Image> image = button->GetComponent<Engine::Image>()) {
        image->color = color;
        image->outlineColor = outline;
        image->SetMeshDirty();
    }
    // Looked up on the button's object, so the shadow takes its colour even when the button has no
    // image of its own.
    if (const Ref<SceneObject> below = button->Find("Shadow")) {
        if (const Ref<Engine::Image> image = below->GetComponent<Engine::Image>())
            image->color = shadow;
    }
}

} // namespace EventThemeSupport
