#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Loads the configuration assets that are marked with AUTO_LOAD_SINGLETON, in their order, and registers the
/// databases among them.
class StowableLoader {
public:
    struct MarkedType {
        int position;
        Assets::Source source;
        Ref<Asset> (*load)();
    };

    /// How many steps of the "Bootstrap" progress sequence come before the assets.
    static constexpr int StepsBeforeLoading = 5;

    /// One asset a frame, each reported as a step of the "Bootstrap" sequence. An asset that fails is logged and left
    /// out.
    static Task<> AutoLoad();
    /// All at once and without progress reports, for tests and tools.
    static void LoadAllNow();

    static void Mark(MarkedType type);

    /// Hears every asset that fails to load with an exception, after it is logged.
    static inline std::function<void(const std::exception&)> ExceptionHandler;

private:
    static void Load(const MarkedType& type);
};

} // namespace Tarv
