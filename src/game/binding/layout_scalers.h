#pragma once

#include "game/core/prelude.h"

namespace Engine {
class ColumnLayout;
class Image;
class ScrollView;
} // namespace Engine

namespace Tarv {

/// Scales a popup evenly so that it fits the screen as it fits the reference resolution.
class AutoPopupScaler : public Component {
    FIELDS(maxScale, minScale, maxTargetRatio, allowOversizedScaling, uiOverhangHeight)

public:
    void ApplyScaling(bool logResult);
    void ApplyScalingNow() { ApplyScaling(true); }

    void Awake() override;
    void OnEnable() override { ApplyScaling(true); }
    void Update() override { ApplyScaling(false); }

    float maxScale = 1;
    float minScale = 0.5f;
    float maxTargetRatio = 1;
    bool allowOversizedScaling = false;
    float uiOverhangHeight = 0; ///< Kept free for the interface outside the popup.

private:
    Ref<RectTransform> rect, parentRect;
};

/// Scales a column of buttons so that the expected number of them fits a height.
class VerticalListSubObjectScaler : public Component {
    FIELDS(buttonContainer, sizingRectTransform, layoutGroup, maxExpectedButtons, maxScale)

public:
    /// Of the first child that takes part in the layout: its preferred height, else its own.
    float GetChildButtonHeight() const;

    void Update() override;

    Ref<RectTransform> buttonContainer;
    Ref<RectTransform> sizingRectTransform;
    Ref<ColumnLayout> layoutGroup;
    int32_t maxExpectedButtons = 8;
    float maxScale = 1.5f;
};

/// Keeps objects at fixed places on a background picture, however the picture is fitted to the screen.
class ImageSubObjectScaler : public Component {
public:
    struct ScaledObject {
        FIELDS(target, relativePosition, relativeSize, scaleSize)

        Ref<RectTransform> target;
        Vector2 relativePosition{0};
        Vector2 relativeSize{0};
        bool scaleSize = true;
    };
    FIELDS(backgroundImage, sourceImageSize, objects)

    void ApplyLayout();
    void ApplyLayoutButton() { ApplyLayout(); }
    /// Records where the objects are now.
    void CaptureLayout();
    /// The part of the image's rectangle that the picture covers.
    Rect GetActualImageBounds() const;
    glm::ivec2 GetSourceImageSize() const;
    static Vector2 GetWorldPosition(Ref<RectTransform> target);
    static Vector2 SetWorldPosition(Ref<RectTransform> target, Vector2 point);

    void OnEnable() override { ApplyLayout(); }

    Ref<Image> backgroundImage;
    glm::ivec2 sourceImageSize{1920, 1080};
    std::vector<ScaledObject> objects;
};

/// Holds a place for snapping a list to a button; it does nothing.
class ScrollRectSnapper : public Component {
    FIELDS(scrollRect, content)

public:
    void SnapToButton(Ref<RectTransform>) {}

    Ref<ScrollView> scrollRect;
    Ref<RectTransform> content;
};

} // namespace Tarv

namespace Engine {
class Material;
class Shader;
class Sprite;
class Texture;
} // namespace Engine

namespace Tarv {

/// Scrolls a repeating picture inside its image, in real time. Its shader reads the offset from "_MainTex_ST".
class TiledSpritePanner : public Component {
    FIELDS(unlitShader, panXSpeed, panYSpeed)

public:
    static constexpr float SpeedMultiplier = 0.001f;

    /// A new picture, if given; the panning starts again from its corner.
    void SetTexture(Ref<Sprite> sprite);
    Vector2 Offset() const { return offset; }

    void Awake() override;
    void OnEnable() override { SetTexture(nullptr); }
    void Update() override;
    void OnDestroy() override;

    Ref<Shader> unlitShader;
    float panXSpeed = 50;
    float panYSpeed = 0;

private:
    Ref<Image> image;
    Ref<Material> material;
    Vector2 offset{0};
    Ref<Texture> cachedTexture;
};

} // namespace Tarv
