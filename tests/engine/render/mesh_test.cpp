#include "engine/data/content.h"
#include "engine/render/draw_list.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/stage.h"

namespace Engine {
namespace {

using Meshes = Stage;

// A kept mesh is built anew whenever anything it is built from changes.
TEST_F(Meshes, ASpriteRenderersMeshFollowsEachOfItsInputs) {
    const Ref<Sprite> small = MakeSprite(Bitmap(10, 10)), wide = MakeSprite(Bitmap(40, 10));
    wide->border = {4, 4, 4, 4};
    const Ref<SpriteRenderer> renderer = AddSprite("sprite", small);
    const auto corners = [&] {
        std::vector<Vector3> positions;
        for (const Vertex& vertex : renderer->CurrentMesh().vertices) {
            positions.push_back(vertex.position);
        }
        return positions;
    };
    std::vector<Vector3> last = corners();
    ASSERT_EQ(last.size(), 4u);
    for (const auto& change : std::initializer_list<std::function<void()>>{
             [&] { renderer->sprite = wide; },
             [&] { renderer->drawMode = SpriteDrawMode::Sliced; },
             [&] { renderer->size = {6, 2}; },
             [&] { renderer->flipX = true; },
             [&] { renderer->flipY = true; },
             [&] { renderer->sprite = nullptr; },
         }) {
        change();
        const std::vector<Vector3> now = corners();
        EXPECT_NE(now, last);
        EXPECT_EQ(corners(), now); // And kept while nothing changes.
        last = now;
    }
    EXPECT_TRUE(last.empty());
}

// Faces carry the values of the shader's properties set per renderer: the material's, or the renderer's own.
TEST_F(Meshes, FacesCarryTheCurrentValuesPerRendererByTheShadersCurrentNames) {
    Content::Provide("shaders/Slots.glsl", "uniform float _Glow; // = 0, per renderer\n"
                                           "uniform float _Unheard; // = 0, per renderer\n");
    const Ref<Material> material = Material::Create(Shader::Find("Slots"));
    PropertyBlock overrides;
    Mesh mesh;
    mesh.AddQuad({-1, -1}, {1, 1}, {0, 0}, {1, 1});
    const auto carried = [&] {
        DrawList list;
        list.Reset(Screen::Size());
        list.Add(mesh,
                 {.toScreen = Matrix(1), .tint = Color::White, .material = material.Get(), .overrides = &overrides});
        const std::array<Vector4, 2> values = list.Meshes()[list.Vertices().front().mesh].rendererValues;
        return std::pair(values[0].x, values[0].y);
    };
    material->SetFloat("_Glow", 0.25f);
    EXPECT_EQ(carried(), std::pair(0.25f, 0.f));
    overrides.SetFloat("_Glow", 0.5f);
    EXPECT_EQ(carried(), std::pair(0.5f, 0.f));
    // A name that no block held when the faces were first drawn.
    material->SetFloat("_Unheard", 0.75f);
    EXPECT_EQ(carried(), std::pair(0.5f, 0.75f));
    std::ranges::reverse(material->shader->perRenderer);
    EXPECT_EQ(carried(), std::pair(0.75f, 0.5f));
    overrides.Clear();
    EXPECT_EQ(carried(), std::pair(0.75f, 0.25f));
}

// A ribbon's band runs square to its way at either end and along the mean of the ways in and out at a bend.
TEST_F(Meshes, ARibbonsCornersLieAcrossItsWayAtEachPoint) {
    const auto line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
    line->positions = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    line->startWidth = line->endWidth = 1;
    const Mesh& mesh = line->CurrentMesh();
    ASSERT_EQ(mesh.faces.size(), 2u);
    const float bend = 0.5f / std::sqrt(2.f);
    // Each face: right then left at the point before, left then right at the point after.
    const std::vector<Vector3> expected{
        {0, -0.5f, 0},        {0, 0.5f, 0},        {2 - bend, bend, 0}, {2 + bend, -bend, 0},
        {2 + bend, -bend, 0}, {2 - bend, bend, 0}, {1.5f, 2, 0},        {2.5f, 2, 0},
    };
    ASSERT_EQ(mesh.vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_LT(Distance(mesh.vertices[i].position, expected[i]), 1e-5f) << i;
    }
    EXPECT_EQ(mesh.faces[1].first, 4u);
}

// A ribbon built again over fewer or more points holds exactly what one built once over them holds, every value of
// every corner included.
TEST_F(Meshes, ARibbonBuiltAgainIsTheRibbonBuiltOnce) {
    const auto make = [] {
        const auto line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
        line->startWidth = 1;
        line->endWidth = 0.5f;
        return line;
    };
    const std::vector<Vector3> way{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 2, 0}, {4, 2, 0}, {4, 5, 0}};
    const auto line = make();
    for (const size_t count : {6, 2, 4, 1, 5}) {
        line->positions.assign(way.begin(), way.begin() + static_cast<std::ptrdiff_t>(count));
        const auto fresh = make();
        fresh->positions = line->positions;
        const Mesh& again = line->CurrentMesh();
        const Mesh& once = fresh->CurrentMesh();
        ASSERT_EQ(again.vertices.size(), once.vertices.size()) << count;
        EXPECT_EQ(std::memcmp(again.vertices.data(), once.vertices.data(), once.vertices.size() * sizeof(Vertex)), 0)
            << count;
        ASSERT_EQ(again.faces.size(), once.faces.size()) << count;
        for (size_t i = 0; i < once.faces.size(); ++i) {
            EXPECT_EQ(again.faces[i].first, once.faces[i].first);
            EXPECT_EQ(again.faces[i].count, once.faces[i].count);
            EXPECT_EQ(again.faces[i].shading, once.faces[i].shading);
        }
    }
}

} // namespace
} // namespace Engine
