#include "engine/particles/particle_system.h"

#include "engine/base/time.h"
#include "engine/particles/particle_stream.h"
#include "engine/render/sprite.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/register.h"

#include <algorithm>
#include <cmath>

template <>
struct Engine::Codec<Engine::FloatRange> {
    static void Read(FloatRange& range, const Json& json, JsonReader& reader) {
        Vector2 ends;
        ReadValue(ends, json, reader);
        range = {ends.x, ends.y};
    }
    static Json Write(const FloatRange& range, JsonWriter& writer) {
        return WriteValue(Vector2(range.min, range.max), writer);
    }
};

namespace Engine {
namespace {

constexpr float ShortestLoop = 0.01f;

std::vector<Ref<ParticleSystem>> runningSystems;
/// Whether a system has stopped running since the list was last pruned: one that is spent, switched off, deactivated or
/// destroyed (each of the last three passes through `OnDisable`).
bool anyStopped = false;

/// Particles have a stream of their own, so that changing an effect never changes how a game plays out. It is made
/// before the first frame, so a draw need not ask whether it exists.
ParticleStream particleStream(1);

[[gnu::always_inline]] inline float Chance() {
    return particleStream.Next();
}

/// The most numbers that one particle draws: its place, its heading, seven of its values and its colour.
constexpr int MostDrawsForOne = 12;
static_assert(MostDrawsForOne <= ParticleStream::MostTaken);

/// Reads in turn the numbers set aside for one particle.
struct Numbers {
    const float* next;

