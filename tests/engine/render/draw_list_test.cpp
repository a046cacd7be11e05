#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <random>

#include "engine/data/content.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/stage.h"
#include "engine/render/texture.h"

namespace Engine {
namespace {

using DrawLists = Stage;

/// A face as the test draws it: a convex polygon on the screen, with its texture and blend.
struct Drawn {
    std::vector<Vector2> corners;
    int texture = -1; ///< Into the test's textures; -1 for none.
    BlendMode blend = BlendMode::Normal;
};

/// A batch as the plain rule makes it.
struct Expected {
    BlendMode blend;
    std::vector<int> textures;
    std::vector<Extent> covered;
    std::vector<uint32_t> indices;
};

/// Each face goes to the latest batch of its blend, up to four back, that has room for its texture, passing only
/// batches in which it touches nothing: every earlier face of each batch it passes is looked at. The faces are small
/// beside the screen, so no batch binds too many textures to a pixel's cost.
std::vector<Expected> BatchPlainly(std::span<const Drawn> faces) {
    std::vector<Expected> batches;
    uint32_t first = 0;
    for (const Drawn& face : faces) {
        Extent extent;
        for (const Vector2& corner : face.corners) {
            extent.Add(corner);
        }
        const BlendMode blend = face.blend == BlendMode::Additive ? BlendMode::Normal : face.blend;
        Expected* chosen = nullptr;
        for (size_t back = 1; back <= std::min<size_t>(batches.size(), 4); ++back) {
            Expected& batch = batches[batches.size() - back];
            const bool bound =
                face.texture < 0 || std::ranges::find(batch.textures, face.texture) != batch.textures.end();
            if (batch.blend == blend && batch.textures.size() + !bound <= Batch::MaxTextures) {
                chosen = &batch;
                break;
            }
            if (std::ranges::any_of(batch.covered, [&](const Extent& other) { return other.Overlaps(extent); })) {
                break;
            }
        }
        if (!chosen) {
            chosen = &batches.emplace_back(Expected{blend});
        }
        if (face.texture >= 0 && std::ranges::find(chosen->textures, face.texture) == chosen->textures.end()) {
            chosen->textures.push_back(face.texture);
        }
        chosen->covered.push_back(extent);
        for (uint32_t i = 1; i + 1 < face.corners.size(); ++i) {
            chosen->indices.insert(chosen->indices.end(), {first, first + i, first + i + 1});
        }
        first += static_cast<uint32_t>(face.corners.size());
    }
    return batches;
}

// Crowded and scattered faces of several textures and blends land in the batches, slots and fans that the plain rule
// gives them, through lists of every length up to well past where one look at each earlier face would be slow.
TEST_F(DrawLists, FacesLandInTheBatchesThatLookingAtEveryEarlierFaceGives) {
    const Vector2 screen{4000, 4000};
    std::vector<Ref<Texture>> textures;
    for (int texture = 0; texture < 6; ++texture) {
        textures.push_back(Texture::CreateBlank({1, 1}));
    }
    std::mt19937 random(7);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (const auto& [count, spread] : {std::pair(40, 200.f), std::pair(400, 600.f), std::pair(3000, 3800.f)}) {
        SCOPED_TRACE(testing::Message() << count << " faces over " << spread << " pixels");
        std::vector<Drawn> faces;
        std::vector<std::pair<size_t, size_t>> owners; ///< The face and corner of each vertex.
        DrawList list;
        list.Reset(screen);
        // Faces come in meshes of one blend, as a burst's particles do, mostly of one texture.
        Mesh mesh;
        BlendMode meshBlend = BlendMode::Normal;
        const auto addMesh = [&] {
            list.Add(mesh, {.toScreen = Matrix(1), .tint = Color::White, .blend = meshBlend});
            mesh = {};
        };
        for (int index = 0; index < count; ++index) {
            // Runs of faces alike, broken now and then by another blend or texture, as particles and tiles come.
            Drawn face;
            const int kind = static_cast<int>(uniform(0, 10));
            face.blend = kind < 6 ? BlendMode::Normal : kind < 8 ? BlendMode::Additive : BlendMode::Multiply;
            face.texture = static_cast<int>(uniform(-1, 6));
            const bool joinsMesh = !mesh.faces.empty() && uniform(0, 1) < 0.7f;
            if (joinsMesh) {
                face.blend = meshBlend;
                face.texture = uniform(0, 1) < 0.7f ? faces.back().texture : face.texture;
            } else if (!mesh.faces.empty()) {
                addMesh();
            }
            meshBlend = face.blend;
            const Vector2 at{uniform(10, spread), uniform(10, spread)};
            const float size = uniform(2, 40);
            const int corners = 3 + static_cast<int>(uniform(0, 3));
            for (int corner = 0; corner < corners; ++corner) {
                const float angle = 2 * Pi * static_cast<float>(corner) / static_cast<float>(corners);
                face.corners.push_back(at + size * Vector2(std::cos(angle), std::sin(angle)));
            }
            mesh.faces.push_back({.first = static_cast<uint32_t>(mesh.vertices.size()),
                                  .count = static_cast<uint32_t>(corners),
                                  .texture = face.texture < 0 ? nullptr : textures[face.texture]});
            for (const Vector2& corner : face.corners) {
                mesh.vertices.push_back({.position = Vector3(corner, 0), .uv = corner / screen});
            }
            for (int corner = 0; corner < corners; ++corner) {
                owners.emplace_back(faces.size(), corner);
            }
            faces.push_back(std::move(face));
        }
        addMesh();

        const std::vector<Expected> expected = BatchPlainly(faces);
        ASSERT_EQ(list.Batches().size(), expected.size());
        for (size_t index = 0; index < expected.size(); ++index) {
            SCOPED_TRACE(testing::Message() << "batch " << index);
            const Batch& batch = list.Batches()[index];
            EXPECT_EQ(batch.blend, expected[index].blend);
            std::vector<Ref<Texture>> bound;
            for (const int texture : expected[index].textures) {
                bound.push_back(textures[texture]);
            }
            EXPECT_EQ(batch.textures, bound);
            EXPECT_EQ(std::vector<uint32_t>(batch.indices.begin(), batch.indices.end()), expected[index].indices);
            // Every corner is where its face put it, and names its texture's slot in this batch and its blend.
            for (const uint32_t index : batch.indices) {
                const auto [face, corner] = owners.at(index);
                const Drawn& drawn = faces[face];
                const ScreenVertex& vertex = list.Vertices()[index];
                EXPECT_EQ(vertex.position, drawn.corners[corner]);
                const auto slot = drawn.texture < 0 ? -1
                                                    : std::ranges::find(batch.textures, textures[drawn.texture]) -
                                                          batch.textures.begin();
                EXPECT_EQ(vertex.textureSlot, slot);
                EXPECT_EQ(vertex.flags,
                          ScreenVertex::Plain | (drawn.blend == BlendMode::Additive ? ScreenVertex::Additive : 0));
            }
        }
    }
}

/// A corner that carries a value along, to be mixed where a cut makes a new corner.
struct Marked {
    Vector2 position;
    float value = 0;
};

Marked Mix(const Marked& from, const Marked& to, float t) {
    return {LerpUnclamped(from.position, to.position, t), LerpUnclamped(from.value, to.value, t)};
}

/// The cut as it reads plainly: each corner's side asked afresh at each step.
std::vector<Marked> ClipPlainly(std::vector<Marked> polygon, const HalfPlane& plane) {
    const auto depth = [&](const Marked& corner) { return plane.Depth(corner.position); };
    if (std::ranges::none_of(polygon, [&](const Marked& corner) { return depth(corner) > 0; })) {
        return {};
    }
    if (std::ranges::none_of(polygon, [&](const Marked& corner) { return depth(corner) < 0; })) {
        return polygon;
    }
    std::vector<Marked> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Marked &from = polygon[i], &to = polygon[(i + 1) % polygon.size()];
        if (depth(from) >= 0) {
            kept.push_back(from);
        }
        if (depth(from) * depth(to) < 0) {
            kept.push_back(Mix(from, to, depth(from) / (depth(from) - depth(to))));
        }
    }
    return kept;
}

// A cut, in place, from a polygon into another or into room left unfilled, leaves what the plain cut leaves, to the
// bit: polygons of a few corners and of more than are kept on the stack, cut across, lying inside, outside, or touching
// the line alone.
TEST(Polygons, CutsLeaveWhatThePlainCutLeavesToTheBit) {
    const auto ring = [](int corners, Vector2 centre, float radius) {
        std::vector<Marked> polygon;
        for (int corner = 0; corner < corners; ++corner) {
            const float angle = 2 * Pi * static_cast<float>(corner) / static_cast<float>(corners);
            polygon.push_back(
                {centre + radius * Vector2(std::cos(angle), std::sin(angle)), static_cast<float>(corner)});
        }
        return polygon;
    };
    const std::vector<Marked> square{{{0, 0}, 1}, {{0, 10}, 2}, {{10, 10}, 3}, {{10, 0}, 4}};
    const HalfPlane right = HalfPlane::Through({5, 0}, {1, 0});
    const std::vector<std::tuple<std::string, std::vector<Marked>, HalfPlane, size_t>> cases{
        {"a square cut across", square, right, 4},
        {"a square inside", square, HalfPlane::Through({-1, 0}, {1, 0}), 4},
        {"a square outside", square, HalfPlane::Through({11, 0}, {1, 0}), 0},
        {"a square touching the line", square, HalfPlane::Through({10, 0}, {1, 0}), 0},
        {"a square along the line inside", square, HalfPlane::Through({0, 0}, {1, 0}), 4},
        {"a corner cut off a triangle",
         {{{0, 0}, 1}, {{4, 8}, 2}, {{8, 0}, 3}},
         HalfPlane::Through({0, 5}, {0, -1}),
         4},
        {"forty corners cut across", ring(40, {3, 3}, 7), right, 19},
        {"forty corners inside", ring(40, {30, 3}, 7), right, 40},
    };
    for (const auto& [name, polygon, plane, corners] : cases) {
        SCOPED_TRACE(name);
        const std::vector<Marked> expected = ClipPlainly(polygon, plane);
        EXPECT_EQ(expected.size(), corners);
        std::vector<Marked> inPlace = polygon, into{{{99, 99}, 99}}, intoRoom;
        Clip(inPlace, plane);
        ClipInto<Marked>(polygon, into, plane);
        if (const Depths<Marked> depths(polygon, plane); depths.anyInside && depths.anyOutside) {
            std::vector<Marked> room(2 * polygon.size());
            room.resize(CutInto<Marked>(polygon, depths, room.data()));
            intoRoom = room;
        } else {
            intoRoom = expected;
        }
        for (const std::vector<Marked>* result : {&inPlace, &into, &intoRoom}) {
            ASSERT_EQ(result->size(), expected.size());
            EXPECT_EQ(std::memcmp(result->data(), expected.data(), expected.size() * sizeof(Marked)), 0);
        }
    }
}

// Memory running out while a mask's shape is set leaves the shape that it had, whole.
TEST(MaskShapes, MemoryRunningOutLeavesTheShapeAsItWas) {
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "The sanitizer's heap does not give up under a limit of the address space.";
#endif
    Mesh small, large;
    small.AddQuad({0, 0}, {40, 40}, {0, 0}, {1, 1});
    large.AddQuad({0, 0}, {40, 40}, {0, 0}, {1, 1});
    large.faces.resize(200'000, large.faces.front()); // Little memory for the mesh, more than is left for its shape.
    MaskShape shape;
    shape.Set(small, Matrix(1));

    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlimit tight{static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE)) + (8 << 20), limit.rlim_max};
    setrlimit(RLIMIT_AS, &tight);
    bool ranOut = false;
    try {
        shape.Set(large, Matrix(1));
    } catch (const std::bad_alloc&) {
        ranOut = true;
    }
    setrlimit(RLIMIT_AS, &limit);

