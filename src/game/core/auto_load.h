#pragma once

// For source files only.

#include "engine/data/serialise.h"
#include "game/core/stowable_loader.h"

/// Registers a CatalogAssetSingleton class as an asset and has it loaded during login. Lower positions load first.
#define AUTO_LOAD_SINGLETON(Type, position)                                                                            \
    REGISTER_ASSET(Type);                                                                                              \
    AT_STARTUP(                                                                                                        \
        ::Tarv::StowableLoader::Mark({position, ::Engine::Assets::SourceOf<Type>(),                                    \
                                      []() -> ::Engine::Ref<::Engine::Asset> { return Type::LoadInstance(); }}))
