#include <random>

#include "engine/render/draw_list.h"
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
        for (int index = 0; index < count; ++index) {
            // Runs of faces alike, broken now and then by another blend or texture, as particles and tiles come.
            Drawn face;
            const int kind = static_cast<int>(uniform(0, 10));
            face.blend = kind < 6 ? BlendMode::Normal : kind < 8 ? BlendMode::Additive : BlendMode::Multiply;
            face.texture = static_cast<int>(uniform(-1, 6));
            const Vector2 at{uniform(10, spread), uniform(10, spread)};
            const float size = uniform(2, 40);
            const int corners = 3 + static_cast<int>(uniform(0, 3));
            for (int corner = 0; corner < corners; ++corner) {
                const float angle = 2 * Pi * static_cast<float>(corner) / static_cast<float>(corners);
                face.corners.push_back(at + size * Vector2(std::cos(angle), std::sin(angle)));
            }
            Mesh mesh;
            for (const Vector2& corner : face.corners) {
                mesh.vertices.push_back({.position = Vector3(corner, 0), .uv = corner / screen});
            }
            mesh.faces.push_back({.count = static_cast<uint32_t>(corners),
                                  .texture = face.texture < 0 ? nullptr : textures[face.texture]});
            list.Add(mesh, {.toScreen = Matrix(1), .tint = Color::White, .blend = face.blend});
            for (int corner = 0; corner < corners; ++corner) {
                owners.emplace_back(faces.size(), corner);
            }
            faces.push_back(std::move(face));
        }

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

} // namespace
} // namespace Engine
