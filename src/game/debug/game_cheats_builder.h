#pragma once

#include "engine/scene/container.h"
#include "game/core/prelude.h"

namespace Velvorn::Game::Common {

/// Puts the game cheats into a debug build's game scene, or reuses those already there, and hands their object to the
/// dependency container. In every build it sets the console log to what the build allows. It removes itself once done.
class Zevod3DebugMenuBuilder : public Engine::Component, public Engine::Injectable {
public:
    void Inject(Engine::Container& container) override { Container = &container; }
    void Awake() override;

    /// Present once the container has injected the builder.
    Ref<Engine::Container> Container;
};

} // namespace Velvorn::Game::Common
