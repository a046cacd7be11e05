#include <array>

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
    DropDead();
    mesh.Clear();
    mesh.MakeRoom(particles.size(), 4 * particles.size());
    MeshPass pass{.pull = force - Vector2(0, gravity)};
    if (sprites.empty())
        pass.Pick(SoftDot());
    for (const Particle& particle : particles)
        AddToMesh(particle, static_cast<float>(clock - particle.bornAt), pass);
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

void ParticleSystem::AddToMesh(const Particle& particle, float age, MeshPass& pass) {
    const float life = age / particle.lifetime;

    if (!sprites.empty()) {
        const Ref<Sprite>& sprite =
            sprites[static_cast<size_t>(particle.chance * sprites.size() + age * frameRate) % sprites.size()];
        pass.Pick(sprite ? sprite : SoftDot());
    }

    Color tint = particle.color;
    if (!colorOverLifetime.keys.empty())
        tint = tint * colorOverLifetime.Evaluate(life);
    if (life < fadeIn)
        tint.a *= life / fadeIn;
    if (1 - life < fadeOut)
        tint.a *= (1 - life) / fadeOut;

    Motion motion = MotionAfter(age, particle.velocity, pass.pull * particle.unit, drag);
    if (noiseStrength > 0)
        motion.travel += Wander(particle.chance * 200, age * noiseFrequency) * noiseStrength * particle.unit;

    float length = particle.size * particle.unit * Lerp(1, endSize, life);
    if (!sizeOverLifetime.keys.empty())
        length *= sizeOverLifetime.Evaluate(life);
    Vector2 half = pass.pixels * (length / 2 / pass.longest);
    if (particle.tumble != 0)
        half.x *= std::cos(particle.tumble * age * DegreesToRadians + particle.chance * 100);

    const float radians = (particle.rotation + particle.spin * age) * DegreesToRadians;
    Vector2 right{std::cos(radians), std::sin(radians)};
    if (const float pace = Length(motion.velocity); stretch > 0 && pace > 0) {
        right = motion.velocity / pace;
        half.x += pace * stretch / 2;
    }

    // A quad as `Mesh::AddQuad` lays it out, turned and placed as each corner is written.
    const Vector2 centre = Vector2(particle.origin) + motion.travel;
    const Vector2 uvFrom = pass.uvFrom, uvTo = pass.uvTo;
    const std::array<std::pair<Vector2, Vector2>, 4> corners{{
        {-half, uvFrom},
        {{-half.x, half.y}, {uvFrom.x, uvTo.y}},
        {half, uvTo},
        {{half.x, -half.y}, {uvTo.x, uvFrom.y}},
    }};
    mesh.faces.push_back({.first = static_cast<uint32_t>(mesh.vertices.size()), .count = 4, .texture = pass.page});
    for (const auto& [at, uv] : corners) {
        const Vector2 turned = right * at.x + Vector2(-right.y, right.x) * at.y;
        mesh.vertices.push_back({.position = Vector3(centre + turned, particle.origin.z), .uv = uv, .color = tint});
    }
}

} // namespace Engine
