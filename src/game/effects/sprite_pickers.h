#pragma once

#include "game/core/prelude.h"

#include <map>

namespace Engine {
class Image;
} // namespace Engine

/// Copies another image's sprite: at the start, and half a second after every enabling.
class SpriteSetter : public Component {
public:
    void Start() override { CopySprite(); }
    void OnEnable() override;

    Ref<Image> assignedImage;
    Ref<Image> image;
    FIELDS(assignedImage, image)

private:
    void CopySprite();
};

/// Deals sprites out to images at random, repeating none until all are used.
class ImageAssigner : public Component {
public:
    void Start() override { AssignImages(); }
    void AssignImages();

    std::vector<Ref<Sprite>> spriteArray;
    std::vector<Ref<SceneObject>> gameObjectArray;
    FIELDS(spriteArray, gameObjectArray)
};

/// A list of sprites, by name.
class SpriteManager : public Component {
public:
    void Start() override;
    Ref<Sprite> GetSpriteByName(const std::string& name) const;

    std::vector<Ref<Sprite>> sprites;
    FIELDS(sprites)

private:
    std::map<std::string, Ref<Sprite>> nameToSprite;
};
