// What picture an image shows.

#include "engine/render/image.h"
#include "playtest/driver.h"
#include "playtest/expression.h"
#include "playtest/screen.h"

namespace Playtest {
namespace {

using namespace Engine;

/// The name of the sprite that the object's image shows; none while the object is not shown.
bool HasSprite(Driver& driver, Arguments& arguments) {
    const Ref<SceneObject> object = FindShown(arguments.Word());
    const Ref<Image> image = object ? object->GetComponent<Image>() : nullptr;
    const Ref<Sprite> sprite = image ? (image->overrideSprite ? image->overrideSprite : image->sprite) : nullptr;
    return Compare(driver, sprite ? Json(sprite->name) : Json(), arguments);
}
PLAYTEST_CONDITION("sprite", HasSprite);

} // namespace
} // namespace Playtest