    ASSERT_TRUE(ranOut);
    ASSERT_EQ(shape.pieces.size(), 1u);
    EXPECT_EQ(shape.edges.size(), 4u);
    EXPECT_EQ(shape.extent.ToRect(), Rect::FromCorners({0, 0}, {40, 40}));
}

// An extent's bounds are those of the maths library's min and max to the bit, for a NaN, a signed zero and an infinity
// too, whichever comes first.
TEST(Extents, BoundsAreTheLibrarysLowestAndHighestToTheBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vector2> points{{1, -2}, {nan, 3}, {-0.f, 0.f}, {0.f, -0.f}, {Infinity, -Infinity}, {-5, nan}};
    const auto bits = [](Vector2 pair) {
        std::array<uint32_t, 2> words;
        std::memcpy(words.data(), &pair, sizeof words);
        return words;
    };
    for (size_t first = 0; first < points.size(); ++first) {
        Extent extent;
        Vector2 low{Infinity}, high{-Infinity};
        for (size_t index = 0; index < points.size(); ++index) {
            const Vector2 point = points[(first + index) % points.size()];
            extent.Add(point);
            low = glm::min(low, point);
            high = glm::max(high, point);
            EXPECT_EQ(bits(extent.min), bits(low)) << first << ", " << index;
            EXPECT_EQ(bits(extent.max), bits(high)) << first << ", " << index;
        }
    }
}

