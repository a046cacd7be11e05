#include <array>
#include <bit>
#include <cmath>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace Engine {
namespace {

Ref<Sprite> SoftDot() {
    constexpr int Side = 64;
    static const Ref<Sprite> dot = [] {
        Bitmap pixels(Side, Side);
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                const float strength = Clamp01(1 - SquaredLength(Vector2(x, y) * (2.f / (Side - 1)) - 1.f));
                pixels.At(x, y) = {255, 255, 255, static_cast<uint8_t>(255 * strength * strength)};
            }
        }
        return Sprite::Create(Texture::Create(std::move(pixels)));
    }();
    return dot;
}

struct Motion {
    Vector2 travel;
    Vector2 velocity;
};

/// Under a steady acceleration, and a drag in proportion to the speed.
Motion MotionAfter(float age, Vector2 startVelocity, Vector2 acceleration, float drag) {
    if (drag < 0.01f)
        return {(startVelocity + acceleration * (age / 2)) * age, startVelocity + acceleration * age};
    const Vector2 terminal = acceleration / drag;
    const float left = std::exp(-drag * age);
    return {terminal * age + (startVelocity - terminal) * ((1 - left) / drag),
            terminal + (startVelocity - terminal) * left};
}

/// Starts at zero, and stays within about one unit.
Vector2 Wander(float lane, float along) {
    const auto noise = [](float x, float y) { return Vector2(PerlinNoise(x, y), PerlinNoise(x + 57.3f, y + 11.7f)); };
    return 2.f * (noise(lane, along) - noise(lane, 0));
}

} // namespace

Matrix ParticleSystem::MeshToWorld() const {
    return space == ParticleSpace::World ? Matrix(1) : Renderer::MeshToWorld();
}

const Mesh& ParticleSystem::CurrentMesh() {
    if (particles.empty()) {
        mesh.Clear();
        return mesh;
    }
    MeshPass pass{.pull = force - Vector2(0, gravity),
                  .drag = drag,
                  .endSize = endSize,
                  .fadeIn = fadeIn,
                  .fadeOut = fadeOut,
                  .noiseStrength = noiseStrength,
                  .noiseFrequency = noiseFrequency,
                  .stretch = stretch,
                  .colorOverLifetime = colorOverLifetime.keys.empty() ? nullptr : &colorOverLifetime,
                  .sizeOverLifetime = sizeOverLifetime.keys.empty() ? nullptr : &sizeOverLifetime};
    // With one sprite or none, every particle shows the same.
    const bool picksEach = sprites.size() > 1;
    if (sprites.empty())
        pass.Pick(SoftDot());
    else if (!picksEach)
        pass.Pick(sprites.front() ? sprites.front() : SoftDot());
    const float spriteCount = static_cast<float>(sprites.size());

    // Room for all, the dead too: they go in the same pass that draws the living. Faces and corners are written in
    // place, and the mesh is cut to the living at the end. Only their place, picture and colour are ever written, so
    // those kept from the frame before still hold the defaults of the rest and are not made again.
    mesh.faces.resize(particles.size());
    mesh.vertices.resize(4 * particles.size());
    Face* face = mesh.faces.data();
    Vertex* const firstCorner = mesh.vertices.data();
    Vertex* corners = firstCorner;
    auto kept = particles.begin();
    for (auto each = particles.begin(); each != particles.end(); ++each) {
        if (each->bornAt + each->lifetime <= clock)
            continue;
        if (kept != each)
            *kept = *each;
        const Particle& particle = *kept++;
        const float age = static_cast<float>(clock - particle.bornAt);
        if (picksEach) {
            const Ref<Sprite>& sprite =
                sprites[static_cast<size_t>(particle.chance * spriteCount + age * frameRate) % sprites.size()];
            pass.Pick(sprite ? sprite : SoftDot());
        }
        face->first = static_cast<uint32_t>(corners - firstCorner);
        face->count = 4;
        face->texture = pass.page;
        ++face;
        AddToMesh(particle, age, pass, corners);
        corners += 4;
    }
    particles.erase(kept, particles.end());
    mesh.faces.resize(static_cast<size_t>(face - mesh.faces.data()));
    mesh.vertices.resize(static_cast<size_t>(corners - firstCorner));
    return mesh;
}

void ParticleSystem::MeshPass::Pick(const Ref<Sprite>& picked) {
    Sprite* const chosen = picked.Get();
    if (chosen && chosen == sprite)
        return;
    sprite = chosen;
    if (!chosen)
        return;
    page = chosen->page;
    pixels = chosen->PixelSize();
    longest = std::max(pixels.x, pixels.y);
    uvFrom = chosen->Uv({0, 0});
    uvTo = chosen->Uv({1, 1});
}

void ParticleSystem::AddToMesh(const Particle& particle, float age, MeshPass& pass, Vertex* corners) {
    const float life = age / particle.lifetime;

    Color tint = particle.color;
    if (pass.colorOverLifetime)
        tint = tint * pass.colorOverLifetime->Evaluate(life);
    if (life < pass.fadeIn)
        tint.a *= life / pass.fadeIn;
    if (1 - life < pass.fadeOut)
        tint.a *= (1 - life) / pass.fadeOut;

    Motion motion = MotionAfter(age, particle.velocity, pass.pull * particle.unit, pass.drag);
    if (pass.noiseStrength > 0)
        motion.travel += Wander(particle.chance * 200, age * pass.noiseFrequency) * pass.noiseStrength * particle.unit;

    float length = particle.size * particle.unit * Lerp(1, pass.endSize, life);
    if (pass.sizeOverLifetime)
        length *= pass.sizeOverLifetime->Evaluate(life);
    Vector2 half = pass.pixels * (length / 2 / pass.longest);
    if (particle.tumble != 0)
        half.x *= std::cos(particle.tumble * age * DegreesToRadians + particle.chance * 100);

    Vector2 right;
    if (const float pace = pass.stretch > 0 ? Length(motion.velocity) : 0; pace > 0) {
        right = motion.velocity / pace;
        half.x += pace * pass.stretch / 2;
    } else {
        // Particles that do not spin mostly share their turn, and a turn is worked out only when it differs from the
        // last one, to the bit.
        const float radians = (particle.rotation + particle.spin * age) * DegreesToRadians;
        if (std::bit_cast<uint32_t>(radians) != std::bit_cast<uint32_t>(pass.radians)) {
            pass.radians = radians;
            // Worked out together, the same to the bit as each alone.
            ::sincosf(radians, &pass.right.y, &pass.right.x);
        }
        right = pass.right;
    }

    // A quad as `Mesh::AddQuad` lays it out, turned and placed as each corner is written over its defaults.
    const Vector2 centre = Vector2(particle.origin) + motion.travel;
    const Vector2 uvFrom = pass.uvFrom, uvTo = pass.uvTo;
    const std::array<std::pair<Vector2, Vector2>, 4> quad{{
        {-half, uvFrom},
        {{-half.x, half.y}, {uvFrom.x, uvTo.y}},
        {half, uvTo},
        {{half.x, -half.y}, {uvTo.x, uvFrom.y}},
    }};
    for (const auto& [at, uv] : quad) {
        const Vector2 turned = right * at.x + Vector2(-right.y, right.x) * at.y;
        corners->position = Vector3(centre + turned, particle.origin.z);
        corners->uv = uv;
        corners->color = tint;
        ++corners;
    }
}

} // namespace Engine