    float Chance() { return *next++; }
    float Draw(FloatRange range) { return LerpUnclamped(range.min, range.max, Chance()); }
};

Vector2 Heading(float degrees) {
    // The cosine and the sine worked out together, the same to the bit as each alone.
    float sine = 0, cosine = 0;
    ::sincosf(degrees * DegreesToRadians, &sine, &cosine);
    return {cosine, sine};
}

Vector2 PointInShape(const ParticleSystem& system, Numbers& numbers) {
    switch (system.shape) {
    case EmitterShape::Point: return {0, 0};
    case EmitterShape::Circle: {
        const float distance = system.radius * std::sqrt(numbers.Chance());
        return Heading(360 * numbers.Chance()) * distance;
    }
    case EmitterShape::Ring: return Heading(360 * numbers.Chance()) * system.radius;
    case EmitterShape::Box: return system.area * Vector2{numbers.Chance() - 0.5f, numbers.Chance() - 0.5f};
    case EmitterShape::Frame: {
        const Vector2 area = system.area;
        const float along = numbers.Chance() - 0.5f, side = numbers.Chance() < 0.5f ? -0.5f : 0.5f;
        return area * (numbers.Chance() * (area.x + area.y) < area.x ? Vector2(along, side) : Vector2(side, along));
    }
    }
    return {0, 0};
}

/// Takes the whole particles out of `owed`.
int Collect(float& owed, int limit) {
    const int count = std::min(FloorToInt(owed), limit);
    owed = glm::fract(owed);
    return count;
}

EVERY_FRAME(Phase::Particles, &ParticleSystem::AdvanceAll);

} // namespace

REGISTER_COMPONENT(ParticleSystem);
REGISTER_CALLABLE(ParticleSystem, Play);
REGISTER_CALLABLE(ParticleSystem, Stop);
REGISTER_CALLABLE(ParticleSystem, Emit);

void ParticleSystem::Play() {
    for (const auto& system : GetComponentsInChildren<ParticleSystem>()) {
        if (!std::exchange(system->isPaused, false))
            system->Begin();
    }
}

void ParticleSystem::Pause() {
    for (const auto& system : GetComponentsInChildren<ParticleSystem>())
        system->isPaused = system->isRunning;
}

void ParticleSystem::Stop() {
    for (const auto& system : GetComponentsInChildren<ParticleSystem>())
        system->isEmitting = system->isPaused = false;
}

void ParticleSystem::Clear() {
    for (const auto& system : GetComponentsInChildren<ParticleSystem>()) {
        system->particles.clear();
        system->lastDeath = 0;
    }
}

void ParticleSystem::StopAndClear() {
    for (const auto& system : GetComponentsInChildren<ParticleSystem>())
        system->OnDisable();
}

void ParticleSystem::Emit(int count) {
    if (!IsActiveAndEnabled())
        return;
    Enlist();
    Spawn(count, clock);
}

int ParticleSystem::ParticleCount() const {
    const auto lives = [this](const Particle& particle) { return particle.bornAt + particle.lifetime > clock; };
    return static_cast<int>(std::ranges::count_if(particles, lives));
}

void ParticleSystem::OnEnable() {
    if (playOnEnable)
        Begin();
}

void ParticleSystem::OnDisable() {
    particles.clear();
    lastDeath = 0;
    isRunning = isEmitting = isPaused = false;
    anyStopped = true;
}

/// Nothing is emitted before the frame's end, so whoever started the system can still place and tint it.
void ParticleSystem::Begin() {
    if (!sceneObject->IsActive() || !IsEnabled() || (loop && isEmitting))
        return;
    isEmitting = true;
    needsPrewarm = loop && prewarm;
    timeline = needsPrewarm ? 0 : -startDelay;
    owedByTime = owedByDistance = 0;
    lastPosition.reset();
    Enlist();
}

void ParticleSystem::Enlist() {
    isRunning = true;
    if (!std::exchange(isListed, true))
        runningSystems.push_back(this);
}

void ParticleSystem::AdvanceAll() {
    // By index: a stop action may start other systems.
    for (size_t i = 0; i < runningSystems.size(); ++i) {
        ParticleSystem* system = runningSystems[i].Get();
        if (!system || !system->IsPlaying())
            continue;
        system->Advance((system->unscaledTime ? Time::UnscaledDelta() : Time::Delta()) * system->simulationSpeed);
        system->FinishIfSpent();
    }
    // Most frames stop no system, and the list then keeps every one it holds.
    if (!std::exchange(anyStopped, false))
        return;
    std::erase_if(runningSystems, [](const Ref<ParticleSystem>& system) {
        if (system)
            system->isListed = system->isRunning;
        return !system || !system->isListed;
    });
}

void ParticleSystem::Advance(float seconds) {
    if (std::exchange(needsPrewarm, false))
        seconds += lifetime.max;
    if (seconds <= 0)
        return;
    clock += seconds;
    if (!isEmitting)
        return;
    if (rateOverDistance > 0 && timeline >= 0)
        EmitAlongWay();
    EmitAlongTimeline(seconds);
}

void ParticleSystem::EmitAlongTimeline(float seconds) {
    const float length = std::max(duration, ShortestLoop);
    while (isEmitting && seconds > 0) {
        const float from = std::max(timeline, 0.f);
        const float step = std::min(seconds, std::max(length - timeline, 0.f));
        timeline = step < seconds ? length : timeline + step;
        seconds -= step;
        if (timeline <= 0)
            return;

        EmitBursts(from, timeline, seconds);
        // Births are spread over the step, or a fast stream would come in clumps.
        const float span = std::max(timeline - from, 0.f);
        owedByTime += std::max(rate, 0.f) * span;
        for (int i = Collect(owedByTime, maxParticles); i > 0; --i)
            Spawn(1, clock - seconds - span * Chance());

        if (timeline >= length) {
            timeline = 0;
            isEmitting = loop;
        }
    }
}

void ParticleSystem::EmitBursts(float from, float to, float secondsAgo) {
    const auto fire = [&](float time, int count) {
        if (time >= from && time < to)
            Spawn(count, clock - secondsAgo - (to - time));
    };
    fire(0, burst);
    for (const ParticleBurst& series : bursts) {
        for (int cycle = 0; cycle < series.cycles; ++cycle)
            fire(series.time + static_cast<float>(cycle) * series.interval, series.count);
    }
}

void ParticleSystem::EmitAlongWay() {
    const Vector3 position = transform->Position();
    const Vector3 back = lastPosition.value_or(position) - position;
    lastPosition = position;
    const float unit = std::abs(transform->WorldScale().x);
    if (unit == 0)
        return;

    owedByDistance += rateOverDistance * Length(back) / unit;
    Spawn(Collect(owedByDistance, maxParticles), clock, back);
}

void ParticleSystem::Spawn(int count, double bornAt, Vector3 way) {
    if (count <= 0)
        return;
    if (std::ssize(particles) + count > maxParticles)
        DropDead();

    // The object stands still while it emits, so its matrix is read once.
    static const Matrix stay(1);
    const bool inWorld = space == ParticleSpace::World;
    const Matrix& toWorld = inWorld ? transform->LocalToWorld() : stay;
    const float unit = inWorld ? Length(Vector3(toWorld[0])) : 1;
    for (int i = 0; i < count && std::ssize(particles) < maxParticles; ++i) {
        Numbers numbers{particleStream.Take(MostDrawsForOne)};
        const Vector2 point = PointInShape(*this, numbers);
        const Vector2 heading = radial && point != Vector2(0) ? glm::normalize(point)
                                                              : Heading(direction + spread * (numbers.Chance() - 0.5f));
        Particle particle{.bornAt = bornAt,
                          .lifetime = numbers.Draw(lifetime),
                          .origin = Vector3(point, 0),
                          .velocity = heading * numbers.Draw(speed),
                          .unit = unit,
                          .size = numbers.Draw(size),
                          .rotation = numbers.Draw(rotation),
                          .spin = numbers.Draw(spin),
                          .tumble = numbers.Draw(tumble),
                          .chance = numbers.Chance(),
                          .color = startColor};
        if (!colors.empty())
            particle.color *= colors[static_cast<size_t>(numbers.Chance() * colors.size()) % colors.size()];
        particleStream.Return(numbers.next);
        if (inWorld) {
            particle.origin = Vector3(toWorld * Vector4(particle.origin, 1)) +
                              way * (static_cast<float>(i) / static_cast<float>(count));
            particle.velocity = Vector2(toWorld * Vector4(particle.velocity, 0, 0));
        }
        lastDeath = std::max(lastDeath, bornAt + particle.lifetime);
        // A full buffer first lets the dead go, and grows only if all of it still shows.
        if (particles.size() == particles.capacity())
            DropDead();
        particles.push_back(particle);
    }
}

void ParticleSystem::DropDead() {
    std::erase_if(particles, [this](const Particle& particle) { return particle.bornAt + particle.lifetime <= clock; });
}

bool ParticleSystem::IsSearchedBelow(const SceneObject& object) const {
    // A search of the children passes over those switched off themselves, and whatever is below them.
    for (const SceneObject* each = &object; each != &*sceneObject; each = &*each->transform->Parent()->sceneObject) {
        if (!each->IsActiveSelf() || !each->transform->Parent())
            return false;
    }
    return true;
}

void ParticleSystem::FinishIfSpent() {
    if (IsBusy())
        return;
    if (stopAction != ParticleStopAction::None) {
        // This runs each frame while one is busy: the one found last time is asked first, and a search stops at the
        // first busy system.
        if (busyBelow && busyBelow->IsBusy() && IsSearchedBelow(*busyBelow->sceneObject))
            return;
        ParticleSystem* busy = nullptr;
        const ComponentSearch children{&*sceneObject, ComponentSearch::Scope::Children};
        children.Run(&busy, [](void* found, Component& component) {
            auto* system = ComponentCast<ParticleSystem>(component);
            return (*static_cast<ParticleSystem**>(found) = system && system->IsBusy() ? system : nullptr) != nullptr;
        });
        busyBelow = busy;
        if (busy)
            return;
    }

    particles.clear();
    isRunning = false;
    anyStopped = true;
    if (stopAction == ParticleStopAction::Deactivate)
        sceneObject->SetActive(false);
    else if (stopAction == ParticleStopAction::Destroy)
        Destroy(sceneObject);
}

} // namespace Engine