// Big faces of one mesh and texture join the batch before them only while the sampling that the batch's other texture
// wastes on them stays within bounds; past that, the rest go on to a batch of their own.
TEST_F(DrawLists, FacesOfOneTextureLeaveABatchWhoseWasteTheyWouldTakeTooFar) {
    const Vector2 screen{100, 100};
    const Ref<Texture> small = Texture::CreateBlank({1, 1}), big = Texture::CreateBlank({1, 1});
    const auto square = [](Mesh& mesh, Vector2 at, float size, const Ref<Texture>& texture) {
        mesh.faces.push_back({.first = static_cast<uint32_t>(mesh.vertices.size()), .count = 4, .texture = texture});
        for (const Vector2& corner : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
            mesh.vertices.push_back({.position = Vector3(at + size * corner, 0)});
        }
    };
    Mesh first, second;
    square(first, {0, 0}, 10, small);
    // A quarter of the screen each, apart: the first wastes 0.25 screens beside the small texture, the second 0.5.
    for (const Vector2& at : {Vector2(0, 0), Vector2(50, 0), Vector2(0, 50), Vector2(50, 50)}) {
        square(second, at, 50, big);
    }
    DrawList list;
    list.Reset(screen);
    const DrawState state{.toScreen = Matrix(1), .tint = Color::White};
    list.Add(first, state);
    list.Add(second, state);

    ASSERT_EQ(list.Batches().size(), 2u);
    EXPECT_EQ(list.Batches()[0].textures, (std::vector{small, big}));
    EXPECT_EQ(list.Batches()[0].indices.size(), 12u);
    EXPECT_EQ(list.Batches()[1].textures, std::vector{big});
    EXPECT_EQ(list.Batches()[1].indices.size(), 18u);
    const std::span<const ScreenVertex> vertices = list.Vertices();
    EXPECT_EQ(vertices[4].textureSlot, 1);
    for (const size_t corner : {8, 12, 16}) {
        EXPECT_EQ(vertices[corner].textureSlot, 0);
    }
}

