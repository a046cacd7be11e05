// What is on the screen, and ways to put content there by itself.

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "engine/ui/pointer_events.h"
#include "playtest/driver.h"
#include "playtest/expression.h"
#include "playtest/screen.h"

#include <filesystem>

namespace Playtest {
namespace {

using namespace Engine;

// Seen only when `spawn` has to make its own camera.
constexpr Color StageColor = Color::FromBytes(0x2a, 0x0b, 0x55);
constexpr int StageOrder = 10000;

void Screenshot(Driver& driver, Arguments& arguments, Json& reply) {
    const std::filesystem::path file = driver.OutputFile(arguments.Text());
    driver.Screenshot().SavePng(file.string());
    reply["file"] = file.string();
    reply["drawCalls"] = driver.DrawCalls();
}
PLAYTEST_COMMAND("screenshot", "FILE", Screenshot);

// An object without a rectangle on the screen is still described, with an empty rectangle.
Json Describe(Ref<SceneObject> object, bool takesTouches) {
    const Rect rect = RectOnScreen(*object).value_or(Rect());
    // Rectangles are measured from the bottom up, so the top edge is y plus height: y 100 and
    // height 50 give 150, which is then turned into window coordinates.
    const Vector2 topLeft = Screen::ToWindow({rect.x, rect.y + rect.height});
    const Ref<Label> label = object->GetComponent<Label>();
    return Json::Object{
        {"path", object->Path()},
        {"rect",
         Json::Array{RoundToInt(topLeft.x), RoundToInt(topLeft.y), RoundToInt(rect.width), RoundToInt(rect.height)}},
        {"text", label ? label->PlainText() : ""},
        {"tappable", takesTouches},
    };
}

// Parents come before their children. An inactive object ends the walk for its whole branch, while
// an active one that is merely not shown is left out and its children are still visited.
void ListVisible(const Transform& transform, Json& objects) {
    const Ref<SceneObject> object = transform.sceneObject;
    if (!object->IsActive())
        return;
    // The object must be the handler itself: a label whose touches go to the button around it is
    // not marked as tappable.
    const bool takesTouches =
        Pointers::FindHandler<IPointerHandler>(object) == object && Pointers::IsTappable(object) && TouchPoint(object);
    // A touch area that draws nothing is listed too.
    if (takesTouches || IsShown(*object))
        objects.Push(Describe(object, takesTouches));
    for (const Transform* child : transform.ChildList())
        ListVisible(*child, objects);
}

// Never returns null, so callers use the result unchecked.
Ref<SceneObject> TakeObject(Arguments& arguments) {
    const std::string name = arguments.Text();
    const Ref<SceneObject> object = Scenes::FindObject(name);
    if (!object)
        throw Failure(Format("There is no {0}", name));
    return object;
}

void Tree(Driver& driver, Arguments& arguments, Json& reply) {
    driver.Launch();
    // Set before the walk, so the reply holds an empty list when nothing is visible. The walk
    // writes into the reply through this reference.
    Json& objects = reply["objects"] = Json::Array();
    if (arguments.IsEmpty())
        Scenes::ForEachRoot([&](Transform& root) { ListVisible(root, objects); });
    else
        ListVisible(*TakeObject(arguments)->transform, objects);
}
PLAYTEST_COMMAND("tree", "[NAME]", Tree);

PLAYTEST_CONDITION("shown",
                   [](Driver&, Arguments& arguments) { return static_cast<bool>(FindShown(arguments.Text())); });

/// The first label at or below the object; there is no text while the object is not shown.
bool HasText(Driver& driver, Arguments& arguments) {
    // One word only, since the rest of the arguments is the comparison. A missing label compares
    // as null, which differs from a label with empty text.
    const Ref<SceneObject> object = FindShown(arguments.Word());
    const Ref<Label> label = object ? object->GetComponentInChildren<Label>() : nullptr;
    return Compare(driver, label ? Json(label->PlainText()) : Json(), arguments);
}
PLAYTEST_CONDITION("text", HasText);

/// Before launch, the scene is loaded in place of the game.
void LoadScene(Driver& driver, Arguments& arguments, Json&) {
    driver.SkipLaunch();
    Scenes::Load(arguments.Text());
    driver.Step();
}
PLAYTEST_COMMAND("scene", "NAME", LoadScene);

/// A canvas over everything, for interface templates that are spawned without a parent.
Ref<Transform> Stage() {
    // Kept between calls, so later spawns share one canvas.
    static Ref<SceneObject> stage;
    if (!stage) {
        stage = SceneObject::CreateRect("Stage");
        stage->AddComponent<CanvasScaler>();
        stage->AddComponent<Canvas>()->sortingOrder = StageOrder;
    }
    return stage->transform;
}

/// Before launch, the template is shown on an empty screen in place of the game.
void Spawn(Driver& driver, Arguments& arguments, Json& reply) {
    driver.SkipLaunch();
    const Ref<Template> source = Assets::Load<Template>(arguments.Word());
    if (!Camera::Main())
        SceneObject::Create("Camera")->AddComponent<Camera>()->backgroundColor = StageColor;

    // A named parent wins. Otherwise an interface template without a scaler of its own goes on the
    // stage, and anything else is spawned without a parent. An unknown parent name throws here,
    // before the template is instantiated.
    Ref<Transform> parent;
    if (!arguments.IsEmpty())
        parent = TakeObject(arguments)->transform;
    else if (source->Prototype()->transform->AsRect() && !source->Prototype()->GetComponent<CanvasScaler>())
        parent = Stage();
    reply["path"] = Instantiate(source, {.parent = parent, .active = true})->Path();
    driver.Step();
}
PLAYTEST_COMMAND("spawn", "TEMPLATE [PARENT]", Spawn);

} // namespace
} // namespace Playtest
