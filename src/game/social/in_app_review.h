#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

/// Asks the store's own review flow to let the player rate the game, at most once per installation. It lives
/// across scenes; the rate-us flow makes it when its conditions are met.
class InAppReview : public Component {
public:
    static constexpr const char* ReviewShownKey = "ReviewShown";
    static constexpr int Requested = 2;

    /// The live one: the first in the loaded scenes, or one made on an object of its own.
    static Ref<InAppReview> instance();

    void CheckForReview();
    void RequestStoreReview();

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    Routine AndroidReview();

    static inline Ref<InAppReview> _instance;
};

} // namespace Tarv::BQY