// Faces of one mesh and texture under two pieces of a mask, each faded by its own texture, take a batch each: the
// second face brings a mask other than the one that the batch of the first samples.
TEST_F(DrawLists, FacesOfOneTextureUnderMasksOfTwoTexturesTakeABatchEach) {
    const Ref<Texture> picture = Texture::CreateBlank({1, 1}), left = Texture::CreateBlank({1, 1}),
                       right = Texture::CreateBlank({1, 1});
    const auto square = [](Mesh& mesh, Vector2 at, float size, const Ref<Texture>& texture) {
        mesh.faces.push_back({.first = static_cast<uint32_t>(mesh.vertices.size()), .count = 4, .texture = texture});
        for (const Vector2& corner : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
            mesh.vertices.push_back({.position = Vector3(at + size * corner, 0), .uv = corner});
        }
    };
    Mesh window, faces;
    square(window, {0, 0}, 40, left);
    square(window, {60, 0}, 40, right);
    square(faces, {10, 10}, 20, picture);
    square(faces, {70, 10}, 20, picture);
    MaskShape shape;
    shape.Set(window, Matrix(1));
    const MaskUse mask{.shape = &shape};
    DrawList list;
    list.Reset({100, 100});
    list.Add(faces, {.toScreen = Matrix(1), .tint = Color::White, .masks = &mask});

    ASSERT_EQ(list.Batches().size(), 2u);
    EXPECT_TRUE(list.Batches()[0].maskTexture == left);
    EXPECT_TRUE(list.Batches()[1].maskTexture == right);
    EXPECT_EQ(list.Batches()[1].textures, std::vector{picture});
}

