#pragma once

#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/image.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/transform.h"

namespace Engine {

/// A 120 x 200 screen with an overlay canvas in pixels, and a camera that shows ten pixels to the unit.
class Stage : public testing::Test {
protected:
    Stage() {
        Screen::SetWindowSize(120, 200);
        camera = SceneObject::Create("Camera")->AddComponent<Camera>();
        camera->orthographicSize = 10;
        camera->transform->SetPosition({0, 0, -10});
        canvas = SceneObject::CreateRect("Canvas")->AddComponent<Canvas>();
    }

    /// Centred in its parent.
    static Ref<Image> AddImage(std::string name, Ref<Component> parent, Vector2 size, Color color = Color::White) {
        const Ref<Image> image = SceneObject::CreateRect(std::move(name), parent->transform)->AddComponent<Image>();
        image->GetRect()->SetSize(size);
        image->color = color;
        return image;
    }

    static Ref<SpriteRenderer> AddSprite(std::string name, Ref<Sprite> sprite, Ref<Component> parent = nullptr) {
        const Ref<SceneObject> object = SceneObject::Create(std::move(name), parent ? parent->transform : nullptr);
        const Ref<SpriteRenderer> renderer = object->AddComponent<SpriteRenderer>();
        renderer->sprite = sprite;
        return renderer;
    }

    /// One pixel of it is one pixel of the screen.
    static Ref<Sprite> MakeSprite(Bitmap bitmap) {
        return Sprite::Create(Texture::Create(std::move(bitmap)), {0.5f, 0.5f}, 10);
    }

    Ref<Camera> camera;
    Ref<Canvas> canvas;
};

} // namespace Engine
