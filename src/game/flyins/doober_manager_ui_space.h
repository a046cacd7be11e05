#pragma once

#include "game/board/zevod.h"

namespace Engine {
class Canvas;
}

/// Flies rewards to their counters.
class DooberManagerUISpace : public Component {
public:
    using PayoutNames = Velvorn::Game::Common::PayoutNames;

    void RewardPayoutsAndDoobers(PayoutNames payoutType, const std::vector<Vector3>& tilePositions, int machineCount,
                                 int betMultiplier, Ref<SceneObject> reference, const std::string& colorName);
    void CreatePayoutTypeDooberSequence(PayoutNames payoutType, const std::vector<Vector3>& tilePositions,
                                        int betMultiplier, bool usePointsForDooberCount = false,
                                        std::optional<PayoutNames> overridePayoutType = {});
    bool IsDoobersActive() const;

    NESTED_ENUM(SpecificDooberType, None, ShieldProtection = 13);
    using Doobers = std::vector<Ref<SceneObject>>;

    Doobers SpawnDoobersAtCenter(int count, Ref<Sprite> icon, bool useStar);
    Doobers SpawnDoobersFromObjectToCenter(Ref<SceneObject> source, int count, Ref<Sprite> icon, bool useStar,
                                           bool keepActive);
    void MoveDoobersToTarget(const Doobers& doobers, Ref<SceneObject> target, Ref<SceneObject> targetCanvas, int points,
                             SpecificDooberType kind);
    void CreateVerticalDropDoober(Ref<SceneObject> target, Ref<SceneObject> targetCanvas, Ref<Sprite> icon, int count,
                                  float minInterval, float maxInterval, bool showSequenceText);
    /// Takes an object from a pool and puts it on `targetCanvas`, over `target`. Empty if the pool has none to give.
    Ref<SceneObject> SpawnPrefabOnUIWithOffset(const std::string& poolTag, Ref<Canvas> targetCanvas,
                                               Ref<RectTransform> target, Vector2 localPositionOffset,
                                               Quaternion rotation, bool setAsLastSibling, bool preserveScale);
};
