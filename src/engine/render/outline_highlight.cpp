/*
 * Draws a pulsing outline from eight tinted copies of an object's image, each shifted to one side.
 * The copies hang under a sibling object that is built on the first enabling that finds an image,
 * a parent and a rectangle, and is then shown and hidden with the component. `Follow` brings
 * placement, picture and tint up to date on enabling and in each `LateUpdate`.
 */
#include "engine/render/outline_highlight.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"

namespace Engine {

REGISTER_COMPONENT(OutlineHighlight);

namespace {

// Directions of length 1, with 0.7071 for half the square root of 2, so the outline is equally
// wide on the diagonals. `copies` is filled in this order and shares its indices.
constexpr std::array<Vector2, 8> Sides{{{1, 0},
                                        {-1, 0},
                                        {0, 1},
                                        {0, -1},
                                        {0.7071f, 0.7071f},
                                        {-0.7071f, 0.7071f},
                                        {0.7071f, -0.7071f},
                                        {-0.7071f, -0.7071f}}};

} // namespace

float OutlineHighlight::Strength() const {
    if (pulsesPerSecond <= 0)
        return color.a;
    const double now = clock == Timing::Unscaled ? Time::UnscaledNow() : Time::Now();
    // Runs from 1 at time 0 down to 0 half a pulse later. At 1.5 pulses a second, a third of a
    // second gives cos(pi) = -1 and a wave of 0, leaving `faintest` times the colour's alpha.
    const float wave = 0.5f + 0.5f * static_cast<float>(std::cos(now * pulsesPerSecond * 2 * Pi));
    return color.a * (faintest + (1 - faintest) * wave);
}

void OutlineHighlight::OnEnable() {
    const Ref<Image> image = GetComponent<Image>();
    const Ref<Transform> parent = transform->Parent();
    if (!image || !parent || !GetRect())
        return;
    if (!outline) {
        // A sibling just before the object, so that it is drawn behind it.
        outline = SceneObject::CreateRect(sceneObject->name + " Outline", parent);
        outline->transform->SetSiblingIndex(transform->SiblingIndex());
        for (const Vector2& side : Sides) {
            (void)side;
            const Ref<Image> copy = SceneObject::CreateRect("Side", outline->transform)->AddComponent<Image>();
            // The copies reach past the picture and should not catch the pointer in its place.
            copy->raycastTarget = false;
            copies.push_back(copy);
        }
    }
    outline->SetActive(true);
    // Done at once, as the object may have moved or changed its picture while the outline was
    // hidden.
    Follow();
}

// The outline is a sibling, not a child, so it does not vanish along with this object and has to
// be hidden here, and destroyed in `OnDestroy`.
void OutlineHighlight::OnDisable() {
    if (outline)
        outline->SetActive(false);
}

void OutlineHighlight::OnDestroy() {
    if (outline)
        Destroy(outline);
}

void OutlineHighlight::LateUpdate() {
    Follow();
}

void OutlineHighlight::Follow() {
    const Ref<Image> image = GetComponent<Image>();
    const Ref<RectTransform> rect = GetRect();
    if (!outline || !image || !rect)
        return;
    const Ref<RectTransform> place = outline->transform.As<RectTransform>();
    place->SetAnchors(rect->AnchorMin(), rect->AnchorMax());
    place->SetPivot(rect->Pivot());
    place->SetSizeDelta(rect->SizeDelta());
    place->SetAnchoredPosition(rect->AnchoredPosition());
    place->SetLocalRotation(rect->LocalRotation());
    place->SetLocalScale(rect->LocalScale());
    // `Strength` already includes the colour's own alpha, so it replaces that alpha and is not
    // multiplied by it.
    const Color tint = color.WithAlpha(Strength());
    for (size_t i = 0; i < copies.size(); ++i) {
        const Ref<Image>& copy = copies[i];
        if (!copy)
            continue;
        const Ref<RectTransform> side = copy->GetRect();
        // Stretches the copy over the whole outline rectangle; the position then shifts it. With a
        // width of 6, a diagonal copy moves about 4.24 along each axis.
        side->SetAnchors({0, 0}, {1, 1});
        side->SetSizeDelta({0, 0});
        side->SetAnchoredPosition(Sides.at(i) * width);
        copy->sprite = image->sprite;
        copy->type = image->type;
        copy->preserveAspect = image->preserveAspect;
        copy->color = tint;
    }
}

} // namespace Engine