// What is the same all over a mesh is written once for each mesh with a custom shader, and every corner names its
// mesh's: a plain mesh's, the zeros; one of the shader's, its uv bounds and values per renderer, also at the corners
// that a mask's cut makes. A new frame starts again from the zeros.
TEST_F(DrawLists, CornersNameTheValuesOfTheirOwnMeshThroughTheMasksCuts) {
    Content::Provide("shaders/Glow.glsl", "uniform float _Glow; // = 0, per renderer\n");
    const Ref<Material> material = Material::Create(Shader::Find("Glow"));
    material->SetFloat("_Glow", 0.25f);
    PropertyBlock brighter;
    brighter.SetFloat("_Glow", 0.75f);
    Mesh window, quad, other;
    window.AddQuad({0, 0}, {40, 40}, {0, 0}, {1, 1});
    quad.AddQuad({10, 10}, {30, 30}, {0.25f, 0.5f}, {0.75f, 1});
    other.AddQuad({30, 30}, {50, 50}, {0, 0}, {0.5f, 0.5f}); // Half of it sticks out of the window.
    MaskShape shape;
    shape.Set(window, Matrix(1));
    const MaskUse mask{.shape = &shape};
    DrawList list;
    for (int frame = 0; frame < 2; ++frame) {
        list.Reset({100, 100});
        list.Add(quad, {.toScreen = Matrix(1), .tint = Color::White});
        list.Add(quad, {.toScreen = Matrix(1), .tint = Color::White, .material = material.Get()});
        list.Add(other, {.toScreen = Matrix(1),
                         .tint = Color::White,
                         .material = material.Get(),
                         .overrides = &brighter,
                         .masks = &mask});

        ASSERT_EQ(list.Meshes().size(), 3u);
        ASSERT_EQ(list.Vertices().size(), 12u); // The cut keeps one corner of the last face and makes three.
        const std::vector<std::pair<Vector4, float>> expected{
            {Vector4(0), 0}, {Vector4(0.25f, 0.5f, 0.75f, 1), 0.25f}, {Vector4(0, 0, 0.5f, 0.5f), 0.75f}};
        for (size_t corner = 0; corner < list.Vertices().size(); ++corner) {
            const ScreenVertex& vertex = list.Vertices()[corner];
            EXPECT_EQ(vertex.mesh, static_cast<int32_t>(corner / 4)) << corner;
            const MeshValues& values = list.Meshes()[vertex.mesh];
            EXPECT_EQ(values.uvBounds, expected[corner / 4].first) << corner;
            EXPECT_EQ(values.rendererValues[0], Vector4(expected[corner / 4].second, 0, 0, 0)) << corner;
            EXPECT_EQ(values.rendererValues[1], Vector4(0)) << corner;
            EXPECT_LE(std::max(vertex.position.x, vertex.position.y), corner < 8 ? 30.f : 40.f) << corner;
        }
    }
    list.Reset({100, 100});
    EXPECT_EQ(list.Meshes().size(), 1u);
}

