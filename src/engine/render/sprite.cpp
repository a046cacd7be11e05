/*
 * Makes sprites, either as a part of a shared atlas page or as a whole texture, and turns their
 * pixel rectangles into world sizes and texture coordinates.
 */
#include "engine/render/sprite.h"

#include "engine/render/atlas.h"
#include "engine/render/texture.h"

namespace Engine {

std::unique_ptr<Sprite> Sprite::LoadAsset(const std::string& address) {
    const BakedPicture* picture = FindBakedPicture(address);
    if (!picture) {
        return nullptr;
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->name = address;
    sprite->page = picture->page;
    // Lets the page's pixels be read on another thread before they are needed, if reading ahead is
    // on.
    sprite->page->StartReading();
    sprite->rect = picture->rect;
    sprite->border = picture->border;
    sprite->pivot = picture->pivot;
    return sprite;
}

Ref<Sprite> Sprite::Create(Ref<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
    const Rect whole = Rect::FromCorners({0, 0}, texture->Size());
    const Ref<Sprite> sprite = Assets::Create<Sprite>();
    sprite->name = texture->name;
    sprite->page = texture;
    sprite->rect = whole;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

Rect Sprite::Bounds() const {
    const Vector2 size = PixelSize() / pixelsPerUnit;
    // The pivot lands on the origin: 256 x 128 pixels at 128 per unit, with a centred pivot, span
    // (-1, -0.5) to (1, 0.5).
    return Rect::FromCorners(-pivot * size, (1.f - pivot) * size);
}

Vector2 Sprite::Uv(Vector2 fraction) const {
    // Fractions count up from the bottom and the rectangle counts down from the top, hence the
    // flip.
    return page ? (rect.Min() + Vector2(fraction.x, 1 - fraction.y) * rect.Size()) / page->Size() : fraction;
}

Ref<Texture> Sprite::OwnTexture() const {
    // For a part of a page, the name is the address by which Texture::LoadAsset crops the same
    // picture.
    return !page || rect.Size() == page->Size() ? page : Assets::Find<Texture>(name);
}

} // namespace Engine
