// Fingers and keys.

#include "engine/base/format.h"
#include "engine/input/input.h"
#include "engine/render/draw_order.h"
#include "engine/render/screen.h"
#include "engine/ui/selectable.h"
#include "playtest/driver.h"
#include "playtest/screen.h"

namespace Playtest {
namespace {

using namespace Engine;

/// Scripts count pixels from the window's top left.
Vector2 TakePoint(Arguments& arguments) {
    // X is read in its own statement because C++ leaves the order of evaluating function arguments
    // open, and each read takes the next word.
    const double x = arguments.Number();
    return Screen::FromWindow(Vector2(x, arguments.Number()));
}

Key TakeKey(Arguments& arguments) {
    const std::string name = arguments.Word();
    const std::optional<Key> key = ParseKey(name);
    if (!key)
        throw Failure(Format("Unknown key \"{0}\"", name));
    return *key;
}

void TapCommand(Driver& driver, Arguments& arguments, Json&) {
    // A number first selects the X Y form; anything else is taken as a name.
    if (arguments.IsNumberNext())
        Tap(driver, TakePoint(arguments));
    else
        Tap(driver, arguments.Text());
}
PLAYTEST_COMMAND("tap", "NAME | X Y", TapCommand);

void Hold(Driver& driver, Arguments& arguments, Json&) {
    if (arguments.IsNumberNext()) {
        // The point is taken before the call so that the seconds, which come last in the script,
        // are also read last.
        const Vector2 point = TakePoint(arguments);
        Tap(driver, point, arguments.Seconds());
    } else {
        // A single word here, since the seconds still have to follow the name.
        const std::string name = arguments.Word();
        Tap(driver, name, arguments.Seconds());
    }
}
PLAYTEST_COMMAND("hold", "NAME SECONDS | X Y SECONDS", Hold);

void DragCommand(Driver& driver, Arguments& arguments, Json&) {
    const Vector2 from = TakePoint(arguments);
    Drag(driver, from, TakePoint(arguments));
}
PLAYTEST_COMMAND("drag", "X1 Y1 X2 Y2", DragCommand);

/// Several keys go down one after another, and come up together.
void PressKeys(Driver& driver, Arguments& arguments, Json&) {
    // At least one key is required, and all names are parsed before the first goes down, so an
    // unknown one fails with no key left held.
    std::vector<Key> keys{TakeKey(arguments)};
    while (!arguments.IsEmpty())
        keys.push_back(TakeKey(arguments));
    // Each key gets its own step, so the order of presses is kept: two keys take three steps, one
    // down, the other down, then both up.
    for (const Key key : keys) {
        Input::QueueKeyDown(key);
        driver.Step();
    }
    std::ranges::for_each(keys, Input::QueueKeyUp);
    driver.Step();
}
PLAYTEST_COMMAND("key", "KEY...", PressKeys);

void TypeText(Driver& driver, Arguments& arguments, Json&) {
    // Queued text needs the step below to be taken in before the next command runs.
    Input::QueueText(arguments.Text());
    driver.Step();
}
PLAYTEST_COMMAND("type", "TEXT", TypeText);

/// A finger reaches it, and what it presses is not a control that is switched off: a player could tap it.
bool IsTappable(Driver&, Arguments& arguments) {
    const std::string name = arguments.Text();
    const DrawOrder::Held held;
    // Several objects may share the name and one that passes is enough; with no match the
    // condition is false.
    return std::ranges::any_of(FindObjects(name), [](const Ref<SceneObject>& object) {
        const Ref<SceneObject> handler = Pointers::FindHandler<IPointerHandler>(object);
        const Ref<Selectable> control = handler ? handler->GetComponent<Selectable>() : nullptr;
        // An object without a handler, or whose handler has no Selectable, is not ruled out here:
        // it then depends on the touch point alone.
        return (!control || control->IsInteractable()) && TouchPoint(object);
    });
}
PLAYTEST_CONDITION("tappable", IsTappable);

} // namespace
} // namespace Playtest