// Faces under one mask alone are cut as under that mask within another that leaves them whole: the same corners, to the
// bit, the same fade and the same batches, whether a face is cut by one edge or three, crosses a corner, lies outside
// or inside, touches an edge from outside, has too many corners to be cut on the stack, or is a picture rolling past
// the window, as a slot machine's reel has it.
TEST_F(DrawLists, AFaceUnderOneMaskIsCutAsUnderMasksThatLeaveTheRestWhole) {
    const Ref<Texture> picture = Texture::CreateBlank({1, 1}), fade = Texture::CreateBlank({1, 1});
    Mesh window, screen;
    window.AddQuad({20, 30}, {60, 70}, {0.1f, 0.2f}, {0.9f, 0.7f}, fade);
    screen.AddQuad({-1000, -1000}, {1000, 1000}, {0, 0}, {1, 1});
    const auto ring = [](Mesh& mesh, int corners, Vector2 centre, float radius) {
        std::vector<Vertex> around;
        for (int corner = 0; corner < corners; ++corner) {
            const float angle = 2 * Pi * static_cast<float>(corner) / static_cast<float>(corners) + 0.3f;
            around.push_back({.position = Vector3(centre + radius * Vector2(std::cos(angle), std::sin(angle)), 0),
                              .uv = {static_cast<float>(corner) / 7.f, 0.5f},
                              .color = {0.2f, 0.4f, 0.6f, 0.8f}});
        }
        mesh.AddFace(around);
    };
    Mesh faces;
    faces.AddQuad({25, 60}, {45, 80.3f}, {0.25f, 0.5f}, {0.75f, 1}, picture);            // Across the top edge.
    faces.AddQuad({13.7f, 51.1f}, {66.1f, 75.9f}, {0, 0.125f}, {0.5f, 0.625f}, picture); // Wider: three edges.
    faces.AddQuad({14.3f, 10.9f}, {31.7f, 33.3f}, {0, 0}, {1, 1});                       // Across a corner.
    faces.AddQuad({30, 40}, {50, 50}, {0, 0}, {1, 1}, picture);                          // Inside.
    faces.AddQuad({70, 40}, {90, 50}, {0, 0}, {1, 1}, picture);                          // Outside.
    faces.AddQuad({0, 40}, {20, 50}, {0, 0}, {1, 1}, picture);                           // Touching the left edge.
    faces.AddQuad({19, 20}, {22, 32}, {0, 0}, {1, 1}, picture); // Its box meets the window, the face the corner only.
    ring(faces, 12, {60, 50}, 9.3f);                            // Too many corners for the stack.
    ring(faces, 5, {40, 29}, 6.1f);
    for (int step = 0; step < 12; ++step) {
        const float y = 12.5f + 5.37f * static_cast<float>(step);
        faces.AddQuad({14, y}, {66, y + 25.6f}, {0.25f, 0}, {0.5f, 0.25f}, picture);
    }
    MaskShape windowShape, screenShape;
    windowShape.Set(window, Matrix(1));
    screenShape.Set(screen, Matrix(1));
    const MaskUse alone{.shape = &windowShape}, outer{.shape = &screenShape},
        within{.shape = &windowShape, .outer = &outer};
    DrawList underOne, underTwo;
    for (auto [list, mask] : {std::pair{&underOne, &alone}, std::pair{&underTwo, &within}}) {
        list->Reset({100, 100});
        list->Add(faces, {.toScreen = Matrix(1), .tint = {1, 0.5f, 1, 1}, .masks = mask});
    }

    ASSERT_EQ(underOne.Vertices().size(), underTwo.Vertices().size());
    EXPECT_GT(underOne.Vertices().size(), 60u);
    EXPECT_EQ(std::memcmp(underOne.Vertices().data(), underTwo.Vertices().data(), underOne.Vertices().size_bytes()), 0);
    ASSERT_EQ(underOne.Batches().size(), underTwo.Batches().size());
    for (size_t index = 0; index < underOne.Batches().size(); ++index) {
        const Batch &one = underOne.Batches()[index], &two = underTwo.Batches()[index];
        EXPECT_TRUE(one.maskTexture == fade) << index;
        EXPECT_EQ(one.textures, two.textures) << index;
        EXPECT_EQ(std::vector<uint32_t>(one.indices.begin(), one.indices.end()),
                  std::vector<uint32_t>(two.indices.begin(), two.indices.end()))
            << index;
    }
    for (const ScreenVertex& corner : underOne.Vertices()) {
        EXPECT_GE(corner.position.x, 20.f);
        EXPECT_LE(corner.position.x, 60.f);
        EXPECT_GE(corner.position.y, 30.f);
        EXPECT_LE(corner.position.y, 70.f);
        EXPECT_EQ(corner.mask, ScreenVertex::TextureMask);
    }
}

