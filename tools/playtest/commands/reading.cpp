// Whether a player can read what the screen says: text drawn at least as large as the game's look asks on a phone,
// and whole inside its rectangle.

#include "engine/base/log.h"
#include "engine/render/screen.h"
#include "engine/text/label.h"
#include "playtest/driver.h"
#include "playtest/expression.h"
#include "playtest/screen.h"

namespace Playtest {
namespace {

using namespace Engine;

/// No text is smaller than this, in pixels of a screen 1920 pixels high.
constexpr float SmallestText = 30;
/// What the sums of scales leave over from a label drawn at exactly the smallest size.
constexpr float Rounding = 0.01f;
constexpr float ReferenceHeight = 1920;
/// A glyph may reach this share of the font size past its rectangle, as an outline or a shadow does.
constexpr float Spill = 0.15f;

/// The label's font size in pixels of the reference screen's height, as it is drawn now.
float DrawnFontSize(Label& label) {
    const Rect local = label.LocalRect();
    const std::optional<Rect> onScreen = RectOnScreen(*label.sceneObject);
    if (!onScreen || local.height <= 0)
        return 0;
    return label.ShownFontSize() * onScreen->height / local.height * ReferenceHeight / Screen::Size().y;
}

/// Whether every character, as laid out now, stands inside the label's rectangle: across by its advance, and up and
/// down by its ink, so that a line pushed over the top or the bottom counts as well as one too wide.
bool CharactersFit(Label& label) {
    const Rect rect = label.LocalRect();
    const float spill = label.ShownFontSize() * Spill;
    for (const LabelCharacter& character : label.RestCharacters()) {
        if (!character.isVisible)
            continue;
        const float left = character.origin.x, right = character.origin.x + character.advance;
        const float bottom = character.corners[0].y, top = character.corners[2].y;
        if (left < rect.x - spill || right > rect.x + rect.width + spill || bottom < rect.y - spill ||
            top > rect.y + rect.height + spill)
            return false;
    }
    return true;
}

/// Whether the whole text stands inside the label's rectangle. A label that elides what overflows is laid out whole
/// for the test, since what its ellipsis stands for is cut off all the same.
bool Fits(Label& label) {
    if (label.overflow != TextOverflow::Ellipsis)
        return CharactersFit(label);
    label.overflow = TextOverflow::Overflow;
    const bool fits = CharactersFit(label);
    label.overflow = TextOverflow::Ellipsis;
    return fits;
}

/// `readable NAME…`: holds when every label of an interface shown at or below the objects, with some text, is drawn at
/// 30 pixels of a 1920-pixel-high screen or more and fits its rectangle. Each label that does not is logged, and named
/// in the failure.
bool AreReadable(Driver& driver, Arguments& arguments) {
    driver.Launch();
    bool readable = true;
    int labels = 0;
    while (!arguments.IsEmpty()) {
        const std::string name = arguments.Word();
        const Ref<SceneObject> object = FindShown(name);
        if (!object)
            throw Failure(Format("{0} is not shown", name));
        for (const Ref<Label>& label : object->GetComponentsInChildren<Label>()) {
            // Text in the world, such as the cabinet's, has no rectangle to fit.
            if (!IsShown(*label->sceneObject) || label->PlainText().empty() || !label->GetRect())
                continue;
            ++labels;
            const float size = DrawnFontSize(*label);
            std::vector<std::string> faults;
            if (size < SmallestText - Rounding)
                faults.push_back(Format("{0} (\"{1}\") is drawn at {2} pixels", label->sceneObject->Path(),
                                        label->PlainText(), RoundToInt(size)));
            if (!Fits(*label))
                faults.push_back(Format("{0} (\"{1}\") is cut off", label->sceneObject->Path(), label->PlainText()));
            for (std::string& fault : faults) {
                Log::Info("{0}", fault);
                Explain(std::move(fault));
                readable = false;
            }
        }
    }
    if (labels == 0)
        throw Failure("No text is shown there");
    return readable;
}
PLAYTEST_CONDITION("readable", AreReadable);

} // namespace
} // namespace Playtest
