/*
 * Draws a frame in one or two passes through the same list: where the window differs from the
 * native size, the backdrop first covers the whole window, then the scenes go into the viewport.
 * The workspace is made at the first draw and kept for later frames.
 */
#include "engine/render/display.h"

#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/gl_backend.h"
#include "engine/render/screen.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"

namespace Engine {

namespace {

/// Dim, so that the game stands out from it.
constexpr Color BackdropTint{0.45f, 0.45f, 0.5f, 1};

/// Scales `backdrop` to cover the whole list.
void AddBackdrop(DrawList& list, Mesh& mesh, const Sprite& backdrop) {
    // The larger ratio covers both axes: a 500x500 sprite on a 2000x1000 list grows fourfold, from
    // (0, -500) to (2000, 1500).
    const Vector2 ratio = list.Size() / backdrop.PixelSize();
    const Vector2 size = backdrop.PixelSize() * std::max(ratio.x, ratio.y);
    mesh.Clear();
    AddStretched(mesh, backdrop, Rect::FromCorners((list.Size() - size) / 2.f, (list.Size() + size) / 2.f));
    list.Add(mesh, {.tint = BackdropTint});
}

} // namespace

struct Display::Workspace {
    explicit Workspace(std::string programFolder) : backend(std::move(programFolder)) {}

    GlBackend backend;
    DrawOrder order;
    DrawList list;
    Mesh backdropMesh;
};

// Defaulted here, where `Workspace` is complete, as the `unique_ptr` needs to delete it.
Display::Display() = default;
Display::~Display() = default;

void Display::Draw() {
    if (!workspace) {
        workspace = std::make_unique<Workspace>(programFolder);
        // Lets faces without a material join a material's batch.
        workspace->list.plainFacesJoinEffects = !workspace->backend.DrawsWithoutGraphicsCard();
    }
    auto& [backend, order, list, backdropMesh] = *workspace;
    drawCalls = 0;

    if (const Vector2 windowSize = Screen::WindowSize(); windowSize != Vector2(Screen::NativeSize())) {
        list.Reset(windowSize);
        if (backdrop) {
            AddBackdrop(list, backdropMesh, *backdrop);
        }
        backend.Draw(list, Rect::FromCorners({0, 0}, windowSize), Color::Black);
        // Counted now, as the reset below empties the list.
        drawCalls += static_cast<int>(list.Batches().size());
    }

    list.Reset(Screen::Size());
    order.Collect();
    order.Paint(list);
    const Ref<Camera> camera = Camera::Main();
    backend.Draw(list, Screen::Viewport(), camera ? camera->backgroundColor : Color::Black);
    drawCalls += static_cast<int>(list.Batches().size());
}

} // namespace Engine
