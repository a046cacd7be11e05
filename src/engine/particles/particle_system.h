#pragma once

#include "engine/base/curves.h"
#include "engine/base/enums.h"
#include "engine/render/renderer.h"

#include <vector>

namespace Engine {

class Sprite;
class Texture;

/// A value drawn anew for each particle. In content: a number, or [min, max].
struct FloatRange {
    FloatRange(float value = 0) : min(value), max(value) {}
    FloatRange(float min, float max) : min(min), max(max) {}

    float min, max;
};

/// `Circle` and `Ring` have a `radius`; `Box` and its outline, `Frame`, have an `area`.
ENUM(EmitterShape, Point, Circle, Ring, Box, Frame);
/// `Local` particles move with their object; `World` ones stay behind, as a trail does.
ENUM(ParticleSpace, Local, World);
/// What happens to the object once it and the systems below it have nothing left to show.
ENUM(ParticleStopAction, None, Deactivate, Destroy);

struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.1f; ///< Seconds between cycles.

    FIELDS(time, count, cycles, interval)
};

/// Sprays sprites, in the world or on a canvas. Lengths are in the object's own units; angles are degrees, with 0 to
/// the right and 90 up. Playing, pausing and stopping reach the systems below it too. Any field may change at any time.
///
/// A particle's place is a formula of its age, so living particles cost nothing in a frame that is not drawn.
class ParticleSystem : public Renderer {
public:
    /// Resumes if paused. Otherwise starts emitting from the beginning, unless it is a loop that is emitting already.
    void Play();
    void Pause();
    /// Emits no more; the living particles finish.
    void Stop();
    void Clear();
    void StopAndClear();
    /// Extra particles, now, from this system alone.
    void Emit(int count);

    /// Emitting or showing particles, and not paused.
    bool IsPlaying() const { return isRunning && !isPaused; }
    bool IsEmitting() const { return isEmitting; }
    bool IsPaused() const { return isPaused; }
    bool IsStopped() const { return !isRunning; }
    int ParticleCount() const;

    void OnEnable() override;
    void OnDisable() override;
    const Mesh& CurrentMesh() override;
    Matrix MeshToWorld() const override;

    /// The frame loop calls this.
    static void AdvanceAll();

    float duration = 1; ///< Of the emission, or of one loop of it.
    bool loop = false;
    bool prewarm = false; ///< A loop starts as if it had been going for a while.
    bool playOnEnable = true;
    float startDelay = 0;
    bool unscaledTime = false;
    float simulationSpeed = 1;
    ParticleSpace space = ParticleSpace::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;
    int maxParticles = 500;

    float rate = 0;             ///< Particles a second.
    float rateOverDistance = 0; ///< Particles for each unit that the object moves.
    int burst = 0;              ///< Particles at the start of each loop.
    std::vector<ParticleBurst> bursts;

    EmitterShape shape = EmitterShape::Point;
    float radius = 0.5f;
    Vector2 area{1, 1};
    float direction = 90;
    float spread = 360;  ///< The width of the fan around `direction`.
    bool radial = false; ///< Flies straight away from the centre of the shape instead.

    FloatRange lifetime = 1;
    FloatRange speed = 1;
    FloatRange size = 0.25f; ///< The longer side of the sprite.
    FloatRange rotation;
    FloatRange spin;   ///< Degrees a second.
    FloatRange tumble; ///< Degrees a second around its upright axis, as a coin turns.
    float stretch = 0; ///< Above 0 it points along its way, longer by the distance of this many seconds.

    float gravity = 0; ///< Units a second squared, downwards.
    Vector2 force{0, 0};
    float drag = 0;           ///< Speed falls to about a third in 1 / drag seconds.
    float noiseStrength = 0;  ///< How far it wanders off its way.
    float noiseFrequency = 1; ///< Changes of mind a second.

    Color startColor;
    std::vector<Color> colors;  ///< Each particle is also tinted with one of these.
    Gradient colorOverLifetime; ///< Off while it has no keys, like the next.
    KeyCurve sizeOverLifetime;
    float endSize = 1;                ///< A factor that the size goes to evenly.
    float fadeIn = 0;                 ///< The fraction of its life spent fading in.
    float fadeOut = 0;                ///< And out.
    std::vector<Ref<Sprite>> sprites; ///< Each particle shows one of these; with none, a soft dot.
    float frameRate = 0;              ///< Above 0, it goes on through the list.

    DERIVED_FIELDS(Renderer, duration, loop, prewarm, playOnEnable, startDelay, unscaledTime, simulationSpeed, space,
                   stopAction, maxParticles, rate, rateOverDistance, burst, bursts, shape, radius, area, direction,
                   spread, radial, lifetime, speed, size, rotation, spin, tumble, stretch, gravity, force, drag,
                   noiseStrength, noiseFrequency, startColor, colors, colorOverLifetime, sizeOverLifetime, endSize,
                   fadeIn, fadeOut, sprites, frameRate)

private:
    struct Particle {
        double bornAt;
        float lifetime;
        Vector3 origin;
        Vector2 velocity;
        float unit; ///< The length of one of the object's units in the particle's space.
        float size, rotation, spin, tumble;
        float chance; ///< From 0 to 1: picks its sprite and its noise.
        Color color;
    };

    void Begin();
    void Enlist();
    void Advance(float seconds);
    void EmitAlongTimeline(float seconds);
    void EmitBursts(float from, float to, float secondsAgo);
    void EmitAlongWay();
    /// In the world, the particles spread evenly back along `way`, from the object towards where it was.
    void Spawn(int count, double bornAt, Vector3 way = {0, 0, 0});
    void DropDead();
    /// Emitting, or showing particles.
    bool IsBusy() const { return isEmitting || clock < lastDeath; }
    /// Whether a search of this object's children reaches `object`.
    bool IsSearchedBelow(const SceneObject& object) const;
    void FinishIfSpent();
    /// What one building of the mesh works out once, rather than for each particle.
    struct MeshPass {
        Vector2 pull; ///< The acceleration, in units of the particle's space.
        float drag, endSize, fadeIn, fadeOut, noiseStrength, noiseFrequency, stretch;
        const Gradient* colorOverLifetime; ///< Null while it has no keys, like the next.
        const KeyCurve* sizeOverLifetime;
        float radians = 0; ///< The last particle's turn, and its direction.
        Vector2 right{1, 0};
        Sprite* sprite = nullptr;
        Ref<Texture> page;
        Vector2 pixels, uvFrom, uvTo;
        float longest = 0;

        /// Takes the sprite's sizes, unless it is the one taken last.
        void Pick(const Ref<Sprite>& picked);
    };
    /// Writes the particle's four corners, over the defaults of a `Vertex`.
    void AddToMesh(const Particle& particle, float age, MeshPass& pass, Vertex* corners);

    std::vector<Particle> particles;
    Mesh mesh;
    double clock = 0;
    double lastDeath = 0;
    float timeline = 0; ///< Seconds into this loop of the emission; negative during the delay.
    float owedByTime = 0;
    float owedByDistance = 0;
    std::optional<Vector3> lastPosition;
    Ref<ParticleSystem> busyBelow; ///< What kept this one from finishing when it last asked.
    bool isRunning = false;
    bool isEmitting = false;
    bool isPaused = false;
    bool isListed = false;
    bool needsPrewarm = false;
};

} // namespace Engine