// A mesh joins the batch of the mesh before it the short way only while it is drawn alike: another material, other
// overrides or another blend, each alone, starts a batch of its own, and the next mesh drawn alike joins that.
TEST_F(DrawLists, AMeshJoinsTheBatchBeforeItOnlyWhileItIsDrawnAlike) {
    Content::Provide("shaders/Tinted.glsl", "uniform float _Tint; // = 0\n");
    const Ref<Material> material = Material::Create(Shader::Find("Tinted")),
                        other = Material::Create(Shader::Find("Tinted"));
    material->SetFloat("_Tint", 0.25f);
    other->SetFloat("_Tint", 0.5f);
    PropertyBlock darker;
    darker.SetFloat("_Tint", 0.75f);
    const Ref<Texture> texture = Texture::CreateBlank({1, 1});
    const DrawState plain{.toScreen = Matrix(1), .tint = Color::White};
    DrawState tinted = plain, darkened = plain, retinted = plain, multiplied = plain;
    tinted.material = material.Get();
    darkened.material = material.Get();
    darkened.overrides = &darker;
    retinted.material = other.Get();
    multiplied.blend = BlendMode::Multiply;
    // Each pair: the first starts a batch, the second, drawn alike, joins it.
    const std::vector<const DrawState*> states{&plain,    &plain,    &tinted,   &tinted,     &darkened,
                                               &darkened, &retinted, &retinted, &multiplied, &multiplied};
    DrawList list;
    list.Reset({1000, 100});
    for (size_t index = 0; index < states.size(); ++index) {
        Mesh mesh;
        const Vector2 at{10 + 90 * static_cast<float>(index), 10};
        mesh.AddQuad(at, at + 50.f, {0, 0}, {1, 1}, texture); // Apart, so none may go back past another batch.
        list.Add(mesh, *states[index]);
    }
    ASSERT_EQ(list.Batches().size(), 5u);
    for (uint32_t index = 0; index < 5; ++index) {
        std::vector<uint32_t> expected;
        for (const uint32_t corner : {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}) {
            expected.push_back(8 * index + corner);
        }
        const Batch& batch = list.Batches()[index];
        EXPECT_EQ(std::vector<uint32_t>(batch.indices.begin(), batch.indices.end()), expected) << index;
    }
}

// A mesh may share the batch of another material, or of other overrides, that holds the same values. Once its own are
// edited, the next mesh drawn with them no longer does, though it is drawn with the same material and overrides as the
// mesh before it.
TEST_F(DrawLists, AMeshLeavesTheBatchOfValuesLikeItsOwnOnceItsOwnAreEdited) {
    Content::Provide("shaders/Tinted.glsl", "uniform float _Tint; // = 0\n");
    const Ref<Texture> texture = Texture::CreateBlank({1, 1});
    struct Case {
        const char* name;
        std::function<void(Material& other, PropertyBlock& otherOverrides)> edit;
        size_t batches;
    };
    const std::vector<Case> cases{
        {"nothing edited", [](Material&, PropertyBlock&) {}, 1},
        {"the material's value", [](Material& other, PropertyBlock&) { other.SetFloat("_Tint", 0.5f); }, 2},
        {"the material's keywords", [](Material& other, PropertyBlock&) { other.keywords = {"_BRIGHT"}; }, 2},
        {"the overrides' value", [](Material&, PropertyBlock& overrides) { overrides.SetFloat("_Tint", 0.5f); }, 2},
    };
    for (const Case& test : cases) {
        const Ref<Material> material = Material::Create(Shader::Find("Tinted")),
                            other = Material::Create(Shader::Find("Tinted"));
        material->SetFloat("_Tint", 0.25f);
        other->SetFloat("_Tint", 0.25f);
        PropertyBlock overrides, otherOverrides;
        overrides.SetFloat("_Tint", 0.75f);
        otherOverrides.SetFloat("_Tint", 0.75f);
        DrawList list;
        list.Reset({1000, 100});
        const auto add = [&](const Material& drawnWith, const PropertyBlock& overriddenBy, float x) {
            Mesh mesh;
            mesh.AddQuad({x, 10}, {x + 50, 60}, {0, 0}, {1, 1}, texture);
            list.Add(mesh,
                     {.toScreen = Matrix(1), .tint = Color::White, .material = &drawnWith, .overrides = &overriddenBy});
        };
        add(*material, overrides, 10);
        add(*other, otherOverrides, 100); // Alike by value: it joins the first batch.
        ASSERT_EQ(list.Batches().size(), 1u) << test.name;
        test.edit(*other, otherOverrides);
        add(*other, otherOverrides, 190);
        EXPECT_EQ(list.Batches().size(), test.batches) << test.name;
        EXPECT_EQ(list.Batches().back().material, test.batches == 1 ? material.Get() : other.Get()) << test.name;
    }
}

} // namespace
} // namespace Engine
